#pragma once
// One finger on the screen, as the touch handlers see it. Locations are design
// units (origin lower left, y up). The Director owns the single live touch.

#include "engine/Geometry.h"

namespace engine {

class Touch {
  public:
    int getId() const { return id_; }
    Point getLocation() const { return location_; }
    Point getPreviousLocation() const { return previous_; }
    Point getStartLocation() const { return start_; }
    // The location in window pixels (origin top left, y down), so that
    // Director::convertToGL(getLocationInView()) gives getLocation() back.
    Point getLocationInView() const;

    // Starts a new touch at `p` (start, previous and location all p).
    void begin(int id, const Point& p);
    // Moves the touch: the old location becomes the previous one.
    void moveTo(const Point& p);

  private:
    int id_ = 0;
    Point location_;
    Point previous_;
    Point start_;
};

}  // namespace engine

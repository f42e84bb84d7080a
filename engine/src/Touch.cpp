/*
 * Keeps a touch's first, previous and current points, converting the current one through the
 * Director on request.
 */
#include "engine/Touch.h"

#include "engine/Director.h"

namespace engine {

void Touch::begin(int id, const Point& p) {
    id_ = id;
    start_ = previous_ = location_ = p;
}

Point Touch::getLocationInView() const {
    return Director::getInstance().convertToUI(location_);
}

void Touch::moveTo(const Point& p) {
    // Must run before location_ is overwritten.
    previous_ = location_;
    location_ = p;
}

}  // namespace engine

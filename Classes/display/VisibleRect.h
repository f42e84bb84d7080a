#pragma once
// The corners, edge midpoints and centre of the visible screen. The rectangle
// is read from the Director on first use and kept for the rest of the run.

#include "engine/Geometry.h"

class VisibleRect {
  public:
    static engine::Point right();
    static engine::Point bottom();
    static engine::Point center();
    static engine::Point leftTop();
    static engine::Point rightTop();
    static engine::Point leftBottom();
    static engine::Point rightBottom();
    static engine::Rect getVisibleRect();

  private:
    static void lazyInit();
    static inline engine::Rect s_visibleRect;
};

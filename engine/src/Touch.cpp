#include "engine/Touch.h"

namespace engine {

void Touch::begin(int id, const Point& p) {
    id_ = id;
    start_ = previous_ = location_ = p;
}

void Touch::moveTo(const Point& p) {
    previous_ = location_;
    location_ = p;
}

}  // namespace engine

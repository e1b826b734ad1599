#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "common/Geometry.h"
#include "devices/CADGraphic.h"

namespace velkor::testing {

// Points of an object's own coordinates on the canvas.
template <size_t N>
std::vector<Point> Canvas(const CADGraphic& g, const std::array<Point, N>& pts) {
    std::vector<Point> out;
    for (Point p : pts) out.push_back(g.ToCanvas(p));
    return out;
}

}  // namespace velkor::testing

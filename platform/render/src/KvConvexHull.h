#pragma once

// The convex hull of points in the plane, for boxes: an affine map's image of a point set
// has the same extreme points in every coordinate as the image of its hull, so a box can
// be taken from the few corners of the hull instead of every point.

#include <algorithm>
#include <vector>

namespace KvConvexHull
{
// Leaves in points the corners of their convex hull (counter-clockwise, without points on
// its edges), from a monotone chain over x then y; one or two points for a set that has no
// area. Any type with x and y members.
template <class Point> void Reduce(std::vector<Point>& points)
{
    if (points.size() < 3)
        return;
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto turn = [](const Point& o, const Point& a, const Point& b)
    { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Point> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) // lower chain
    {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) // upper chain
    {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The last point is the first again; a set on one line keeps its two ends.
    hull.resize(k > 1 ? k - 1 : k);
    if (hull.size() == 2 && hull[0].x == hull[1].x && hull[0].y == hull[1].y)
        hull.resize(1);
    points.swap(hull);
}
} // namespace KvConvexHull

/*
 * Clips in floating point through m_clipper and rounds only the surviving corners, so rounding
 * cannot move a corner before it is tested against the rectangle.
 */
#include "KvDCRectClipper.h"

namespace
{
OdGsDCPoint toDevicePoint(const OdGePoint2d& point)
{
    return OdGsDCPoint(KvRoundToInt(point.x), KvRoundToInt(point.y));
}
} // namespace

CLiangBarsky2d::ClipResult CKvDCRectClipper::CheckLine(const OdGePoint3d& from, const OdGePoint3d& to,
                                                       OdGsDCPoint& clippedFrom, OdGsDCPoint& clippedTo) const
{
    OdGePoint2d a(from.x, from.y);
    OdGePoint2d b(to.x, to.y);
    const CLiangBarsky2d::ClipResult result = m_clipper.clipLine(a, b);
    if (result != CLiangBarsky2d::kOutside)
    {
        clippedFrom = toDevicePoint(a);
        clippedTo = toDevicePoint(b);
    }
    return result;
}

CLiangBarsky2d::ClipResult CKvDCRectClipper::CheckTriangle(const OdGePoint3d* triangle, OdGsDCPoint* polygon,
                                                           int& count) const
{
    // The clipper takes its input from this array and leaves the polygon in it. Each of the four
    // edges can add one corner to a triangle, hence up to 3 + 4 = 7.
    OdGePoint2d points[8] = {OdGePoint2d(triangle[0].x, triangle[0].y),
                             OdGePoint2d(triangle[1].x, triangle[1].y),
                             OdGePoint2d(triangle[2].x, triangle[2].y)};
    int clipped = 0;
    const CLiangBarsky2d::ClipResult result = m_clipper.clipTriangle(points, clipped);
    // Fewer than three corners enclose no area, so such a result counts as outside.
    if (result == CLiangBarsky2d::kOutside || clipped < 3)
    {
        count = 0;
        return CLiangBarsky2d::kOutside;
    }
    // Neighbouring corners may round to the same device point; they stay in the count.
    for (int i = 0; i < clipped; ++i)
        polygon[i] = toDevicePoint(points[i]);
    count = clipped;
    return result;
}

// Integer device coordinates: OdGsDCPoint and OdGsDCRect (two corners, no order implied).
#ifndef GS_DC_RECT_H
#define GS_DC_RECT_H

// Stores whole-number device positions that compare exactly, and pairs two of them into a
// rectangle whose corners are kept just as given, never sorted.
class OdGsDCPoint
{
public:
    OdGsDCPoint() = default;
    OdGsDCPoint(long xx, long yy) : x(xx), y(yy) {}
    bool operator==(const OdGsDCPoint& p) const { return x == p.x && y == p.y; }
    bool operator!=(const OdGsDCPoint& p) const { return !(*this == p); }

    long x = 0;
    long y = 0;
};

class OdGsDCRect
{
public:
    OdGsDCRect() = default;
    OdGsDCRect(const OdGsDCPoint& minPoint, const OdGsDCPoint& maxPoint) : m_min(minPoint), m_max(maxPoint) {}
    // Takes both x values before both y values: (0, 640, 480, 0) stores the corners (0, 480) and
    // (640, 0).
    OdGsDCRect(long xMin, long xMax, long yMin, long yMax) : m_min(xMin, yMin), m_max(xMax, yMax) {}
    bool operator==(const OdGsDCRect& r) const { return m_min == r.m_min && m_max == r.m_max; }
    bool operator!=(const OdGsDCRect& r) const { return !(*this == r); }

    OdGsDCPoint m_min;
    OdGsDCPoint m_max;
};

#endif

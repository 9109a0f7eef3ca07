#ifndef KV_DC_RECT_CLIPPER_H
#define KV_DC_RECT_CLIPPER_H

#include "KvExportDefs.h"
#include "KvLiangBarsky2d.h"

#include "Ge/GePoint3d.h"
#include "Gs/GsDCRect.h"

// Clips device output against a rectangle and hands out the visible part as whole device
// points (halves away from zero). The owner keeps both members on the same rectangle.
class KVEXPORT_API CKvDCRectClipper
{
public:
    // Clips the segment (x and y; z is ignored). For a visible segment writes its ends.
    CLiangBarsky2d::ClipResult CheckLine(const OdGePoint3d& from, const OdGePoint3d& to,
                                         OdGsDCPoint& clippedFrom, OdGsDCPoint& clippedTo) const;
    // Clips the triangle of the three points; writes the visible polygon (room for 7
    // points) and its vertex count, or a count of 0 and the outside result.
    CLiangBarsky2d::ClipResult CheckTriangle(const OdGePoint3d* triangle, OdGsDCPoint* polygon,
                                             int& count) const;

    OdGsDCRect m_rect;
    CLiangBarsky2d m_clipper;
};

#endif

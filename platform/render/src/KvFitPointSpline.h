#pragma once

#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

#include <vector>

// The curve through a spline's fit points, for splines a drawing gives by fit points only:
// a cubic through every point, parameterised by chord length, leaving the ends along the
// given tangents (natural ends where none is given).
class CKvFitPointSpline
{
public:
    // Samples of the curve through the points, the first and last fit points included, with
    // each span between two fit points cut into segmentsOf(span's chord length) pieces.
    // Zero tangents count as none. Fewer than two distinct points give the points as they are.
    template <class SegmentsOf>
    static std::vector<OdGePoint3d> Sample(const std::vector<OdGePoint3d>& fitPoints,
                                           const OdGeVector3d& startTangent, const OdGeVector3d& endTangent,
                                           SegmentsOf&& segmentsOf)
    {
        std::vector<int> segments;
        for (size_t i = 1; i < fitPoints.size(); ++i)
            segments.push_back(segmentsOf(fitPoints[i].distanceTo(fitPoints[i - 1])));
        return sample(fitPoints, startTangent, endTangent, segments);
    }

private:
    static std::vector<OdGePoint3d> sample(const std::vector<OdGePoint3d>& fitPoints,
                                           const OdGeVector3d& startTangent, const OdGeVector3d& endTangent,
                                           const std::vector<int>& segments);
};

/*
 * Keeps the world-to-output matrix and a stack of clip boundaries, and derives a clip box in
 * output coordinates from them. The box is rebuilt after each change of either, and the innermost
 * boundary alone determines it.
 */
#include "KvGsMatrixCalculator.h"

#include "KvViewDrawInfo.h"

CKvGsMatrixCalculator::CKvGsMatrixCalculator() = default;

CKvGsMatrixCalculator::~CKvGsMatrixCalculator() = default;

void CKvGsMatrixCalculator::UpdateModelToOutputMatrix()
{
    // The product applies the world-to-eye matrix first. Without draw information the previous
    // matrix stays.
    if (m_drawInfo)
        m_worldToOutput = m_drawInfo->GetEyeToOutputMatrix() * m_drawInfo->GetWorldToEyeMatrix();
    m_modelToOutput = m_worldToOutput;
    updateClipBox();
}

void CKvGsMatrixCalculator::PushClipBoundary(const OdGiClipBoundary* boundary)
{
    if (!boundary)
        return;
    m_clips.push_back(*boundary);
    updateClipBox();
}

void CKvGsMatrixCalculator::PopClipBoundary()
{
    if (!m_clips.empty())
        m_clips.pop_back();
    updateClipBox();
}

void CKvGsMatrixCalculator::updateClipBox()
{
    // Fresh extents are invalid, and stay so when there is no boundary, no draw information or no
    // point.
    m_clipBox = OdGeExtents3d();
    if (m_clips.empty() || !m_drawInfo)
        return;
    // The outline is given in eye coordinates; its box in output coordinates clips.
    const OdGiClipBoundary& b = m_clips.back();
    const OdGeMatrix3d& toOutput = m_drawInfo->GetEyeToOutputMatrix();
    for (const OdGePoint2d& p : b.m_Points)
        m_clipBox.addPoint(toOutput * OdGePoint3d(p.x, p.y, 0));
    if (m_clipBox.isValidExtents())
    {
        // Flat in z: every depth passes.
        m_clipBox.set(OdGePoint3d(m_clipBox.minPoint().x, m_clipBox.minPoint().y, -1e300),
                      OdGePoint3d(m_clipBox.maxPoint().x, m_clipBox.maxPoint().y, 1e300));
    }
}

#pragma once

#include "Ge/GeExtents3d.h"
#include "Ge/GeMatrix3d.h"
#include "Gi/GiClipBoundary.h"

#include <vector>

class CKvViewDrawInfo;

// The matrix part of a draw context: the model-to-output matrix of what is being drawn
// and a stack of clip boundaries. Geometry wholly outside the innermost boundary (its box
// in output coordinates) is not handed to the outputs.
class CKvGsMatrixCalculator
{
public:
    CKvGsMatrixCalculator();
    virtual ~CKvGsMatrixCalculator();

    void PushClipBoundary(const OdGiClipBoundary* boundary);
    void PopClipBoundary();
    bool HasClipBoundary() const { return !m_clips.empty(); }
    int NumClipBoundaries() const { return static_cast<int>(m_clips.size()); }

    // Recomputes world-to-output from the draw information: eye-to-output times world-to-eye.
    void UpdateModelToOutputMatrix();
    const OdGeMatrix3d& GetModelToOutputMatrix() const { return m_modelToOutput; }
    const OdGeMatrix3d& GetWorldToOutputMatrix() const { return m_worldToOutput; }
    // The box in output coordinates that clips; invalid when nothing clips.
    const OdGeExtents3d& GetClipBox() const { return m_clipBox; }

protected:
    void SetMatrixDrawInfo(const CKvViewDrawInfo* drawInfo) { m_drawInfo = drawInfo; }
    void SetModelToOutputMatrix(const OdGeMatrix3d& m) { m_modelToOutput = m; }

private:
    void updateClipBox();

    const CKvViewDrawInfo* m_drawInfo = nullptr;
    OdGeMatrix3d m_worldToOutput;
    OdGeMatrix3d m_modelToOutput;
    std::vector<OdGiClipBoundary> m_clips;
    OdGeExtents3d m_clipBox;
};

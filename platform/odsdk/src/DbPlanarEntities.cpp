/*
 * Stores and edits the data of points, four-cornered fills and faces, and hatches made of boundary
 * loops and pattern lines. The accessors written out here first assert that the object is open for
 * reading or writing, then check any index, and only then touch the fields. Copying is done by the
 * OD_COPY_FROM entries, which list the fields to carry over, so a field added to a class has to be
 * added to its list too.
 */
#include "DbPlanarEntities.h"

#include "DbSetter.h"

ODRX_CONS_DEFINE_MEMBERS(OdDbPoint, OdDbEntity, RXIMPL_CONSTR)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbFilledQuad, OdDbEntity)
ODRX_CONS_DEFINE_MEMBERS(OdDbSolid, OdDbFilledQuad, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbTrace, OdDbFilledQuad, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbFace, OdDbEntity, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbHatch, OdDbEntity, RXIMPL_CONSTR)

namespace
{
// Corners and face edges share the range 0 to 3; other values throw before the array or the edge
// mask is touched.
void checkCorner(int index)
{
    if (index < 0 || index > 3)
        throw OdError_InvalidIndex();
}
} // namespace

OD_DEFINE_SETTER(OdDbPoint, setPosition, const OdGePoint3d&, m_position)
OD_DEFINE_SETTER(OdDbPoint, setNormal, const OdGeVector3d&, m_normal)
OD_DEFINE_SETTER(OdDbPoint, setThickness, double, m_thickness)
OD_COPY_FROM(OdDbPoint, OdDbEntity, m_position = pSrc->m_position; m_normal = pSrc->m_normal;
             m_thickness = pSrc->m_thickness;)

void OdDbFilledQuad::getPointAt(int index, OdGePoint3d& point) const
{
    assertReadEnabled();
    checkCorner(index);
    point = m_points[index];
}

void OdDbFilledQuad::setPointAt(int index, const OdGePoint3d& point)
{
    assertWriteEnabled();
    checkCorner(index);
    m_points[index] = point;
}

OD_DEFINE_SETTER(OdDbFilledQuad, setNormal, const OdGeVector3d&, m_normal)
OD_DEFINE_SETTER(OdDbFilledQuad, setThickness, double, m_thickness)
OD_COPY_FROM(OdDbFilledQuad, OdDbEntity, for (int i = 0; i < 4; ++i) m_points[i] = pSrc->m_points[i];
             m_normal = pSrc->m_normal; m_thickness = pSrc->m_thickness;)

void OdDbFace::getVertexAt(int index, OdGePoint3d& point) const
{
    assertReadEnabled();
    checkCorner(index);
    point = m_points[index];
}

void OdDbFace::setVertexAt(int index, const OdGePoint3d& point)
{
    assertWriteEnabled();
    checkCorner(index);
    m_points[index] = point;
}

bool OdDbFace::isEdgeVisibleAt(int index) const
{
    assertReadEnabled();
    checkCorner(index);
    // A set bit means hidden, so a mask of 0 shows all four edges. With a mask of 5 (binary 0101),
    // edges 0 and 2 are hidden and this returns false for them.
    return !(m_invisibleEdges & (1u << index));
}

void OdDbFace::makeEdgeInvisibleAt(int index)
{
    assertWriteEnabled();
    checkCorner(index);
    // The shift and the OR work on unsigned int, hence the cast back to the 8-bit field. Hiding an
    // edge twice changes nothing.
    m_invisibleEdges = static_cast<OdUInt8>(m_invisibleEdges | (1u << index));
}

void OdDbFace::makeEdgeVisibleAt(int index)
{
    assertWriteEnabled();
    checkCorner(index);
    // Clears one bit and keeps the others: mask 5 with index 2 becomes 5 & ~4 = 1, leaving only
    // edge 0 hidden.
    m_invisibleEdges = static_cast<OdUInt8>(m_invisibleEdges & ~(1u << index));
}

OD_COPY_FROM(OdDbFace, OdDbEntity, for (int i = 0; i < 4; ++i) m_points[i] = pSrc->m_points[i];
             m_invisibleEdges = pSrc->m_invisibleEdges;)

void OdDbHatch::setPattern(HatchPatternType type, const OdString& patternName)
{
    assertWriteEnabled();
    m_patternType = type;
    m_patternName = patternName;
    // The solid state follows from the name alone, ignoring case; the pattern type has no say. It
    // is refreshed on every call, so changing to another pattern name clears it.
    m_solid = patternName.iCompare(OD_T("SOLID")) == 0;
}

OD_DEFINE_SETTER(OdDbHatch, setPatternScale, double, m_patternScale)
OD_DEFINE_SETTER(OdDbHatch, setPatternAngle, double, m_patternAngle)
OD_DEFINE_SETTER(OdDbHatch, setHatchStyle, HatchStyle, m_style)
OD_DEFINE_SETTER(OdDbHatch, setNormal, const OdGeVector3d&, m_normal)
OD_DEFINE_SETTER(OdDbHatch, setElevation, double, m_elevation)

OdInt32 OdDbHatch::loopTypeAt(int loopIndex) const
{
    assertReadEnabled();
    if (loopIndex < 0 || loopIndex >= static_cast<int>(m_loops.size()))
        throw OdError_InvalidIndex();
    return m_loops[static_cast<size_t>(loopIndex)].type;
}

void OdDbHatch::getLoopAt(int loopIndex, OdGePoint2dArray& vertices, OdGeDoubleArray& bulges) const
{
    assertReadEnabled();
    if (loopIndex < 0 || loopIndex >= static_cast<int>(m_loops.size()))
        throw OdError_InvalidIndex();
    // Both output arrays are replaced. appendLoop() has made them equally long, so one index
    // serves for a vertex and its bulge.
    vertices = m_loops[static_cast<size_t>(loopIndex)].vertices;
    bulges = m_loops[static_cast<size_t>(loopIndex)].bulges;
}

void OdDbHatch::appendLoop(OdInt32 loopType, const OdGePoint2dArray& vertices, const OdGeDoubleArray& bulges)
{
    assertWriteEnabled();
    Loop loop;
    loop.type = loopType;
    loop.vertices = vertices;
    loop.bulges = bulges;
    // Keeps one bulge per vertex. Missing ones become 0.0, a straight segment, and surplus ones
    // are cut off: four vertices given with one bulge store that bulge and three zeros.
    loop.bulges.resize(vertices.size(), 0.0);
    m_loops.push_back(loop);
}

void OdDbHatch::getPatternDefinitionAt(int index, double& angle, double& baseX, double& baseY, double& offsetX,
                                       double& offsetY, OdGeDoubleArray& dashes) const
{
    assertReadEnabled();
    if (index < 0 || index >= numPatternDefinitions())
        throw OdError_InvalidIndex();
    const PatternLine& line = m_patternLines[static_cast<size_t>(index)];
    angle = line.angle;
    baseX = line.baseX;
    baseY = line.baseY;
    offsetX = line.offsetX;
    offsetY = line.offsetY;
    dashes = line.dashes;
}

void OdDbHatch::appendPatternDefinition(double angle, double baseX, double baseY, double offsetX, double offsetY,
                                        const OdGeDoubleArray& dashes)
{
    assertWriteEnabled();
    PatternLine line;
    line.angle = angle;
    line.baseX = baseX;
    line.baseY = baseY;
    line.offsetX = offsetX;
    line.offsetY = offsetY;
    line.dashes = dashes;
    // Lines pile up in call order, and that order is the index getPatternDefinitionAt() uses.
    // setPattern() neither fills nor clears this list.
    m_patternLines.push_back(line);
}

// The solid state is copied along with the name because it is worked out only in setPattern(),
// which copying does not call.
OD_COPY_FROM(OdDbHatch, OdDbEntity, m_loops = pSrc->m_loops; m_patternLines = pSrc->m_patternLines;
             m_patternName = pSrc->m_patternName;
             m_normal = pSrc->m_normal; m_elevation = pSrc->m_elevation;
             m_patternScale = pSrc->m_patternScale; m_patternAngle = pSrc->m_patternAngle;
             m_patternType = pSrc->m_patternType; m_style = pSrc->m_style; m_solid = pSrc->m_solid;)

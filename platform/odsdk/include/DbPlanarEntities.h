// Points, filled outlines and faces: POINT, SOLID, TRACE, 3DFACE and HATCH.
#ifndef DB_PLANAR_ENTITIES_H
#define DB_PLANAR_ENTITIES_H

#include "DbEntity.h"
#include "DbSharedVector.h"
#include "Ge/GePoint2dArray.h"
#include "Ge/GePoint3d.h"

#include <vector>

class OdDbPoint : public OdDbEntity
{
public:
    ODRX_DECLARE_MEMBERS(OdDbPoint);

    OdGePoint3d position() const
    {
        assertReadEnabled();
        return m_position;
    }
    void setPosition(const OdGePoint3d& position);
    OdGeVector3d normal() const
    {
        assertReadEnabled();
        return m_normal;
    }
    void setNormal(const OdGeVector3d& normal);
    double thickness() const
    {
        assertReadEnabled();
        return m_thickness;
    }
    void setThickness(double thickness);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbPoint() : OdDbEntity(OdDb::kEntityPoint) {}

private:
    OdGePoint3d m_position;
    OdDbSharedVector m_normal;
    double m_thickness = 0.0;
};
typedef OdSmartPtr<OdDbPoint> OdDbPointPtr;

// The filled four-sided outline shared by SOLID and TRACE. Its corners come in the file's
// order 0, 1, 2, 3: the outline runs 0-1-3-2 (a triangle repeats corner 2 as corner 3).
// Corners are in the object coordinate system of normal().
class OdDbFilledQuad : public OdDbEntity
{
public:
    ODRX_DECLARE_MEMBERS(OdDbFilledQuad);

    // Index above 3: OdError_InvalidIndex.
    void getPointAt(int index, OdGePoint3d& point) const;
    void setPointAt(int index, const OdGePoint3d& point);
    OdGeVector3d normal() const
    {
        assertReadEnabled();
        return m_normal;
    }
    void setNormal(const OdGeVector3d& normal);
    double thickness() const
    {
        assertReadEnabled();
        return m_thickness;
    }
    void setThickness(double thickness);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    explicit OdDbFilledQuad(OdDb::EntityKind kind = OdDb::kEntityOther) : OdDbEntity(kind) {}

private:
    OdGePoint3d m_points[4];
    OdDbSharedVector m_normal;
    double m_thickness = 0.0;
};
typedef OdSmartPtr<OdDbFilledQuad> OdDbFilledQuadPtr;

class OdDbSolid : public OdDbFilledQuad
{
public:
    ODRX_DECLARE_MEMBERS(OdDbSolid);

protected:
    OdDbSolid() : OdDbFilledQuad(OdDb::kEntitySolid) {}
};
typedef OdSmartPtr<OdDbSolid> OdDbSolidPtr;

class OdDbTrace : public OdDbFilledQuad
{
public:
    ODRX_DECLARE_MEMBERS(OdDbTrace);

protected:
    OdDbTrace() : OdDbFilledQuad(OdDb::kEntityTrace) {}
};
typedef OdSmartPtr<OdDbTrace> OdDbTracePtr;

// A 3D face (3DFACE): corners 0-1-2-3 in world coordinates (a triangle repeats corner 2),
// each edge visible unless made invisible (edge i runs from corner i to corner i+1).
class OdDbFace : public OdDbEntity
{
public:
    ODRX_DECLARE_MEMBERS(OdDbFace);

    // Index above 3: OdError_InvalidIndex.
    void getVertexAt(int index, OdGePoint3d& point) const;
    void setVertexAt(int index, const OdGePoint3d& point);
    bool isEdgeVisibleAt(int index) const;
    void makeEdgeInvisibleAt(int index);
    void makeEdgeVisibleAt(int index);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbFace() : OdDbEntity(OdDb::kEntityFace) {}

private:
    OdGePoint3d m_points[4];
    OdUInt8 m_invisibleEdges = 0; // bit i: edge i invisible
};
typedef OdSmartPtr<OdDbFace> OdDbFacePtr;

// A hatch: boundary loops in the object coordinate system of normal() at elevation(),
// filled solid or with a pattern. Every loop is kept as a closed outline of vertices with
// bulges: line and arc edges become vertices exactly, elliptical-arc and spline edges
// become points along the curve.
class OdDbHatch : public OdDbEntity
{
public:
    ODRX_DECLARE_MEMBERS(OdDbHatch);

    enum HatchLoopType
    {
        kDefault = 0,
        kExternal = 1,
        kPolyline = 2,
        kDerived = 4,
        kTextbox = 8,
        kOutermost = 0x10,
        kNotClosed = 0x20,
        kSelfIntersecting = 0x40,
        kTextIsland = 0x80,
        kDuplicate = 0x100
    };
    enum HatchStyle
    {
        kNormal = 0,
        kOuter = 1,
        kIgnore = 2
    };
    enum HatchPatternType
    {
        kUserDefined = 0,
        kPreDefined = 1,
        kCustomDefined = 2
    };

    bool isSolidFill() const
    {
        assertReadEnabled();
        return m_solid;
    }
    OdString patternName() const
    {
        assertReadEnabled();
        return m_patternName;
    }
    // A solid fill is pattern "SOLID".
    void setPattern(HatchPatternType type, const OdString& patternName);
    HatchPatternType patternType() const
    {
        assertReadEnabled();
        return m_patternType;
    }
    double patternScale() const
    {
        assertReadEnabled();
        return m_patternScale;
    }
    void setPatternScale(double scale);
    double patternAngle() const
    {
        assertReadEnabled();
        return m_patternAngle;
    }
    void setPatternAngle(double angle);
    HatchStyle hatchStyle() const
    {
        assertReadEnabled();
        return m_style;
    }
    void setHatchStyle(HatchStyle style);
    OdGeVector3d normal() const
    {
        assertReadEnabled();
        return m_normal;
    }
    void setNormal(const OdGeVector3d& normal);
    double elevation() const
    {
        assertReadEnabled();
        return m_elevation;
    }
    void setElevation(double elevation);

    int numLoops() const
    {
        assertReadEnabled();
        return static_cast<int>(m_loops.size());
    }
    // A combination of HatchLoopType flags. Index out of range: OdError_InvalidIndex.
    OdInt32 loopTypeAt(int loopIndex) const;
    // The loop's vertices and the bulge of the segment from each (bulges as long as vertices).
    void getLoopAt(int loopIndex, OdGePoint2dArray& vertices, OdGeDoubleArray& bulges) const;
    void appendLoop(OdInt32 loopType, const OdGePoint2dArray& vertices, const OdGeDoubleArray& bulges);

    // The pattern's definition lines as the drawing stores them (its scale and angle already
    // applied): each a family of parallel lines through the base point at the angle (radians),
    // repeated at the offset, dashed (dashes positive, gaps negative, dots 0; none: solid).
    int numPatternDefinitions() const
    {
        assertReadEnabled();
        return static_cast<int>(m_patternLines.size());
    }
    // Index out of range: OdError_InvalidIndex.
    void getPatternDefinitionAt(int index, double& angle, double& baseX, double& baseY, double& offsetX,
                                double& offsetY, OdGeDoubleArray& dashes) const;
    void appendPatternDefinition(double angle, double baseX, double baseY, double offsetX, double offsetY,
                                 const OdGeDoubleArray& dashes);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbHatch() : OdDbEntity(OdDb::kEntityHatch) {}

private:
    struct Loop
    {
        OdInt32 type = 0;
        OdGePoint2dArray vertices;
        OdGeDoubleArray bulges;
    };
    std::vector<Loop> m_loops;
    struct PatternLine
    {
        double angle = 0.0, baseX = 0.0, baseY = 0.0, offsetX = 0.0, offsetY = 0.0;
        OdGeDoubleArray dashes;
    };
    std::vector<PatternLine> m_patternLines;
    OdString m_patternName;
    OdDbSharedVector m_normal;
    double m_elevation = 0.0;
    double m_patternScale = 1.0;
    double m_patternAngle = 0.0;
    HatchPatternType m_patternType = kPreDefined;
    HatchStyle m_style = kNormal;
    bool m_solid = false;
};
typedef OdSmartPtr<OdDbHatch> OdDbHatchPtr;

#endif

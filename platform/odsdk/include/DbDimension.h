// Dimensions. A dimension is drawn through its block (an anonymous "*D..." block the file
// holds, with the lines, arrows and text already made), placed at dimBlockPosition();
// the measured points are kept for reference.
#ifndef DB_DIMENSION_H
#define DB_DIMENSION_H

#include "DbEntity.h"
#include "DbSharedVector.h"
#include "Ge/GePoint3d.h"

class OdDbDimension : public OdDbEntity
{
public:
    ODRX_DECLARE_MEMBERS(OdDbDimension);

    // The kinds of dimension (the low bits of group 70).
    enum DimensionType
    {
        kRotated = 0, // linear, horizontal, vertical or rotated
        kAligned = 1,
        kAngular2Line = 2,
        kDiametric = 3,
        kRadial = 4,
        kAngular3Point = 5,
        kOrdinate = 6
    };

    DimensionType dimensionType() const
    {
        assertReadEnabled();
        return m_type;
    }
    void setDimensionType(DimensionType type);
    // The block that shows the dimension; null when the file named none (nothing to draw).
    OdDbObjectId dimBlockId() const
    {
        assertReadEnabled();
        return m_blockId;
    }
    void setDimBlockId(const OdDbObjectId& blockId);
    // Where the block's origin goes (the origin for dimensions from files).
    OdGePoint3d dimBlockPosition() const
    {
        assertReadEnabled();
        return m_blockPosition;
    }
    void setDimBlockPosition(const OdGePoint3d& position);
    OdGeVector3d normal() const
    {
        assertReadEnabled();
        return m_normal;
    }
    void setNormal(const OdGeVector3d& normal);

    // The definition point (group 10), the text's middle (11), and the measured points:
    // first and second extension-line points (13, 14) and the third point of angular,
    // radial and diametric dimensions (15).
    OdGePoint3d definitionPoint() const
    {
        assertReadEnabled();
        return m_defPoint;
    }
    void setDefinitionPoint(const OdGePoint3d& point);
    OdGePoint3d textPosition() const
    {
        assertReadEnabled();
        return m_textPosition;
    }
    void setTextPosition(const OdGePoint3d& point);
    OdGePoint3d xLine1Point() const
    {
        assertReadEnabled();
        return m_xLine1;
    }
    void setXLine1Point(const OdGePoint3d& point);
    OdGePoint3d xLine2Point() const
    {
        assertReadEnabled();
        return m_xLine2;
    }
    void setXLine2Point(const OdGePoint3d& point);
    OdGePoint3d thirdPoint() const
    {
        assertReadEnabled();
        return m_third;
    }
    void setThirdPoint(const OdGePoint3d& point);
    // Rotation of a linear dimension's line (radians), and of its text.
    double rotation() const
    {
        assertReadEnabled();
        return m_rotation;
    }
    void setRotation(double rotation);
    double textRotation() const
    {
        assertReadEnabled();
        return m_textRotation;
    }
    void setTextRotation(double rotation);
    // The text override ("" or "<>": the measurement), and the dimension style's name.
    OdString dimensionText() const
    {
        assertReadEnabled();
        return m_text;
    }
    void setDimensionText(const OdString& text);
    OdString dimensionStyleName() const
    {
        assertReadEnabled();
        return m_style;
    }
    void setDimensionStyleName(const OdString& styleName);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbDimension() : OdDbEntity(OdDb::kEntityDimension) {}

private:
    OdDbObjectId m_blockId;
    OdGePoint3d m_blockPosition;
    OdDbSharedVector m_normal;
    OdGePoint3d m_defPoint;
    OdGePoint3d m_textPosition;
    OdGePoint3d m_xLine1;
    OdGePoint3d m_xLine2;
    OdGePoint3d m_third;
    OdString m_text;
    OdString m_style;
    double m_rotation = 0.0;
    double m_textRotation = 0.0;
    DimensionType m_type = kRotated;
};
typedef OdSmartPtr<OdDbDimension> OdDbDimensionPtr;

#endif

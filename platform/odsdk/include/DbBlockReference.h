// Block references (INSERT): a block table record drawn at a position, scaled, rotated
// about its normal, with the attributes the reference owns; and the rectangular array of
// references (INSERT with columns and rows).
//
// The block is placed so that its base point lands on position(): a block point p is
// drawn at position + R(rotation about normal) * S(scaleFactors) * (p - basePoint), in the
// object coordinate system of normal().
#ifndef DB_BLOCK_REFERENCE_H
#define DB_BLOCK_REFERENCE_H

#include "DbObjectIterator.h"
#include "DbSharedVector.h"
#include "DbText.h"
#include "Ge/GeScale3d.h"

class OdDbBlockReference : public OdDbEntity
{
public:
    ODRX_DECLARE_MEMBERS(OdDbBlockReference);

    OdDbObjectId blockTableRecord() const
    {
        assertReadEnabled();
        return m_blockId;
    }
    void setBlockTableRecord(const OdDbObjectId& blockId);
    OdGePoint3d position() const
    {
        assertReadEnabled();
        return m_position;
    }
    void setPosition(const OdGePoint3d& position);
    OdGeScale3d scaleFactors() const
    {
        assertReadEnabled();
        return m_scale;
    }
    void setScaleFactors(const OdGeScale3d& scale);
    double rotation() const
    {
        assertReadEnabled();
        return m_rotation;
    }
    void setRotation(double rotation);
    OdGeVector3d normal() const
    {
        assertReadEnabled();
        return m_normal;
    }
    void setNormal(const OdGeVector3d& normal);

    // The attributes, in the order they were appended.
    OdDbObjectIteratorPtr attributeIterator() const;
    unsigned int numAttributes() const
    {
        assertReadEnabled();
        return m_attributes.size();
    }
    // Makes the attribute resident in the reference's database, owned by the reference
    // (which must be resident and open for write: else OdError(eNoDatabase)).
    OdDbObjectId appendAttribute(OdDbAttribute* pAttribute);

    // Copies placement and block, not the attributes.
    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbBlockReference() : OdDbEntity(OdDb::kEntityBlockReference) {}

private:
    OdDbObjectId m_blockId;
    OdDbObjectIdArray m_attributes;
    OdGePoint3d m_position;
    OdGeScale3d m_scale;
    OdDbSharedVector m_normal;
    double m_rotation = 0.0;
};
typedef OdSmartPtr<OdDbBlockReference> OdDbBlockReferencePtr;

// columns x rows copies of the block, spaced along the rotated x and y axes; copy (c, r)
// is moved by (c * columnSpacing, r * rowSpacing) before the rotation.
class OdDbMInsertBlock : public OdDbBlockReference
{
public:
    ODRX_DECLARE_MEMBERS(OdDbMInsertBlock);

    OdUInt16 columns() const
    {
        assertReadEnabled();
        return m_columns;
    }
    OdUInt16 rows() const
    {
        assertReadEnabled();
        return m_rows;
    }
    double columnSpacing() const
    {
        assertReadEnabled();
        return m_columnSpacing;
    }
    double rowSpacing() const
    {
        assertReadEnabled();
        return m_rowSpacing;
    }
    void setColumns(OdUInt16 columns);
    void setRows(OdUInt16 rows);
    void setColumnSpacing(double spacing);
    void setRowSpacing(double spacing);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbMInsertBlock() = default;

private:
    double m_columnSpacing = 0.0;
    double m_rowSpacing = 0.0;
    OdUInt16 m_columns = 1;
    OdUInt16 m_rows = 1;
};
typedef OdSmartPtr<OdDbMInsertBlock> OdDbMInsertBlockPtr;

#endif

/*
 * Holds a block reference's placement and its list of attribute ids, and the row and column grid
 * that OdDbMInsertBlock adds to it. The attributes themselves live in the database; the reference
 * keeps their ids, which appendAttribute collects and attributeIterator hands to a new iterator.
 */
#include "DbBlockReference.h"

#include "DbDatabase.h"
#include "DbSetter.h"

ODRX_CONS_DEFINE_MEMBERS(OdDbBlockReference, OdDbEntity, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbMInsertBlock, OdDbBlockReference, RXIMPL_CONSTR)

OD_DEFINE_SETTER(OdDbBlockReference, setBlockTableRecord, const OdDbObjectId&, m_blockId)
OD_DEFINE_SETTER(OdDbBlockReference, setPosition, const OdGePoint3d&, m_position)
OD_DEFINE_SETTER(OdDbBlockReference, setScaleFactors, const OdGeScale3d&, m_scale)
OD_DEFINE_SETTER(OdDbBlockReference, setRotation, double, m_rotation)
OD_DEFINE_SETTER(OdDbBlockReference, setNormal, const OdGeVector3d&, m_normal)
OD_COPY_FROM(OdDbBlockReference, OdDbEntity, m_blockId = pSrc->m_blockId; m_position = pSrc->m_position;
             m_scale = pSrc->m_scale; m_normal = pSrc->m_normal; m_rotation = pSrc->m_rotation;)

OdDbObjectIteratorPtr OdDbBlockReference::attributeIterator() const
{
    assertReadEnabled();
    OdDbObjectIteratorPtr pIter = OdRxObjectImpl<OdDbObjectIterator>::createObject();
    pIter->init(this, m_attributes, true, true);
    return pIter;
}

OdDbObjectId OdDbBlockReference::appendAttribute(OdDbAttribute* pAttribute)
{
    assertWriteEnabled();
    OdDbDatabase* pDb = database();
    // The reference must already be in a database, because its own id is passed on as the
    // attribute's owner. A null attribute raises the same eNoDatabase error.
    if (!pAttribute || !pDb || objectId().isNull())
        throw OdError(eNoDatabase);
    // The database supplies the id, so this comes before the list grows; if it throws,
    // m_attributes is unchanged.
    const OdDbObjectId id = pDb->addOdDbObject(pAttribute, objectId());
    m_attributes.push_back(id);
    return id;
}

OD_DEFINE_SETTER(OdDbMInsertBlock, setColumns, OdUInt16, m_columns)
OD_DEFINE_SETTER(OdDbMInsertBlock, setRows, OdUInt16, m_rows)
OD_DEFINE_SETTER(OdDbMInsertBlock, setColumnSpacing, double, m_columnSpacing)
OD_DEFINE_SETTER(OdDbMInsertBlock, setRowSpacing, double, m_rowSpacing)
OD_COPY_FROM(OdDbMInsertBlock, OdDbBlockReference, m_columnSpacing = pSrc->m_columnSpacing;
             m_rowSpacing = pSrc->m_rowSpacing; m_columns = pSrc->m_columns; m_rows = pSrc->m_rows;)

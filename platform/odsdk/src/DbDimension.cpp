/*
 * Stores what a dimension entity is made of: its type, block, definition points, angles, text and
 * style name. The setters and the copy are generated by macros, each given the field it works on.
 * The setter list and the copy list name the same thirteen fields, so a field added to one belongs
 * in the other too, or copies would lose it. The block id is copied as it stands, so a copy names
 * the same block as its source, and the style is held by name.
 */
#include "DbDimension.h"

#include "DbSetter.h"

ODRX_CONS_DEFINE_MEMBERS(OdDbDimension, OdDbEntity, RXIMPL_CONSTR)

OD_DEFINE_SETTER(OdDbDimension, setDimensionType, DimensionType, m_type)
OD_DEFINE_SETTER(OdDbDimension, setDimBlockId, const OdDbObjectId&, m_blockId)
OD_DEFINE_SETTER(OdDbDimension, setDimBlockPosition, const OdGePoint3d&, m_blockPosition)
OD_DEFINE_SETTER(OdDbDimension, setNormal, const OdGeVector3d&, m_normal)
OD_DEFINE_SETTER(OdDbDimension, setDefinitionPoint, const OdGePoint3d&, m_defPoint)
OD_DEFINE_SETTER(OdDbDimension, setTextPosition, const OdGePoint3d&, m_textPosition)
OD_DEFINE_SETTER(OdDbDimension, setXLine1Point, const OdGePoint3d&, m_xLine1)
OD_DEFINE_SETTER(OdDbDimension, setXLine2Point, const OdGePoint3d&, m_xLine2)
OD_DEFINE_SETTER(OdDbDimension, setThirdPoint, const OdGePoint3d&, m_third)
OD_DEFINE_SETTER(OdDbDimension, setRotation, double, m_rotation)
OD_DEFINE_SETTER(OdDbDimension, setTextRotation, double, m_textRotation)
OD_DEFINE_SETTER(OdDbDimension, setDimensionText, const OdString&, m_text)
OD_DEFINE_SETTER(OdDbDimension, setDimensionStyleName, const OdString&, m_style)
OD_COPY_FROM(OdDbDimension, OdDbEntity, m_blockId = pSrc->m_blockId; m_blockPosition = pSrc->m_blockPosition;
             m_normal = pSrc->m_normal; m_defPoint = pSrc->m_defPoint; m_textPosition = pSrc->m_textPosition;
             m_xLine1 = pSrc->m_xLine1; m_xLine2 = pSrc->m_xLine2; m_third = pSrc->m_third;
             m_text = pSrc->m_text; m_style = pSrc->m_style; m_rotation = pSrc->m_rotation;
             m_textRotation = pSrc->m_textRotation; m_type = pSrc->m_type;)

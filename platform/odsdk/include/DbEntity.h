// OdDbEntity: a drawable object that lives in a block table record, with the traits every
// entity has: colour, layer, linetype, lineweight and visibility.
//
// Every entity class answers entityKind() (one byte stored in the entity), so code that
// draws a block's entities can switch on it instead of asking isKindOf for each class.
#ifndef DB_ENTITY_H
#define DB_ENTITY_H

#include "CmColor.h"
#include "DbLineWeight.h"
#include "DbObject.h"

namespace OdDb {
enum Visibility { kVisible = 0, kInvisible = 1 };

// The concrete entity classes of this SDK.
enum EntityKind : OdUInt8 {
  kEntityOther = 0,
  kEntityLine,
  kEntityCircle,
  kEntityArc,
  kEntityEllipse,
  kEntityPolyline,    // OdDbPolyline (LWPOLYLINE)
  kEntity2dPolyline,  // OdDb2dPolyline (POLYLINE, 2D)
  kEntity3dPolyline,  // OdDb3dPolyline (POLYLINE, 3D)
  kEntitySpline,
  kEntityPoint,
  kEntityText,
  kEntityAttribute,  // OdDbAttribute, owned by a block reference
  kEntityAttributeDefinition,
  kEntityMText,
  kEntitySolid,
  kEntityTrace,
  kEntityFace,  // OdDbFace (3DFACE)
  kEntityHatch,
  kEntityBlockReference,  // OdDbBlockReference and OdDbMInsertBlock
  kEntityDimension,
  kEntityViewport
};
}  // namespace OdDb

class OdDbEntity : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbEntity);

  // The block table record the entity was appended to; null before that (and for an
  // attribute, which its block reference owns).
  OdDbObjectId blockId() const;

  // Which class the entity is, without a class look-up.
  OdDb::EntityKind entityKind() const { return m_kind; }

  // ByLayer for a new entity.
  OdCmColor color() const;
  void setColor(const OdCmColor& color);
  // The colour as an index (see OdCmEntityColor::colorIndex).
  OdInt16 colorIndex() const;
  void setColorIndex(OdInt16 colorIndex);

  // The layer record; null for a new entity (a database-resident entity read from a file
  // always has one: layer "0" when the file names none).
  OdDbObjectId layerId() const;
  void setLayer(const OdDbObjectId& layerId);
  // The layer's name; empty when there is none.
  OdString layer() const;

  // The linetype by name: "ByLayer" (the default), "ByBlock", "Continuous" or a table name.
  // The name is shared by every entity that names it and lives as long as the process.
  const OdString& linetype() const;
  void setLinetype(const OdString& linetypeName);
  // 1 for a new entity; kept with the object's rarely set data.
  double linetypeScale() const;
  void setLinetypeScale(double scale);

  // kLnWtByLayer for a new entity.
  OdDb::LineWeight lineWeight() const;
  void setLineWeight(OdDb::LineWeight lineWeight);

  OdDb::Visibility visibility() const;
  void setVisibility(OdDb::Visibility visibility);

  // Copies the traits (the kind stays the class's own).
  void copyFrom(const OdRxObject* pSource) override;

protected:
  explicit OdDbEntity(OdDb::EntityKind kind = OdDb::kEntityOther) : m_kind(kind) {}

private:
  OdDbObjectId m_layerId;
  const OdString* m_pLinetype = nullptr;  // a shared name that lives as long as the process; null: ByLayer
  OdCmColor m_color;
  OdInt16 m_lineWeight = OdDb::kLnWtByLayer;
  OdDb::EntityKind m_kind;
  bool m_invisible = false;
};

typedef OdSmartPtr<OdDbEntity> OdDbEntityPtr;

#endif

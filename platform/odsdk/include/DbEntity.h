// OdDbEntity: a drawable object that lives in a block table record.
#ifndef DB_ENTITY_H
#define DB_ENTITY_H

#include "DbObject.h"

class OdDbEntity : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbEntity);

  // The block table record the entity was appended to; null before that.
  OdDbObjectId blockId() const;

protected:
  OdDbEntity() = default;
};

typedef OdSmartPtr<OdDbEntity> OdDbEntityPtr;

#endif

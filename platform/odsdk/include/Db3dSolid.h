// OdDb3dSolid: a solid of ACIS data. This SDK keeps the data as it was read (SAT text) and
// does not model or draw the solid.
#ifndef DB_3D_SOLID_H
#define DB_3D_SOLID_H

#include "DbEntity.h"
#include "OdStreamBuf.h"

#include <string>

class OdDb3dSolid : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDb3dSolid);

  // Reads the solid from SAT text: a header line that starts with the ACIS version number
  // (a whole number from 100 up), then the body, which is kept unread. eInvalidInput for
  // data that is not SAT text (also an empty stream); the solid then keeps what it
  // had.
  OdResult acisIn(OdStreamBuf* pStreamBuf, int* pVersion = 0);
  // The ACIS version of the data read, 0 before.
  int acisVersion() const;
  // The SAT text kept.
  const std::string& satText() const;

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDb3dSolid() = default;

private:
  std::string m_sat;
  int m_version = 0;
};

typedef OdSmartPtr<OdDb3dSolid> OdDb3dSolidPtr;

#endif

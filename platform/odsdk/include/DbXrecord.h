// OdDbXrecord: an object holding a chain of typed values.
#ifndef DB_XRECORD_H
#define DB_XRECORD_H

#include "DbObject.h"

class OdDbXrecord : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbXrecord);

  // A copy of the stored chain; null when empty.
  OdResBufPtr rbChain() const;
  void setFromRbChain(const OdResBuf* pRb);

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbXrecord() = default;

private:
  OdResBufPtr m_pChain;
};

typedef OdSmartPtr<OdDbXrecord> OdDbXrecordPtr;

#endif

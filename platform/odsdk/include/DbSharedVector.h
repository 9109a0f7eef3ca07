// OdDbSharedVector: a direction an entity stores (its normal), kept as a pointer to the
// process's one copy of that value; null stands for the z axis, which nearly every entity
// of a drawing has. Reads and writes as an OdGeVector3d; the value read back is exactly
// the one stored.
#ifndef DB_SHARED_VECTOR_H
#define DB_SHARED_VECTOR_H

#include "Ge/GeVector3d.h"

class OdDbSharedVector {
public:
  OdDbSharedVector() = default;
  OdDbSharedVector(const OdGeVector3d& value) : m_pValue(share(value)) {}
  OdDbSharedVector& operator=(const OdGeVector3d& value) {
    m_pValue = share(value);
    return *this;
  }
  operator const OdGeVector3d&() const { return m_pValue ? *m_pValue : OdGeVector3d::kZAxis; }

private:
  // Null for the z axis (bit for bit), else the shared copy; copies live as long as the process.
  static const OdGeVector3d* share(const OdGeVector3d& value);
  const OdGeVector3d* m_pValue = nullptr;
};

#endif

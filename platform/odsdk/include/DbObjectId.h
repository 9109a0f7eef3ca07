// Object ids and handles of database-resident objects.
#ifndef DB_OBJECT_ID_H
#define DB_OBJECT_ID_H

#include "OdArray.h"
#include "RxObject.h"

#include <cstdint>

namespace OdDb {
enum OpenMode { kNotOpen = -1, kForRead = 0, kForWrite = 1, kForNotify = 2 };
}

class OdDbObject;
class OdDbDatabase;
struct OdDbStub;
typedef OdSmartPtr<OdDbObject> OdDbObjectPtr;

// A 64-bit handle, unique within a database; 0 is the null handle.
class OdDbHandle {
public:
  OdDbHandle(OdUInt64 value = 0) : m_value(value) {}
  explicit OdDbHandle(const OdString& hexText);  // as made by ascii(); bad text gives 0

  bool isNull() const { return m_value == 0; }
  OdString ascii() const;  // upper-case hexadecimal, no leading zeros ("0" for null)
  OdUInt64 value() const { return m_value; }
  operator OdUInt64() const { return m_value; }

  bool operator==(const OdDbHandle& h) const { return m_value == h.m_value; }
  bool operator!=(const OdDbHandle& h) const { return m_value != h.m_value; }
  bool operator<(const OdDbHandle& h) const { return m_value < h.m_value; }
  bool operator==(OdUInt64 v) const { return m_value == v; }
  bool operator!=(OdUInt64 v) const { return m_value != v; }

private:
  OdUInt64 m_value;
};

// Refers to an object of a database: the number of a record the database keeps for the
// object, and the generation of that record. Records outlive their database (they are kept
// for the next database to use, with a new generation), so an id stays safe to use after
// its database is gone: it is then no longer valid, opens nothing, records no database and
// has the null handle. An id is one 64-bit word: every object, entity list and table of a
// drawing holds many of them.
class OdDbObjectId {
public:
  OdDbObjectId() = default;

  bool isNull() const { return !m_index; }
  // Not null, and its object exists (erased or not) in a living database.
  bool isValid() const;
  bool isErased() const;
  OdDbDatabase* database() const;
  OdDbHandle getHandle() const;

  // Null for a null id, an erased object (unless openErasedOne), or an id without object.
  OdDbObjectPtr openObject(OdDb::OpenMode openMode = OdDb::kForRead, bool openErasedOne = false) const;
  // As openObject, but throws OdError: eNullObjectId, eWasErased or eKeyNotFound.
  OdDbObjectPtr safeOpenObject(OdDb::OpenMode openMode = OdDb::kForRead, bool openErasedOne = false) const;
  OdResult openObject(OdDbObjectPtr& pObj, OdDb::OpenMode openMode = OdDb::kForRead,
                      bool openErasedOne = false) const;

  bool operator==(const OdDbObjectId& id) const { return m_index == id.m_index && m_generation == id.m_generation; }
  bool operator!=(const OdDbObjectId& id) const { return !(*this == id); }
  bool operator<(const OdDbObjectId& id) const;
  bool operator!() const { return isNull(); }
  void setNull() {
    m_index = 0;
    m_generation = 0;
  }

  static const OdDbObjectId kNull;

  // Internal: the record behind the id while it is the record of this id, else null.
  OdDbStub* stub() const;
  // Internal: an id of the record in its current generation.
  explicit OdDbObjectId(OdDbStub* pStub);
  // A number for hashing: equal ids give equal numbers.
  std::size_t hashValue() const { return (static_cast<std::size_t>(m_generation) << 32) ^ m_index; }

private:
  std::uint32_t m_index = 0;  // the record's number in the process; 0 for none
  std::uint32_t m_generation = 0;
};

typedef OdArray<OdDbObjectId, OdMemoryAllocator<OdDbObjectId> > OdDbObjectIdArray;

#endif

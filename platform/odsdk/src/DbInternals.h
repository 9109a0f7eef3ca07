// Private parts of the database model shared by the SDK's source files.
#ifndef DB_INTERNALS_H
#define DB_INTERNALS_H

#include "DbDatabase.h"
#include "DbObject.h"

class OdDbBlockTableRecord;
class OdDbSymbolTableRecord;

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

// The shared record behind an object id. It outlives its database: the database clears
// m_pDb and m_pObject when it goes, the object clears m_pObject when it is destroyed.
struct OdDbStub {
  OdDbDatabase* m_pDb = nullptr;
  OdDbObject* m_pObject = nullptr;
  OdUInt64 m_handle = 0;
  // Open counts for the test hooks, valid for the epoch they were counted in.
  int m_reads = 0;
  int m_writes = 0;
  unsigned int m_countEpoch = 0;
};

struct OdDbObject::Data {
  std::shared_ptr<OdDbStub> pStub;  // set while resident
  OdDbDatabase* pDb = nullptr;      // the database a non-resident object records
  OdDbObjectId ownerId;
  bool erased = false;
  // Read by any thread that reads the object; changed under OdDbObjectInternals::openLock.
  std::atomic<OdDb::OpenMode> openMode{OdDb::kNotOpen};
  std::atomic<long> openBaseRefs{0};  // references held when the object was opened
  std::vector<std::pair<OdString, OdResBufPtr> > xdata;  // each chain starts with its 1001 group
  OdDbObjectId extensionDictionary;
};

// Access for the SDK's own code, with no open-mode checks and no open counting.
struct OdDbObjectInternals {
  // Serialises the open bookkeeping (open mode, base references, open counts), so that
  // threads may open one object for reading at the same time.
  static std::mutex& openLock();
  static OdDbObject::Data& data(const OdDbObject* pObj) { return *pObj->m_pData; }
  static OdDbDatabase::Data& data(const OdDbDatabase* pDb) { return *pDb->m_pData; }

  // The object behind the id, if any (not erased unless asked), without opening it.
  static OdDbObject* peek(const OdDbObjectId& id, bool erasedToo = false);
  // Opens as OdDbObjectId::openObject does, without counting.
  // counted: the stub's open counts of the test support go up as well.
  static OdDbObjectPtr open(const OdDbObjectId& id, OdDb::OpenMode mode, bool openErased = false,
                            bool counted = false);
  // The database lets go of an object when it is destroyed.
  static void detachFromDatabase(OdDbObject* pObj);
  // setXData without the write check.
  static void setXData(const OdDbObject* pObj, const OdResBuf* pXData);

  // A symbol-table record's name without the read check.
  static OdString recordName(const OdDbSymbolTableRecord* pRecord);

  // A block table record's entities, erased ones too, without the read check.
  static const OdDbObjectIdArray& entityIds(const OdDbBlockTableRecord* pBlock);

  static unsigned int countEpoch();
  static void newCountEpoch();
};

#endif

// Private parts of the database model shared by the SDK's source files.
#ifndef DB_INTERNALS_H
#define DB_INTERNALS_H

#include "DbDatabase.h"
#include "DbObject.h"
#include "DbSharedVector.h"

class OdDbBlockTableRecord;
class OdDbSymbolTableRecord;

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

// The record behind an object id. Records are made in blocks by OdDbStubPool and live as
// long as the process: when its database goes, a record's generation goes up and ids of
// the old generation are no longer valid; the record is then kept for another database.
// The object clears m_pObject when it is destroyed. The database is the block's: every
// record of a block belongs to the database whose pool holds the block.
struct OdDbStub {
  OdDbObject* m_pObject = nullptr;
  OdUInt64 m_handle = 0;
  // Atomic: a stale id on one thread may read it while another database takes the record.
  std::atomic<OdUInt32> m_generation{1};
  OdUInt32 m_index = 0;  // the record's number, which ids hold (see odDbStubAt)

  // The database holding the record; null while no database holds it.
  inline OdDbDatabase* database() const;
};

// Every block of records the process has made, by block number: record number n is record
// n % kStubBlockSize of block n / kStubBlockSize. Block 0 is never made, so that no record
// has the number 0 (a null id). A block's records never move: a record number given out
// once stays readable on any thread. The database is set when a database's pool takes the
// block and cleared when it gives it back.
const std::size_t kStubBlockSize = 1024;
const std::size_t kMaxStubBlocks = std::size_t(1) << 20;
struct OdDbStubBlock {
  std::atomic<OdDbStub*> stubs;
  std::atomic<OdDbDatabase*> database;
};
extern OdDbStubBlock g_odDbStubBlocks[kMaxStubBlocks];

// The record of that number (not 0).
inline OdDbStub* odDbStubAt(OdUInt32 index) {
  return g_odDbStubBlocks[index / kStubBlockSize].stubs.load(std::memory_order_acquire) + index % kStubBlockSize;
}

inline OdDbDatabase* OdDbStub::database() const {
  return g_odDbStubBlocks[m_index / kStubBlockSize].database.load(std::memory_order_acquire);
}

// The records of one database, taken from blocks shared by every database of the process.
class OdDbStubPool {
public:
  explicit OdDbStubPool(OdDbDatabase* pDb) : m_pDb(pDb) {}
  ~OdDbStubPool() { clear(); }
  OdDbStubPool(const OdDbStubPool&) = delete;
  OdDbStubPool& operator=(const OdDbStubPool&) = delete;

  // A cleared record of a new generation.
  OdDbStub* make() {
    if (m_used == kBlockSize || m_blocks.empty()) {
      m_blocks.push_back(takeBlock());
      m_used = 0;
    }
    return &m_blocks.back()[m_used++];
  }
  std::size_t size() const { return m_blocks.empty() ? 0 : (m_blocks.size() - 1) * kBlockSize + m_used; }
  // Each record of this pool in the order made.
  template <class F> void forEach(F f) {
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
      const std::size_t n = b + 1 == m_blocks.size() ? m_used : kBlockSize;
      for (std::size_t i = 0; i < n; ++i)
        f(m_blocks[b][i]);
    }
  }
  // Every record ends its generation; the blocks go back for other databases.
  void clear();

  static const std::size_t kBlockSize = kStubBlockSize;

private:
  OdDbStub* takeBlock();
  OdDbDatabase* m_pDb;  // the database whose records these are
  std::vector<OdDbStub*> m_blocks;
  std::size_t m_used = 0;
};

// Values of entity classes that nearly every object has at their default, kept here rather
// than in each object.
struct OdDbRareValues {
  OdDbSharedVector normal;  // curves: the z axis by default
  double thickness = 0.0;   // curves that have a thickness
  double linetypeScale = 1.0;
};

struct OdDbObject::Extras {
  std::vector<std::pair<OdString, OdResBufPtr> > xdata;  // each chain starts with its 1001 group
  OdDbObjectId extensionDictionary;
  OdDbRareValues rare;
};

// Access for the SDK's own code, with no open-mode checks and no open counting.
struct OdDbObjectInternals {
  static OdDbObject::Data& data(const OdDbObject* pObj) { return const_cast<OdDbObject*>(pObj)->m_data; }
  // The object's extras, made when asked for.
  static OdDbObject::Extras& extras(const OdDbObject* pObj);
  static OdDbDatabase::Data& data(const OdDbDatabase* pDb) { return *pDb->m_pData; }

  // The object behind the id, if any (not erased unless asked), without opening it.
  static OdDbObject* peek(const OdDbObjectId& id, bool erasedToo = false);
  // Opens as OdDbObjectId::openObject does, without counting.
  // counted: the stub's open counts of the test support go up as well.
  static OdDbObjectPtr open(const OdDbObjectId& id, OdDb::OpenMode mode, bool openErased = false,
                            bool counted = false);
  // The erased flag, kept in the object's state word.
  static bool isErased(const OdDbObject* pObj);
  static void setErased(const OdDbObject* pObj, bool erased);
  // The object is no longer open (its references stay).
  static void setNotOpen(const OdDbObject* pObj);
  // The database lets go of an object when it is destroyed.
  static void detachFromDatabase(OdDbObject* pObj);
  // The object's rarely set values (the defaults when it has none), and setting them
  // without the write check; a default value makes no extras.
  static const OdDbRareValues& rareValues(const OdDbObject* pObj);
  static void setRareNormal(const OdDbObject* pObj, const OdGeVector3d& normal);
  static void setRareThickness(const OdDbObject* pObj, double thickness);
  static void setRareLinetypeScale(const OdDbObject* pObj, double scale);
  // setXData without the write check.
  static void setXData(const OdDbObject* pObj, const OdResBuf* pXData);

  // The process's one copy of that name, for entities to point at.
  static const OdString& sharedName(const OdString& name);

  // A symbol-table record's name without the read check.
  static OdString recordName(const OdDbSymbolTableRecord* pRecord);

  // A block table record's entities, erased ones too, without the read check.
  static const OdDbObjectIdArray& entityIds(const OdDbBlockTableRecord* pBlock);

  // The database's modification count goes up (nothing for a null database).
  static void noteModified(OdDbDatabase* pDb);

  // The open counts of the test support. Nothing is counted until they are first reset.
  static void countOpen(const OdDbObjectId& id, bool forWrite);
  static void openCounts(const OdDbObjectId& id, int& reads, int& writes);
  static void resetOpenCounts();
};

#endif

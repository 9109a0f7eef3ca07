/*
 * Turns object ids into database records and opens them. An id pairs a stub index with the
 * generation that stub had when the id was made, and lookups go through stub(), which yields null
 * once the generations differ. The plain openObject() hands over to OdDbObjectInternals::open; the
 * result-code form wraps it, and safeOpenObject() wraps that one and throws. Handles convert to
 * and from hexadecimal text. A mutex-guarded table counts opens once resetOpenCounts() has
 * switched counting on.
 */
#include "DbObjectId.h"

#include "DbInternals.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

// Lower priorities run first, so this is constructed before default-priority globals in other
// source files, whose constructors may then use it.
const OdDbObjectId OdDbObjectId::kNull __attribute__((init_priority(200)));

// --- OdDbHandle ---------------------------------------------------------------------------

OdDbHandle::OdDbHandle(const OdString& hexText) : m_value(0) {
  for (int i = 0; i < hexText.getLength(); ++i) {
    const OdChar c = hexText.getAt(i);
    unsigned int digit = 0;
    if (c >= L'0' && c <= L'9')
      digit = static_cast<unsigned int>(c - L'0');
    else if (c >= L'a' && c <= L'f')
      digit = static_cast<unsigned int>(c - L'a' + 10);
    else if (c >= L'A' && c <= L'F')
      digit = static_cast<unsigned int>(c - L'A' + 10);
    else {
      // One bad character voids the whole text: "1G" gives 0, not 1.
      m_value = 0;
      return;
    }
    // Each digit moves the earlier ones up four bits: "2A" gives 2, then 2 * 16 + 10 = 42.
    m_value = (m_value << 4) | digit;
  }
}

OdString OdDbHandle::ascii() const {
  char buf[24];
  std::snprintf(buf, sizeof(buf), "%llX", static_cast<unsigned long long>(m_value));
  return OdString(buf);
}

// --- OdDbObjectId -------------------------------------------------------------------------

namespace {

// Open counts for the test support, by record and generation; kept only once they have
// been reset, so that opens outside tests touch nothing but the object.
struct OpenCountTable {
  std::mutex lock;
  // The generation is part of the key, so a stub that moves to a new generation does not inherit
  // earlier counts.
  std::map<std::pair<const OdDbStub*, OdUInt32>, std::pair<int, int> > counts;  // reads, writes
};
std::atomic<bool> g_counting{false};

OpenCountTable& openCountTable() {
  static OpenCountTable* table = new OpenCountTable;  // never destroyed: objects may outlive statics
  return *table;
}

std::pair<const OdDbStub*, OdUInt32> countKey(const OdDbStub* pStub) {
  return std::make_pair(pStub, pStub->m_generation.load(std::memory_order_relaxed));
}

}  // namespace

void OdDbObjectInternals::countOpen(const OdDbObjectId& id, bool forWrite) {
  if (!g_counting.load(std::memory_order_relaxed))
    return;
  const OdDbStub* pStub = id.stub();
  if (!pStub)
    return;
  OpenCountTable& table = openCountTable();
  std::lock_guard<std::mutex> lock(table.lock);
  std::pair<int, int>& counts = table.counts[countKey(pStub)];
  // The first open of a key inserts a pair of zeros, which is then incremented.
  ++(forWrite ? counts.second : counts.first);
}

void OdDbObjectInternals::openCounts(const OdDbObjectId& id, int& reads, int& writes) {
  // Zeroed first, so null, stale and uncounted ids all report 0.
  reads = writes = 0;
  const OdDbStub* pStub = id.stub();
  if (!pStub)
    return;
  OpenCountTable& table = openCountTable();
  std::lock_guard<std::mutex> lock(table.lock);
  const auto it = table.counts.find(countKey(pStub));
  if (it != table.counts.end()) {
    reads = it->second.first;
    writes = it->second.second;
  }
}

void OdDbObjectInternals::resetOpenCounts() {
  OpenCountTable& table = openCountTable();
  std::lock_guard<std::mutex> lock(table.lock);
  table.counts.clear();
  g_counting.store(true, std::memory_order_relaxed);
}

// A null stub gives index 0, which stub() takes as the null id.
OdDbObjectId::OdDbObjectId(OdDbStub* pStub)
    : m_index(pStub ? pStub->m_index : 0), m_generation(pStub ? pStub->m_generation.load(std::memory_order_relaxed) : 0) {}

OdDbStub* OdDbObjectId::stub() const {
  if (!m_index)
    return nullptr;
  OdDbStub* pStub = odDbStubAt(m_index);
  return pStub->m_generation.load(std::memory_order_relaxed) == m_generation ? pStub : nullptr;
}

// Erased objects still count as valid here; callers that mind must also ask isErased().
bool OdDbObjectId::isValid() const {
  const OdDbStub* pStub = stub();
  return pStub && pStub->database() && pStub->m_pObject;
}

bool OdDbObjectId::isErased() const {
  const OdDbStub* pStub = stub();
  const OdDbObject* pObj = pStub && pStub->database() ? pStub->m_pObject : nullptr;
  return pObj && OdDbObjectInternals::isErased(pObj);
}

OdDbDatabase* OdDbObjectId::database() const {
  const OdDbStub* pStub = stub();
  return pStub ? pStub->database() : nullptr;
}

OdDbHandle OdDbObjectId::getHandle() const {
  const OdDbStub* pStub = stub();
  return pStub ? OdDbHandle(pStub->m_handle) : OdDbHandle();
}

OdDbObjectPtr OdDbObjectId::openObject(OdDb::OpenMode openMode, bool openErasedOne) const {
  return OdDbObjectInternals::open(*this, openMode, openErasedOne, true);
}

OdResult OdDbObjectId::openObject(OdDbObjectPtr& pObj, OdDb::OpenMode openMode, bool openErasedOne) const {
  if (isNull()) {
    // Drops whatever the caller's pointer held, so an earlier object cannot be mistaken for the
    // result.
    pObj.release();
    return eNullObjectId;
  }
  pObj = openObject(openMode, openErasedOne);
  if (!pObj.isNull())
    return eOk;
  // The open gave nothing, so the id is asked again to tell an erased object from a missing one.
  return isErased() ? eWasErased : eKeyNotFound;
}

OdDbObjectPtr OdDbObjectId::safeOpenObject(OdDb::OpenMode openMode, bool openErasedOne) const {
  OdDbObjectPtr pObj;
  const OdResult res = openObject(pObj, openMode, openErasedOne);
  if (res != eOk)
    throw OdError(res);
  return pObj;
}

// Handles decide first. Index and generation break ties, so two different stale ids, which both
// report a default handle, remain distinct keys.
bool OdDbObjectId::operator<(const OdDbObjectId& id) const {
  const OdUInt64 a = getHandle();
  const OdUInt64 b = id.getHandle();
  if (a != b)
    return a < b;
  if (m_index != id.m_index)
    return m_index < id.m_index;
  return m_generation < id.m_generation;
}

static_assert(sizeof(OdDbObjectId) == 8, "an id is one word: objects and entity lists hold many");

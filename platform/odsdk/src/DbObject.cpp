#include "DbObject.h"

#include "DbDictionary.h"
#include "DbInternals.h"
#include "DbSymbolTable.h"

#include <mutex>

ODRX_CONS_DEFINE_MEMBERS(OdDbObject, OdGiDrawable, RXIMPL_CONSTR)

OdDbObject::OdDbObject() : m_pData(new Data) {}

OdDbObject::~OdDbObject() {
  if (m_pData->pStub && m_pData->pStub->m_pObject == this)
    m_pData->pStub->m_pObject = nullptr;
  delete m_pData;
}

// --- internals ----------------------------------------------------------------------------

OdDbObject* OdDbObjectInternals::peek(const OdDbObjectId& id, bool erasedToo) {
  if (!id.isValid())
    return nullptr;
  OdDbObject* pObj = id.stub()->m_pObject;
  if (!erasedToo && data(pObj).erased)
    return nullptr;
  return pObj;
}

OdDbObjectPtr OdDbObjectInternals::open(const OdDbObjectId& id, OdDb::OpenMode mode, bool openErased, bool counted) {
  OdDbObject* pObj = peek(id, openErased);
  if (!pObj || mode == OdDb::kNotOpen)
    return OdDbObjectPtr();
  OdDbObject::Data& d = data(pObj);
  std::lock_guard<std::mutex> lock(openLock());
  if (d.openMode == OdDb::kNotOpen) {
    d.openBaseRefs = pObj->numRefs();
    d.openMode = OdDb::kForRead;
  }
  if (mode == OdDb::kForWrite)
    d.openMode = OdDb::kForWrite;
  if (counted) {
    OdDbStub& stub = *id.stub();
    const unsigned int epoch = countEpoch();
    if (stub.m_countEpoch != epoch) {
      stub.m_countEpoch = epoch;
      stub.m_reads = 0;
      stub.m_writes = 0;
    }
    if (mode == OdDb::kForWrite)
      ++stub.m_writes;
    else
      ++stub.m_reads;
  }
  // The reference is taken under the lock, before a release elsewhere reads the count.
  return OdDbObjectPtr(pObj);
}

void OdDbObjectInternals::detachFromDatabase(OdDbObject* pObj) {
  OdDbObject::Data& d = data(pObj);
  if (d.pStub) {
    d.pStub->m_pObject = nullptr;
    d.pStub->m_pDb = nullptr;
  }
  d.pStub.reset();
  d.pDb = nullptr;
  d.openMode = OdDb::kNotOpen;
}

std::mutex& OdDbObjectInternals::openLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: objects may outlive statics
  return *lock;
}

void OdDbObject::odrxRefsDropped(long remaining) {
  // Another holder remains: nothing closes. Only a release down to the references of
  // the open needs the lock.
  if (m_pData->openMode == OdDb::kNotOpen || remaining > m_pData->openBaseRefs)
    return;
  // The count read again under the lock: an open on another thread may have added to it.
  std::lock_guard<std::mutex> lock(OdDbObjectInternals::openLock());
  (void)remaining;
  if (m_pData->openMode != OdDb::kNotOpen && numRefs() <= m_pData->openBaseRefs)
    m_pData->openMode = OdDb::kNotOpen;
}

// --- identity -----------------------------------------------------------------------------

OdDbObjectId OdDbObject::objectId() const {
  return m_pData->pStub ? OdDbObjectId(m_pData->pStub) : OdDbObjectId();
}

OdDbObjectId OdDbObject::ownerId() const { return m_pData->ownerId; }

void OdDbObject::setOwnerId(OdDbObjectId ownerId) {
  assertWriteEnabled();
  m_pData->ownerId = ownerId;
}

OdDbDatabase* OdDbObject::database() const {
  return m_pData->pStub ? m_pData->pStub->m_pDb : m_pData->pDb;
}

bool OdDbObject::isDBRO() const { return m_pData->pStub && m_pData->pStub->m_pDb; }

bool OdDbObject::isErased() const { return m_pData->erased; }

OdResult OdDbObject::erase(bool erasing) {
  assertWriteEnabled();
  if (m_pData->erased == erasing)
    return erasing ? eWasErased : eWasNotErased;
  m_pData->erased = erasing;
  return eOk;
}

// --- open modes ---------------------------------------------------------------------------

bool OdDbObject::isReadEnabled() const { return !isDBRO() || m_pData->openMode != OdDb::kNotOpen; }

bool OdDbObject::isWriteEnabled() const { return !isDBRO() || m_pData->openMode == OdDb::kForWrite; }

void OdDbObject::assertReadEnabled() const {
  if (!isReadEnabled())
    throw OdError(eNotOpenForRead);
}

void OdDbObject::assertWriteEnabled() const {
  if (!isWriteEnabled())
    throw OdError(eNotOpenForWrite);
}

OdResult OdDbObject::upgradeOpen() {
  if (!isDBRO())
    return eOk;
  if (m_pData->openMode == OdDb::kNotOpen)
    return eNotOpenForRead;
  m_pData->openMode = OdDb::kForWrite;
  return eOk;
}

OdResult OdDbObject::downgradeOpen() {
  if (!isDBRO())
    return eOk;
  if (m_pData->openMode != OdDb::kForWrite)
    return eNotOpenForWrite;
  m_pData->openMode = OdDb::kForRead;
  return eOk;
}

OdDb::OpenMode OdDbObject::openMode() const {
  if (!isDBRO())
    return OdDb::kForWrite;
  return m_pData->openMode;
}

// --- extended data ------------------------------------------------------------------------

OdResBufPtr OdDbObject::xData(const OdString& regappName) const {
  assertReadEnabled();
  OdResBufPtr pHead;
  OdResBufPtr pTail;
  for (const auto& entry : m_pData->xdata) {
    if (!regappName.isEmpty() && entry.first.iCompare(regappName) != 0)
      continue;
    OdResBufPtr pCopy = entry.second->copyChain();
    if (pHead.isNull())
      pHead = pCopy;
    else
      pTail->setNext(pCopy);
    pTail = pCopy->last();
  }
  return pHead;
}

void OdDbObject::setXData(const OdResBuf* xdata) {
  assertWriteEnabled();
  OdDbObjectInternals::setXData(this, xdata);
}

namespace {

bool isRegisteredApp(OdDbDatabase* pDb, const OdString& appName) {
  OdDbSymbolTablePtr pRegApps = OdDbSymbolTable::cast(OdDbObjectInternals::open(pDb->getRegAppTableId(), OdDb::kForRead));
  return !pRegApps.isNull() && pRegApps->has(appName);
}

}  // namespace

void OdDbObjectInternals::setXData(const OdDbObject* pObj, const OdResBuf* pXData) {
  // Split the chain into one piece per application; data in front of the first 1001
  // group belongs to no application and is dropped.
  std::vector<std::pair<OdString, OdResBufPtr> > pieces;
  for (const OdResBuf* p = pXData; p; p = p->next().get()) {
    if (p->restype() == OdResBuf::kDxfRegAppName) {
      pieces.emplace_back(p->getString(), OdResBufPtr());
    } else if (pieces.empty()) {
      continue;
    }
    OdResBufPtr pCopy = OdResBuf::newRb();
    pCopy->copyFrom(p);
    OdResBufPtr& pHead = pieces.back().second;
    if (pHead.isNull())
      pHead = pCopy;
    else
      pHead->last()->setNext(pCopy);
  }
  OdDbDatabase* pDb = pObj->database();
  if (pDb) {
    for (const auto& piece : pieces)
      if (!isRegisteredApp(pDb, piece.first))
        throw OdError(eRegappIdNotFound, OdString(OD_T("Application not registered: ")) + piece.first);
  }
  auto& stored = data(pObj).xdata;
  for (auto& piece : pieces) {
    auto it = stored.begin();
    while (it != stored.end() && it->first.iCompare(piece.first) != 0)
      ++it;
    const bool hasData = !piece.second->next().isNull();
    if (it == stored.end()) {
      if (hasData)
        stored.push_back(piece);
    } else if (hasData) {
      it->second = piece.second;
    } else {
      stored.erase(it);
    }
  }
}

// --- extension dictionary -----------------------------------------------------------------

OdDbObjectId OdDbObject::extensionDictionary() const {
  assertReadEnabled();
  return m_pData->extensionDictionary;
}

void OdDbObject::createExtensionDictionary() {
  assertWriteEnabled();
  if (!isDBRO() || !m_pData->extensionDictionary.isNull())
    return;
  OdDbDictionaryPtr pDict = OdDbDictionary::createObject();
  m_pData->extensionDictionary = database()->addOdDbObject(pDict, objectId());
}

// --- copying ------------------------------------------------------------------------------

void OdDbObject::copyFrom(const OdRxObject* pSource) {
  assertWriteEnabled();
  const OdDbObject* pSrc = pSource ? static_cast<const OdDbObject*>(pSource->queryX(OdDbObject::desc())) : nullptr;
  if (!pSrc)
    throw OdError_NotThatKindOfClass(pSource ? pSource->isA() : nullptr, OdDbObject::desc());
  OdSmartPtr<OdDbObject> pHolder(pSrc, kOdRxObjAttach);
  if (pSrc == this)
    return;
  std::vector<std::pair<OdString, OdResBufPtr> > xdata;
  for (const auto& entry : pSrc->m_pData->xdata)
    xdata.emplace_back(entry.first, entry.second->copyChain());
  m_pData->xdata.swap(xdata);
}

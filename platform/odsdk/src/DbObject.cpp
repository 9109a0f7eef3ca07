#include "DbObject.h"

#include "DbDictionary.h"
#include "DbInternals.h"
#include "DbSymbolTable.h"

#include <mutex>

ODRX_CONS_DEFINE_MEMBERS(OdDbObject, OdGiDrawable, RXIMPL_CONSTR)

OdDbObject::Data::Data() = default;

OdDbObject::Data::~Data() = default;

OdDbObject::OdDbObject() = default;

OdDbObject::~OdDbObject() {
  if (m_data.pStub && m_data.pStub->m_pObject == this)
    m_data.pStub->m_pObject = nullptr;
}

// --- internals ----------------------------------------------------------------------------

OdDbObject::Extras& OdDbObjectInternals::extras(const OdDbObject* pObj) {
  auto& pExtras = data(pObj).pExtras;
  if (!pExtras)
    pExtras.reset(new OdDbObject::Extras);
  return *pExtras;
}

OdDbObject* OdDbObjectInternals::peek(const OdDbObjectId& id, bool erasedToo) {
  const OdDbStub* pStub = id.stub();
  if (!pStub || !pStub->m_pDb)
    return nullptr;
  OdDbObject* pObj = pStub->m_pObject;
  if (!pObj)
    return nullptr;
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
    d.openBaseRefs = static_cast<int>(pObj->numRefs());
    d.openMode = OdDb::kForRead;
  }
  if (mode == OdDb::kForWrite) {
    d.openMode = OdDb::kForWrite;
    noteModified(d.pStub->m_pDb);
  }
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
  d.pStub = nullptr;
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
  if (m_data.openMode == OdDb::kNotOpen || remaining > m_data.openBaseRefs)
    return;
  // The count read again under the lock: an open on another thread may have added to it.
  std::lock_guard<std::mutex> lock(OdDbObjectInternals::openLock());
  (void)remaining;
  if (m_data.openMode != OdDb::kNotOpen && numRefs() <= m_data.openBaseRefs)
    m_data.openMode = OdDb::kNotOpen;
}

// --- identity -----------------------------------------------------------------------------

OdDbObjectId OdDbObject::objectId() const {
  return OdDbObjectId(m_data.pStub);
}

OdDbObjectId OdDbObject::ownerId() const { return m_data.ownerId; }

void OdDbObject::setOwnerId(OdDbObjectId ownerId) {
  assertWriteEnabled();
  m_data.ownerId = ownerId;
}

OdDbDatabase* OdDbObject::database() const {
  return m_data.pStub ? m_data.pStub->m_pDb : m_data.pDb;
}

bool OdDbObject::isDBRO() const { return m_data.pStub && m_data.pStub->m_pDb; }

bool OdDbObject::isErased() const { return m_data.erased; }

OdResult OdDbObject::erase(bool erasing) {
  assertWriteEnabled();
  if (m_data.erased == erasing)
    return erasing ? eWasErased : eWasNotErased;
  m_data.erased = erasing;
  OdDbObjectInternals::noteModified(database());
  return eOk;
}

// --- open modes ---------------------------------------------------------------------------

bool OdDbObject::isWriteEnabled() const { return !isDBRO() || m_data.openMode == OdDb::kForWrite; }

void OdDbObject::assertReadEnabledClosed() const {
  if (isDBRO())
    throw OdError(eNotOpenForRead);
}

void OdDbObject::assertWriteEnabled() const {
  if (!isWriteEnabled())
    throw OdError(eNotOpenForWrite);
}

OdResult OdDbObject::upgradeOpen() {
  if (!isDBRO())
    return eOk;
  if (m_data.openMode == OdDb::kNotOpen)
    return eNotOpenForRead;
  m_data.openMode = OdDb::kForWrite;
  OdDbObjectInternals::noteModified(database());
  return eOk;
}

OdResult OdDbObject::downgradeOpen() {
  if (!isDBRO())
    return eOk;
  if (m_data.openMode != OdDb::kForWrite)
    return eNotOpenForWrite;
  m_data.openMode = OdDb::kForRead;
  return eOk;
}

OdDb::OpenMode OdDbObject::openMode() const {
  if (!isDBRO())
    return OdDb::kForWrite;
  return m_data.openMode;
}

// --- extended data ------------------------------------------------------------------------

OdResBufPtr OdDbObject::xData(const OdString& regappName) const {
  assertReadEnabled();
  OdResBufPtr pHead;
  OdResBufPtr pTail;
  if (!m_data.pExtras)
    return pHead;
  for (const auto& entry : m_data.pExtras->xdata) {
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
  if (pieces.empty() && !data(pObj).pExtras)
    return;
  auto& stored = extras(pObj).xdata;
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
  return m_data.pExtras ? m_data.pExtras->extensionDictionary : OdDbObjectId();
}

void OdDbObject::createExtensionDictionary() {
  assertWriteEnabled();
  if (!isDBRO() || !extensionDictionary().isNull())
    return;
  OdDbDictionaryPtr pDict = OdDbDictionary::createObject();
  const OdDbObjectId dictId = database()->addOdDbObject(pDict, objectId());
  OdDbObjectInternals::extras(this).extensionDictionary = dictId;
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
  if (pSrc->m_data.pExtras)
    for (const auto& entry : pSrc->m_data.pExtras->xdata)
      xdata.emplace_back(entry.first, entry.second->copyChain());
  if (!xdata.empty() || m_data.pExtras)
    OdDbObjectInternals::extras(this).xdata.swap(xdata);
}

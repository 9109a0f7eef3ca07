/*
 * Implements the life of a database object: opening and closing, erasing, identity, extended data
 * and copying. One atomic state word holds the reference count, the open mode, the count noted at
 * opening (the base) and the erased flag. Opening adds a reference and sets the mode in one
 * exchange; releasing drops a reference and closes the object once the count is back at the base.
 * Objects in no database skip these modes and are writable. Rarely used data sits in extras, made
 * on first need.
 */
#include "DbObject.h"

#include "DbDictionary.h"
#include "DbInternals.h"
#include "DbSymbolTable.h"

#include <cstring>
#include <mutex>

ODRX_CONS_DEFINE_MEMBERS(OdDbObject, OdGiDrawable, RXIMPL_CONSTR)

OdDbObject::Data::Data() = default;

OdDbObject::Data::~Data() = default;

OdDbObject::OdDbObject() = default;

// The stub outlives the object, so its pointer is cleared here, or ids would lead to freed memory.
// The comparison leaves a stub alone that points at another object.
OdDbObject::~OdDbObject() {
  OdDbStub* pStub = m_data.stub();
  if (pStub && pStub->m_pObject == this)
    pStub->m_pObject = nullptr;
}

// --- internals ----------------------------------------------------------------------------

OdDbObject::Extras& OdDbObjectInternals::extras(const OdDbObject* pObj) {
  auto& pExtras = data(pObj).pExtras;
  if (!pExtras)
    pExtras.reset(new OdDbObject::Extras);
  return *pExtras;
}

const OdDbRareValues& OdDbObjectInternals::rareValues(const OdDbObject* pObj) {
  // One set of defaults serves the objects without extras, so reading a value allocates nothing.
  static const OdDbRareValues defaults;
  const auto& pExtras = data(pObj).pExtras;
  return pExtras ? pExtras->rare : defaults;
}

void OdDbObjectInternals::setRareNormal(const OdDbObject* pObj, const OdGeVector3d& normal) {
  const OdGeVector3d& current = rareValues(pObj).normal;
  // Bits are compared rather than values, so a change from 0.0 to -0.0 is still stored. A value
  // equal to the current one makes no extras.
  if (std::memcmp(&current, &normal, sizeof(normal)) != 0)
    extras(pObj).rare.normal = normal;
}

void OdDbObjectInternals::setRareThickness(const OdDbObject* pObj, double thickness) {
  const double current = rareValues(pObj).thickness;
  if (std::memcmp(&current, &thickness, sizeof(thickness)) != 0)
    extras(pObj).rare.thickness = thickness;
}

void OdDbObjectInternals::setRareLinetypeScale(const OdDbObject* pObj, double scale) {
  const double current = rareValues(pObj).linetypeScale;
  // With no extras, setting 1.0 matches the default and allocates nothing, while 2.0 makes the
  // extras. Going back to 1.0 then writes into them; they are not freed.
  if (std::memcmp(&current, &scale, sizeof(scale)) != 0)
    extras(pObj).rare.linetypeScale = scale;
}

// Null means a null id, a stub no database holds, an object that is not there, or an erased one
// when erasedToo is false. No reference is added, so the caller must not keep the pointer beyond
// the object's life.
OdDbObject* OdDbObjectInternals::peek(const OdDbObjectId& id, bool erasedToo) {
  const OdDbStub* pStub = id.stub();
  if (!pStub || !pStub->database())
    return nullptr;
  OdDbObject* pObj = pStub->m_pObject;
  if (!pObj)
    return nullptr;
  if (!erasedToo && isErased(pObj))
    return nullptr;
  return pObj;
}

OdDbObjectPtr OdDbObjectInternals::open(const OdDbObjectId& id, OdDb::OpenMode mode, bool openErased, bool counted) {
  OdDbObject* pObj = peek(id, openErased);
  if (!pObj || mode == OdDb::kNotOpen)
    return OdDbObjectPtr();
  const bool forWrite = mode == OdDb::kForWrite;
  std::atomic<OdUInt64>& state = data(pObj).state;
  OdUInt64 s = state.load(std::memory_order_relaxed);
  for (;;) {
    // One more reference; a closed object notes the references it had as those of no
    // open, so that it closes again when the count is back there. Write wins.
    OdUInt64 n = s + 1;
    // The base is the count before this open. A closed object with 2 references goes to count 3,
    // base 2; a second open makes the count 4 and leaves the base at 2.
    if ((s & OdDbObject::kModeMask) == 0)
      n |= ((s & OdDbObject::kRefsMask) << OdDbObject::kBaseShift) & OdDbObject::kBaseMask;
    // Opening for write also turns an object already open for read into one open for write; a
    // later open for read leaves the write mode in place.
    if (forWrite)
      n = (n & ~OdDbObject::kModeMask) | OdDbObject::kModeWrite;
    else if ((s & OdDbObject::kModeMask) == 0)
      n |= OdDbObject::kModeRead;
    // On failure s receives the current state, so the new word is worked out again from it and no
    // other thread's change is lost.
    if (state.compare_exchange_weak(s, n, std::memory_order_acq_rel, std::memory_order_relaxed))
      break;
  }
  // Opening for write counts as a modification, whether or not anything is changed afterwards.
  if (forWrite)
    noteModified(pObj->database());
  if (counted)
    countOpen(id, forWrite);
  // The reference was taken with the open above.
  return OdDbObjectPtr(pObj, kOdRxObjAttach);
}

bool OdDbObjectInternals::isErased(const OdDbObject* pObj) {
  return (data(pObj).state.load(std::memory_order_relaxed) & OdDbObject::kErasedBit) != 0;
}

void OdDbObjectInternals::setErased(const OdDbObject* pObj, bool erased) {
  if (erased)
    data(pObj).state.fetch_or(OdDbObject::kErasedBit, std::memory_order_relaxed);
  else
    data(pObj).state.fetch_and(~OdDbObject::kErasedBit, std::memory_order_relaxed);
}

void OdDbObjectInternals::setNotOpen(const OdDbObject* pObj) {
  // The base goes with the mode, since the next open merges its own base in by OR and needs those
  // bits to be zero.
  data(pObj).state.fetch_and(~(OdDbObject::kModeMask | OdDbObject::kBaseMask), std::memory_order_acq_rel);
}

void OdDbObjectInternals::detachFromDatabase(OdDbObject* pObj) {
  OdDbObject::Data& d = data(pObj);
  // From here on ids no longer lead to the object, even while smart pointers still hold it.
  if (OdDbStub* pStub = d.stub())
    pStub->m_pObject = nullptr;
  d.setDb(nullptr);
  setNotOpen(pObj);
}

// Returns true when the last reference is gone. With base 2 and count 4, the first release gives 3
// and the object stays open; the next gives 2, which reaches the base, so mode and base are
// cleared.
bool OdDbObject::odrxOwnRelease() {
  OdUInt64 s = m_data.state.load(std::memory_order_relaxed);
  for (;;) {
    // One reference less; down to the references of no open, the object closes in the
    // same step, so that no open on another thread can come in between.
    OdUInt64 n = s - 1;
    if ((n & kModeMask) != 0 && (n & kRefsMask) <= ((n & kBaseMask) >> kBaseShift))
      n &= ~(kModeMask | kBaseMask);
    if (m_data.state.compare_exchange_weak(s, n, std::memory_order_acq_rel, std::memory_order_relaxed))
      return (n & kRefsMask) == 0;
  }
}

// --- identity -----------------------------------------------------------------------------

OdDbObjectId OdDbObject::objectId() const {
  return OdDbObjectId(m_data.stub());
}

OdDbObjectId OdDbObject::ownerId() const { return m_data.ownerId; }

void OdDbObject::setOwnerId(OdDbObjectId ownerId) {
  assertWriteEnabled();
  m_data.ownerId = ownerId;
}

OdDbDatabase* OdDbObject::database() const {
  const OdDbStub* pStub = m_data.stub();
  // An object with a stub belongs to the database holding that stub; one without may still have a
  // database noted in itself.
  return pStub ? pStub->database() : m_data.db();
}

bool OdDbObject::isDBRO() const {
  const OdDbStub* pStub = m_data.stub();
  // A stub that its database has given back does not count, so such an object is treated as being
  // in no database.
  return pStub && pStub->database();
}

bool OdDbObject::isErased() const { return OdDbObjectInternals::isErased(this); }

OdResult OdDbObject::erase(bool erasing) {
  assertWriteEnabled();
  // Asking for the state the object already has returns an error code and does not count as a
  // modification.
  if (isErased() == erasing)
    return erasing ? eWasErased : eWasNotErased;
  OdDbObjectInternals::setErased(this, erasing);
  OdDbObjectInternals::noteModified(database());
  return eOk;
}

// --- open modes ---------------------------------------------------------------------------

bool OdDbObject::isWriteEnabled() const {
  return !isDBRO() || (m_data.state.load(std::memory_order_relaxed) & kModeMask) == kModeWrite;
}

// Throws for an object in a database without looking at the mode, so the caller must already know
// that it is closed.
void OdDbObject::assertReadEnabledClosed() const {
  if (isDBRO())
    throw OdError(eNotOpenForRead);
}

void OdDbObject::assertWriteEnabled() const {
  if (!isWriteEnabled())
    throw OdError(eNotOpenForWrite);
}

// Changes the mode and leaves the reference count and base alone, so the object closes at the same
// release as before. A closed object is refused, and one already open for write succeeds again.
OdResult OdDbObject::upgradeOpen() {
  if (!isDBRO())
    return eOk;
  OdUInt64 s = m_data.state.load(std::memory_order_relaxed);
  do {
    if ((s & kModeMask) == 0)
      return eNotOpenForRead;
  } while (!m_data.state.compare_exchange_weak(s, (s & ~kModeMask) | kModeWrite, std::memory_order_acq_rel,
                                                std::memory_order_relaxed));
  OdDbObjectInternals::noteModified(database());
  return eOk;
}

OdResult OdDbObject::downgradeOpen() {
  if (!isDBRO())
    return eOk;
  OdUInt64 s = m_data.state.load(std::memory_order_relaxed);
  // The mode is tested again after each failed exchange, because another thread may have closed
  // the object or changed its mode.
  do {
    if ((s & kModeMask) != kModeWrite)
      return eNotOpenForWrite;
  } while (!m_data.state.compare_exchange_weak(s, (s & ~kModeMask) | kModeRead, std::memory_order_acq_rel,
                                                std::memory_order_relaxed));
  return eOk;
}

OdDb::OpenMode OdDbObject::openMode() const {
  // Outside a database the object counts as open for write, in line with isWriteEnabled().
  if (!isDBRO())
    return OdDb::kForWrite;
  switch (m_data.state.load(std::memory_order_relaxed) & kModeMask) {
    case kModeRead:
      return OdDb::kForRead;
    case kModeWrite:
      return OdDb::kForWrite;
    default:
      return OdDb::kNotOpen;
  }
}

// --- extended data ------------------------------------------------------------------------

OdResBufPtr OdDbObject::xData(const OdString& regappName) const {
  assertReadEnabled();
  OdResBufPtr pHead;
  OdResBufPtr pTail;
  if (!m_data.pExtras)
    return pHead;
  for (const auto& entry : m_data.pExtras->xdata) {
    // An empty name selects the data of every application, joined into one chain; otherwise names
    // are compared without regard to case.
    if (!regappName.isEmpty() && entry.first.iCompare(regappName) != 0)
      continue;
    // The caller gets copies, so linking or changing them does not touch the stored chains.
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
  // A table that cannot be opened counts as having no applications, so the name is reported as
  // unregistered.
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
  // All names are checked before anything is stored, so one unregistered name throws and leaves
  // the object's data as it was. An object in no database takes any name.
  if (pDb) {
    for (const auto& piece : pieces)
      if (!isRegisteredApp(pDb, piece.first))
        throw OdError(eRegappIdNotFound, OdString(OD_T("Application not registered: ")) + piece.first);
  }
  if (pieces.empty() && !data(pObj).pExtras)
    return;
  auto& stored = extras(pObj).xdata;
  // Applications not named in the chain keep their data. If a name occurs twice, the later piece
  // is applied over the earlier.
  for (auto& piece : pieces) {
    auto it = stored.begin();
    while (it != stored.end() && it->first.iCompare(piece.first) != 0)
      ++it;
    // Each piece starts with its name group, so a piece of one item is a request to remove. Given
    // A with a string and then B alone, A is replaced or added and B is erased if stored.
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
  // Does nothing outside a database, where the dictionary could not be added, or when there
  // already is one.
  if (!isDBRO() || !extensionDictionary().isNull())
    return;
  OdDbDictionaryPtr pDict = OdDbDictionary::createObject();
  // The dictionary is added with this object as its owner, and the id it gets is then kept in the
  // extras.
  const OdDbObjectId dictId = database()->addOdDbObject(pDict, objectId());
  OdDbObjectInternals::extras(this).extensionDictionary = dictId;
}

// --- copying ------------------------------------------------------------------------------

void OdDbObject::copyFrom(const OdRxObject* pSource) {
  assertWriteEnabled();
  const OdDbObject* pSrc = pSource ? static_cast<const OdDbObject*>(pSource->queryX(OdDbObject::desc())) : nullptr;
  if (!pSrc)
    throw OdError_NotThatKindOfClass(pSource ? pSource->isA() : nullptr, OdDbObject::desc());
  // queryX returned a reference of its own; the holder takes it over and releases it on every way
  // out.
  OdSmartPtr<OdDbObject> pHolder(pSrc, kOdRxObjAttach);
  if (pSrc == this)
    return;
  // The chains are copied into a local list first, so a failure while copying leaves this object's
  // data intact.
  std::vector<std::pair<OdString, OdResBufPtr> > xdata;
  if (pSrc->m_data.pExtras)
    for (const auto& entry : pSrc->m_data.pExtras->xdata)
      xdata.emplace_back(entry.first, entry.second->copyChain());
  // Swapping in an empty list removes old data when the source has none; with no extras on this
  // side either, none are made. Owner and extension dictionary are not copied.
  if (!xdata.empty() || m_data.pExtras)
    OdDbObjectInternals::extras(this).xdata.swap(xdata);
}

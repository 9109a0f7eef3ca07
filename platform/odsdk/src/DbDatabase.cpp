/*
 * Owns the objects of a drawing and gives each a handle and an id. The state sits in one Data
 * block, where a stub ties a handle to its object and the map finds stubs by handle. A new
 * database fills itself with the named objects dictionary, the symbol tables, their standard
 * records and two layouts, in an order where owners come before what they own. Layouts are reached
 * by name through the layout dictionary, and each is paired with a block record that links back to
 * it. Changes to contents and header values raise a modification count that caches can compare.
 */
#include "DbDatabase.h"

#include "DbDictionary.h"
#include "DbHandleMap.h"
#include "DbInternals.h"
#include "DbLayout.h"
#include "DbSymbolTable.h"

#include <algorithm>
#include <atomic>

ODRX_CONS_DEFINE_MEMBERS(OdDbDatabase, OdRxObject, RXIMPL_CONSTR)

namespace {

const OdChar kLayoutDictionaryKey[] = OD_T("ACAD_LAYOUT");
const OdChar kPlotSettingsDictionaryKey[] = OD_T("ACAD_PLOTSETTINGS");
// Model and paper space have no stored ids: the getters look them up in the block table by these
// names, so makeNew must create the blocks under exactly the same ones.
const OdChar kModelSpaceName[] = OD_T("*Model_Space");
const OdChar kPaperSpaceName[] = OD_T("*Paper_Space");
const OdChar kModelLayoutName[] = OD_T("Model");

// The database's own opens are not counted by the test hooks. Null when the id does
// not open as a T.
template <class T> OdSmartPtr<T> openForWrite(const OdDbObjectId& id) {
  // The pointer returned by open is a temporary that ends with this statement, so the result of
  // the cast is what keeps the object referenced for the caller.
  return T::cast(OdDbObjectInternals::open(id, OdDb::kForWrite).get());
}

template <class T> OdSmartPtr<T> openForRead(const OdDbObjectId& id) {
  return T::cast(OdDbObjectInternals::open(id, OdDb::kForRead).get());
}

// A block record of that name and a layout on it, entered in the layout dictionary.
OdDbObjectId addLayoutWithBlock(OdDbDatabase* pDb, const OdString& layoutName, const OdString& blockName,
                                int tabOrder, bool modelType, OdDbObjectId* pBlockId = 0) {
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(blockName);
  // The block goes into its table first because the layout needs a block id to point at.
  const OdDbObjectId blockId = openForWrite<OdDbSymbolTable>(pDb->getBlockTableId())->add(pBlock);

  OdDbLayoutPtr pLayout = OdDbLayout::createObject();
  pLayout->setLayoutName(layoutName);
  pLayout->setModelType(modelType);
  pLayout->setTabOrder(tabOrder);
  pLayout->setBlockTableRecordId(blockId);
  const OdDbObjectId layoutId = openForWrite<OdDbDictionary>(pDb->getLayoutDictionaryId(true))->setAt(layoutName, pLayout);
  // The link runs both ways. This half has to wait until the layout has been added, since it has
  // no id before that.
  openForWrite<OdDbBlockTableRecord>(blockId)->setLayoutId(layoutId);
  // Written after both objects are in place, so a call that throws earlier leaves the caller's
  // variable as it was.
  if (pBlockId)
    *pBlockId = blockId;
  return layoutId;
}

}  // namespace

// Everything that resetToNew throws away is gathered here, so replacing this one block brings all
// header values back to the defaults given below.
struct OdDbDatabase::Data {
  explicit Data(OdDbDatabase* pDb) : stubs(pDb) {}
  OdDbStubPool stubs;     // the records of every handle given out
  OdDbHandleMap objects;  // handle to record
  // The next number to try for an automatic handle. It may already be taken by an object that came
  // with its own handle, so addOdDbObject checks before using it.
  OdUInt64 nextHandle = 1;
  // Atomic so that threads changing different objects can count at once. The relaxed ordering used
  // with it makes the number right but publishes no other data.
  std::atomic<OdUInt64> modifications{0};
  OdDbObjectId namedObjects;
  OdDbObjectId blockTable;
  OdDbObjectId regAppTable;
  OdDbObjectId viewTable;
  OdDbObjectId viewportTable;
  OdDbObjectId layerTable;
  OdDbObjectId layerZero;
  OdDbObjectId linetypeTable;
  OdDbObjectId textStyleTable;
  OdDbObjectId textStyleStandard;
  OdGePoint2d limMin{0.0, 0.0};
  OdGePoint2d limMax{12.0, 9.0};
  // Minimum above maximum marks empty extents. The first point widens them correctly with no
  // special case: min(1e20, 5) and max(-1e20, 5) both give 5.
  OdGePoint3d extMin{1e20, 1e20, 1e20};
  OdGePoint3d extMax{-1e20, -1e20, -1e20};
  OdGePoint2d pLimMin{0.0, 0.0};
  OdGePoint2d pLimMax{12.0, 9.0};
  OdGePoint3d pExtMin{1e20, 1e20, 1e20};
  OdGePoint3d pExtMax{-1e20, -1e20, -1e20};
  OdDbObjectId currentLayout;
  OdString fileName;
  bool colorDependentStyles = true;
  bool lineweightDisplay = false;
  bool paperSpaceLinetypeScale = true;
  OdDb::MeasurementValue measurement = OdDb::kEnglish;
};

OdDbDatabase::OdDbDatabase() : m_pData(new Data(this)) { makeNew(); }

void OdDbDatabase::makeNew() {
  // Added first because its id is the owner passed for every table below. With the count starting
  // at 1, it takes handle 1 and the block table handle 2.
  m_pData->namedObjects = addOdDbObject(OdDbDictionary::createObject());
  m_pData->blockTable = addOdDbObject(OdDbBlockTable::createObject(), m_pData->namedObjects);
  m_pData->regAppTable = addOdDbObject(OdDbRegAppTable::createObject(), m_pData->namedObjects);
  m_pData->viewTable = addOdDbObject(OdDbViewTable::createObject(), m_pData->namedObjects);
  m_pData->viewportTable = addOdDbObject(OdDbViewportTable::createObject(), m_pData->namedObjects);
  m_pData->layerTable = addOdDbObject(OdDbLayerTable::createObject(), m_pData->namedObjects);
  OdDbLayerTableRecordPtr pLayerZero = OdDbLayerTableRecord::createObject();
  pLayerZero->setName(OD_T("0"));
  // The id is kept because the layer is handed out directly by getLayerZeroId, without a search by
  // name.
  m_pData->layerZero = openForWrite<OdDbSymbolTable>(m_pData->layerTable)->add(pLayerZero);
  m_pData->linetypeTable = addOdDbObject(OdDbLinetypeTable::createObject(), m_pData->namedObjects);
  for (const OdChar* name : {OD_T("ByBlock"), OD_T("ByLayer"), OD_T("Continuous")}) {
    OdDbLinetypeTableRecordPtr pLinetype = OdDbLinetypeTableRecord::createObject();
    pLinetype->setName(name);
    openForWrite<OdDbSymbolTable>(m_pData->linetypeTable)->add(pLinetype);
  }
  m_pData->textStyleTable = addOdDbObject(OdDbTextStyleTable::createObject(), m_pData->namedObjects);
  OdDbTextStyleTableRecordPtr pStandard = OdDbTextStyleTableRecord::createObject();
  pStandard->setName(OD_T("Standard"));
  m_pData->textStyleStandard = openForWrite<OdDbSymbolTable>(m_pData->textStyleTable)->add(pStandard);

  OdDbRegAppTableRecordPtr pAcad = OdDbRegAppTableRecord::createObject();
  pAcad->setName(OD_T("ACAD"));
  openForWrite<OdDbSymbolTable>(m_pData->regAppTable)->add(pAcad);

  // Both dictionaries are created ahead of the layouts, since addLayoutWithBlock enters its layout
  // in the first of them.
  getLayoutDictionaryId(true);
  getPlotSettingsDictionaryId(true);

  const OdDbObjectId modelId = addLayoutWithBlock(this, kModelLayoutName, kModelSpaceName, 0, true);
  addLayoutWithBlock(this, OD_T("Layout1"), kPaperSpaceName, 1, false);
  // The model layout starts as the current one. Its id is also needed below, where the active
  // viewport is attached to it.
  m_pData->currentLayout = modelId;

  OdDbViewportTableRecordPtr pActive = OdDbViewportTableRecord::createObject();
  pActive->setName(OD_T("*Active"));
  const OdDbObjectId activeId = openForWrite<OdDbSymbolTable>(m_pData->viewportTable)->add(pActive);
  openForWrite<OdDbLayout>(modelId)->setActiveViewportId(activeId);
}

void OdDbDatabase::releaseObjects() {
  // Every id stops being valid first, then the database lets go of its references.
  std::vector<OdDbObject*> objects;
  // Raw pointers are collected because the stubs that hold them are cleared before the objects are
  // released.
  objects.reserve(m_pData->stubs.size());
  m_pData->stubs.forEach([&](OdDbStub& stub) {
    // A stub may have no object when its id was requested before the object arrived; there is
    // nothing to detach or release then.
    if (stub.m_pObject) {
      objects.push_back(stub.m_pObject);
      OdDbObjectInternals::detachFromDatabase(stub.m_pObject);
    }
  });
  m_pData->objects.clear();
  m_pData->stubs.clear();
  // Gives back the reference taken by addRef in addOdDbObject. An object that someone else still
  // holds lives on, but no longer belongs to this database.
  for (OdDbObject* pObj : objects)
    pObj->release();
}

OdDbDatabase::~OdDbDatabase() {
  // Must run before the delete, as it walks the stubs inside the data block.
  releaseObjects();
  delete m_pData;
}

void OdDbDatabase::resetToNew() {
  releaseObjects();
  // The file name and the count live in the block about to be deleted, so both are saved in locals
  // first. All other settings return to their defaults.
  const OdString fileName = m_pData->fileName;
  // One more than the old count, so the total rises even before the new objects are counted. From
  // 40 this saves 41, and the final value is 41 plus whatever makeNew counted.
  const OdUInt64 modifications = m_pData->modifications + 1;
  delete m_pData;
  m_pData = new Data(this);
  m_pData->fileName = fileName;
  makeNew();
  // The count goes on from where it was: a cache of the old contents never matches.
  m_pData->modifications += modifications;
}

void OdDbDatabase::reserveObjects(OdUInt64 count) {
  // The count is only a hint, so it is capped at 2^28 = 268435456 entries to keep an absurd number
  // from asking for huge memory. The minimum is taken in 64 bits before the cast, so a narrower
  // size_t cannot cut the value first.
  m_pData->objects.reserve(static_cast<std::size_t>(std::min<OdUInt64>(count, OdUInt64(1) << 28)));
}

OdUInt64 OdDbDatabase::modificationCount() const { return m_pData->modifications.load(std::memory_order_relaxed); }

void OdDbObjectInternals::noteModified(OdDbDatabase* pDb) {
  // An object outside any database has none to notify, so null is accepted and ignored.
  if (pDb)
    pDb->m_pData->modifications.fetch_add(1, std::memory_order_relaxed);
}

// Enters an object under the requested handle if that is free or only reserved, otherwise under a
// new one. The object must not be in a database yet. Callers must use the returned id and not
// assume that the requested handle was granted.
OdDbObjectId OdDbDatabase::addOdDbObject(OdDbObject* pObj, OdDbObjectId ownerId, OdDbHandle handle) {
  if (!pObj)
    throw OdError(eNullObjectPointer);
  if (pObj->isDBRO())
    throw OdError(eAlreadyInDb);
  OdDbStub* pStub = nullptr;
  if (!handle.isNull()) {
    OdDbStub* pFound = m_pData->objects.find(handle);
    if (!pFound) {
      pStub = m_pData->stubs.make();
      pStub->m_handle = handle;
      m_pData->objects.insert(pStub);
    } else if (!pFound->m_pObject) {
      pStub = pFound;  // an id made beforehand by getOdDbObjectId(handle, true)
    }
  }
  // Reached with a null handle, and also when the requested one already belongs to another object;
  // the newcomer then gets an automatic handle and the first object stays as it is.
  if (!pStub) {
    // Past the largest handle no handle is taken.
    const OdDbHandleMap& objects = m_pData->objects;
    // Comparing with the largest handle skips the search in the usual case. If 5 and 6 are taken
    // and the next number is 5, the loop stops at 7 and the count moves on to 8.
    if (objects.largest() >= m_pData->nextHandle)
      while (objects.contains(m_pData->nextHandle))
        ++m_pData->nextHandle;
    pStub = m_pData->stubs.make();
    pStub->m_handle = m_pData->nextHandle++;
    m_pData->objects.insert(pStub);
  }
  pStub->m_pObject = pObj;
  // The database holds its own reference from here until releaseObjects, so the caller may drop
  // its pointer.
  pObj->addRef();
  auto& d = OdDbObjectInternals::data(pObj);
  d.setStub(pStub);
  d.ownerId = ownerId;
  // A newly added object counts as not open. Set its values before adding it, or open it again by
  // id, as addLayoutWithBlock does for its block.
  OdDbObjectInternals::setNotOpen(pObj);
  m_pData->modifications.fetch_add(1, std::memory_order_relaxed);
  return OdDbObjectId(pStub);
}

OdDbObjectId OdDbDatabase::getOdDbObjectId(const OdDbHandle& handle, bool createIfNotFound) {
  if (handle.isNull())
    return OdDbObjectId();
  if (OdDbStub* pFound = m_pData->objects.find(handle))
    return OdDbObjectId(pFound);
  if (!createIfNotFound)
    return OdDbObjectId();
  // Makes an id ahead of its object, so a reference can be stored before its target exists. The
  // handle is now in the map, so automatic numbering passes over it, and addOdDbObject fills this
  // same stub when an object arrives with that handle.
  OdDbStub* pStub = m_pData->stubs.make();
  pStub->m_handle = handle;
  m_pData->objects.insert(pStub);
  return OdDbObjectId(pStub);
}

OdDbObjectId OdDbDatabase::getNamedObjectsDictionaryId() const { return m_pData->namedObjects; }

namespace {

OdDbObjectId namedDictionary(OdDbDatabase* pDb, const OdChar* key, bool createIfNotFound) {
  const OdDbObjectId nod = pDb->getNamedObjectsDictionaryId();
  // The lookup needs read access only. Its pointer is gone by the end of the statement, so the
  // dictionary is no longer held here when it is opened for write below.
  OdDbObjectId id = openForRead<OdDbDictionary>(nod)->getAt(key);
  if (id.isNull() && createIfNotFound)
    id = openForWrite<OdDbDictionary>(nod)->setAt(key, OdDbDictionary::createObject());
  return id;
}

}  // namespace

OdDbObjectId OdDbDatabase::getLayoutDictionaryId(bool createIfNotFound) {
  return namedDictionary(this, kLayoutDictionaryKey, createIfNotFound);
}

OdDbObjectId OdDbDatabase::getPlotSettingsDictionaryId(bool createIfNotFound) {
  return namedDictionary(this, kPlotSettingsDictionaryKey, createIfNotFound);
}

OdDbObjectId OdDbDatabase::getRegAppTableId() const { return m_pData->regAppTable; }

OdDbObjectId OdDbDatabase::getViewTableId() const { return m_pData->viewTable; }

OdDbObjectId OdDbDatabase::getViewportTableId() const { return m_pData->viewportTable; }

OdDbObjectId OdDbDatabase::getBlockTableId() const { return m_pData->blockTable; }

OdDbObjectId OdDbDatabase::getLayerTableId() const { return m_pData->layerTable; }

OdDbObjectId OdDbDatabase::getLayerZeroId() const { return m_pData->layerZero; }

OdDbObjectId OdDbDatabase::getLinetypeTableId() const { return m_pData->linetypeTable; }

OdDbObjectId OdDbDatabase::getTextStyleTableId() const { return m_pData->textStyleTable; }

OdDbObjectId OdDbDatabase::getTextStyleStandardId() const { return m_pData->textStyleStandard; }

// Each use makes a getter and setter pair. The setter counts a modification even when the new
// value equals the old one.
#define OD_HEADER_VARIABLE(Name, Type, member)                                                                \
  Type OdDbDatabase::get##Name() const { return m_pData->member; }                                            \
  void OdDbDatabase::set##Name(const Type& value) {                                                          \
    m_pData->member = value;                                                                                  \
    OdDbObjectInternals::noteModified(this);                                                                  \
  }

OD_HEADER_VARIABLE(LIMMIN, OdGePoint2d, limMin)
OD_HEADER_VARIABLE(LIMMAX, OdGePoint2d, limMax)
OD_HEADER_VARIABLE(EXTMIN, OdGePoint3d, extMin)
OD_HEADER_VARIABLE(EXTMAX, OdGePoint3d, extMax)
OD_HEADER_VARIABLE(PLIMMIN, OdGePoint2d, pLimMin)
OD_HEADER_VARIABLE(PLIMMAX, OdGePoint2d, pLimMax)
OD_HEADER_VARIABLE(PEXTMIN, OdGePoint3d, pExtMin)
OD_HEADER_VARIABLE(PEXTMAX, OdGePoint3d, pExtMax)
#undef OD_HEADER_VARIABLE

OdDbObjectId OdDbDatabase::getModelSpaceId() const {
  // Searched by name on each call, so the result follows the current contents of the block table.
  return openForRead<OdDbSymbolTable>(m_pData->blockTable)->getAt(kModelSpaceName);
}

OdDbObjectId OdDbDatabase::getPaperSpaceId() const {
  return openForRead<OdDbSymbolTable>(m_pData->blockTable)->getAt(kPaperSpaceName);
}

OdDbObjectId OdDbDatabase::currentLayoutId() const { return m_pData->currentLayout; }

void OdDbDatabase::setCurrentLayout(const OdString& layoutName) {
  const OdDbObjectId id = findLayoutNamed(layoutName);
  // Checked before anything is stored, so an unknown name leaves the current layout unchanged.
  if (id.isNull())
    throw OdError(eKeyNotFound, OdString(OD_T("No layout named ")) + layoutName);
  m_pData->currentLayout = id;
  OdDbObjectInternals::noteModified(this);
}

void OdDbDatabase::setCurrentLayout(const OdDbObjectId& layoutId) {
  // The id must belong to this database and lead to a live layout. An id from another drawing
  // would otherwise be stored and point outside this one.
  if (layoutId.database() != this || OdDbLayout::cast(OdDbObjectInternals::peek(layoutId)).isNull())
    throw OdError(eKeyNotFound);
  m_pData->currentLayout = layoutId;
  OdDbObjectInternals::noteModified(this);
}

OdDbObjectId OdDbDatabase::findLayoutNamed(const OdString& layoutName) const {
  // The cast is needed because the getter can also create the dictionary and is therefore not
  // const.
  const OdDbObjectId dictId = const_cast<OdDbDatabase*>(this)->getLayoutDictionaryId();
  if (dictId.isNull())
    return OdDbObjectId();
  return openForRead<OdDbDictionary>(dictId)->getAt(layoutName);
}

OdDbObjectId OdDbDatabase::createLayout(const OdString& layoutName, OdDbObjectId* pBlockTableRecId) {
  // Dictionary names compare without regard to case, so "PLAN" is refused when "Plan" exists.
  // Checking first matters because the dictionary's setAt would replace the old layout and erase
  // it.
  if (!findLayoutNamed(layoutName).isNull())
    throw OdError(eDuplicateKey, OdString(OD_T("Layout already exists: ")) + layoutName);
  const OdDbObjectId dictId = getLayoutDictionaryId(true);

  int tabOrder = 0;
  for (OdDbDictionaryIteratorPtr it = openForRead<OdDbDictionary>(dictId)->newIterator(); !it->done(); it->next()) {
    OdDbLayoutPtr pLayout = openForRead<OdDbLayout>(it->objectId());
    // New tabs go after the highest one. With Model at 0 and Layout1 at 1 the new layout gets 2;
    // gaps left by deleted layouts are not filled.
    if (!pLayout.isNull())
      tabOrder = std::max(tabOrder, pLayout->getTabOrder() + 1);
  }

  OdString blockName;
  for (int n = 0;; ++n) {
    // Numbering starts at 0 and takes the first free name. The plain *Paper_Space of the first
    // paper layout carries no number, so a new database yields *Paper_Space0 here.
    blockName.format(OD_T("*Paper_Space%d"), n);
    if (!openForRead<OdDbSymbolTable>(m_pData->blockTable)->has(blockName))
      break;
  }
  const OdDbObjectId layoutId = addLayoutWithBlock(this, layoutName, blockName, tabOrder, false, pBlockTableRecId);
  return layoutId;
}

void OdDbDatabase::renameLayout(const OdString& oldName, const OdString& newName) {
  const OdDbObjectId id = findLayoutNamed(oldName);
  if (id.isNull())
    throw OdError(eKeyNotFound, OdString(OD_T("No layout named ")) + oldName);
  const OdDbObjectId other = findLayoutNamed(newName);
  // Finding the layout itself is allowed, so a change of case only, such as "plan" to "Plan", goes
  // through.
  if (!other.isNull() && other != id)
    throw OdError(eDuplicateKey, OdString(OD_T("Layout already exists: ")) + newName);
  // The name is held twice, as dictionary key and in the layout, and both must change together.
  // The key decides what findLayoutNamed finds.
  openForWrite<OdDbDictionary>(getLayoutDictionaryId())->setName(oldName, newName);
  openForWrite<OdDbLayout>(id)->setLayoutName(newName);
}

void OdDbDatabase::deleteLayout(const OdString& layoutName) {
  const OdDbObjectId id = findLayoutNamed(layoutName);
  if (id.isNull())
    throw OdError(eKeyNotFound, OdString(OD_T("No layout named ")) + layoutName);
  OdDbLayoutPtr pLayout = openForWrite<OdDbLayout>(id);
  if (pLayout->modelType())
    throw OdError(eCannotBeErasedByCaller, OD_T("The model layout cannot be deleted"));
  // Read while the layout is still open and alive, because it is needed after the layout is
  // erased.
  const OdDbObjectId blockId = pLayout->getBlockTableRecordId();
  // Must come before the erase: the dictionary finds an id only while its object is visible, so
  // afterwards this would remove nothing and the dead entry would stay.
  openForWrite<OdDbDictionary>(getLayoutDictionaryId())->remove(id);
  pLayout->erase();
  // Lets go of the layout before its block is opened and erased.
  pLayout.release();
  OdDbObjectPtr pBlock = OdDbObjectInternals::open(blockId, OdDb::kForWrite);
  if (!pBlock.isNull())
    pBlock->erase();
  if (m_pData->currentLayout == id) {
    // The layout with the lowest tab order takes over.
    m_pData->currentLayout = OdDbObjectId();
    // Has no meaning until a first candidate is found. The null test on the current layout accepts
    // that one whatever its tab order, so orders above 0 work too.
    int best = 0;
    for (OdDbDictionaryIteratorPtr it = openForRead<OdDbDictionary>(getLayoutDictionaryId())->newIterator();
         !it->done(); it->next()) {
      OdDbLayoutPtr pOther = openForRead<OdDbLayout>(it->objectId());
      if (!pOther.isNull() && (m_pData->currentLayout.isNull() || pOther->getTabOrder() < best)) {
        best = pOther->getTabOrder();
        m_pData->currentLayout = it->objectId();
      }
    }
  }
}

bool OdDbDatabase::getPSTYLEMODE() const {
  return m_pData->colorDependentStyles;
}

void OdDbDatabase::setPSTYLEMODE(bool colorDependent) {
  m_pData->colorDependentStyles = colorDependent;
  OdDbObjectInternals::noteModified(this);
}

bool OdDbDatabase::getLWDISPLAY() const {
  return m_pData->lineweightDisplay;
}

void OdDbDatabase::setLWDISPLAY(bool display) {
  m_pData->lineweightDisplay = display;
  OdDbObjectInternals::noteModified(this);
}

bool OdDbDatabase::getPSLTSCALE() const {
  return m_pData->paperSpaceLinetypeScale;
}

void OdDbDatabase::setPSLTSCALE(bool scaleByViewport) {
  m_pData->paperSpaceLinetypeScale = scaleByViewport;
  OdDbObjectInternals::noteModified(this);
}

OdDb::MeasurementValue OdDbDatabase::getMEASUREMENT() const { return m_pData->measurement; }

void OdDbDatabase::setMEASUREMENT(OdDb::MeasurementValue measurement) {
  m_pData->measurement = measurement;
  OdDbObjectInternals::noteModified(this);
}

// The reference is to a string inside the data block, which resetToNew deletes, so copy the name
// if it is kept across a reset.
const OdString& OdDbDatabase::getFilename() const {
  return m_pData->fileName;
}

void OdDbDatabase::setFilename(const OdString& fileName) {
  // Unlike the header setters, this does not raise the modification count.
  m_pData->fileName = fileName;
}

OdUInt32 OdDbDatabase::countLayouts() const {
  const OdDbObjectId dictId = const_cast<OdDbDatabase*>(this)->getLayoutDictionaryId();
  // The model layout is counted too, so a new database answers 2.
  return dictId.isNull() ? 0 : openForRead<OdDbDictionary>(dictId)->numEntries();
}

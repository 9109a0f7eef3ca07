// OdDbDatabase::wblockCloneObjects: symbol-table records, with the layouts of block records
// and the records they refer to, cloned into another database.
#include "DbDatabase.h"

#include "DbDictionary.h"
#include "DbInternals.h"
#include "DbLayout.h"
#include "DbPlotSettingsImpl.h"
#include "DbSymbolTable.h"
#include "OdTestSupport.h"

#include <exception>
#include <mutex>

namespace {

std::mutex g_failureMutex;
std::exception_ptr g_nextCloneFailure;

// The failure a test asked the next clone to throw, taken; null when none.
std::exception_ptr takeCloneFailure() {
  std::lock_guard<std::mutex> lock(g_failureMutex);
  std::exception_ptr failure = g_nextCloneFailure;
  g_nextCloneFailure = nullptr;
  return failure;
}

// The table of the destination that takes records of that record's kind; null for none.
OdDbObjectId tableFor(const OdDbDatabase* pDb, const OdDbObject* pRecord) {
  if (pRecord->isKindOf(OdDbBlockTableRecord::desc()))
    return pDb->getBlockTableId();
  if (pRecord->isKindOf(OdDbViewTableRecord::desc()))
    return pDb->getViewTableId();
  if (pRecord->isKindOf(OdDbViewportTableRecord::desc()))
    return pDb->getViewportTableId();
  if (pRecord->isKindOf(OdDbRegAppTableRecord::desc()))
    return pDb->getRegAppTableId();
  return OdDbObjectId();
}

template <class T> OdSmartPtr<T> openAs(const OdDbObjectId& id, OdDb::OpenMode mode) {
  return T::cast(OdDbObjectInternals::open(id, mode).get());
}

// One clone from the source database into the destination, filling the mapping.
class WblockCloner {
public:
  WblockCloner(OdDbDatabase* pDest, OdDbIdMapping& idMap, OdDb::DuplicateRecordCloning drc)
      : m_pDest(pDest), m_idMap(idMap), m_drc(drc) {}

  // The destination's id for a record of the source: its clone, or the record of that name
  // that it was mapped onto. Null for an id that opens no record.
  OdDbObjectId cloneRecord(const OdDbObjectId& sourceId, bool primary) {
    const OdDbObjectId known = mapped(sourceId);
    if (!known.isNull())
      return known;
    OdDbSymbolTableRecordPtr pSource = openAs<OdDbSymbolTableRecord>(sourceId, OdDb::kForRead);
    if (pSource.isNull())
      return OdDbObjectId();
    OdDbSymbolTablePtr pTable = openAs<OdDbSymbolTable>(tableFor(m_pDest, pSource), OdDb::kForWrite);
    const OdDbObjectId existing = pTable->getAt(pSource->getName());
    if (keepsExisting(existing))
      return map(sourceId, existing, false, primary);
    OdDbObjectId cloneId = existing;
    if (existing.isNull()) {
      OdDbSymbolTableRecordPtr pNew = OdDbSymbolTableRecord::cast(pSource->isA()->create().get());
      pNew->copyFrom(pSource);
      cloneId = pTable->add(pNew);
    } else {
      openAs<OdDbSymbolTableRecord>(existing, OdDb::kForWrite)->copyFrom(pSource);
    }
    map(sourceId, cloneId, true, primary);

    OdDbSymbolTableRecordPtr pClone = openAs<OdDbSymbolTableRecord>(cloneId, OdDb::kForWrite);
    registerApplications(pClone);
    if (OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(pClone.get())) {
      const OdDbObjectId sourceLayoutId = pBlock->getLayoutId();
      pBlock->setLayoutId(sourceLayoutId.isNull() ? OdDbObjectId() : cloneLayout(sourceLayoutId, cloneId));
    }
    return cloneId;
  }

private:
  // The destination's layout for the source's layout of a cloned block record.
  OdDbObjectId cloneLayout(const OdDbObjectId& sourceId, const OdDbObjectId& blockCloneId) {
    const OdDbObjectId known = mapped(sourceId);
    if (!known.isNull())
      return known;
    OdDbLayoutPtr pSource = openAs<OdDbLayout>(sourceId, OdDb::kForRead);
    if (pSource.isNull())
      return OdDbObjectId();
    OdDbDictionaryPtr pLayouts = openAs<OdDbDictionary>(m_pDest->getLayoutDictionaryId(true), OdDb::kForWrite);
    const OdDbObjectId existing = pLayouts->getAt(pSource->getLayoutName());
    if (keepsExisting(existing))
      return map(sourceId, existing, false, false);
    OdDbObjectId cloneId = existing;
    if (existing.isNull()) {
      OdDbLayoutPtr pNew = OdDbLayout::createObject();
      pNew->copyFrom(pSource);
      cloneId = pLayouts->setAt(pSource->getLayoutName(), pNew);
    } else {
      openAs<OdDbLayout>(existing, OdDb::kForWrite)->copyFrom(pSource);
    }
    map(sourceId, cloneId, true, false);

    OdDbLayoutPtr pClone = openAs<OdDbLayout>(cloneId, OdDb::kForWrite);
    registerApplications(pClone);
    pClone->setBlockTableRecordId(blockCloneId);
    pClone->setActiveViewportId(translated(pClone->activeViewportId()));
    OdDbObjectId& plotView = OdDbPlotSettingsImpl::getImpl(pClone)->m_plotViewId;
    plotView = translated(plotView);
    return cloneId;
  }

  // The destination's id that the source's object is mapped to already; null when none.
  OdDbObjectId mapped(const OdDbObjectId& sourceId) const {
    OdDbIdPair pair(sourceId);
    return m_idMap.compute(pair) ? pair.value() : OdDbObjectId();
  }

  OdDbObjectId map(const OdDbObjectId& sourceId, const OdDbObjectId& destId, bool cloned, bool primary) {
    m_idMap.assoc(OdDbIdPair(sourceId, destId, cloned, primary));
    return destId;
  }

  // Whether the destination's namesake (null: none) stays as it is.
  bool keepsExisting(const OdDbObjectId& existing) const {
    return !existing.isNull() && m_drc == OdDb::kDrcIgnore;
  }

  // A reference of a clone: the clone of the record it names, or null.
  OdDbObjectId translated(const OdDbObjectId& sourceId) {
    return sourceId.isNull() ? OdDbObjectId() : cloneRecord(sourceId, false);
  }

  // Every application of the object's extended data gets a record in the destination.
  void registerApplications(const OdDbObject* pObject) {
    OdDbSymbolTablePtr pRegApps;
    for (OdResBufPtr p = pObject->xData(); !p.isNull(); p = p->next()) {
      if (p->restype() != OdResBuf::kDxfRegAppName)
        continue;
      if (pRegApps.isNull())
        pRegApps = openAs<OdDbSymbolTable>(m_pDest->getRegAppTableId(), OdDb::kForWrite);
      if (pRegApps->has(p->getString()))
        continue;
      OdDbRegAppTableRecordPtr pApp = OdDbRegAppTableRecord::createObject();
      pApp->setName(p->getString());
      pRegApps->add(pApp);
    }
  }

  OdDbDatabase* m_pDest;
  OdDbIdMapping& m_idMap;
  OdDb::DuplicateRecordCloning m_drc;
};

}  // namespace

void OdDbDatabase::wblockCloneObjects(const OdDbObjectIdArray& objectIds, OdDbObjectId ownerId,
                                      OdDbIdMapping& idMap, OdDb::DuplicateRecordCloning duplicateRecordCloning,
                                      bool /*deferXlation*/) {
  if (const std::exception_ptr failure = takeCloneFailure())
    std::rethrow_exception(failure);
  if (ownerId.isNull())
    throw OdError(eNullObjectId);
  OdDbDatabase* pDest = ownerId.database();
  if (pDest == this || (idMap.destDb() && idMap.destDb() != pDest))
    throw OdError(eWrongDatabase, OD_T("The owner must be of another database"));
  if (!pDest || OdDbSymbolTable::cast(OdDbObjectInternals::peek(ownerId)).isNull())
    throw OdError(eInvalidOwnerObject);
  if (duplicateRecordCloning != OdDb::kDrcIgnore && duplicateRecordCloning != OdDb::kDrcReplace)
    throw OdError(eNotImplementedYet, OD_T("Only kDrcIgnore and kDrcReplace are supported"));
  for (const OdDbObjectId& id : objectIds) {
    if (id.isNull())
      throw OdError(eNullObjectId);
    if (id.database() != this)
      throw OdError(eWrongDatabase);
    if (id.isErased())
      throw OdError(eWasErased);
    const OdDbObject* pObject = OdDbObjectInternals::peek(id);
    if (!pObject || !pObject->isKindOf(OdDbSymbolTableRecord::desc()))
      throw OdError(eNotApplicable, OD_T("Only symbol-table records are cloned"));
    if (tableFor(pDest, pObject) != ownerId)
      throw OdError(eInvalidOwnerObject);
  }

  idMap.m_pDestDb = pDest;
  idMap.m_pOrigDb = this;
  idMap.m_drc = duplicateRecordCloning;
  WblockCloner cloner(pDest, idMap, duplicateRecordCloning);
  for (const OdDbObjectId& id : objectIds)
    cloner.cloneRecord(id, true);
}

namespace OdTestSupport {
void failNextClone(std::exception_ptr failure) {
  std::lock_guard<std::mutex> lock(g_failureMutex);
  g_nextCloneFailure = failure;
}
}  // namespace OdTestSupport

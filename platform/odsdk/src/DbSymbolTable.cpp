/*
 * Keeps the named records of a drawing database, such as layers, blocks and text styles, and the
 * tables that list them and find them by name. A table holds its record ids in order in m_records,
 * the same ids in m_recordSet for membership tests, and m_index from lower-case name to ids.
 * Renaming a record that is in a database steps the shared counter g_renames, which puts the index
 * of every table out of date at once. Lookups then scan m_records until the next add() rebuilds
 * the index. A table must be in a database before it can take records.
 */
#include "DbSymbolTable.h"

#include "DbDatabase.h"
#include "DbEntity.h"
#include "DbInternals.h"
#include "DbObjectIterator.h"
#include "DbSetter.h"

#include <atomic>

ODRX_CONS_DEFINE_MEMBERS(OdDbSymbolTableRecord, OdDbObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbSymbolTableIterator, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbSymbolTable, OdDbObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbRegAppTableRecord, OdDbSymbolTableRecord, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbRegAppTable, OdDbSymbolTable, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbAbstractViewTableRecord, OdDbSymbolTableRecord, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbViewTableRecord, OdDbAbstractViewTableRecord, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbViewTable, OdDbSymbolTable, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbViewportTableRecord, OdDbAbstractViewTableRecord, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbViewportTable, OdDbSymbolTable, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbBlockTableRecord, OdDbSymbolTableRecord, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbBlockTable, OdDbSymbolTable, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbLayerTableRecord, OdDbSymbolTableRecord, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbLayerTable, OdDbSymbolTable, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbLinetypeTableRecord, OdDbSymbolTableRecord, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbLinetypeTable, OdDbSymbolTable, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbTextStyleTableRecord, OdDbSymbolTableRecord, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbTextStyleTable, OdDbSymbolTable, RXIMPL_CONSTR)

namespace {
// Renames of records that are in a database: a table's name index made before one is out
// of date.
std::atomic<unsigned long> g_renames{0};

// Lowers a copy, so "Walls" and "WALLS" get the same key. The key only narrows the search:
// findNamed still compares the names of the ids under it.
std::wstring nameKey(const OdString& name) {
  OdString key(name);
  return key.makeLower().c_str();
}

// The first live record of that name among the ids, else the first erased one when asked.
template <class Ids> OdDbObjectId findNamed(const Ids& ids, const OdString& name, bool getErasedRecord) {
  // Stays null unless an erased match is both found and wanted, so "not found" comes back as a
  // null id.
  OdDbObjectId erasedMatch;
  for (const OdDbObjectId& id : ids) {
    const OdDbSymbolTableRecord* pRec =
        static_cast<const OdDbSymbolTableRecord*>(OdDbObjectInternals::peek(id, true));
    if (!pRec || OdDbObjectInternals::recordName(pRec).iCompare(name) != 0)
      continue;
    // A live match ends the search even when an erased one came first. With ids for an erased "A"
    // and then a live "A", the second is returned whatever getErasedRecord says; the erased one is
    // returned only when no live one follows and the caller asked for it.
    if (!pRec->isErased())
      return id;
    if (getErasedRecord && erasedMatch.isNull())
      erasedMatch = id;
  }
  return erasedMatch;
}
} // namespace

// Reads the name without the open check that getName() makes, so findNamed can compare records it
// has only peeked at and not opened.
OdString OdDbObjectInternals::recordName(const OdDbSymbolTableRecord* pRecord) { return pRecord->m_name; }

// --- records ------------------------------------------------------------------------------

OdString OdDbSymbolTableRecord::getName() const {
  assertReadEnabled();
  return m_name;
}

void OdDbSymbolTableRecord::setName(const OdString& name) {
  assertWriteEnabled();
  // add() puts a record in the database before listing it, so a record outside one is in no index
  // and its rename needs no step. For the others the step is required: without it getAt() would
  // trust an index that still files the record under its old name.
  if (isDBRO())
    ++g_renames;
  m_name = name;
}

void OdDbSymbolTableRecord::copyFrom(const OdRxObject* pSource) {
  OdDbObject::copyFrom(pSource);
  OdDbSymbolTableRecordPtr pSrc = OdDbSymbolTableRecord::cast(pSource);
  if (!pSrc.isNull()) {
    // Copying replaces the name just as setName() does, so it has to put the name indexes out of
    // date in the same way.
    if (isDBRO())
      ++g_renames;
    m_name = pSrc->m_name;
  }
}

OdGePoint2d OdDbAbstractViewTableRecord::centerPoint() const {
  assertReadEnabled();
  return m_center;
}

void OdDbAbstractViewTableRecord::setCenterPoint(const OdGePoint2d& centerPoint) {
  assertWriteEnabled();
  m_center = centerPoint;
}

double OdDbAbstractViewTableRecord::height() const {
  assertReadEnabled();
  return m_height;
}

void OdDbAbstractViewTableRecord::setHeight(double height) {
  assertWriteEnabled();
  m_height = height;
}

double OdDbAbstractViewTableRecord::width() const {
  assertReadEnabled();
  return m_width;
}

void OdDbAbstractViewTableRecord::setWidth(double width) {
  assertWriteEnabled();
  m_width = width;
}

void OdDbAbstractViewTableRecord::copyFrom(const OdRxObject* pSource) {
  OdDbSymbolTableRecord::copyFrom(pSource);
  OdDbAbstractViewTableRecordPtr pSrc = OdDbAbstractViewTableRecord::cast(pSource);
  // A source of another class gives null here; the base part has then been copied and the view
  // fields keep their values.
  if (!pSrc.isNull()) {
    m_center = pSrc->m_center;
    m_height = pSrc->m_height;
    m_width = pSrc->m_width;
  }
}

OdGsView* OdDbViewportTableRecord::gsView() const {
  assertReadEnabled();
  return m_pGsView;
}

void OdDbViewportTableRecord::setGsView(OdGsView* pView) {
  assertReadEnabled();
  m_pGsView = pView;
}

OdDbObjectId OdDbBlockTableRecord::getLayoutId() const {
  assertReadEnabled();
  return m_layoutId;
}

void OdDbBlockTableRecord::setLayoutId(const OdDbObjectId& layoutId) {
  assertWriteEnabled();
  m_layoutId = layoutId;
}

// Gets its read check from getLayoutId().
bool OdDbBlockTableRecord::isLayout() const { return !getLayoutId().isNull(); }

OdDbObjectId OdDbBlockTableRecord::appendOdDbEntity(OdDbEntity* pEntity) {
  assertWriteEnabled();
  OdDbDatabase* pDb = database();
  // The block's own id becomes the entity's owner, so the block has to be in a database before
  // entities are appended. A null entity is reported with the same error code.
  if (!pEntity || !pDb || objectId().isNull())
    throw OdError(eNoDatabase);
  // Comes before the push_back, so the list gains no entry if adding to the database throws.
  const OdDbObjectId id = pDb->addOdDbObject(pEntity, objectId());
  m_entityIds.push_back(id);
  return id;
}

void OdDbBlockTableRecord::getEntityIds(OdDbObjectIdArray& entityIds) const {
  assertReadEnabled();
  // The caller's array is replaced, not extended. Ids come out in the order they were appended,
  // without those of erased entities.
  entityIds.clear();
  for (const OdDbObjectId& id : m_entityIds)
    if (!id.isErased())
      entityIds.push_back(id);
}

OdDbObjectIteratorPtr OdDbBlockTableRecord::newIterator(bool atBeginning, bool skipErased) const {
  assertReadEnabled();
  OdDbObjectIteratorPtr pIter = OdRxObjectImpl<OdDbObjectIterator>::createObject();
  pIter->init(this, m_entityIds, atBeginning, skipErased);
  return pIter;
}

// Gives the length of the stored list, erased entities included: after three appends and one erase
// it is 3, while getEntityIds() yields two ids.
unsigned int OdDbBlockTableRecord::numEntities() const {
  assertReadEnabled();
  return m_entityIds.size();
}

OdGePoint3d OdDbBlockTableRecord::origin() const {
  assertReadEnabled();
  return m_origin;
}

OD_DEFINE_SETTER(OdDbBlockTableRecord, setOrigin, const OdGePoint3d&, m_origin)

bool OdDbBlockTableRecord::isAnonymous() const {
  const OdString name = getName();
  // The empty test comes first because getAt(0) needs a character to read. Any name starting with
  // an asterisk counts, so "*U1" and "*Model_Space" both give true.
  return !name.isEmpty() && name.getAt(0) == L'*';
}

bool OdDbBlockTableRecord::isFromExternalReference() const {
  assertReadEnabled();
  return m_xref;
}

OD_DEFINE_SETTER(OdDbBlockTableRecord, setIsFromExternalReference, bool, m_xref)

void OdDbBlockTableRecord::copyFrom(const OdRxObject* pSource) {
  OdDbSymbolTableRecord::copyFrom(pSource);
  OdDbBlockTableRecordPtr pSrc = OdDbBlockTableRecord::cast(pSource);
  if (!pSrc.isNull()) {
    // m_entityIds is left out on purpose of ownership: those entities were added with the source
    // block as their owner.
    m_layoutId = pSrc->m_layoutId;
    m_origin = pSrc->m_origin;
    m_xref = pSrc->m_xref;
  }
}

// --- layers -------------------------------------------------------------------------------

OD_DEFINE_SETTER(OdDbLayerTableRecord, setColor, const OdCmColor&, m_color)
OD_DEFINE_SETTER(OdDbLayerTableRecord, setLinetypeName, const OdString&, m_linetype)
OD_DEFINE_SETTER(OdDbLayerTableRecord, setIsOff, bool, m_off)
OD_DEFINE_SETTER(OdDbLayerTableRecord, setIsFrozen, bool, m_frozen)
OD_DEFINE_SETTER(OdDbLayerTableRecord, setIsPlottable, bool, m_plottable)
OD_DEFINE_SETTER(OdDbLayerTableRecord, setPlotStyleName, const OdString&, m_plotStyle)

void OdDbLayerTableRecord::setLineWeight(OdDb::LineWeight lineWeight) {
  assertWriteEnabled();
  // Stored in 16 bits, hence the explicit cast and a setter written out instead of the macro.
  m_lineWeight = static_cast<OdInt16>(lineWeight);
}

void OdDbLayerTableRecord::copyFrom(const OdRxObject* pSource) {
  OdDbSymbolTableRecord::copyFrom(pSource);
  const OdDbLayerTableRecord* pSrc = dynamic_cast<const OdDbLayerTableRecord*>(pSource);
  // pSrc is null for a null source or one of another class, and then only the base part is copied.
  // Copying a record onto itself is skipped.
  if (pSrc && pSrc != this) {
    m_linetype = pSrc->m_linetype;
    m_plotStyle = pSrc->m_plotStyle;
    m_color = pSrc->m_color;
    m_lineWeight = pSrc->m_lineWeight;
    m_off = pSrc->m_off;
    m_frozen = pSrc->m_frozen;
    m_plottable = pSrc->m_plottable;
  }
}

// --- tables -------------------------------------------------------------------------------

bool OdDbSymbolTable::indexIsCurrent() const { return m_indexRenames == g_renames.load(); }

// Ids go under each name in the order of m_records, and add() appends to both at the end, so
// findNamed picks the same record from the index as from a full scan. Erased records that can
// still be peeked are indexed too, since getAt() may be asked for them.
void OdDbSymbolTable::indexRecords() {
  m_index.clear();
  // Taken before the names are read: if the counter steps while the loop runs, the index is left
  // marked as out of date rather than current.
  m_indexRenames = g_renames.load();
  for (const OdDbObjectId& id : m_records) {
    const OdDbSymbolTableRecord* pRec =
        static_cast<const OdDbSymbolTableRecord*>(OdDbObjectInternals::peek(id, true));
    if (pRec)
      m_index[nameKey(pRec->m_name)].push_back(id);
  }
}

OdDbObjectId OdDbSymbolTable::getAt(const OdString& name, bool getErasedRecord) const {
  assertReadEnabled();
  // This method is const and does not rebuild the index. After a rename each lookup is a scan of
  // the whole table until the next add().
  if (!indexIsCurrent())
    return findNamed(m_records, name, getErasedRecord);
  const auto it = m_index.find(nameKey(name));
  return it == m_index.end() ? OdDbObjectId() : findNamed(it->second, name, getErasedRecord);
}

OdDbSymbolTableRecordPtr OdDbSymbolTable::getAt(const OdString& name, OdDb::OpenMode openMode,
                                                bool getErasedRecord) const {
  // getErasedRecord is passed on twice: first to let the search settle for an erased record, then
  // to let that record be opened.
  return OdDbSymbolTableRecord::cast(getAt(name, getErasedRecord).openObject(openMode, getErasedRecord).get());
}

bool OdDbSymbolTable::has(const OdString& name) const { return !getAt(name).isNull(); }

bool OdDbSymbolTable::has(const OdDbObjectId& id) const {
  assertReadEnabled();
  // An erased record keeps its entry in m_recordSet, so membership alone is not enough and the id
  // is asked as well.
  return !id.isNull() && m_recordSet.count(id) != 0 && !id.isErased();
}

// The checks that throw here come before the first change, so a refused record leaves both itself
// and the table as they were.
OdDbObjectId OdDbSymbolTable::add(OdDbSymbolTableRecord* pRecord) {
  assertWriteEnabled();
  if (!pRecord)
    throw OdError(eNullObjectPointer);
  if (!isDBRO())
    throw OdError(eNoDatabase, OD_T("The table is not in a database"));
  // has() sees live records only, so the name of an erased record can be used again. The index
  // then holds both ids under one key, and findNamed prefers the live one.
  if (has(pRecord->m_name))
    throw OdError(eDuplicateKey, OdString(OD_T("Duplicate record name: ")) + pRecord->m_name);
  OdDbObjectId id = pRecord->objectId();
  // A record already in this database keeps its id and only changes owner; one outside is given an
  // id with this table as its owner.
  if (pRecord->isDBRO()) {
    if (pRecord->database() != database())
      throw OdError(eWrongDatabase);
    OdDbObjectInternals::data(pRecord).ownerId = objectId();
  } else {
    id = database()->addOdDbObject(pRecord, objectId());
  }
  // Keeps an id from being listed twice. A live record that is already listed was refused by the
  // name check above, so it is an erased one that gets this far.
  if (pRecord->isDBRO() && m_recordSet.count(id) != 0)
    return id;
  // Must run before the new id is appended: indexRecords() would otherwise pick it up from
  // m_records, and the push_back below would enter it a second time.
  if (!indexIsCurrent())
    indexRecords();
  // The three containers change together; has(id), the iterator and the name lookup each rely on a
  // different one.
  m_records.append(id);
  m_recordSet.insert(id);
  m_index[nameKey(pRecord->m_name)].push_back(id);
  return id;
}

OdDbSymbolTableIteratorPtr OdDbSymbolTable::newIterator(bool atBeginning, bool skipDeleted) const {
  assertReadEnabled();
  OdDbSymbolTableIteratorPtr pIter = OdRxObjectImpl<OdDbSymbolTableIterator>::createObject();
  // Must be set before start(), which works out its first position from the size of m_ids.
  pIter->m_ids = m_records;
  pIter->start(atBeginning, skipDeleted);
  return pIter;
}

void OdDbSymbolTable::copyFrom(const OdRxObject* pSource) {
  OdDbObject::copyFrom(pSource);
  OdDbSymbolTablePtr pSrc = OdDbSymbolTable::cast(pSource);
  if (!pSrc.isNull()) {
    m_records = pSrc->m_records;
    m_recordSet = pSrc->m_recordSet;
    // m_index still describes the records this table had before the copy, so it must not pass for
    // current. Until it is rebuilt, getAt() scans the copied m_records.
    m_indexRenames = ~0ul; // made again by the next add
  }
}

// --- iterator -----------------------------------------------------------------------------

void OdDbSymbolTableIterator::start(bool atBeginning, bool skipErased) {
  // Going backward starts at the last id. An empty list gives -1 backward and 0 forward, and
  // done() is true for both.
  m_index = atBeginning ? 0 : static_cast<int>(m_ids.size()) - 1;
  skip(atBeginning, skipErased);
}

// The size is cast to int because m_index can be -1, which an unsigned comparison would turn into
// a huge number.
bool OdDbSymbolTableIterator::done() const { return m_index < 0 || m_index >= static_cast<int>(m_ids.size()); }

void OdDbSymbolTableIterator::step(bool forward, bool skipErased) {
  // An iterator that has run off either end stays there: stepping the other way does not bring it
  // back, only start() does.
  if (done())
    return;
  m_index += forward ? 1 : -1;
  skip(forward, skipErased);
}

void OdDbSymbolTableIterator::skip(bool forward, bool skipErased) {
  // done() is tested first on each turn, as it guards the index into m_ids. Invalid ids are passed
  // over in both modes, erased ones only on request. With ids live, erased, live and skipErased
  // set, a step forward from 0 goes to 1 and is moved on to 2.
  while (!done() && (!m_ids[static_cast<unsigned int>(m_index)].isValid() ||
                     (skipErased && m_ids[static_cast<unsigned int>(m_index)].isErased())))
    m_index += forward ? 1 : -1;
}

OdDbObjectId OdDbSymbolTableIterator::getRecordId() const {
  // Gives a null id once the iteration is over, so callers should test done() before opening the
  // record.
  return done() ? OdDbObjectId() : m_ids[static_cast<unsigned int>(m_index)];
}

OdDbSymbolTableRecordPtr OdDbSymbolTableIterator::getRecord(OdDb::OpenMode openMode, bool openErasedRec) const {
  return OdDbSymbolTableRecord::cast(getRecordId().openObject(openMode, openErasedRec).get());
}

bool OdDbViewTableRecord::isPaperspaceView() const {
  assertReadEnabled();
  return m_paperspace;
}

void OdDbViewTableRecord::setIsPaperspaceView(bool paperspace) {
  assertWriteEnabled();
  m_paperspace = paperspace;
}

void OdDbViewTableRecord::copyFrom(const OdRxObject* pSource) {
  OdDbAbstractViewTableRecord::copyFrom(pSource);
  // Needs no test for copying onto itself, as assigning one bool to itself changes nothing.
  if (const OdDbViewTableRecord* view = dynamic_cast<const OdDbViewTableRecord*>(pSource))
    m_paperspace = view->m_paperspace;
}

// --- text styles --------------------------------------------------------------------------

OD_DEFINE_SETTER(OdDbTextStyleTableRecord, setFileName, const OdString&, m_fileName)
OD_DEFINE_SETTER(OdDbTextStyleTableRecord, setBigFontFileName, const OdString&, m_bigFontFileName)
OD_DEFINE_SETTER(OdDbTextStyleTableRecord, setTextSize, double, m_textSize)
OD_DEFINE_SETTER(OdDbTextStyleTableRecord, setXScale, double, m_xScale)
OD_DEFINE_SETTER(OdDbTextStyleTableRecord, setObliquingAngle, double, m_oblique)
OD_DEFINE_SETTER(OdDbTextStyleTableRecord, setIsShapeFile, bool, m_shapeFile)
OD_DEFINE_SETTER(OdDbTextStyleTableRecord, setIsVertical, bool, m_vertical)
OD_COPY_FROM(OdDbTextStyleTableRecord, OdDbSymbolTableRecord, m_fileName = pSrc->m_fileName;
             m_bigFontFileName = pSrc->m_bigFontFileName; m_textSize = pSrc->m_textSize; m_xScale = pSrc->m_xScale;
             m_oblique = pSrc->m_oblique; m_shapeFile = pSrc->m_shapeFile; m_vertical = pSrc->m_vertical;)

// --- linetypes ----------------------------------------------------------------------------

OD_DEFINE_SETTER(OdDbLinetypeTableRecord, setComments, const OdString&, m_comments)
OD_DEFINE_SETTER(OdDbLinetypeTableRecord, setPatternLength, double, m_patternLength)
OD_COPY_FROM(OdDbLinetypeTableRecord, OdDbSymbolTableRecord, m_comments = pSrc->m_comments;
             m_dashes = pSrc->m_dashes; m_patternLength = pSrc->m_patternLength;)

double OdDbLinetypeTableRecord::dashLengthAt(int index) const {
  assertReadEnabled();
  // Valid indexes run from 0 to the count less one; with no dashes set, every index throws.
  if (index < 0 || index >= static_cast<int>(m_dashes.size()))
    throw OdError_InvalidIndex();
  return m_dashes[static_cast<unsigned int>(index)];
}

void OdDbLinetypeTableRecord::setNumDashes(int count) {
  assertWriteEnabled();
  // A negative count is taken as 0. Dashes that remain keep their lengths and new ones start at
  // 0.0: {0.5, -0.25} resized to 3 becomes {0.5, -0.25, 0.0}. m_patternLength is not worked out
  // again and has to be set separately.
  m_dashes.resize(static_cast<unsigned int>(count < 0 ? 0 : count), 0.0);
}

void OdDbLinetypeTableRecord::setDashLengthAt(int index, double length) {
  assertWriteEnabled();
  // Does not grow the list, so setNumDashes() has to be called first.
  if (index < 0 || index >= static_cast<int>(m_dashes.size()))
    throw OdError_InvalidIndex();
  m_dashes[static_cast<unsigned int>(index)] = length;
}

/*
 * Maps names to object ids, ignoring case and keeping the order of insertion. An entry stays in
 * the list when its object is erased but is hidden from lookups, counts and iteration, so it is
 * there again if the object comes back. Adding an object that has no database yet also puts it
 * into the dictionary's own database. Iterators work on a snapshot, so later changes to the
 * dictionary do not disturb them.
 */
#include "DbDictionary.h"

#include "DbInternals.h"

#include <algorithm>
#include <vector>

ODRX_CONS_DEFINE_MEMBERS(OdDbDictionaryIterator, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbDictionary, OdDbObject, RXIMPL_CONSTR)

// --- iterator -----------------------------------------------------------------------------

OdString OdDbDictionaryIterator::name() const { return done() ? OdString() : m_entries[m_index].first; }

OdDbObjectId OdDbDictionaryIterator::objectId() const {
  return done() ? OdDbObjectId() : m_entries[m_index].second;
}

OdDbObjectPtr OdDbDictionaryIterator::getObject(OdDb::OpenMode openMode) { return objectId().openObject(openMode); }

// Tells whether there is an entry at the new position. At the end it stays put, so extra calls do
// no harm.
bool OdDbDictionaryIterator::next() {
  if (done())
    return false;
  ++m_index;
  return !done();
}

bool OdDbDictionaryIterator::done() const { return m_index >= m_entries.size(); }

// --- dictionary ---------------------------------------------------------------------------

// Entries in insertion order. Entries whose objects are erased stay but are not visible.
struct OdDbDictionary::Entries {
  struct Entry {
    OdString name;
    OdDbObjectId id;
  };
  std::vector<Entry> items;

  static bool visible(const Entry& e) { return OdDbObjectInternals::peek(e.id) != nullptr; }

  // Passing false also finds entries whose objects are erased, which setAt needs in order to reuse
  // their place.
  std::vector<Entry>::iterator find(const OdString& name, bool visibleOnly = true) {
    return std::find_if(items.begin(), items.end(), [&](const Entry& e) {
      return e.name.iCompare(name) == 0 && (!visibleOnly || visible(e));
    });
  }
  std::vector<Entry>::iterator find(const OdDbObjectId& id) {
    return std::find_if(items.begin(), items.end(), [&](const Entry& e) { return e.id == id && visible(e); });
  }
};

OdDbDictionary::OdDbDictionary() : m_pEntries(new Entries) {}

OdDbDictionary::~OdDbDictionary() { delete m_pEntries; }

OdDbObjectId OdDbDictionary::getAt(const OdString& name) const {
  assertReadEnabled();
  auto it = m_pEntries->find(name);
  return it == m_pEntries->items.end() ? OdDbObjectId() : it->id;
}

OdDbObjectPtr OdDbDictionary::getAt(const OdString& name, OdDb::OpenMode openMode) const {
  return getAt(name).openObject(openMode);
}

bool OdDbDictionary::has(const OdString& name) const { return !getAt(name).isNull(); }

bool OdDbDictionary::has(const OdDbObjectId& id) const {
  assertReadEnabled();
  // The null test comes first, so a null id is answered without a search.
  return !id.isNull() && m_pEntries->find(id) != m_pEntries->items.end();
}

OdDbObjectId OdDbDictionary::setAt(const OdString& name, OdDbObject* pNewValue) {
  assertWriteEnabled();
  if (!pNewValue)
    throw OdError(eNullObjectPointer);
  // Arguments are checked before the object is added to the database, so a refused call does not
  // leave it there without an entry.
  if (name.isEmpty())
    throw OdError(eInvalidKey);
  OdDbObjectId newId = pNewValue->objectId();
  if (!pNewValue->isDBRO()) {
    if (!isDBRO())
      throw OdError(eNoDatabase, OD_T("The dictionary is not in a database"));
    // The database takes the object in with this dictionary as its owner and assigns the id.
    newId = database()->addOdDbObject(pNewValue, objectId());
  } else {
    // Ids from another database are refused, as an entry has to lead to an object in the same
    // drawing.
    if (isDBRO() && pNewValue->database() != database())
      throw OdError(eWrongDatabase);
    OdDbObjectInternals::data(pNewValue).ownerId = objectId();
  }
  // The first search may hit an erased entry. Reusing that one avoids a second entry under the
  // same name and keeps its position in the order.
  auto it = m_pEntries->find(name, false);
  // A live entry of that name wins over erased ones.
  auto live = m_pEntries->find(name, true);
  if (live != m_pEntries->items.end())
    it = live;
  if (it == m_pEntries->items.end()) {
    m_pEntries->items.push_back(Entries::Entry{name, newId});
    return newId;
  }
  // Storing the same object again must not erase it, hence the comparison. A different object
  // displaces the old one, which is erased if it is still live.
  if (it->id != newId) {
    OdDbObject* pOld = OdDbObjectInternals::peek(it->id);
    if (pOld)
      OdDbObjectInternals::setErased(pOld, true);
    it->id = newId;
  }
  // Takes over the new spelling: storing "plan" over "Plan" keeps the place but changes the case
  // shown.
  it->name = name;
  return newId;
}

OdDbObjectId OdDbDictionary::remove(const OdString& name) {
  assertWriteEnabled();
  auto it = m_pEntries->find(name);
  if (it == m_pEntries->items.end())
    return OdDbObjectId();
  const OdDbObjectId id = it->id;
  // Drops the entry only; the object itself is not erased. A caller that wants it gone erases it
  // separately, as deleteLayout does.
  m_pEntries->items.erase(it);
  return id;
}

void OdDbDictionary::remove(const OdDbObjectId& id) {
  assertWriteEnabled();
  // Finds live objects only, so remove an entry before erasing its object.
  auto it = m_pEntries->find(id);
  if (it != m_pEntries->items.end())
    m_pEntries->items.erase(it);
}

bool OdDbDictionary::setName(const OdString& oldName, const OdString& newName) {
  assertWriteEnabled();
  if (newName.isEmpty())
    return false;
  auto it = m_pEntries->find(oldName);
  if (it == m_pEntries->items.end())
    return false;
  auto other = m_pEntries->find(newName);
  // The match may be the entry being renamed, when only the case changes. Another live entry under
  // that name makes the call fail and leaves both as they were.
  if (other != m_pEntries->items.end() && other != it)
    return false;
  it->name = newName;
  return true;
}

OdString OdDbDictionary::nameAt(const OdDbObjectId& id) const {
  assertReadEnabled();
  auto it = m_pEntries->find(id);
  return it == m_pEntries->items.end() ? OdString() : it->name;
}

OdUInt32 OdDbDictionary::numEntries() const {
  assertReadEnabled();
  return static_cast<OdUInt32>(std::count_if(m_pEntries->items.begin(), m_pEntries->items.end(), &Entries::visible));
}

OdDbDictionaryIteratorPtr OdDbDictionary::newIterator(OdRx::DictIterType iterType) const {
  assertReadEnabled();
  // Copies the visible entries, so the caller can add or remove while iterating. An object erased
  // after this point is still listed by the iterator.
  std::vector<Entries::Entry> entries;
  for (const auto& e : m_pEntries->items)
    if (Entries::visible(e))
      entries.push_back(e);
  // Sorting works on the copy and ignores case like the lookups do. The dictionary itself keeps
  // insertion order.
  if (iterType == OdRx::kDictSorted)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entries::Entry& a, const Entries::Entry& b) { return a.name.iCompare(b.name) < 0; });
  OdDbDictionaryIteratorPtr pIter = OdRxObjectImpl<OdDbDictionaryIterator>::createObject();
  for (const auto& e : entries)
    pIter->m_entries.append(std::make_pair(e.name, e.id));
  return pIter;
}

void OdDbDictionary::copyFrom(const OdRxObject* pSource) {
  OdDbObject::copyFrom(pSource);
  OdDbDictionaryPtr pSrc = OdDbDictionary::cast(pSource);
  // Names and ids are copied, not the objects, so both dictionaries lead to the same ones.
  // Existing entries are replaced without erasing their objects.
  if (!pSrc.isNull() && pSrc.get() != this)
    m_pEntries->items = pSrc->m_pEntries->items;
}

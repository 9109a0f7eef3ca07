// The id mapping of a cloning operation (OdDbDatabase::wblockCloneObjects): each pair maps
// an object of the source database (the key) to the object of the destination database
// that stands for it (the value): its clone, or the record it was mapped onto.
#ifndef DB_ID_MAPPING_H
#define DB_ID_MAPPING_H

#include "DbObjectId.h"

#include <map>

namespace OdDb {
// What a clone does with a record whose name the destination already has: kDrcIgnore keeps
// the destination's record and maps onto it, kDrcReplace overwrites it with the source's
// data and maps onto it.
enum DuplicateRecordCloning {
  kDrcNotApplicable = 0,
  kDrcIgnore = 1,
  kDrcReplace = 2,
  kDrcXrefMangleName = 3,
  kDrcMangleName = 4,
  kDrcUnmangleName = 5
};
}  // namespace OdDb

class OdDbIdPair {
public:
  OdDbIdPair() = default;
  explicit OdDbIdPair(const OdDbObjectId& key) : m_key(key) {}
  OdDbIdPair(const OdDbObjectId& key, const OdDbObjectId& value, bool isCloned, bool isPrimary = false)
      : m_key(key), m_value(value), m_cloned(isCloned), m_primary(isPrimary) {}

  const OdDbObjectId& key() const { return m_key; }
  const OdDbObjectId& value() const { return m_value; }
  // The value is a new or overwritten object (false: an existing record mapped onto).
  bool isCloned() const { return m_cloned; }
  // The key was one of the ids the caller asked for (false: cloned along with one).
  bool isPrimary() const { return m_primary; }

  void setKey(const OdDbObjectId& key) { m_key = key; }
  void setValue(const OdDbObjectId& value) { m_value = value; }
  void setIsCloned(bool isCloned) { m_cloned = isCloned; }
  void setIsPrimary(bool isPrimary) { m_primary = isPrimary; }

private:
  OdDbObjectId m_key;
  OdDbObjectId m_value;
  bool m_cloned = false;
  bool m_primary = false;
};

class OdDbIdMapping : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbIdMapping);

  // Adds the pair; a pair of the same key is replaced.
  void assoc(const OdDbIdPair& idPair);
  // Fills the pair of idPair's key; false (idPair unchanged) when the key is not mapped.
  bool compute(OdDbIdPair& idPair) const;
  // Removes the pair of that key; false when there was none.
  bool del(const OdDbObjectId& key);
  int numPairs() const { return int(m_pairs.size()); }

  // The databases of the last clone into this mapping (not owned; null before one).
  OdDbDatabase* destDb() const { return m_pDestDb; }
  void setDestDb(OdDbDatabase* pDb) { m_pDestDb = pDb; }
  OdDbDatabase* origDb() const { return m_pOrigDb; }
  OdDb::DuplicateRecordCloning duplicateRecordCloning() const { return m_drc; }

protected:
  OdDbIdMapping() = default;

private:
  friend class OdDbDatabase;
  std::map<OdDbObjectId, OdDbIdPair> m_pairs;
  OdDbDatabase* m_pDestDb = nullptr;
  OdDbDatabase* m_pOrigDb = nullptr;
  OdDb::DuplicateRecordCloning m_drc = OdDb::kDrcNotApplicable;
};

typedef OdSmartPtr<OdDbIdMapping> OdDbIdMappingPtr;

#endif

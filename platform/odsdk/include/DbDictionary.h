// OdDbDictionary: named entries of database objects. Names are compared ignoring case.
// Entries whose objects are erased are invisible: not found, not counted, not iterated.
#ifndef DB_DICTIONARY_H
#define DB_DICTIONARY_H

#include "DbObject.h"

namespace OdRx {
// kDictSorted: names in case-insensitive order; kDictCollated: insertion order.
enum DictIterType { kDictCollated = 0, kDictSorted = 1 };
}

class OdDbDictionaryIterator : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbDictionaryIterator);

  OdString name() const;
  OdDbObjectId objectId() const;
  OdDbObjectPtr getObject(OdDb::OpenMode openMode = OdDb::kForRead);
  bool next();
  bool done() const;

protected:
  OdDbDictionaryIterator() = default;

private:
  friend class OdDbDictionary;
  OdArray<std::pair<OdString, OdDbObjectId> > m_entries;
  unsigned int m_index = 0;
};

typedef OdSmartPtr<OdDbDictionaryIterator> OdDbDictionaryIteratorPtr;

class OdDbDictionary : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbDictionary);
  ~OdDbDictionary() override;

  OdDbObjectId getAt(const OdString& name) const;
  OdDbObjectPtr getAt(const OdString& name, OdDb::OpenMode openMode) const;
  bool has(const OdString& name) const;
  bool has(const OdDbObjectId& id) const;
  // Makes a non-resident value resident in this dictionary's database, owned by this
  // dictionary. An entry of that name is replaced and its old object erased.
  OdDbObjectId setAt(const OdString& name, OdDbObject* pNewValue);
  // Removes the entry (its object is not erased); null when there was none.
  OdDbObjectId remove(const OdString& name);
  void remove(const OdDbObjectId& id);
  // False when oldName is missing or newName belongs to another entry.
  bool setName(const OdString& oldName, const OdString& newName);
  OdString nameAt(const OdDbObjectId& id) const;
  OdUInt32 numEntries() const;
  OdDbDictionaryIteratorPtr newIterator(OdRx::DictIterType iterType = OdRx::kDictSorted) const;

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbDictionary();

private:
  struct Entries;
  Entries* m_pEntries;
};

typedef OdSmartPtr<OdDbDictionary> OdDbDictionaryPtr;

#endif

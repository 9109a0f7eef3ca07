#ifndef KV_LAYOUT_LIST_H
#define KV_LAYOUT_LIST_H

#include "KvExportDefs.h"

#include "DbDictionary.h"
#include "KvString.h"

class CKvLayout;
class OdDbDatabase;

// The layouts of one drawing, by name. Holds only the drawing, which it must not outlive.
class KVEXPORT_API CKvLayoutList
{
public:
    explicit CKvLayoutList(OdDbDatabase* database);

    // The named layout with the page setup its id gives it; false, with the layout left
    // alone, when the drawing has no layout of that name.
    bool with(const CKvString& name, CKvLayout& layout) const;
    // A new layout of that name.
    CKvLayout append(const CKvString& name);
    // A new layout of the given layout's name; nothing else is taken from it.
    void append(CKvLayout layout);
    void remove(const CKvString& name);
    long size() const;
    // The layout dictionary (made when missing), in sorted order.
    OdDbDictionaryIteratorPtr newIterator() const;

private:
    OdDbDatabase* m_database;
};

#endif

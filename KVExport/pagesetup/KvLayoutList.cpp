/*
 * Presents a drawing's layouts as a list without storing any: each method asks the database again,
 * so layouts added or removed elsewhere show up at once. The methods need a database that is not
 * null.
 */
#include "KvLayoutList.h"

#include "KvLayout.h"

#include "DbDatabase.h"

CKvLayoutList::CKvLayoutList(OdDbDatabase* database) : m_database(database)
{
}

bool CKvLayoutList::with(const CKvString& name, CKvLayout& layout) const
{
    const OdDbObjectId id = m_database->findLayoutNamed(name.toOdString());
    if (id.isNull())
        return false;
    // Building from the id also chooses the page setup. When the name is not found, the caller's
    // layout stays untouched.
    layout = CKvLayout(id);
    return true;
}

CKvLayout CKvLayoutList::append(const CKvString& name)
{
    return CKvLayout(m_database->createLayout(name.toOdString()));
}

void CKvLayoutList::append(CKvLayout layout)
{
    m_database->createLayout(layout.name().toOdString());
}

void CKvLayoutList::remove(const CKvString& name)
{
    m_database->deleteLayout(name.toOdString());
}

long CKvLayoutList::size() const
{
    return static_cast<long>(static_cast<OdInt32>(m_database->countLayouts()));
}

OdDbDictionaryIteratorPtr CKvLayoutList::newIterator() const
{
    OdDbDictionaryPtr layouts =
        OdDbDictionary::cast(m_database->getLayoutDictionaryId(true).openObject(OdDb::kForRead).get());
    return layouts->newIterator(OdRx::kDictSorted);
}

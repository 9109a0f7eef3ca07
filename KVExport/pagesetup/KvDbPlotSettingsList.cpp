/*
 * Presents the page setups stored in a drawing as a list by looking them up in the plot-settings
 * dictionary on request. The state is just the dictionary's id, so copies of a list work on the
 * same drawing. Lookup, appending and removal open the dictionary for writing, while counting and
 * iteration open it for reading. Appending by name tries the lookup first, and appending a page
 * setup builds on that by filling the entry it gets back.
 */
#include "KvDbPlotSettingsList.h"

#include "KvDbPlotSettings.h"
#include "KvDbPlotSettingsListIterator.h"
#include "KvPlotSettingsSublist.h"

#include "DbDatabase.h"
#include "DbDictionary.h"

namespace
{
// A null id, an object that does not open, or one of another class ends as a null pointer, which
// the callers test for.
OdDbDictionaryPtr openDictionary(const OdDbObjectId& id, OdDb::OpenMode mode)
{
    return OdDbDictionary::cast(id.openObject(mode));
}
} // namespace

CKvDbPlotSettingsList::CKvDbPlotSettingsList(OdDbDatabase* database)
    : m_dictionaryId(database ? database->getPlotSettingsDictionaryId(true) : OdDbObjectId())
{
}

CKvDbPlotSettingsList::CKvDbPlotSettingsList(const CKvDbPlotSettingsList& other)
    : CKvPlotSettingsBaseList(), m_dictionaryId(other.m_dictionaryId)
{
}

CKvDbPlotSettingsList::~CKvDbPlotSettingsList() = default;

void CKvDbPlotSettingsList::copyObject(const CKvDbPlotSettingsList& other)
{
    m_dictionaryId = other.m_dictionaryId;
}

CKvDbPlotSettingsList& CKvDbPlotSettingsList::operator=(const CKvDbPlotSettingsList& other)
{
    copyObject(other);
    return *this;
}

CKvPlotSettingsList CKvDbPlotSettingsList::sublist(PopulateType type)
{
    // The parent only holds the dictionary id, so a copy of it stands for this list; the
    // sublist's handle to that copy keeps it alive exactly as long as needed.
    CKvPlotSettingsSublist* sub =
        new CKvPlotSettingsSublist(CKvPlotSettingsList(new CKvDbPlotSettingsList(*this)));
    // The handle takes hold of the sublist before it is filled. The entries are gathered from this
    // list, while the sublist's parent is the copy.
    CKvPlotSettingsList result(sub);
    sub->populate(*this, type);
    return result;
}

CKvPlotSettings CKvDbPlotSettingsList::append(const CKvString& name)
{
    CKvPlotSettings existing;
    if (with(name, existing))
        return existing;

    OdDbObjectId id;
    OdDbDatabase* database = nullptr;
    {
        OdDbDictionaryPtr dictionary = openDictionary(m_dictionaryId, OdDb::kForWrite);
        if (dictionary.isNull())
            return CKvPlotSettings();
        OdDbPlotSettingsPtr created = OdDbPlotSettings::createObject();
        id = dictionary->setAt(name.toOdString(), created);
        database = dictionary->database();
    }
    CKvPlotSettings settings(new CKvDbPlotSettings(id));
    settings.setName(name);
    settings.setDatabase(database);
    return settings;
}

void CKvDbPlotSettingsList::append(CKvPlotSettings settings)
{
    if (!settings.isValid())
        return;
    // A name already in the dictionary yields its present entry, whose values are then
    // overwritten, so no second entry arises.
    CKvPlotSettings entry = append(settings.name());
    entry.assign(settings);
}

int CKvDbPlotSettingsList::size() const
{
    OdDbDictionaryPtr dictionary = openDictionary(m_dictionaryId, OdDb::kForRead);
    return dictionary.isNull() ? 0 : static_cast<int>(dictionary->numEntries());
}

CKvPlotSettingsBaseListIterator* CKvDbPlotSettingsList::newIterator() const
{
    OdDbDictionaryPtr dictionary = openDictionary(m_dictionaryId, OdDb::kForRead);
    return new CKvDbPlotSettingsListIterator(
        dictionary.isNull() ? OdDbDictionaryIteratorPtr() : dictionary->newIterator(OdRx::kDictSorted));
}

bool CKvDbPlotSettingsList::with(const CKvString& name, CKvPlotSettings& settings)
{
    OdDbDictionaryPtr dictionary = openDictionary(m_dictionaryId, OdDb::kForWrite);
    // On a miss the caller's handle stays as it was, and append goes on to create the entry.
    if (dictionary.isNull() || !dictionary->has(name.toOdString()))
        return false;
    settings = CKvPlotSettings(new CKvDbPlotSettings(dictionary->getAt(name.toOdString())));
    return true;
}

void CKvDbPlotSettingsList::remove(const CKvString& name)
{
    OdDbDictionaryPtr dictionary = openDictionary(m_dictionaryId, OdDb::kForWrite);
    if (dictionary.isNull() || !dictionary->has(name.toOdString()))
        return;
    // Opened before the removal, because afterwards the name no longer leads to the object.
    OdDbObjectPtr object = dictionary->getAt(name.toOdString()).openObject(OdDb::kForWrite);
    dictionary->remove(name.toOdString());
    if (!object.isNull())
        object->erase();
}

void CKvDbPlotSettingsList::clear() {}

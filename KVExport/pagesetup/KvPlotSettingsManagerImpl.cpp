/*
 * Records which print configuration each layout uses. An operation turns a layout id into a key
 * with GetKeyFromLayout, then reads or changes the shared map; setting, removing or renaming an
 * entry is followed by Update(), which marks the configuration list as modified. Map and list live
 * in one block that ensure() fills on first use, map first, and release() empties in the opposite
 * order. The overloads that take a layout name look up its id in the drawing and use the name
 * itself as the key only when no such layout exists and layout-name mapping is on.
 */
#include "KvPlotSettingsManagerImpl.h"

#include "KvFilePlotSettingsList.h"
#include "KvPlotSettingWrapperImpl.h"
#include "KvPlotSettingsBase.h"

#include "DbDatabase.h"
#include "DbDictionary.h"
#include "DbLayout.h"
#include "DbXrecord.h"
#include "ResBuf.h"

#include <QUuid>

namespace
{
// Name of the Xrecord that holds a layout's GUID in its extension dictionary.
const CKvString s_sLayoutGUID(L"KV_LAYOUT_GUID");
// Result-buffer type of the GUID text.
const int kGuidType = 5005;

OdDbLayoutPtr openLayout(const OdDbObjectId& id)
{
    // Gives null both for an id that does not open and for an object that is no layout, so callers
    // need only one isNull() check.
    return OdDbLayout::cast(id.openObject(OdDb::kForRead));
}

// The GUID a record holds: the text of a first result buffer of type 5005, else empty.
CKvString guidOf(const OdDbXrecord* record)
{
    OdResBufPtr first = record->rbChain();
    if (first.isNull() || first->restype() != kGuidType)
        return CKvString();
    return CKvString(first->getString());
}

// The named layout of the drawing, or the null id.
OdDbObjectId FindLayoutByName(const OdDbDatabase* database, const CKvString& name)
{
    OdDbDatabase* db = const_cast<OdDbDatabase*>(database);
    // safeOpenObject throws when the dictionary cannot be opened, so the result is used without a
    // null check.
    OdDbDictionaryPtr layouts = db->getLayoutDictionaryId(true).safeOpenObject(OdDb::kForRead);
    for (OdDbDictionaryIteratorPtr it = layouts->newIterator(OdRx::kDictSorted); !it->done(); it->next())
    {
        OdDbLayoutPtr layout = OdDbLayout::cast(it->getObject(OdDb::kForRead));
        // The name has to match exactly; a name that differs only in case ends in the null id.
        if (!layout.isNull() && CKvString(layout->getLayoutName()).compare(name) == 0)
            return it->objectId();
    }
    return OdDbObjectId::kNull;
}

// Every layout of the drawing, in the layout dictionary's sorted order.
std::vector<OdDbObjectId> layoutsOf(const OdDbDatabase* database)
{
    // Collecting the ids first means the dictionary iterator is gone before ComposeOnSave reopens
    // the layouts and writes to their records.
    std::vector<OdDbObjectId> ids;
    OdDbDatabase* db = const_cast<OdDbDatabase*>(database);
    OdDbDictionaryPtr layouts = db->getLayoutDictionaryId(true).safeOpenObject(OdDb::kForRead);
    for (OdDbDictionaryIteratorPtr it = layouts->newIterator(OdRx::kDictSorted); !it->done(); it->next())
    {
        if (!OdDbLayout::cast(it->getObject(OdDb::kForRead)).isNull())
            ids.push_back(it->objectId());
    }
    return ids;
}
} // namespace

// --- the block -------------------------------------------------------------------------------

void CKvGlobalPlotSettings::ensure()
{
    // The map pointer alone tells whether the block is filled. It is set before the list is made,
    // so a nested call from the list's constructor returns here instead of making a second list.
    if (map)
        return;
    // The map first: the list calls back into the manager while it reads config.map.
    map = new QMap<QString, QString>;
    list = new CKvFilePlotSettingsList;
    copyDisabled = false;
}

// The map stays in place until the list is gone, so an ensure() reached while the list is being
// deleted returns at once and builds nothing new.
void CKvGlobalPlotSettings::release()
{
    if (!map)
        return;
    // The list writes itself back and reads the map meanwhile; it is gone from the block
    // while it does, so nothing marks it.
    CKvFilePlotSettingsList* old = list;
    list = nullptr;
    delete old;
    delete map;
    map = nullptr;
}

void CKvGlobalPlotSettings::reset_plot_settings()
{
    // The release has to come first, since ensure() does nothing while a map exists.
    release();
    ensure();
}

// --- the manager -----------------------------------------------------------------------------

CKvPlotSettingsManagerImpl::CKvPlotSettingsManagerImpl() = default;

CKvPlotSettingsManagerImpl::~CKvPlotSettingsManagerImpl()
{
    // The qualified call states what holds in a destructor anyway: the version of this class runs,
    // not an override in a derived class.
    CKvPlotSettingsManagerImpl::Delete();
}

CKvPlotSettingsManagerImpl* CKvPlotSettingsManagerImpl::GetManager()
{
    return dynamic_cast<CKvPlotSettingsManagerImpl*>(CKvPlotSettingsManager::GetManager());
}

CKvGlobalPlotSettings* CKvPlotSettingsManagerImpl::GetGlobal() const
{
    // Const look-ups can be the first use, hence the mutable pointer. The new block still has a
    // null list and map; callers that need them go through ensure().
    if (!m_global)
        m_global = new CKvGlobalPlotSettings;
    return m_global;
}

CKvFilePlotSettingsList* CKvPlotSettingsManagerImpl::fileList() const
{
    GetGlobal()->ensure();
    // This is null while ensure() is still constructing the list or release() is deleting it,
    // because the pointer is set only after construction and cleared before deletion.
    return m_global->list;
}

QMap<QString, QString>& CKvPlotSettingsManagerImpl::map() const
{
    GetGlobal()->ensure();
    return *m_global->map;
}

// Deleting is not final: the next operation that needs the block finds a null pointer and makes a
// new one. A second call does nothing.
void CKvPlotSettingsManagerImpl::Delete()
{
    if (!m_global)
        return;
    m_global->release();
    delete m_global;
    m_global = nullptr;
}

void CKvPlotSettingsManagerImpl::Save()
{
    if (CKvFilePlotSettingsList* list = fileList())
        list->save();
}

void CKvPlotSettingsManagerImpl::Update()
{
    if (m_updateRunning)
        return;
    // The flag makes a nested Update() return at once, should making or marking the list lead back
    // here. It is cleared on the exception path too, else every later Update() would be ignored.
    m_updateRunning = true;
    try
    {
        // While the list is being made it is not in the block yet: nothing is marked.
        GetGlobal()->ensure();
        if (m_global->list)
            m_global->list->modified();
    }
    catch (...)
    {
        m_updateRunning = false;
        throw;
    }
    m_updateRunning = false;
}

bool CKvPlotSettingsManagerImpl::IsCopyPlotSettingsEnabled() const
{
    GetGlobal()->ensure();
    return !m_global->copyDisabled;
}

void CKvPlotSettingsManagerImpl::SetCopyPlotSettingsEnabled(bool enabled)
{
    GetGlobal()->ensure();
    // This switch lives in the block, so it goes back to enabled whenever ensure() fills the block
    // anew. The layout-name switch is a member of the manager and is not touched by release().
    m_global->copyDisabled = !enabled;
}

bool CKvPlotSettingsManagerImpl::IsSheetNameToConfigMappingEnabled() const
{
    return m_sheetNameMapping;
}

void CKvPlotSettingsManagerImpl::SetSheetNameToConfigMappingEnabled(bool enabled)
{
    // Existing entries are not converted. One stored under the key "Layout1" is no longer found by
    // layout id after switching to GUIDs, but stays in the map.
    m_sheetNameMapping = enabled;
}

// --- keys of layouts -------------------------------------------------------------------------

CKvString CKvPlotSettingsManagerImpl::GetGUIDFromLayout(const OdDbObjectId& layoutId, bool create, bool renew) const
{
    OdDbLayoutPtr layout = openLayout(layoutId);
    if (layout.isNull())
        return CKvString();
    if (layout->extensionDictionary().isNull())
    {
        // Asking for renewal alone does not make a dictionary: without create there is no GUID to
        // replace, and the layout is left as it is.
        if (!create)
            return CKvString();
        // The read-only pointer has to be let go first, because an object still open for read
        // cannot be opened again for write.
        layout.release();
        layout = OdDbLayout::cast(layoutId.openObject(OdDb::kForWrite));
        layout->createExtensionDictionary();
    }
    // Only a look-up that may write opens the drawing's objects for write.
    const bool mayWrite = create || renew;
    const OdDb::OpenMode mode = mayWrite ? OdDb::kForWrite : OdDb::kForRead;
    OdDbDictionaryPtr dictionary = OdDbDictionary::cast(layout->extensionDictionary().openObject(mode));
    if (dictionary.isNull())
        return CKvString();

    const OdString entry = s_sLayoutGUID.toOdString();
    OdDbXrecordPtr record = OdDbXrecord::cast(dictionary->getAt(entry, mode));
    if (record.isNull())
    {
        if (!create)
            return CKvString();
        OdDbObjectId id;
        {
            // The inner block ends the life of this pointer and so closes the new record, which
            // lets it be opened again through its id below.
            OdDbXrecordPtr created = OdDbXrecord::createObject();
            id = dictionary->setAt(entry, created);
        }
        record = OdDbXrecord::cast(id.openObject(OdDb::kForWrite));
    }

    // From here an existing GUID is returned unless renew is set, and a missing one is made only
    // with create. With renew but no create, a record without a GUID therefore gives an empty text
    // and is not changed.
    const CKvString old = guidOf(record);
    if (!old.isEmpty() && !renew)
        return old;
    // A record without a usable GUID gets one only when the caller asks to create.
    if (old.isEmpty() && !create)
        return CKvString();

    const CKvString fresh(QUuid::createUuid().toString());
    if (!old.isEmpty())
    {
        QMap<QString, QString>& entries = map();
        const auto found = entries.find(old.toQString());
        if (found != entries.end())
        {
            // The value is copied out before the erase, which invalidates the iterator. With "{A}"
            // mapped to "Draft", renewing to "{B}" leaves only "{B}" mapped to "Draft"; a GUID
            // without an entry gets none here.
            const QString config = found.value();
            entries.erase(found);
            entries.insert(fresh.toQString(), config);
        }
    }
    // The new chain replaces the whole content of the record, and guidOf() expects the GUID in its
    // first buffer.
    record->setFromRbChain(OdResBuf::newRb(kGuidType, fresh.toOdString()));
    return fresh;
}

CKvString CKvPlotSettingsManagerImpl::GetKeyFromLayout(const OdDbObjectId& layoutId, bool create, bool renew) const
{
    OdDbLayoutPtr layout = openLayout(layoutId);
    if (layout.isNull())
        return CKvString();
    // With names as keys, create and renew have no effect and the drawing is not written to.
    if (IsSheetNameToConfigMappingEnabled())
        return CKvString(layout->getLayoutName());
    // GetGUIDFromLayout may open the same layout for write, which would fail while this pointer
    // holds it open for read.
    layout.release();
    return GetGUIDFromLayout(layoutId, create, renew);
}

// --- entries by layout id --------------------------------------------------------------------

CKvString CKvPlotSettingsManagerImpl::GetLayoutPlotSettingName(const OdDbObjectId& layoutId) const
{
    // The map is fetched before the key on purpose: this loads "config.map" when needed, and the
    // switch that decides between name and GUID is stored there too.
    QMap<QString, QString>& entries = map();
    const CKvString key = GetKeyFromLayout(layoutId, false, false);
    if (key.isEmpty())
        return CKvString();
    // A key without an entry also gives an empty name; HasLayoutPlotSettingName tells that case
    // from an entry whose stored name is empty.
    return CKvString(entries.value(key.toQString()));
}

bool CKvPlotSettingsManagerImpl::HasLayoutPlotSettingName(const OdDbObjectId& layoutId) const
{
    QMap<QString, QString>& entries = map();
    const CKvString key = GetKeyFromLayout(layoutId, false, false);
    return !key.isEmpty() && entries.contains(key.toQString());
}

void CKvPlotSettingsManagerImpl::SetLayoutPlotSettingName(const OdDbObjectId& layoutId, const CKvString& configName,
                                                          bool renew)
{
    QMap<QString, QString>& entries = map();
    // Creating is allowed here, so a layout without a GUID gets one. With renew, the old entry has
    // already moved to the new key, and the insert below then overwrites its configuration name.
    const CKvString key = GetKeyFromLayout(layoutId, true, renew);
    if (key.isEmpty())
        return; // no layout: nothing to record
    entries.insert(key.toQString(), configName.toQString());
    Update();
}

void CKvPlotSettingsManagerImpl::RemoveLayoutPlotSettingName(const OdDbObjectId& layoutId)
{
    QMap<QString, QString>& entries = map();
    const CKvString key = GetKeyFromLayout(layoutId, false, false);
    if (!key.isEmpty())
        entries.remove(key.toQString());
    Update();
}

void CKvPlotSettingsManagerImpl::ClearLayoutPlotSettingName()
{
    map().clear();
    Update();
}

// --- entries by layout name ------------------------------------------------------------------

CKvString CKvPlotSettingsManagerImpl::GetLayoutPlotSettingName(const CKvString& layoutName,
                                                               const OdDbDatabase* database) const
{
    const OdDbObjectId id = FindLayoutByName(database, layoutName);
    // A null id is passed on when GUIDs are the keys; it gives an empty key and so an empty name.
    if (!id.isNull() || !IsSheetNameToConfigMappingEnabled())
        return GetLayoutPlotSettingName(id);
    return CKvString(map().value(layoutName.toQString()));
}

bool CKvPlotSettingsManagerImpl::HasLayoutPlotSettingName(const CKvString& layoutName,
                                                          const OdDbDatabase* database) const
{
    const OdDbObjectId id = FindLayoutByName(database, layoutName);
    if (!id.isNull() || !IsSheetNameToConfigMappingEnabled())
        return HasLayoutPlotSettingName(id);
    return map().contains(layoutName.toQString());
}

void CKvPlotSettingsManagerImpl::SetLayoutPlotSettingName(const CKvString& layoutName, const OdDbDatabase* database,
                                                          const CKvString& configName, bool renew)
{
    const OdDbObjectId id = FindLayoutByName(database, layoutName);
    if (id.isNull() && IsSheetNameToConfigMappingEnabled())
    {
        // A layout that the drawing does not have (yet) is recorded by its name.
        map().insert(layoutName.toQString(), configName.toQString());
        Update();
    }
    // After the by-name branch the id is null, gives an empty key and makes this call return
    // without storing anything more.
    SetLayoutPlotSettingName(id, configName, renew);
}

void CKvPlotSettingsManagerImpl::RemoveLayoutPlotSettingName(const CKvString& layoutName,
                                                             const OdDbDatabase* database)
{
    const OdDbObjectId id = FindLayoutByName(database, layoutName);
    if (id.isNull() && IsSheetNameToConfigMappingEnabled())
    {
        map().remove(layoutName.toQString());
        Update();
    }
    RemoveLayoutPlotSettingName(id);
}

// --- other operations ------------------------------------------------------------------------

void CKvPlotSettingsManagerImpl::ComposeOnSave(const OdDbDatabase* database)
{
    if (IsSheetNameToConfigMappingEnabled())
        return;
    for (const OdDbObjectId& id : layoutsOf(database))
    {
        // Layouts without an entry keep their GUID, so only the mapped ones are changed in the
        // drawing.
        if (!HasLayoutPlotSettingName(id))
            continue;
        const CKvString oldGuid = GetGUIDFromLayout(id, false, false);
        const QString config = map().value(oldGuid.toQString());
        // Renewing moves the entry away from the old key, which is why the configuration name was
        // read before and is put back below. "{A}" mapped to "Draft" ends as both "{A}" and "{B}"
        // mapped to "Draft".
        GetGUIDFromLayout(id, false, true);
        // Copies of the drawing saved before still carry the old GUID.
        map().insert(oldGuid.toQString(), config);
    }
    Update();
}

void CKvPlotSettingsManagerImpl::ConfigurationRenamed(const CKvString& oldName, const CKvString& newName)
{
    const QString from = oldName.toQString();
    for (auto it = map().begin(); it != map().end(); ++it)
    {
        // Only values change, never keys, so the order of the map and the running iterator stay
        // valid. Several layouts may use the same configuration, hence no stop at the first match.
        if (it.value() == from)
            it.value() = newName.toQString();
    }
    Update();
}

void CKvPlotSettingsManagerImpl::GetAllLayoutOverrides(LayoutOverrides& overrides) const
{
    overrides.clear();
    const QMap<QString, QString>& entries = map();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        overrides.emplace_back(CKvString(it.key()), CKvString(it.value()));
}

void CKvPlotSettingsManagerImpl::SetAllLayoutOverrides(LayoutOverrides& overrides)
{
    // Stored entries are kept as they are, those under the empty key too.
    ClearLayoutPlotSettingName();
    for (const auto& entry : overrides)
        map().insert(entry.first.toQString(), entry.second.toQString());
}

CKvPlotSettingWrapperPtr CKvPlotSettingsManagerImpl::CreatePlotSettingWrapper(OdDbLayout* layout) const
{
    if (!layout)
        return CKvPlotSettingWrapperPtr();
    return CKvPlotSettingWrapperPtr(new CKvPlotSettingWrapperImpl(layout));
}

void CKvPlotSettingsManagerImpl::OnDatabaseToBeDestroyed(OdDbDatabase* database)
{
    // The sublist shares its page setups with the configuration list, so clearing the database
    // through these handles keeps the list's own elements from pointing to a destroyed drawing.
    CKvPlotSettingsList all = fileList()->sublist(CKvPlotSettingsBaseList::kAll);
    for (CKvPlotSettingsListIterator it = all.newIterator(); !it.done(); it.next())
    {
        CKvPlotSettings settings = it.object();
        if (settings.database() == database)
            settings.setDatabase(nullptr);
    }
}

void CKvPlotSettingsBase::resetPlotSettings()
{
    if (CKvPlotSettingsManagerImpl* manager = CKvPlotSettingsManagerImpl::GetManager())
        manager->GetGlobal()->reset_plot_settings();
}

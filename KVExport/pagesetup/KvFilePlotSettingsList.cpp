/*
 * Keeps the list of print configurations in step with an XML index that names their files.
 * Construction loads an existing index or writes a new one; later changes set a modified flag, and
 * the parameterless save() or the destructor writes them out. The layout-name switch and the
 * layout overrides are not kept here: load() passes them to the page-setup manager and save() asks
 * the manager for them. Two side records, of entries that did not read and of files hidden by an
 * earlier one of the same name, preserve index texts that the list alone could not reproduce.
 */
#include "KvFilePlotSettingsList.h"

#include "KvFilePlotSettings.h"
#include "KvPrintConfigFiles.h"

#include "KvPlotSettingsManager.h"

#include <QDomDocument>
#include <QFileInfo>

namespace
{
const char* const kRoot = "PrintSettings";

// File names are joined to this text by plain concatenation, here in load() and likewise in the
// default constructor, so the folder path has to end with a separator.
QString configFolder()
{
    return CKvFilePlotSettings_filePath().toQString();
}
} // namespace

CKvFilePlotSettingsList::CKvFilePlotSettingsList()
    : CKvFilePlotSettingsList(CKvFilePlotSettings_filePath() + CKvString(L"config.map"))
{
}

CKvFilePlotSettingsList::CKvFilePlotSettingsList(const CKvString& indexPath) : m_path(indexPath)
{
    const QFileInfo index(indexPath.toQString());
    // QFileInfo::exists() follows links and is false for a link whose target is missing. The
    // isSymLink() test keeps such an index from counting as absent and being replaced by an empty
    // one.
    if (index.exists() || index.isSymLink())
    {
        // An index that is there but does not read is never written over: it still names
        // the user's configurations.
        if (!load(indexPath))
        {
            // saveIndex() checks this flag, and copyObject() hands it on, so a copy of the list
            // refuses to write the index too.
            m_indexUnread = true;
            KvPrintConfigFiles::log("CKvFilePlotSettingsList",
                                    QStringLiteral("the index does not read and is left as it is: ") +
                                        indexPath.toQString());
        }
    }
    else
        save(indexPath);
}

CKvFilePlotSettingsList::CKvFilePlotSettingsList(const CKvFilePlotSettingsList& other)
    : CKvPlotSettingsListImpl()
{
    copyObject(other);
}

CKvFilePlotSettingsList& CKvFilePlotSettingsList::operator=(const CKvFilePlotSettingsList& other)
{
    if (this != &other)
        copyObject(other);
    return *this;
}

void CKvFilePlotSettingsList::copyObject(const CKvFilePlotSettingsList& other)
{
    CKvPlotSettingsListImpl::copyObject(other);
    m_path = other.m_path;
    m_modified = other.m_modified;
    m_indexUnread = other.m_indexUnread;
    m_shadowedEntries = other.m_shadowedEntries;
    // The keys are addresses of configuration objects. They stay meaningful in the copy because
    // both lists hold handles to the same objects.
    m_unreadEntries.insert(other.m_unreadEntries.begin(), other.m_unreadEntries.end());
}

CKvFilePlotSettingsList::~CKvFilePlotSettingsList()
{
    // Renamed configurations move their files first, so that the index names the new files.
    // No message: this also runs at module shut-down.
    bool renamed = false;
    for (const CKvPlotSettings& entry : m_elements)
    {
        CKvFilePlotSettings* config = CKvFilePlotSettings::from(entry);
        // A name that differs from the stored name is a rename that has not reached the disk yet.
        if (config && config->isValid() && config->name().compare(config->storedName()) != 0)
        {
            // Success is judged by the stored name: if it is the same after writeBack(), the file
            // did not move and the index needs no update for it.
            const CKvString before = config->storedName();
            config->writeBack();
            renamed = renamed || config->storedName().compare(before) != 0;
        }
    }
    // saveIndex() is called directly because a rename can be pending while m_modified is false,
    // and save() would then write nothing.
    if (renamed || m_modified)
        saveIndex();
    // The base list then lets go of the configurations, which write themselves back.
}

// Both failure returns come before the manager or the list is touched, so false means that nothing
// has changed.
bool CKvFilePlotSettingsList::load(const CKvString& indexPath)
{
    QDomDocument document;
    if (!KvPrintConfigFiles::read(indexPath.toQString(), document))
        return false;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String(kRoot))
        return false;

    CKvPlotSettingsManager* manager = CKvPlotSettingsManager::GetManager();
    bool isNumber = false;
    const int state = root.firstChildElement(QStringLiteral("NameMapping"))
                          .attribute(QStringLiteral("State"))
                          .toInt(&isNumber);
    // Only a State that parses as the number 0 turns the mapping off. A missing element or a text
    // such as "abc" leaves isNumber false, and "1" is not 0, so these turn it on.
    if (manager)
        manager->SetSheetNameToConfigMappingEnabled(!(isNumber && state == 0));

    const QString folder = configFolder();
    const QDomElement configs = root.firstChildElement(QStringLiteral("Configs"));
    for (QDomElement config = configs.firstChildElement(QStringLiteral("Config")); !config.isNull();
         config = config.nextSiblingElement(QStringLiteral("Config")))
    {
        // A relative name lies in the configuration folder; an absolute one, or one in another
        // folder (a shared drive), is read and written where it points.
        const QString text = config.attribute(QStringLiteral("Name"));
        const QString file = QFileInfo(text).isRelative() ? folder + text : text;
        const QFileInfo info(file);
        // A name whose file does not exist is skipped without a record, so the next index written
        // no longer mentions it.
        if (!info.exists())
            continue;
        CKvFilePlotSettings* settings = new CKvFilePlotSettings(CKvString(info.absolutePath()),
                                                                CKvString(info.completeBaseName()), false);
        const int before = size();
        // The base append is called by its qualified name because the override in this class would
        // mark the list modified just for having been read.
        CKvPlotSettingsListImpl::append(CKvPlotSettings(settings));
        // The size test has to come first. If the base did not take the entry, the temporary
        // handle is already gone and the configuration may be gone with it, so settings must not
        // be dereferenced.
        if (size() > before && !settings->isValid())
            m_unreadEntries[settings] = CKvString(text);
        else if (size() == before)
            m_shadowedEntries.push_back(CKvString(text)); // a second file of a name already listed
    }

    CKvPlotSettingsManager::LayoutOverrides overrides;
    const QDomElement map = root.firstChildElement(QStringLiteral("Map"));
    for (QDomElement mapping = map.firstChildElement(QStringLiteral("Mapping")); !mapping.isNull();
         mapping = mapping.nextSiblingElement(QStringLiteral("Mapping")))
    {
        const CKvString config(QFileInfo(mapping.attribute(QStringLiteral("Config"))).completeBaseName());
        overrides.emplace_back(CKvString(mapping.attribute(QStringLiteral("Sheet"))), config);
    }
    // The overrides are collected first and handed over in one call, which is also made when the
    // index has no mappings.
    if (manager)
        manager->SetAllLayoutOverrides(overrides);
    return true;
}

CKvString CKvFilePlotSettingsList::indexText(const CKvPlotSettings& entry) const
{
    CKvFilePlotSettings* config = CKvFilePlotSettings::from(entry);
    if (!config)
        return CKvString();
    const auto unread = m_unreadEntries.find(config);
    // The original text counts only while the configuration is still invalid. Once it is valid,
    // its current path decides.
    if (unread != m_unreadEntries.end() && !config->isValid())
        return unread->second;
    const QString file = config->filePath().toQString();
    // The folder test uses the current path, not the text once read. A file "plan.xml" that was
    // listed by its full path inside the folder is therefore written as "plan.xml", which load()
    // joins to the folder again.
    if (KvPrintConfigFiles::isInFolder(file, configFolder()))
        return CKvString(QFileInfo(file).fileName());
    return CKvString(file);
}

bool CKvFilePlotSettingsList::save(const CKvString& indexPath)
{
    CKvPlotSettingsManager* manager = CKvPlotSettingsManager::GetManager();
    QDomDocument document;
    QDomElement root = document.createElement(QLatin1String(kRoot));
    document.appendChild(root);
    QDomElement nameMapping = document.createElement(QStringLiteral("NameMapping"));
    // Without a manager the state is written as 1, which agrees with load(), where anything but 0
    // means on.
    nameMapping.setAttribute(
        QStringLiteral("State"),
        static_cast<qlonglong>(!manager || manager->IsSheetNameToConfigMappingEnabled() ? 1 : 0));
    root.appendChild(nameMapping);

    QDomElement configs = document.createElement(QStringLiteral("Configs"));
    root.appendChild(configs);
    // Texts that XML cannot store are left out, so that the rest of the index stays readable.
    const char* const function = "CKvFilePlotSettingsList::save";
    for (const CKvPlotSettings& entry : m_elements)
    {
        const QString name = indexText(entry).toQString();
        if (!KvPrintConfigFiles::isStorableText(name))
        {
            KvPrintConfigFiles::log(function,
                                    QStringLiteral("an entry that the index cannot store is left out"));
            continue;
        }
        QDomElement config = document.createElement(QStringLiteral("Config"));
        config.setAttribute(QStringLiteral("Name"), name);
        configs.appendChild(config);
    }
    // These follow the list's own entries because the first file of a name wins in load(). Written
    // earlier, a hidden file would take the place of the configuration now in the list.
    for (const CKvString& text : m_shadowedEntries)
    {
        QDomElement config = document.createElement(QStringLiteral("Config"));
        config.setAttribute(QStringLiteral("Name"), text.toQString());
        configs.appendChild(config);
    }

    QDomElement map = document.createElement(QStringLiteral("Map"));
    root.appendChild(map);
    CKvPlotSettingsManager::LayoutOverrides overrides;
    if (manager)
        manager->GetAllLayoutOverrides(overrides);
    for (const auto& entry : overrides)
    {
        if (entry.second.isEmpty())
            continue;
        if (!KvPrintConfigFiles::isStorableText(entry.first.toQString()) ||
            !KvPrintConfigFiles::isStorableText(entry.second.toQString()))
        {
            KvPrintConfigFiles::log(
                function, QStringLiteral("a layout mapping that the index cannot store is left out"));
            continue;
        }
        QDomElement mapping = document.createElement(QStringLiteral("Mapping"));
        mapping.setAttribute(QStringLiteral("Sheet"), entry.first.toQString());
        mapping.setAttribute(QStringLiteral("Config"), entry.second.toQString());
        map.appendChild(mapping);
    }
    return KvPrintConfigFiles::write(document, indexPath.toQString());
}

void CKvFilePlotSettingsList::save()
{
    if (m_modified && saveIndex())
        m_modified = false;
}

bool CKvFilePlotSettingsList::saveIndex()
{
    const char* const function = "CKvFilePlotSettingsList::save";
    if (m_indexUnread)
    {
        KvPrintConfigFiles::log(function, QStringLiteral("the index did not read and is not written over: ") +
                                              m_path.toQString());
        // The false result makes save() leave m_modified set, so isModified() goes on reporting
        // the unsaved changes.
        return false;
    }
    if (save(m_path))
        return true;
    KvPrintConfigFiles::log(function, QStringLiteral("cannot write the index ") + m_path.toQString());
    return false;
}

void CKvFilePlotSettingsList::modified()
{
    m_modified = true;
}

CKvPlotSettings CKvFilePlotSettingsList::append(const CKvString& name)
{
    CKvPlotSettings existing;
    // The lookup precedes the name check, so only new names are checked, and asking for a known
    // configuration does not mark the list modified.
    if (with(name, existing))
        return existing;
    if (!KvPrintConfigFiles::isSafeName(name))
    {
        KvPrintConfigFiles::reportUnsafeName(name);
        return CKvPlotSettings();
    }
    CKvPlotSettings created(new CKvFilePlotSettings(name, true));
    CKvPlotSettingsListImpl::append(created);
    m_modified = true;
    return created;
}

void CKvFilePlotSettingsList::append(CKvPlotSettings settings)
{
    m_modified = true;
    CKvPlotSettingsListImpl::append(settings);
}

void CKvFilePlotSettingsList::remove(const CKvString& name)
{
    CKvPlotSettings found;
    if (!with(name, found))
        return;
    // Other handles, such as the one in a CKvLayout, may still share this configuration after it
    // leaves the list. Invalidating it marks the shared object itself.
    if (CKvFilePlotSettings* config = CKvFilePlotSettings::from(found))
        config->invalidate();
    m_modified = true;
    // The very entry found, whatever the letter case of the name.
    for (Elements::iterator it = m_elements.begin(); it != m_elements.end(); ++it)
    {
        if (it->get() == found.get())
        {
            // This has to happen while the iterator is still usable. A leftover address could
            // later match a new configuration placed at the same spot and give it the wrong index
            // text.
            m_unreadEntries.erase(CKvFilePlotSettings::from(*it));
            // Erasing invalidates the iterator, so the loop must end here.
            m_elements.erase(it);
            return;
        }
    }
}

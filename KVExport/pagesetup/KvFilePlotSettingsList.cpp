#include "KvFilePlotSettingsList.h"

#include "KvFilePlotSettings.h"
#include "KvPrintConfigFiles.h"

#include "KvPlotSettingsManager.h"

#include <QDomDocument>
#include <QFileInfo>

namespace
{
const char* const kRoot = "PrintSettings";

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
    if (QFileInfo::exists(indexPath.toQString()))
        load(indexPath);
    else
        save(indexPath);
}

CKvFilePlotSettingsList::CKvFilePlotSettingsList(const CKvFilePlotSettingsList& other) : CKvPlotSettingsListImpl()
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
    m_unreadEntries.insert(other.m_unreadEntries.begin(), other.m_unreadEntries.end());
}

CKvFilePlotSettingsList::~CKvFilePlotSettingsList()
{
    // Renamed configurations move their files first, so that the index names the new files.
    bool renamed = false;
    for (const CKvPlotSettings& entry : m_elements)
    {
        CKvFilePlotSettings* config = CKvFilePlotSettings::from(entry);
        if (config && config->isValid() && config->name().compare(config->storedName()) != 0)
        {
            renamed = true;
            config->writeBack();
        }
    }
    if ((renamed || m_modified) && !save(m_path))
        KvPrintConfigFiles::showMessage(
            QT_TRANSLATE_NOOP("PrintConfig", "Save Print Configuration"),
            QT_TRANSLATE_NOOP("PrintConfig", "Cannot save the print configuration index \"%1\"."), m_path.toQString());
    // The base list then lets go of the configurations, which write themselves back.
}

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
    if (manager)
        manager->SetSheetNameToConfigMappingEnabled(!(isNumber && state == 0));

    const QString folder = configFolder();
    const QDomElement configs = root.firstChildElement(QStringLiteral("Configs"));
    for (QDomElement config = configs.firstChildElement(QStringLiteral("Config")); !config.isNull();
         config = config.nextSiblingElement(QStringLiteral("Config")))
    {
        const QString text = config.attribute(QStringLiteral("Name"));
        const QString file = QFileInfo(text).isRelative() ? folder + text : text;
        if (!KvPrintConfigFiles::isInFolder(file, folder))
        {
            KvPrintConfigFiles::showMessage(
                QT_TRANSLATE_NOOP("PrintConfig", "Load Print Configuration"),
                QT_TRANSLATE_NOOP("PrintConfig", "The print configuration index names \"%1\", which is not in the "
                                                 "print configuration folder. The entry is skipped."),
                text);
            continue;
        }
        const QFileInfo info(file);
        if (!info.exists())
            continue;
        CKvFilePlotSettings* settings =
            new CKvFilePlotSettings(CKvString(info.absolutePath()), CKvString(info.completeBaseName()), false);
        const int before = size();
        CKvPlotSettingsListImpl::append(CKvPlotSettings(settings));
        if (size() > before && !settings->isValid() && info.isFile())
            m_unreadEntries[settings] = CKvString(text);
    }

    CKvPlotSettingsManager::LayoutOverrides overrides;
    const QDomElement map = root.firstChildElement(QStringLiteral("Map"));
    for (QDomElement mapping = map.firstChildElement(QStringLiteral("Mapping")); !mapping.isNull();
         mapping = mapping.nextSiblingElement(QStringLiteral("Mapping")))
    {
        const CKvString config(QFileInfo(mapping.attribute(QStringLiteral("Config"))).completeBaseName());
        overrides.emplace_back(CKvString(mapping.attribute(QStringLiteral("Sheet"))), config);
    }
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
    if (unread != m_unreadEntries.end() && !config->isValid())
        return unread->second;
    const QString file = config->filePath().toQString();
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
    nameMapping.setAttribute(QStringLiteral("State"),
                             static_cast<qlonglong>(!manager || manager->IsSheetNameToConfigMappingEnabled() ? 1 : 0));
    root.appendChild(nameMapping);

    QDomElement configs = document.createElement(QStringLiteral("Configs"));
    root.appendChild(configs);
    for (const CKvPlotSettings& entry : m_elements)
    {
        QDomElement config = document.createElement(QStringLiteral("Config"));
        config.setAttribute(QStringLiteral("Name"), indexText(entry).toQString());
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
        QDomElement mapping = document.createElement(QStringLiteral("Mapping"));
        mapping.setAttribute(QStringLiteral("Sheet"), entry.first.toQString());
        mapping.setAttribute(QStringLiteral("Config"), entry.second.toQString());
        map.appendChild(mapping);
    }
    return KvPrintConfigFiles::write(document, indexPath.toQString());
}

void CKvFilePlotSettingsList::save()
{
    if (!m_modified)
        return;
    if (save(m_path))
        m_modified = false;
    else
        KvPrintConfigFiles::showMessage(
            QT_TRANSLATE_NOOP("PrintConfig", "Save Print Configuration"),
            QT_TRANSLATE_NOOP("PrintConfig", "Cannot save the print configuration index \"%1\"."), m_path.toQString());
}

void CKvFilePlotSettingsList::modified()
{
    m_modified = true;
}

CKvPlotSettings CKvFilePlotSettingsList::append(const CKvString& name)
{
    CKvPlotSettings existing;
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
    if (CKvFilePlotSettings* config = CKvFilePlotSettings::from(found))
        config->invalidate();
    m_modified = true;
    // The very entry found, whatever the letter case of the name.
    for (Elements::iterator it = m_elements.begin(); it != m_elements.end(); ++it)
    {
        if (it->get() == found.get())
        {
            m_unreadEntries.erase(CKvFilePlotSettings::from(*it));
            m_elements.erase(it);
            return;
        }
    }
}

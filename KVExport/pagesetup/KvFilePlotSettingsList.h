#ifndef KV_FILE_PLOT_SETTINGS_LIST_H
#define KV_FILE_PLOT_SETTINGS_LIST_H

#include "KvPlotSettingsListImpl.h"

#include <map>

// The list of all print configurations, each a handle to a CKvFilePlotSettings, backed by the
// index "config.map" in the print-configuration folder. The index names the configurations'
// files and also carries the page-setup manager's layout-name mapping switch and its layout
// overrides, which the list hands to the installed manager when it reads the index and takes
// from it when it writes the index.
//
// The index names only files inside the configuration folder: entries that point elsewhere are
// skipped with a message. An entry whose file exists but does not read stays in the list as an
// invalid configuration and keeps its original text in the index.
class KVEXPORT_API CKvFilePlotSettingsList : public CKvPlotSettingsListImpl
{
public:
    // Over "config.map" in the print-configuration folder: read when it exists, else written
    // at once with no configurations.
    CKvFilePlotSettingsList();
    explicit CKvFilePlotSettingsList(const CKvString& indexPath);
    // The same configurations (shared), path and modified flag.
    CKvFilePlotSettingsList(const CKvFilePlotSettingsList& other);
    CKvFilePlotSettingsList& operator=(const CKvFilePlotSettingsList& other);
    void copyObject(const CKvFilePlotSettingsList& other);
    // Writes the index when the list is modified or a configuration was renamed, after the
    // renamed configurations have moved their files, so the index names the new files.
    ~CKvFilePlotSettingsList() override;

    // Reads an index and appends what it names; the list is not emptied first.
    bool load(const CKvString& indexPath);
    // Writes the index; the modified flag stays.
    bool save(const CKvString& indexPath);
    // Writes the index when the list is modified. A failed write is reported and leaves the
    // list modified, so the next save tries again.
    void save();
    // Marks the list modified.
    void modified();
    bool isModified() const { return m_modified; }
    const CKvString& path() const { return m_path; }

    // The configuration of that name (any case), or a new one in the configuration folder,
    // made when the list is written back. A name that does not name a file inside the folder
    // is refused with a message: the handle is then empty.
    CKvPlotSettings append(const CKvString& name) override;
    void append(CKvPlotSettings settings) override;
    // Invalidates the configuration of that name (any case) and takes exactly that entry out;
    // its file stays on disk.
    void remove(const CKvString& name) override;

    using CKvPlotSettingsListImpl::operator=;

private:
    // The text the index records for an entry.
    CKvString indexText(const CKvPlotSettings& entry) const;

    CKvString m_path;
    bool m_modified = false;
    // Entries read from files that did not read as configurations, with their index texts.
    std::map<const CKvPlotSettingsBase*, CKvString> m_unreadEntries;
};

#endif

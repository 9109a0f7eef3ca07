#ifndef KV_FILE_PLOT_SETTINGS_LIST_H
#define KV_FILE_PLOT_SETTINGS_LIST_H

#include "KvPlotSettingsListImpl.h"

#include <map>
#include <vector>

// The list of all print configurations, each a handle to a CKvFilePlotSettings, backed by the
// index "config.map" in the print-configuration folder. The index names the configurations'
// files and also carries the page-setup manager's layout-name mapping switch and its layout
// overrides, which the list hands to the installed manager when it reads the index and takes
// from it when it writes the index.
//
// An index entry names a file in the configuration folder by its file name, or any other file
// by its path (a configuration kept on a shared drive), which is read and written where it
// points. An entry whose file exists but does not read stays in the list as an invalid
// configuration and keeps its original text in the index. Reading and writing the index show
// no message: failures go to the host's log. An index that exists but does not read is never
// written over.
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
    // Writes the index when the list is modified. A failed write is logged and leaves the
    // list modified, so the next save tries again.
    void save();
    // Marks the list modified.
    void modified();
    bool isModified() const { return m_modified; }
    const CKvString& path() const { return m_path; }

    // The configuration of that name (any case), or a new one in the configuration folder,
    // made when the list is written back. A name that cannot name a file inside the folder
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
    // Writes the index to its path unless it did not read; failures are logged.
    bool saveIndex();

    CKvString m_path;
    bool m_modified = false;
    // The index exists but did not read.
    bool m_indexUnread = false;
    // Entries read from files that did not read as configurations, with their index texts.
    std::map<const CKvPlotSettingsBase*, CKvString> m_unreadEntries;
    // Index texts of files that the list does not hold because a configuration of the same
    // name came first; the index keeps naming them.
    std::vector<CKvString> m_shadowedEntries;
};

#endif

#ifndef KV_FILE_PLOT_SETTINGS_H
#define KV_FILE_PLOT_SETTINGS_H

#include "KvPrintSettings.h"

#include <QByteArray>

class CKvPlotSettings;
class QDomDocument;
class QDomElement;

// A named print configuration: a print-settings page setup bound to one ".cfg" file in the
// print-configuration folder, named after the configuration. It reads the file when it is
// made, remembers the values as last read or written, and writes the file back when it is
// destroyed with changes, moving the file to the new name first when the name has changed.
//
// The file is the folder joined with the stored name and ".cfg". An empty stored name makes
// the configuration invalid: it has no file and writes none. The name that name() answers may
// differ from the stored name until the configuration is written back.
//
// A configuration name must name a file inside the folder: empty names, names with a path
// separator or a control character, and "." or "..", are refused, from the host with a message
// and from a file with a line in the host's log. Saving and the write-back show no message:
// they answer false and log what failed.
class KVEXPORT_API CKvFilePlotSettings : public CKvPrintSettings
{
public:
    // In the print-configuration folder. With isNew false the file is read at once, and a
    // file that does not read leaves the configuration invalid; with isNew true nothing is
    // read and the file is made when the configuration is written back.
    CKvFilePlotSettings(const CKvString& name, bool isNew);
    CKvFilePlotSettings(const CKvString& folder, const CKvString& name, bool isNew);
    // Invalid, with the values of the page setup.
    explicit CKvFilePlotSettings(const CKvPlotSettingsBase& source);
    // The same file and values; counts as changed.
    CKvFilePlotSettings(const CKvFilePlotSettings& source);
    ~CKvFilePlotSettings() override;

    // The values only; folder, stored name and last-saved copy stay.
    CKvFilePlotSettings& operator=(const CKvPlotSettingsBase& source);
    // Folder, stored name and values; the last-saved copy stays.
    CKvFilePlotSettings& operator=(const CKvFilePlotSettings& source);

    int storageType() const override;
    bool isValid() override;
    // On this page setup and on the last-saved copy.
    void setDatabase(OdDbDatabase* database) override;
    // Refuses, with a message, a name that cannot become the file's name.
    bool setName(const CKvString& name) override;

    // Reads the file into this configuration; folder, stored name and last-saved copy stay.
    bool load(const CKvString& path);
    bool load();
    // Writes this configuration to the path, relative paths in the configuration folder;
    // folder, stored name and last-saved copy stay.
    bool save(CKvString path);
    // Writes the file under the stored name; on success the last-saved copy takes the
    // values. A failed write is logged (no message) and leaves the configuration changed.
    bool save();
    // Writes the file back when the configuration is valid and changed; when the name changed,
    // the file of the new name is written first and the old file removed only after that
    // succeeded. The last-saved copy then takes the values. A move that would overwrite
    // another file, or whose write fails, is logged: the configuration then keeps its old name
    // and file. False when a write was needed and failed.
    bool writeBack();

    // The file of the stored name, absolute.
    CKvString filePath() const;
    // Folder and stored name from the path (the stored name up to the first dot); nothing is
    // read or written.
    void setFilePath(CKvString path);
    // The configuration writes nothing from now on.
    void invalidate();

    // Whether the name, or what the file would hold, differs from what was last read or
    // written.
    bool isChanged();
    const CKvString& storedName() const { return m_storedName; }
    const CKvString& folder() const { return m_folder; }

    // The configuration file at the end of a chain of handles, or null.
    static CKvFilePlotSettings* from(const CKvPlotSettings& handle);

private:
    void open(bool isNew);
    // The stored paper name for a name read from a file: the canonical name of one of the
    // device's papers, found by canonical or shown name; other names are taken unchanged.
    static CKvString canonicalPaperName(const CKvString& device, const CKvString& paper);
    void readValues(const QDomElement& root, const CKvString& path);
    // The document that the file holds for the present values.
    QDomDocument document();
    // The present values become the last read or written ones.
    void markSaved();

    CKvString m_folder;
    CKvString m_storedName;
    CKvPlotSettingsImpl m_lastSaved;
    CKvString m_lastSavedName;
    QByteArray m_lastSavedDocument;
};

// The print-configuration folder as the host names it (ends with a separator).
KVEXPORT_API CKvString CKvFilePlotSettings_filePath();

#endif

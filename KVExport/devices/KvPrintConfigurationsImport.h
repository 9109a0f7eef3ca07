#ifndef KV_PRINT_CONFIGURATIONS_IMPORT_H
#define KV_PRINT_CONFIGURATIONS_IMPORT_H

// The import of plotter configurations (".pc3") as device files (".pcx") into the device
// folder, where the device lists find them: an engine that any front end can drive, and the
// command-line front end the host runs.

#include "KvCommandlineBase.h"
#include "KvExportDefs.h"
#include "KvPlotterBase.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace pc3_import_engine
{
// The path when nothing of that name exists, else the first free "<base>_<n>.<suffix>"
// beside it (n from 1).
KVEXPORT_API QString new_unused_filepath(const QString& path);
// The files of the folder that match the filters, then (when recursive) those of every
// folder below it; absolute paths.
KVEXPORT_API QStringList find_files(const QString& folder, const QStringList& filters, bool recursive);
KVEXPORT_API QStringList find_files_recursively(const QString& folder, const QStringList& filters);
// Writes the text as UTF-8 through a temporary file that replaces the path only when it is
// complete; false on any failure, leaving an existing file as it was.
KVEXPORT_API bool write_to_text_file(const QString& path, const QString& text, QString* reason = nullptr);
} // namespace pc3_import_engine

class KVEXPORT_API CKvPrintConfigurationsImportEngine
{
public:
    // One file to import and how its import went.
    class KVEXPORT_API File
    {
    public:
        explicit File(const QString& path) : path(path) {}
        virtual ~File();
        virtual void setStatus(const QString& text) { status = text; }

        void setPending();
        // Only a pending file becomes done.
        void setDone();
        void setSkipped();
        void setError();
        void setWarning();
        void setInformation();
        bool isPending() const;

        QString status;
        QString path;
    };

    // What to do when the target file exists.
    enum ConflictPolicy
    {
        kKeepBoth = 0,
        kOverwriteOld = 1,
        kSkipNew = 2,
        kAsk = 3
    };

    CKvPrintConfigurationsImportEngine();
    virtual ~CKvPrintConfigurationsImportEngine();

    virtual void add_message(const QString& text) = 0;
    // Decides a conflict for the target path, which it may change; answers a policy.
    virtual int prompt(QString& targetPath) = 0;

    void clearFiles();
    bool canBeUsed() const;
    QString newUnusedFilepath(const QString& path) const;
    QStringList findFiles(const QString& folder, const QStringList& filters, bool recursive) const;
    // Converts the file and writes it into the target folder; true when it was written.
    bool import(File* file, const QString& codec);
    // The device-file text of the plotter configuration; empty when it gives no plotter.
    QString pc3_to_pcx(const QString& path, const QString& codec, QString& message,
                       CKvPlotterBase::PCXImportStatus::Status& status);

    int conflictPolicy() const { return m_policy; }
    void setConflictPolicy(int policy) { m_policy = policy; }
    const QString& targetFolder() const { return m_targetFolder; }
    const QStringList& nameFilters() const { return m_nameFilters; }
    const QList<File*>& files() const { return m_files; }

protected:
    int m_policy = kKeepBoth;
    QString m_targetFolder;
    QStringList m_nameFilters;
    QList<File*> m_files;

private:
    // Targets written since the file list was last cleared: a later source of the same name
    // gets a target of its own.
    QSet<QString> m_written;
};

class KVEXPORT_API CKvPrintConfigurationsImportCommandLine : public CommandlineBase,
                                                             public CKvPrintConfigurationsImportEngine
{
public:
    explicit CKvPrintConfigurationsImportCommandLine(const QStringList& arguments);
    // Writes to the device instead of the standard output (no ownership taken).
    CKvPrintConfigurationsImportCommandLine(const QStringList& arguments, QIODevice* output);

    bool parse() override;
    void process_request() override;
    QString help() const override;
    void add_message(const QString& text) override;
    int prompt(QString& targetPath) override;

    const QString& codecName() const { return m_codecName; }

private:
    QString m_codecName;
};

#endif

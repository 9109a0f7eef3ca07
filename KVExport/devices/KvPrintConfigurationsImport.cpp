/*
 * Turns plotter configurations into device files, one source at a time, and records on every
 * listed file how its import went. On the command line, parse() must run first: it sets the policy
 * and codec and fills the list with pending files, which process_request() then hands to import()
 * in order. import() converts the source to text, settles the target name under the conflict
 * policy and writes the text as UTF-8. The engine owns the listed files and remembers the targets
 * it has written; clearFiles() drops both together, so one list stands for one run. Progress and
 * problems go out through the virtual add_message(), which leaves the engine independent of its
 * front end.
 */
#include "KvPrintConfigurationsImport.h"

#include "KvPlotterPCX.h"
#include "KvSafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTextCodec>

#include <dirent.h>

namespace
{
// These names are the contexts under which the translator looks up the texts; with a changed name
// the lookup misses and the untranslated text appears.
const char* const kEngine = "CKvPrintConfigurationsImportEngine";
const char* const kCommandLine = "CKvPrintConfigurationsImportCommandLine";

QString trEngine(const char* text)
{
    return QCoreApplication::translate(kEngine, text);
}

QString trCommandLine(const char* text)
{
    return QCoreApplication::translate(kCommandLine, text);
}

// A path whose name the locale's encoding cannot give back: the GUI toolkit decoded its
// bytes with replacement characters, so no file of that name can be opened.
bool isUndecodable(const QString& path)
{
    // The existence test is needed because a name may really contain the replacement character;
    // such a file can be opened and is not treated as undecodable.
    return path.contains(QChar(QChar::ReplacementCharacter)) && !QFileInfo::exists(path);
}

// The name of a source up to its first "."; a name that starts with a dot (".pc3") would
// give a hidden file, so its leading dots are passed over first.
QString targetBaseName(const QFileInfo& source)
{
    const QString name = source.fileName();
    if (!source.baseName().isEmpty())
        return source.baseName();
    // Reached only when the name starts with a dot. ".pc3" gives "pc3", "..plot.pc3" gives "plot",
    // and a name made only of dots leaves nothing, so "Imported" is used.
    int start = 0;
    while (start < name.size() && name.at(start) == QLatin1Char('.'))
        ++start;
    const QString rest = name.mid(start);
    const QString base =
        rest.left(rest.indexOf(QLatin1Char('.')) < 0 ? rest.size() : rest.indexOf(QLatin1Char('.')));
    return base.isEmpty() ? QStringLiteral("Imported") : base;
}
} // namespace

// --- free functions -----------------------------------------------------------------------------

namespace pc3_import_engine
{
// Only looks for a free name and does not reserve it: two calls without a write between them give
// the same path. The caller has to write the file before it asks for the next one.
QString new_unused_filepath(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString folder = info.path();
    // The name is split at its first dot, so the number goes before all suffixes: "plot.pcx"
    // becomes "plot_1.pcx", and "a.b.pcx" becomes "a_1.b.pcx".
    const QString base = info.baseName();
    const QString suffix = info.completeSuffix();
    for (int counter = 1;; ++counter)
    {
        const QString candidate = QStringLiteral("%1/%2_%3.%4").arg(folder, base).arg(counter).arg(suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

namespace
{
// The names of the folder's entries that the locale's encoding cannot decode and give back,
// which the GUI toolkit's folder listing leaves out without a word; decoded with replacement
// characters, and only those that the filters match.
QStringList undecodableNames(const QString& folder, const QStringList& filters)
{
    QStringList names;
    // Reads the folder through the system's own calls because the raw bytes of the names are
    // needed. A folder that cannot be opened gives an empty list, not an error.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const struct dirent* entry = ::readdir(dir))
    {
        if (entry->d_type == DT_DIR)
            continue;
        const QByteArray raw(entry->d_name);
        const QString name = QFile::decodeName(raw);
        // A name is undecodable when encoding it again does not give back its bytes. In UTF-8 a
        // lone byte E9 decodes to the replacement character, which encodes as EF BF BD, so the two
        // differ. The filter can still match, since the readable suffix survives decoding.
        if (QFile::encodeName(name) != raw && QDir::match(filters, name))
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

QStringList matchingFiles(const QDir& dir, const QStringList& filters)
{
    QStringList files;
    // Taking the absolute path here keeps the results valid if the current directory changes
    // before the import.
    const QString folder = dir.absolutePath();
    for (const QString& name : dir.entryList(filters, QDir::Files, QDir::Unsorted))
        files.append(QStringLiteral("%1/%2").arg(folder, name));
    for (const QString& name : undecodableNames(folder, filters))
        files.append(QStringLiteral("%1/%2").arg(folder, name));
    return files;
}
} // namespace

// The folder's own files come first, and the recursive part starts below it, so the two parts do
// not list the same folder twice.
QStringList find_files(const QString& folder, const QStringList& filters, bool recursive)
{
    // Qt takes an empty path as the current directory, so without this test an unset folder would
    // search wherever the program happens to run.
    if (folder.isEmpty())
        return QStringList();
    QStringList files = matchingFiles(QDir(folder), filters);
    if (recursive)
        files.append(find_files_recursively(folder, filters));
    return files;
}

// The iterator yields folders only, and matchingFiles() lists each one, so that undecodable names
// are found at every level it visits. The start folder itself is not among them; find_files() adds
// its files.
QStringList find_files_recursively(const QString& folder, const QStringList& filters)
{
    QStringList files;
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(matchingFiles(QDir(it.next()), filters));
    files.removeDuplicates();
    return files;
}

bool write_to_text_file(const QString& path, const QString& text, QString* reason)
{
    // The output is UTF-8 whatever codec the source was read with.
    return KvSafeFile::writeAll(path, text.toUtf8(), reason);
}
} // namespace pc3_import_engine

// --- files --------------------------------------------------------------------------------------

CKvPrintConfigurationsImportEngine::File::~File() = default;

void CKvPrintConfigurationsImportEngine::File::setPending()
{
    setStatus(trEngine("Pending"));
}

// import() calls this at the end of every successful write. The test keeps an earlier warning,
// error or information status visible instead of covering it with "Done".
void CKvPrintConfigurationsImportEngine::File::setDone()
{
    if (isPending())
        setStatus(trEngine("Done"));
}

// Unlike setDone(), this replaces any earlier status: a file that converted with a warning and is
// then skipped ends as skipped.
void CKvPrintConfigurationsImportEngine::File::setSkipped()
{
    setStatus(trEngine("Skipped"));
}

void CKvPrintConfigurationsImportEngine::File::setError()
{
    setStatus(trEngine("Error"));
}

void CKvPrintConfigurationsImportEngine::File::setWarning()
{
    setStatus(trEngine("Warning"));
}

void CKvPrintConfigurationsImportEngine::File::setInformation()
{
    setStatus(trEngine("Info"));
}

// The state is kept as translated text and compared as such. The language must therefore stay the
// same between setPending() and this test, and an override of setStatus() must still store the
// text in status.
bool CKvPrintConfigurationsImportEngine::File::isPending() const
{
    return status == trEngine("Pending");
}

// --- engine -------------------------------------------------------------------------------------

CKvPrintConfigurationsImportEngine::CKvPrintConfigurationsImportEngine()
    : m_targetFolder(CKvPlotterPCX::DeviceFolder().toQString()),
      m_nameFilters({QStringLiteral("*.pc3"), QStringLiteral("*.Pc3"), QStringLiteral("*.PC3")})
{
}

CKvPrintConfigurationsImportEngine::~CKvPrintConfigurationsImportEngine()
{
    clearFiles();
}

// Deletes the files, so pointers taken from files() are invalid afterwards. The written targets
// are forgotten too, and the next run may overwrite them under kOverwriteOld.
void CKvPrintConfigurationsImportEngine::clearFiles()
{
    qDeleteAll(m_files);
    m_files.clear();
    m_written.clear();
}

bool CKvPrintConfigurationsImportEngine::canBeUsed() const
{
    return false;
}

QString CKvPrintConfigurationsImportEngine::newUnusedFilepath(const QString& path) const
{
    return pc3_import_engine::new_unused_filepath(path);
}

QStringList CKvPrintConfigurationsImportEngine::findFiles(const QString& folder, const QStringList& filters,
                                                          bool recursive) const
{
    return pc3_import_engine::find_files(folder, filters, recursive);
}

// The plotter lives only inside this call: text, status and message are all taken from it before
// it is deleted. Status and message are reset first, so a caller's old values do not survive when
// no plotter is created.
QString CKvPrintConfigurationsImportEngine::pc3_to_pcx(const QString& path, const QString& codec,
                                                       QString& message,
                                                       CKvPlotterBase::PCXImportStatus::Status& status)
{
    CKvPlotterBase* plotter = CKvPlotterPCX::CreatePlotter(path, codec);
    const QString text = QString::fromUtf8(CKvPlotterPCX::Plotter2Xml(plotter).toQString().toUtf8());
    status = CKvPlotterBase::PCXImportStatus::kNone;
    message.clear();
    if (plotter)
    {
        status = plotter->pcxImportStatus().worst;
        message = plotter->pcxImportStatus().lastSeverestMessage().toQString();
        delete plotter;
    }
    return text;
}

// True means that a target was written, not that the conversion was free of problems. The file
// should be pending on entry, since setDone() has no effect otherwise.
bool CKvPrintConfigurationsImportEngine::import(File* file, const QString& codec)
{
    const QFileInfo source(file->path);
    const QString sourcePath = source.absoluteFilePath();
    // This must come before the existence test: an undecodable path does not exist for Qt either,
    // and would be reported as a missing file.
    if (isUndecodable(file->path))
    {
        add_message(trEngine("\"%1\" > Error: The file's name is not valid in the locale's encoding")
                        .arg(sourcePath));
        file->setError();
        return false;
    }
    if (!source.exists())
    {
        add_message(trEngine("\"%1\" > Error: File does not exist").arg(sourcePath));
        file->setError();
        return false;
    }
    QString message;
    CKvPlotterBase::PCXImportStatus::Status status = CKvPlotterBase::PCXImportStatus::kNone;
    const QString text = pc3_to_pcx(sourcePath, codec, message, status);
    if (text.isEmpty())
    {
        add_message(trEngine("\"%1\" > Error: Conversion failed").arg(sourcePath));
        file->setError();
        return false;
    }
    // A reported status does not stop the import: as long as there is text it is written, even at
    // kError, and the file keeps a status that tells of the problem.
    if (status != CKvPlotterBase::PCXImportStatus::kNone)
    {
        QString label;
        if (status == CKvPlotterBase::PCXImportStatus::kError)
        {
            label = trEngine("Error");
            file->setError();
        }
        else if (status == CKvPlotterBase::PCXImportStatus::kWarning)
        {
            label = trEngine("Warning");
            file->setWarning();
        }
        else
        {
            label = trEngine("Information");
            file->setInformation();
        }
        add_message(trEngine("\"%1\" > %2: %3\n").arg(source.fileName(), label, message));
    }

    const QString baseName = targetBaseName(source);
    QString target = QStringLiteral("%1/%2.pcx").arg(m_targetFolder, baseName);
    // The two names differ only for sources that start with a dot: ".pc3" is saved as "pc3.pcx",
    // and the user is told so below.
    bool renamed = baseName != source.baseName();
    // With "a/plot.pc3" and "b/plot.pc3" in one run, the first may replace an old "plot.pcx",
    // while the second is saved as "plot_1.pcx". Both the lookup and the later insert use the
    // absolute path, so that the same target compares equal.
    if (m_policy == kOverwriteOld && m_written.contains(QFileInfo(target).absoluteFilePath()))
    {
        // An earlier source of this run wrote that target: rather than overwrite it, this one
        // gets its own. The other policies treat it as any file that is there.
        target = pc3_import_engine::new_unused_filepath(target);
        renamed = true;
    }
    else if (QFileInfo::exists(target))
    {
        switch (m_policy)
        {
        case kOverwriteOld:
            break;
        case kSkipNew:
            file->setSkipped();
            return false;
        case kAsk:
            // prompt() gets the target by reference and may put another path there. Any answer
            // other than kSkipNew goes on to write to the path as prompt() left it.
            if (prompt(target) == kSkipNew)
            {
                file->setSkipped();
                return false;
            }
            break;
        // Covers kKeepBoth and, because the policy is a plain int, any value outside the
        // enumeration; an unknown policy thus does not overwrite a file.
        default:
            target = pc3_import_engine::new_unused_filepath(target);
            break;
        }
    }
    if (renamed)
    {
        add_message(trEngine("\"%1\" > Information: Saved as \"%2\"").arg(sourcePath, target));
        file->setInformation();
    }

    // The folder is taken from the target and not from m_targetFolder, since prompt() may have
    // moved it. If it cannot be created, the write below fails and reports it.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QString reason;
    if (!pc3_import_engine::write_to_text_file(target, text, &reason))
    {
        add_message(
            trEngine("\"%1\" > Error: Could not write to \"%2\": %3").arg(sourcePath, target, reason));
        file->setError();
        return false;
    }
    // Recorded only after a successful write, so a failed source does not claim the name for the
    // rest of the run.
    m_written.insert(QFileInfo(target).absoluteFilePath());
    file->setDone();
    return true;
}

// --- command line -------------------------------------------------------------------------------

CKvPrintConfigurationsImportCommandLine::CKvPrintConfigurationsImportCommandLine(const QStringList& arguments)
    : CommandlineBase(arguments)
{
}

CKvPrintConfigurationsImportCommandLine::CKvPrintConfigurationsImportCommandLine(const QStringList& arguments,
                                                                                 QIODevice* output)
    : CommandlineBase(arguments, output)
{
}

// Starts from defaults every time, so it can be called again. Several sources add up, the last
// policy switch wins, and unknown arguments are passed over. It answers true only when at least
// one file is listed.
bool CKvPrintConfigurationsImportCommandLine::parse()
{
    clearFiles();
    m_policy = kKeepBoth;
    m_codecName = QStringLiteral("System");
    const QStringList& args = arguments();
    // A command line that shows the help imports nothing: no file stays listed.
    auto refuse = [this]()
    {
        clearFiles();
        return false;
    };
    for (int i = 0; i < args.size(); ++i)
    {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("-?"))
            return refuse();
        if (arg == QLatin1String("-importprintconfig"))
        {
            if (i + 1 >= args.size())
                return refuse();
            QString path = args.at(++i);
            // The path makes a round trip through the locale's encoding, so the tests below see it
            // with any character that encoding cannot hold already replaced.
            if (QTextCodec* locale = QTextCodec::codecForLocale())
                path = locale->toUnicode(locale->fromUnicode(path));
            // A value that starts with "-" counts as a forgotten path; a file of such a name can
            // be given as "./-name.pc3". An undecodable path is let through so that import() can
            // report it.
            if (path.startsWith(QLatin1Char('-')) || (!QFileInfo::exists(path) && !isUndecodable(path)))
                return refuse();
            // The name filters apply only to a folder, which is searched with everything below it;
            // a file named directly is taken whatever its suffix.
            const QStringList candidates =
                QFileInfo(path).isDir() ? findFiles(path, m_nameFilters, true) : QStringList(path);
            for (const QString& candidate : candidates)
            {
                // A file that the folder holds but whose name cannot be decoded is listed, so
                // that the import reports it rather than pass over it.
                if (!QFileInfo::exists(candidate) && !isUndecodable(candidate))
                    continue;
                File* file = new File(candidate);
                // Without the pending status a clean import would never be marked as done. The
                // list owns the file from the next line on.
                file->setPending();
                m_files.append(file);
            }
        }
        else if (arg == QLatin1String("-codec"))
        {
            // The codec's name is only stored here, not checked; it goes unchanged to the
            // conversion of every file.
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1Char('-')))
                return refuse();
            m_codecName = args.at(++i);
        }
        else if (arg == QLatin1String("-keepboth"))
        {
            m_policy = kKeepBoth;
        }
        else if (arg == QLatin1String("-overwriteold"))
        {
            m_policy = kOverwriteOld;
        }
        else if (arg == QLatin1String("-skipnew"))
        {
            m_policy = kSkipNew;
        }
    }
    return !m_files.isEmpty();
}

// The count is taken once and the list is read by index, so nothing that runs during the loop may
// clear or shorten it.
void CKvPrintConfigurationsImportCommandLine::process_request()
{
    const int count = m_files.size();
    int imported = 0;
    for (int i = 0; i < count; ++i)
    {
        add_message(trCommandLine("Importing file %1/%2...\n").arg(i + 1).arg(count));
        // Each import blocks until it is finished, so waiting events get their turn between files.
        QCoreApplication::processEvents();
        // Skipped and failed files do not count, but files written with a warning do: three files
        // with one skipped give "2/3".
        if (import(m_files.at(i), m_codecName))
            ++imported;
    }
    add_message(trCommandLine("%1/%2 File(s) successfully imported.").arg(imported).arg(count));
    add_message(trCommandLine("Done."));
}

QString CKvPrintConfigurationsImportCommandLine::help() const
{
    // The whole text is one translation key, so any edit here also needs the translations updated.
    // The switches must match the literals that parse() compares.
    return trCommandLine("Print configuration import tool\n"
                         "-----------------------------------------------------------------\n"
                         "Source:\n"
                         "\t-importprintconfig path  Sets the path to a file or a directory\n"
                         "\n"
                         "Codec:\n"
                         "\t-codec             codec Sets the codec (Default: \"System\")\n"
                         "\n"
                         "When target file already exists:\n"
                         "\t-keepboth          Auto-rename new, keeping both files (Default)\n"
                         "\t-overwriteold      Overwrite old file with new file\n"
                         "\t-skipnew           Skip new file\n"
                         "\n"
                         "Help:\n"
                         "\t-?                 Shows this help\n"
                         "\n"
                         "Example:\n"
                         "\t-importprintconfig \"path/to/files\" -codec \"UTF-8\" -overwriteold\n"
                         "-----------------------------------------------------------------\n"
                         "\n");
}

void CKvPrintConfigurationsImportCommandLine::add_message(const QString& text)
{
    to_qout(text);
}

// import() asks only under kAsk, for which parse() has no switch; a run comes here only if the
// policy is set to kAsk after parsing.
int CKvPrintConfigurationsImportCommandLine::prompt(QString&)
{
    return m_policy;
}

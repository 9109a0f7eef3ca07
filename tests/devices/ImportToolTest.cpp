/*
 * Runs the import of plotter configurations from ".pc3" sources to ".pcx" XML files in temporary
 * folders, and compares the text written, the status of each file and the content of the device
 * folder. Most tests drive the command-line tool through run; others call import directly with
 * File objects of their own, or use AskingImport to answer the question about an existing target.
 * The policies skip, overwrite, keep both and ask are tried against older files and against files
 * written by the same run. The fixture must name the device folder to the host before an import,
 * since the targets go there.
 */
#include "KvPrintConfigurationsImport.h"

#include "DeviceFileTestSupport.h"
#include "KvKernelTestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace KvDeviceFileTest;

namespace
{
// A body that converts without any message. A string value opens with a quote and runs to the end
// of its line, with no closing quote.
const std::string kBody = "meta{\ncanonical_model_name=\"png\n}\nmedia{\n}\nio{\n}\nres_color_mem{\n}\n";

class ImportToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KvKernelTest::resetHost();
        // mkpath creates the missing parents too, so this makes both "sources" and "sources/sub".
        QDir(root.path()).mkpath(QStringLiteral("sources/sub"));
        QDir(root.path()).mkpath(QStringLiteral("devices"));
        QDir(root.path()).mkpath(QStringLiteral("empty"));
        sources = root.filePath(QStringLiteral("sources"));
        devices = root.filePath(QStringLiteral("devices"));
        // Imports write into the host's Devices folder; pointing it into the temporary root keeps
        // the tests away from real device files.
        KvKernelTest::setFolder(KvKernelTest::Folder::Devices, CKvString(devices));
        writePc3(sources + QStringLiteral("/A.pc3"), kBody);
        // The subfolder and the upper-case extension are deliberate, as is the text file below: a
        // folder import has to find exactly A.pc3 and sub/B.PC3, which is where the counts of 2 in
        // the tests come from.
        writePc3(sources + QStringLiteral("/sub/B.PC3"), kBody);
        writeAll(sources + QStringLiteral("/notes.txt"), "not a configuration");
    }
    // The host still points at a folder inside root, which is deleted together with the fixture;
    // the reset keeps that path from the next test.
    void TearDown() override { KvKernelTest::resetHost(); }

    // Runs the tool with those arguments; answers what it wrote.
    QString run(const QStringList& arguments)
    {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        // A new tool for each run, so what one run remembers about the targets it wrote cannot
        // affect the next, as with separate starts of the program.
        CKvPrintConfigurationsImportCommandLine tool(arguments, &out);
        tool.execute();
        // Holds the latest run only. The statuses are copied as strings here because the tool and
        // its file list are gone once run returns.
        statuses.clear();
        for (const CKvPrintConfigurationsImportEngine::File* file : tool.files())
            statuses.append(file->status);
        return QString::fromUtf8(out.data());
    }

    QStringList deviceFiles() const
    {
        // Hidden files are listed so that a target with a leading dot would show up and fail the
        // comparison. Sorting fixes the order: "A.pcx" comes before "A_1.pcx", as '.' sorts before
        // '_'.
        QStringList files = QDir(devices).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        return files;
    }

    // The exact text that help() returns. The tests add one more line break when they compare
    // written output, because the writer appends one to a text that already ends in a line break.
    static QString helpText()
    {
        const QString dashes(65, QLatin1Char('-'));
        return QStringLiteral("Print configuration import tool\n") + dashes +
               QStringLiteral("\nSource:\n"
                              "\t-importprintconfig path  Sets the path to a file or a directory\n\n"
                              "Codec:\n"
                              "\t-codec             codec Sets the codec (Default: \"System\")\n\n"
                              "When target file already exists:\n"
                              "\t-keepboth          Auto-rename new, keeping both files (Default)\n"
                              "\t-overwriteold      Overwrite old file with new file\n"
                              "\t-skipnew           Skip new file\n\n"
                              "Help:\n"
                              "\t-?                 Shows this help\n\n"
                              "Example:\n"
                              "\t-importprintconfig \"path/to/files\" -codec \"UTF-8\" -overwriteold\n") +
               dashes + QStringLiteral("\n\n");
    }

    // The complete output of a run in which no file causes a message. Skipping is silent but still
    // counts in the total, so a run that skips both files gives importOutput(0, 2).
    static QString importOutput(int imported, int count)
    {
        QString out;
        for (int i = 1; i <= count; ++i)
            out += QStringLiteral("Importing file %1/%2...\n\n").arg(i).arg(count);
        return out +
               QStringLiteral("%1/%2 File(s) successfully imported.\n\nDone.\n\n").arg(imported).arg(count);
    }

    QTemporaryDir root;
    QString sources, devices;
    QStringList statuses;
};

TEST_F(ImportToolTest, HelpIsShownForBadArgumentsAndNothingIsWritten)
{
    EXPECT_EQ(run({QStringLiteral("-?")}), helpText() + QStringLiteral("\n"));
    EXPECT_EQ(CKvPrintConfigurationsImportCommandLine(QStringList()).help(), helpText());
    // An option's value is missing at the end of the line or when another option follows, so
    // "-skipnew" is not taken as a codec name. A folder without sources, a path that does not
    // exist and "-?" after a valid source also lead to the help.
    const QStringList cases[] = {
        {},
        {QStringLiteral("-importprintconfig")},
        {QStringLiteral("-importprintconfig"), QStringLiteral("-codec")},
        {QStringLiteral("-importprintconfig"), sources, QStringLiteral("-codec")},
        {QStringLiteral("-importprintconfig"), sources, QStringLiteral("-codec"), QStringLiteral("-skipnew")},
        {QStringLiteral("-importprintconfig"), root.filePath(QStringLiteral("empty"))},
        {QStringLiteral("-importprintconfig"), root.filePath(QStringLiteral("missing"))},
        {QStringLiteral("-importprintconfig"), sources, QStringLiteral("-?")},
    };
    for (const QStringList& arguments : cases)
        EXPECT_EQ(run(arguments), helpText() + QStringLiteral("\n"))
            << arguments.join(QLatin1Char(' ')).toStdString();
    // Several of the cases name a valid source, so a file would appear here if importing began
    // before the whole command line was accepted.
    EXPECT_TRUE(deviceFiles().isEmpty());
}

TEST_F(ImportToolTest, FolderIsImportedWithSubfoldersAndEachPolicyOnASecondRun)
{
    // The words before the source option, a program name, a stray word and an unknown option, are
    // passed over without an error.
    const QStringList import = {QStringLiteral("kvimport"), QStringLiteral("stray"),
                                QStringLiteral("-unknown"), QStringLiteral("-importprintconfig"), sources};
    EXPECT_EQ(run(import), importOutput(2, 2));
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Done"), QStringLiteral("Done")}));
    // Subfolders are flattened: sub/B.PC3 becomes B.pcx directly in the device folder.
    EXPECT_EQ(deviceFiles(), (QStringList{QStringLiteral("A.pcx"), QStringLiteral("B.pcx")}));
    for (const QString& file : deviceFiles())
        EXPECT_EQ(xmllintErrors(QDir(devices).filePath(file)), QString()) << file.toStdString();

    // The marker text shows which policy touched the file: it survives the skipping run and is
    // gone after the overwriting one.
    writeAll(QDir(devices).filePath(QStringLiteral("A.pcx")), "old");
    EXPECT_EQ(run(import + QStringList{QStringLiteral("-skipnew")}), importOutput(0, 2));
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Skipped"), QStringLiteral("Skipped")}));
    EXPECT_EQ(readAll(QDir(devices).filePath(QStringLiteral("A.pcx"))), QByteArray("old"));

    // When several policies are given, the last one counts: overwrite here, and keep both in the
    // final run below.
    EXPECT_EQ(run(import + QStringList{QStringLiteral("-skipnew"), QStringLiteral("-overwriteold")}),
              importOutput(2, 2));
    EXPECT_EQ(deviceFiles(), (QStringList{QStringLiteral("A.pcx"), QStringLiteral("B.pcx")}));
    EXPECT_NE(readAll(QDir(devices).filePath(QStringLiteral("A.pcx"))), QByteArray("old"));

    // With no policy option both files are kept. A.pcx is taken, so the new file becomes A_1.pcx;
    // the next run finds both taken and goes on to A_2.pcx.
    EXPECT_EQ(run(import), importOutput(2, 2));
    EXPECT_EQ(deviceFiles(), (QStringList{QStringLiteral("A.pcx"), QStringLiteral("A_1.pcx"),
                                          QStringLiteral("B.pcx"), QStringLiteral("B_1.pcx")}));
    EXPECT_EQ(run(import + QStringList{QStringLiteral("-overwriteold"), QStringLiteral("-keepboth")}),
              importOutput(2, 2));
    EXPECT_TRUE(deviceFiles().contains(QStringLiteral("A_2.pcx")));
}

TEST_F(ImportToolTest, ConversionMessagesAndFailuresAreReported)
{
    const QString missingSide = sources + QStringLiteral("/Side.pc3");
    // The body names a side file that is neither at the stated path nor beside the source. That is
    // only a warning: the file is still converted and counts as imported.
    writePc3(missingSide,
             "meta{\ncanonical_model_name=\"png\nuser_defined_model_pathname=\"/nowhere/Side.pmp\n}\n"
             "media{\n}\nio{\n}\nres_color_mem{\n}\n");
    const QString broken = sources + QStringLiteral("/Broken.pc3");
    // The container itself is well formed, so the failure arises in converting the body and not in
    // unpacking it.
    writePc3(broken, "meta{\n\n}\n");
    // The source option may be repeated, and the files are handled in the order given. The first
    // source fails to find its side file but is imported, the second is not, hence 1/2. The
    // warning shows just the file name, the error the full path.
    EXPECT_EQ(run({QStringLiteral("-importprintconfig"), missingSide, QStringLiteral("-importprintconfig"),
                   broken}),
              QStringLiteral(
                  "Importing file 1/2...\n\n"
                  "\"Side.pc3\" > Warning: Could not find PMP file expected at:\n/nowhere/Side.pmp\nor:\n"
                  "%1/Side.pmp\n\n"
                  "Importing file 2/2...\n\n"
                  "\"%1/Broken.pc3\" > Error: Conversion failed\n\n"
                  "1/2 File(s) successfully imported.\n\nDone.\n\n")
                  .arg(QFileInfo(sources).absoluteFilePath()));
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Warning"), QStringLiteral("Error")}));
    EXPECT_EQ(deviceFiles(), QStringList{QStringLiteral("Side.pcx")});

    // A source that vanished after parsing, and a target that cannot be written.
    CKvPrintConfigurationsImportCommandLine tool(QStringList(), nullptr);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    CKvPrintConfigurationsImportCommandLine quiet(QStringList(), &out);
    CKvPrintConfigurationsImportEngine::File gone(sources + QStringLiteral("/Gone.pc3"));
    // A File made by hand is set pending before it is passed to import; each direct call in these
    // tests keeps that order.
    gone.setPending();
    EXPECT_FALSE(quiet.import(&gone, QStringLiteral("System")));
    EXPECT_EQ(gone.status, QStringLiteral("Error"));
    QDir(devices).mkdir(QStringLiteral("A.pcx")); // a folder where the target would go
    // Overwriting keeps A.pcx as the target, so the write meets the folder of that name. Keeping
    // both would look for a free name instead.
    quiet.setConflictPolicy(CKvPrintConfigurationsImportEngine::kOverwriteOld);
    CKvPrintConfigurationsImportEngine::File a(sources + QStringLiteral("/A.pc3"));
    a.setPending();
    EXPECT_FALSE(quiet.import(&a, QStringLiteral("System")));
    // A dangling link in the device folder: the message says why.
    ASSERT_TRUE(QFile::link(devices + QStringLiteral("/gone/B.pcx"), devices + QStringLiteral("/B.pcx")));
    // The link B.pcx exists, but the folder it leads into does not, so writing through it cannot
    // create the file. The message names that missing folder, not the link.
    CKvPrintConfigurationsImportEngine::File b(sources + QStringLiteral("/sub/B.PC3"));
    b.setPending();
    EXPECT_FALSE(quiet.import(&b, QStringLiteral("System")));
    // The buffer has gathered the messages of all three calls. There are no progress lines and no
    // summary, as import was called without execute.
    EXPECT_EQ(QString::fromUtf8(out.data()),
              QStringLiteral("\"%1/Gone.pc3\" > Error: File does not exist\n\n"
                             "\"%1/A.pc3\" > Error: Could not write to \"%2/A.pcx\": %2/A.pcx is a folder\n\n"
                             "\"%1/sub/B.PC3\" > Error: Could not write to \"%2/B.pcx\": the folder %2/gone "
                             "does not exist\n\n")
                  .arg(QFileInfo(sources).absoluteFilePath(), devices));
}

TEST_F(ImportToolTest, SourcesOfOneNameInOneRunGetTargetsOfTheirOwn)
{
    QDir(sources).mkdir(QStringLiteral("other"));
    writePc3(sources + QStringLiteral("/other/A.pc3"), kBody);
    // A file name that is nothing but the extension, which also makes it a hidden file. Its target
    // drops the leading dot and becomes pc3.pcx.
    writePc3(sources + QStringLiteral("/other/.pc3"), kBody);
    // A hidden source is not found in a folder, but may be named.
    const QString output =
        run({QStringLiteral("-overwriteold"), QStringLiteral("-importprintconfig"), sources,
             QStringLiteral("-importprintconfig"), sources + QStringLiteral("/other/.pc3")});
    // Four sources: A, sub/B and other/A from the folder, plus the hidden one named by itself.
    EXPECT_TRUE(output.contains(QStringLiteral("4/4 File(s) successfully imported.")));
    EXPECT_EQ(deviceFiles(), (QStringList{QStringLiteral("A.pcx"), QStringLiteral("A_1.pcx"),
                                          QStringLiteral("B.pcx"), QStringLiteral("pc3.pcx")}))
        << "both sources named A kept, and no hidden file";
    // Even under the overwrite policy, a target written earlier in the same run is not replaced:
    // the second A goes to A_1.pcx, and a message tells the user where it went.
    EXPECT_TRUE(output.contains(QStringLiteral("> Information: Saved as \"%1/A_1.pcx\"").arg(devices)));
    EXPECT_TRUE(output.contains(QStringLiteral("> Information: Saved as \"%1/pc3.pcx\"").arg(devices)));
    EXPECT_EQ(statuses.count(QStringLiteral("Info")), 2);
}
} // namespace

namespace
{
// Only -overwriteold gives a second source of one name in one run a target of its own;
// -skipnew skips it as any file that is there, and -keepboth keeps both.
TEST_F(ImportToolTest, SourcesOfOneNameInOneRunFollowThePolicy)
{
    QDir(sources).mkdir(QStringLiteral("other"));
    writePc3(sources + QStringLiteral("/other/A.pc3"), kBody);
    // The folder now holds three sources. Whichever A comes second finds A.pcx already there and
    // is skipped, which leaves 2 of 3.
    const QString skipped = run({QStringLiteral("-skipnew"), QStringLiteral("-importprintconfig"), sources});
    EXPECT_TRUE(skipped.contains(QStringLiteral("2/3 File(s) successfully imported.")))
        << skipped.toStdString();
    EXPECT_EQ(deviceFiles(), (QStringList{QStringLiteral("A.pcx"), QStringLiteral("B.pcx")}));
    EXPECT_EQ(statuses.count(QStringLiteral("Skipped")), 1);

    // Removes the device folder itself and not just its files, so the next run also shows that a
    // missing folder is created.
    QDir(devices).removeRecursively();
    const QString kept = run({QStringLiteral("-keepboth"), QStringLiteral("-importprintconfig"), sources});
    EXPECT_TRUE(kept.contains(QStringLiteral("3/3 File(s) successfully imported.")));
    EXPECT_EQ(deviceFiles(),
              (QStringList{QStringLiteral("A.pcx"), QStringLiteral("A_1.pcx"), QStringLiteral("B.pcx")}));
}

// A command line that shows the help (an option without its value) imports nothing.
TEST_F(ImportToolTest, AnOptionWithoutItsValueShowsTheHelpAndImportsNothing)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    // Built here instead of through run, so that the tool's own file list can be examined after
    // execute. The source is valid; the missing codec value alone has to keep the list empty.
    CKvPrintConfigurationsImportCommandLine tool(
        {QStringLiteral("-importprintconfig"), sources, QStringLiteral("-codec")}, &out);
    tool.execute();
    EXPECT_TRUE(
        QString::fromUtf8(out.data()).startsWith(QStringLiteral("Print configuration import tool\n")));
    EXPECT_TRUE(tool.files().isEmpty()) << "the program's exit status is 2 then";
    EXPECT_EQ(deviceFiles(), QStringList());
}
} // namespace

namespace
{
// A front end that asks: it answers the policy it was given and may move the target.
class AskingImport : public CKvPrintConfigurationsImportEngine
{
public:
    void add_message(const QString& text) override { messages.append(text); }
    // The target is both input and output. The proposed path is recorded before it is replaced, so
    // asked holds what the engine suggested, not where the file ended up. The returned value is
    // the policy for this one file.
    int prompt(QString& target) override
    {
        asked.append(target);
        if (!moveTo.isEmpty())
            target = moveTo;
        return answer;
    }
    int answer = kSkipNew;
    // Empty leaves the proposed target as it is.
    QString moveTo;
    QStringList messages, asked;
};

TEST_F(ImportToolTest, AskingPolicySkipsOrWritesWhereTheAnswerSays)
{
    // An existing target is what makes the engine ask; without a conflict there would be nothing
    // to answer.
    writeAll(QDir(devices).filePath(QStringLiteral("A.pcx")), "old");
    AskingImport engine;
    engine.setConflictPolicy(CKvPrintConfigurationsImportEngine::kAsk);
    CKvPrintConfigurationsImportEngine::File skipped(sources + QStringLiteral("/A.pc3"));
    skipped.setPending();
    // A skipped file makes import return false just as a failure does; only the status tells the
    // two apart.
    EXPECT_FALSE(engine.import(&skipped, QStringLiteral("System")));
    EXPECT_EQ(skipped.status, QStringLiteral("Skipped"));
    EXPECT_EQ(engine.asked, QStringList{devices + QStringLiteral("/A.pcx")});

    engine.answer = CKvPrintConfigurationsImportEngine::kOverwriteOld;
    // Overwriting combined with a new path writes to Chosen.pcx and leaves the old A.pcx alone, so
    // the answer applies to the path as changed by prompt.
    engine.moveTo = devices + QStringLiteral("/Chosen.pcx");
    CKvPrintConfigurationsImportEngine::File moved(sources + QStringLiteral("/A.pc3"));
    moved.setPending();
    EXPECT_TRUE(engine.import(&moved, QStringLiteral("System")));
    EXPECT_EQ(moved.status, QStringLiteral("Done"));
    EXPECT_EQ(readAll(QDir(devices).filePath(QStringLiteral("A.pcx"))), QByteArray("old"));
    EXPECT_EQ(xmllintErrors(engine.moveTo), QString());
    EXPECT_TRUE(engine.messages.isEmpty());
    EXPECT_FALSE(engine.canBeUsed());

    // A target that this run wrote is asked about too.
    engine.asked.clear();
    // With no path to move to, the overwrite answer still in force replaces A.pcx itself. The
    // import after it then meets a file that this same engine has just written.
    engine.moveTo.clear();
    CKvPrintConfigurationsImportEngine::File again(sources + QStringLiteral("/A.pc3"));
    again.setPending();
    EXPECT_TRUE(engine.import(&again, QStringLiteral("System")));
    // Under the ask policy such a file is put to the user again, not given a new name
    // automatically as under the overwrite policy.
    engine.answer = CKvPrintConfigurationsImportEngine::kSkipNew;
    CKvPrintConfigurationsImportEngine::File twice(sources + QStringLiteral("/A.pc3"));
    twice.setPending();
    EXPECT_FALSE(engine.import(&twice, QStringLiteral("System")));
    EXPECT_EQ(engine.asked,
              (QStringList{devices + QStringLiteral("/A.pcx"), devices + QStringLiteral("/A.pcx")}));
    EXPECT_EQ(twice.status, QStringLiteral("Skipped"));
}

TEST_F(ImportToolTest, MessagesAreWrittenAsPlainText)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    CKvPrintConfigurationsImportCommandLine tool(QStringList(), &out);
    // Tag names match in either case. The paragraph end and the rule together give one line break,
    // 44 dashes and another break; <br/> gives a break and the bold tags vanish. The final "<b"
    // has no closing bracket, so it stays as text. A text without a line break at its end gets
    // two, one that has it gets one more.
    tool.to_qout(QStringLiteral("<p>One</P><HR/>two<br/><b>bold</b> a<b"));
    tool.to_qout(QStringLiteral("ends\n"));
    EXPECT_EQ(QString::fromUtf8(out.data()), QStringLiteral("One\n") + QString(44, QLatin1Char('-')) +
                                                 QStringLiteral("\ntwo\nbold a<b\n\nends\n\n"));
}
} // namespace

namespace
{
// A source whose name the locale's encoding cannot decode (Latin-1 bytes under UTF-8) is
// reported, whether a folder holds it or it is named, not passed over or answered with help.
TEST_F(ImportToolTest, ASourceWhoseNameCannotBeDecodedIsReported)
{
    // The locale codec is shared by the whole process, so it is remembered here and put back at
    // the end. Fixing it to UTF-8 makes the test independent of the machine's locale.
    QTextCodec* saved = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QDir(root.path()).mkpath(QStringLiteral("latin"));
    const QString latin = root.filePath(QStringLiteral("latin"));
    // The byte 0xE9 is é in Latin-1, but followed by "t" or "." it is not valid UTF-8. The name is
    // put together as bytes because a QString could not carry it unchanged.
    const QByteArray rawName = QFile::encodeName(latin) + "/Soci\xe9t\xe9.pc3";
    // Created with the POSIX call, since QFile would encode the name from a QString and could not
    // produce these bytes.
    const int fd = ::open(rawName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray bytes = pc3Bytes(kBody);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
    // Decoding loses the invalid bytes, so this string no longer leads back to the file on disk.
    // It stands for the name as a program would receive it in its decoded arguments.
    const QString named = QFile::decodeName(rawName);

    // The same error is expected whether the search of a folder comes across the file or the
    // command line names it.
    for (const QString& path : {latin, named})
    {
        SCOPED_TRACE(path.toStdString());
        const QString output = run({QStringLiteral("-importprintconfig"), path});
        EXPECT_TRUE(
            output.contains(QStringLiteral("> Error: The file's name is not valid in the locale's encoding")))
            << output.toStdString();
        EXPECT_EQ(statuses, QStringList{QStringLiteral("Error")});
    }
    QTextCodec::setCodecForLocale(saved);
    ::unlink(rawName.constData()); // the temporary folder's removal cannot see it
}
} // namespace

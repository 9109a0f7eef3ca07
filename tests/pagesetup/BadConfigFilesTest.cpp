// Configuration files and folders that no run of ours wrote: whatever they hold, reading them
// loses no configuration, moves or writes no file, and does not stop the host.

#include "KvFilePlotSettings.h"
#include "KvFilePlotSettingsList.h"

#include "PageSetupFixture.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using KvPageSetupTest::ConfigFolderTest;

// Gives the tests shorthand for the running manager's list and for preparing the folder. Tests put
// their files in place before startManager(), since it is the reading of what is already there
// that they examine.
class BadConfigFilesTest : public ConfigFolderTest
{
protected:
    // Asked from the manager at every call, so it follows a restart; it must not be used while the
    // manager is stopped.
    CKvFilePlotSettingsList* list() { return manager->fileList(); }
    CKvString folder() const { return CKvString(dir.path()); }

    // The folder's files with their contents.
    std::map<QString, QByteArray> snapshot() const
    {
        std::map<QString, QByteArray> files;
        // Hidden and system entries are listed too, so a temporary or backup file left under a dot
        // name shows up as a difference between two snapshots.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            files[name] = readFile(name);
        return files;
    }

    // The argument is raw XML set between the Configs tags, so callers pass whole Config elements
    // with their quotes; an empty argument gives an index that names no file.
    void writeIndex(const QByteArray& configs)
    {
        writeFile("config.map", "<PrintSettings><Configs>" + configs + "</Configs></PrintSettings>");
    }
};

TEST_F(BadConfigFilesTest, AControlCharacterInAStoredNameNeitherRenamesNorLosesTheFile)
{
    copyFixture("control-name.cfg");
    writeIndex("<Config Name=\"control-name.cfg\"/>");
    // XML cannot hold the character: the file does not read, and stays where it is, named by
    // the index, through any number of starts.
    const QByteArray file = readFile("control-name.cfg");
    startManager();
    EXPECT_EQ(list()->size(), 1);
    // Marks the list as changed, so that the index is written again and the test sees what a
    // rewrite does to the entry, not just what a read does.
    list()->modified();
    restartManager();
    stopManager();
    EXPECT_EQ(readFile("control-name.cfg"), file);
    // The exact listing rules out a renamed copy or a leftover temporary file beside the original.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"config.map", "control-name.cfg"}));
    EXPECT_EQ(xpath(path("config.map"), "/PrintSettings/Configs/Config/@Name"), "control-name.cfg");
}

TEST_F(BadConfigFilesTest, TextThatXmlCannotHoldNeverBreaksTheFilesOrTheIndex)
{
    startManager();
    // XML 1.0 allows none of the three after the letter: below U+0020 it takes only tab, line feed
    // and carriage return, and it excludes U+FFFE and U+FFFF.
    const QString bad = QString::fromUtf8("a") + QChar(1) + QChar(0xFFFE) + QChar(0xFFFF);
    list()->append(L"Good").setNumberOfCopies(2);
    list()->append(L"Odd");
    // This puts the bad text where a layout's name belongs; the override for Sheet is an ordinary
    // one that has to survive next to it.
    manager->SetLayoutPlotSettingName(CKvString(bad), OdDbDatabase::createObject().get(), L"Good", false);
    manager->SetLayoutPlotSettingName(L"Sheet", OdDbDatabase::createObject().get(), L"Odd", false);
    restartManager();
    CKvPlotSettings odd;
    ASSERT_TRUE(list()->with(L"Odd", odd));
    // The qualified call goes straight to the base class's setter, past any override in
    // CKvFilePlotSettings, so the text arrives as it stands and the writing of the file has to
    // cope with it.
    static_cast<CKvFilePlotSettings*>(CKvFilePlotSettings::from(odd))
        ->CKvPlotSettingsImpl::setSystemPaperName(CKvString(bad));
    // Lets go of the configuration before the restart, so that no handle of the test's outlives
    // the manager it came from.
    odd = CKvPlotSettings();
    restartManager();

    for (const char* file : {"config.map", "Good.cfg", "Odd.cfg"})
        EXPECT_TRUE(wellFormed(path(file))) << file;
    EXPECT_EQ(list()->size(), 2);
    // The override under the bad layout name is gone after the restart, while Sheet keeps its own:
    // one entry that cannot be stored does not take the others with it.
    CKvPlotSettingsManager::LayoutOverrides all;
    manager->GetAllLayoutOverrides(all);
    const CKvPlotSettingsManager::LayoutOverrides expected{{L"Sheet", L"Odd"}};
    EXPECT_EQ(all, expected);
}

TEST_F(BadConfigFilesTest, AnIndexThatDoesNotReadIsNeverWrittenOver)
{
    copyFixture("broken-index.map");
    // The fixture is copied under its own name, so it has to be renamed before the manager starts
    // in order to be taken for the index.
    ASSERT_TRUE(QFile::rename(path("broken-index.map"), path("config.map")));
    writeFile("kept.cfg", "<PrintConfiguration/>");
    const QByteArray index = readFile("config.map");
    startManager();
    // kept.cfg lies in the folder, but the index that might name it does not read, so the list
    // starts empty.
    EXPECT_EQ(list()->size(), 0);
    list()->append(L"New");
    // Save() and the stop that follows are both occasions to write the index, and neither may
    // touch it.
    manager->Save();
    stopManager();
    EXPECT_EQ(readFile("config.map"), index);
    EXPECT_TRUE(QFileInfo::exists(path("kept.cfg")));
    EXPECT_TRUE(QFileInfo::exists(path("New.cfg"))); // the new configuration is kept all the same
}

TEST_F(BadConfigFilesTest, ARenameOnAFullDiskKeepsTheOldFile)
{
    {
        // The block destroys the object before A.cfg is read, so whatever its destructor still
        // writes is part of the reference contents.
        CKvFilePlotSettings created(folder(), L"A", true);
        created.setNumberOfCopies(2);
    }
    const QByteArray before = readFile("A.cfg");
    // A file of 64 bytes or fewer would fit under the limit set below, and the write would not
    // fail at all.
    ASSERT_GT(before.size(), 64);

    // Writes past 64 bytes fail, as on a full disk.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // afterwards without privileges.
    small.rlim_cur = 64;
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead, which is what the code under test has to
    // handle.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    bool result = true;
    {
        CKvFilePlotSettings renamed(folder(), L"A", false);
        renamed.setName(L"B");
        // The limit holds for the whole process, the test's own log files included, so it spans
        // just the one writeBack().
        setrlimit(RLIMIT_FSIZE, &small);
        result = renamed.writeBack();
        setrlimit(RLIMIT_FSIZE, &saved);
        // The new name lives in memory only: after the failed write the object still knows that
        // its file is stored as A.
        EXPECT_EQ(renamed.storedName(), CKvString(L"A"));
        // The limit is lifted by now, so a write on destruction would succeed and add a B.cfg.
        // Invalidating the object first leaves the folder as the failed write left it.
        renamed.invalidate();
    }
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(result);
    EXPECT_EQ(readFile("A.cfg"), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"A.cfg"});
    // The failure is told through the result of writeBack(), not through a message to the user.
    EXPECT_TRUE(KvKernelTest::messages().empty());
}

TEST_F(BadConfigFilesTest, TwoFilesOfOneStoredNameAreReadWithoutMovingEither)
{
    copyFixture("same-a.cfg");
    copyFixture("same-b.cfg");
    writeIndex("<Config Name=\"same-a.cfg\"/><Config Name=\"same-b.cfg\"/>");
    // Taken before the first start, so the comparison covers both the start and the restart, and
    // the index as well as the two files.
    const auto before = snapshot();
    startManager();
    EXPECT_EQ(list()->size(), 1); // the list holds one configuration of a name
    restartManager();
    EXPECT_TRUE(snapshot() == before);

    // The index keeps naming both files when it is written again.
    list()->modified();
    stopManager();
    // The list shows one configuration, yet the index must keep two entries in their old order;
    // writing it from the list alone would drop same-b.cfg.
    EXPECT_EQ(xpath(path("config.map"), "count(//Config)"), "2");
    EXPECT_EQ(xpath(path("config.map"), "/PrintSettings/Configs/Config[2]/@Name"), "same-b.cfg");
    EXPECT_TRUE(QFileInfo::exists(path("same-a.cfg")));
    EXPECT_TRUE(QFileInfo::exists(path("same-b.cfg")));
}

TEST_F(BadConfigFilesTest, PipesAndOversizedFilesAreNotWaitedForOrRead)
{
    // Opening a pipe for reading blocks until some process opens it for writing, and nobody does
    // here, so a reader that does not check the file's kind first would hang.
    ASSERT_EQ(mkfifo(path("pipe.cfg").toUtf8().constData(), 0600), 0);
    ASSERT_EQ(mkfifo(path("config.map").toUtf8().constData(), 0600), 0);
    writeFile("huge.cfg", "<PrintConfiguration>");
    // Extends the file to 64 MiB with zero bytes after the opening tag, so its size shows without
    // the contents being read.
    ASSERT_EQ(truncate(path("huge.cfg").toUtf8().constData(), 64 * 1024 * 1024), 0);

    // Whatever waits on a pipe is let go when the time is up, so the test ends either way.
    auto bounded = [this](std::function<void()> work)
    {
        // The work runs on a thread of its own, so that this one can give up waiting after ten
        // seconds; what it reports is whether the work finished by itself in that time.
        std::future<void> done = std::async(std::launch::async, work);
        const bool inTime = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!inTime)
        {
            for (const char* name : {"pipe.cfg", "config.map"})
            {
                // Opening the write end wakes a reader blocked in open, and closing it gives that
                // reader an end of file. Without a reader, the non-blocking open fails at once,
                // hence the check of the descriptor.
                const int fd = ::open(path(name).toUtf8().constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
            // The work refers to locals of the test, so it has to be over before the function
            // returns, even when it was late.
            done.wait();
        }
        return inTime;
    };

    EXPECT_TRUE(bounded([this] { startManager()->fileList(); }));
    EXPECT_EQ(list()->size(), 0);
    EXPECT_TRUE(bounded([this] { stopManager(); }));
    // isFile() is false for a pipe, so it would turn true if stopping the manager had replaced the
    // pipe with a regular index.
    EXPECT_FALSE(QFileInfo(path("config.map")).isFile()); // the pipe is left as it is

    // Messages from the manager's start and stop are dropped, so that the count after the loop
    // covers the two direct reads alone.
    KvKernelTest::clearMessages();
    for (const char* name : {"pipe", "huge"})
    {
        // Starts as true, so that the expectation below fails unless the work really ran and found
        // the configuration invalid.
        bool valid = true;
        EXPECT_TRUE(bounded(
            [this, name, &valid]
            {
                CKvFilePlotSettings config(folder(), CKvString(QString::fromLatin1(name)), false);
                valid = config.isValid();
            }))
            << name;
        EXPECT_FALSE(valid) << name;
    }
    // One message for each refused file.
    EXPECT_EQ(KvKernelTest::messages().size(), 2u);

    // Listed, they stay in the index as they were named.
    ASSERT_TRUE(QFile::remove(path("config.map")));
    // The pipe has to be removed first: writing to it with no reader would block the test itself.
    writeIndex("<Config Name=\"pipe.cfg\"/><Config Name=\"huge.cfg\"/>");
    EXPECT_TRUE(bounded([this] { startManager()->fileList()->modified(); }));
    EXPECT_TRUE(bounded([this] { stopManager(); }));
    EXPECT_EQ(xpath(path("config.map"), "/PrintSettings/Configs/Config[1]/@Name"), "pipe.cfg");
    EXPECT_EQ(xpath(path("config.map"), "/PrintSettings/Configs/Config[2]/@Name"), "huge.cfg");
    EXPECT_FALSE(QFileInfo(path("pipe.cfg")).isFile());
}

TEST_F(BadConfigFilesTest, DocumentTypesEntitiesAndDeepNestingAreRefusedBeforeParsing)
{
    // Each file has to be refused with one message and left byte for byte as it was. The third is
    // built here: 400000 opening tags of nine characters, about 3.6 MB, with none of them closed.
    copyFixture("entities.cfg");
    copyFixture("deep.cfg");
    // Far deeper than the parser's stack allows.
    writeFile("deeper.cfg", "<PrintConfiguration>" + QByteArray("<Options>").repeated(400000));
    for (const char* name : {"entities", "deep", "deeper"})
    {
        const QByteArray before = readFile(QString::fromLatin1(name) + ".cfg");
        KvKernelTest::clearMessages();
        {
            CKvFilePlotSettings config(folder(), CKvString(QString::fromLatin1(name)), false);
            EXPECT_FALSE(config.isValid()) << name;
        }
        EXPECT_EQ(KvKernelTest::messages().size(), 1u) << name;
        EXPECT_TRUE(readFile(QString::fromLatin1(name) + ".cfg") == before) << name;
    }
    // An entity that expands to 0 supplies the State value, so a parser that resolved it would
    // read State="0".
    writeFile("config.map",
              "<!DOCTYPE PrintSettings [<!ENTITY n \"0\">]><PrintSettings><NameMapping State=\"&n;\"/>"
              "</PrintSettings>");
    startManager();
    // Asks for the file list as well, so that its loading has also met the refused index before
    // the mapping is looked at.
    list();
    // Still enabled, which shows that the 0 from the entity did not take effect.
    EXPECT_TRUE(manager->IsSheetNameToConfigMappingEnabled());
}

TEST_F(BadConfigFilesTest, OutOfRangeEnumerationsReadAsMissingValues)
{
    // Each enumeration falls back to a value of its own, not simply to the enumerator numbered 0,
    // and the paper width of 100 shows that the rest of the file is still read.
    copyFixture("out-of-range.cfg");
    CKvFilePlotSettings config(folder(), L"out-of-range", false);
    ASSERT_TRUE(config.isValid());
    EXPECT_EQ(config.paperUnits(), OdDbPlotSettings::kInches);
    EXPECT_EQ(config.scaleType(), OdDbPlotSettings::kScaleToFit);
    EXPECT_EQ(config.plotType(), OdDbPlotSettings::kDisplay);
    EXPECT_EQ(config.shadePlot(), OdDbPlotSettings::kAsDisplayed);
    EXPECT_EQ(config.shadePlotResLevel(), OdDbPlotSettings::kDraft);
    EXPECT_EQ(config.rotation(), OdDbPlotSettings::k0degrees);
    EXPECT_EQ(config.paperWidth(), 100.0);
    // Falling back does not count as a change, so reading alone gives no reason to write the file.
    EXPECT_FALSE(config.isChanged());
}
} // namespace

namespace
{
// Earlier versions wrote references to characters that XML cannot hold: the file is read
// with U+FFFD in their place and a line in the host log, and is not written back unasked.
TEST_F(BadConfigFilesTest, ReferencesToCharactersXmlCannotHoldReadAsReplacementCharacters)
{
    // Five references are not allowed, in decimal and in hexadecimal of either case: one in the
    // printer's name and four in the paper's, a lone surrogate and a form feed among them. The
    // three in the comment (233, 20AC and the tab, 9) are characters that XML does allow.
    const QByteArray text =
        "<PrintConfiguration><Printer Name=\"Plotter&#0;A\"/>"
        "<Paper Name=\"Sheet&#xFFFF;&#xfffe;&#xD800;&#12;\" Width=\"420\" Height=\"297\" "
        "Units=\"1\"/><Options NumberOfCopies=\"3\"/><Comment Text=\"&#233;&#x20AC;&#9;\"/>"
        "</PrintConfiguration>";
    writeFile("old.cfg", text);
    KvKernelTest::clearLog();
    {
        CKvFilePlotSettings config(folder(), L"old", false);
        ASSERT_TRUE(config.isValid());
        const QChar replacement(0xFFFD);
        EXPECT_EQ(config.systemPrinterName().toQString(), QStringLiteral("Plotter") + replacement + "A");
        // Four references give four replacement characters: each is replaced singly, and none is
        // dropped or merged with its neighbour.
        EXPECT_EQ(config.systemPaperName().toQString(), QStringLiteral("Sheet") + QString(4, replacement));
        EXPECT_EQ(config.numberOfCopies(), 3);
        EXPECT_EQ(config.paperWidth(), 420.0);
        EXPECT_FALSE(config.isChanged());
    }
    const std::vector<KvKernelTest::LogLine> lines = KvKernelTest::logLines();
    // Exactly one line names the file, however many references in it were replaced; here there
    // were five.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const KvKernelTest::LogLine& line)
                            {
                                const QString text = line.text.toQString();
                                return text.contains(QStringLiteral("U+FFFD")) &&
                                       text.contains(QStringLiteral("old.cfg"));
                            }),
              1);
    EXPECT_EQ(readFile("old.cfg"), text) << "written again only when saved";
}
} // namespace

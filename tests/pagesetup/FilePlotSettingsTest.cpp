/*
 * Tests a single configuration file: reading, writing, renaming and the write-back that happens
 * when a configuration is destroyed. Much of it depends on object lifetime: inner scopes end a
 * configuration so that its write-back can be seen on disk, and invalidate() stops that write-back
 * where it would disturb the test. The third constructor argument decides the start: true makes a
 * new configuration without reading, false reads the file of that name in the folder. Failures are
 * checked through the captured messages and log lines, which are cleared before the step under
 * test.
 */
#include "KvFilePlotSettings.h"

#include "PageSetupFixture.h"

#include "DbDatabase.h"

#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

namespace
{
using KvPageSetupTest::ConfigFolderTest;

class FilePlotSettingsTest : public ConfigFolderTest
{
protected:
    CKvString folder() const { return CKvString(dir.path()); }

    // Reads the file into a new configuration of that drawing.
    std::unique_ptr<CKvFilePlotSettings> loadInto(const QString& file, const CKvString& name,
                                                  OdDbDatabase* db)
    {
        // Created as new so that the constructor reads nothing. The drawing has to be set before
        // load(), because the view name in the file is looked up in it.
        std::unique_ptr<CKvFilePlotSettings> config(new CKvFilePlotSettings(folder(), name, true));
        config->setDatabase(db);
        EXPECT_TRUE(config->load(CKvString(file)));
        return config;
    }
};

TEST_F(FilePlotSettingsTest, ReadsEveryAttributeOfTheFixture)
{
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    // The fixture names this view; without it in the drawing viewName() would come back empty, as
    // for the detached configuration at the end.
    KvTest::addView(db, L"North");
    std::unique_ptr<CKvFilePlotSettings> config = loadInto(fixture("full.cfg"), L"full", db);

    EXPECT_EQ(config->storageType(), CKvPlotSettingsBase::kConfigurationFile);
    EXPECT_EQ(config->name(), CKvString(L"full"));
    EXPECT_TRUE(config->isModel());
    EXPECT_EQ(config->systemPrinterName(), CKvString(L"PDF"));
    EXPECT_EQ(config->systemPaperName(), CKvString(L"ISO_A3_(420.00_x_297.00_MM)"));
    EXPECT_EQ(config->paperWidth(), 420.0);
    EXPECT_EQ(config->paperHeight(), 297.0);
    EXPECT_EQ(config->topMargin(), 20.0);
    EXPECT_EQ(config->rightMargin(), 7.5);
    EXPECT_EQ(config->bottomMargin(), 21.0);
    EXPECT_EQ(config->leftMargin(), 7.25);
    EXPECT_EQ(config->paperUnits(), OdDbPlotSettings::kMillimeters);
    EXPECT_TRUE(config->useStdScale());
    EXPECT_EQ(static_cast<int>(config->scaleType()), 16);
    // One drawing of the ratio below: numerator 1 divided by denominator 2.
    EXPECT_EQ(config->scaleFactor(), 0.5);
    EXPECT_EQ(config->numerator(), 1.0);
    EXPECT_EQ(config->denominator(), 2.0);
    EXPECT_TRUE(config->scaleLineweights()); // any non-zero number
    EXPECT_EQ(config->plotType(), OdDbPlotSettings::kWindow);
    EXPECT_EQ(config->viewName(), CKvString(L"North"));
    const CKvPlotSettingsBase::Window window = config->window();
    EXPECT_EQ(window.x1, 1.5);
    EXPECT_EQ(window.y1, 2.5);
    EXPECT_EQ(window.x2, 100.25);
    EXPECT_EQ(window.y2, 200.75);
    EXPECT_EQ(config->currentStylesheet(), CKvString(L"monochrome.ctb"));
    EXPECT_EQ(static_cast<int>(config->shadePlot()), 2);
    EXPECT_EQ(config->shadePlotResLevel(), OdDbPlotSettings::kCustom);
    EXPECT_EQ(config->shadePlotCustomDPI(), 300);
    EXPECT_EQ(config->rotation(), OdDbPlotSettings::k90degrees);
    EXPECT_TRUE(config->centered());
    EXPECT_EQ(config->offset().x, 5.0);
    EXPECT_EQ(config->offset().y, 7.0);
    // At 90 degrees the axes are swapped between the two layers: offset() gives (5, 7) while the
    // underlying settings hold (7, 5).
    double x = 0, y = 0;
    config->ref()->getPlotOrigin(x, y); // stored against the rotation
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(y, 5.0);
    EXPECT_EQ(config->paperImageOrigin(), OdGePoint2d(0.5, 0.75));
    EXPECT_TRUE(config->usePrintStyles());
    EXPECT_TRUE(config->displayPrintStyles());
    EXPECT_TRUE(config->useLineWeights());
    EXPECT_TRUE(config->printSheetLast());
    EXPECT_TRUE(config->hideGeometry());
    EXPECT_TRUE(config->printToFile());
    EXPECT_EQ(config->numberOfCopies(), 3);
    EXPECT_EQ(config->usePlotTransparency(), 1);
    // The view is found in the drawing only.
    CKvFilePlotSettings detached(folder(), L"detached", true);
    ASSERT_TRUE(detached.load(CKvString(fixture("full.cfg"))));
    EXPECT_TRUE(detached.viewName().isEmpty());
    config.reset();
}

TEST_F(FilePlotSettingsTest, WritesEveryAttributeAnXmlReaderAcceptsAndReadsItBack)
{
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    KvTest::addView(db, L"North");
    std::unique_ptr<CKvFilePlotSettings> config = loadInto(fixture("full.cfg"), L"full", db);
    // Saving to an explicit path writes a copy there, which leaves the fixture file untouched.
    ASSERT_TRUE(config->save(CKvString(path("copy.cfg"))));

    const QString written = path("copy.cfg");
    EXPECT_TRUE(wellFormed(written));
    const QByteArray text = readFile("copy.cfg");
    EXPECT_TRUE(text.startsWith("<PrintConfiguration>\n    <ModelType "))
        << text.constData(); // no declaration
    // The name is not stored inside the file. It comes from the file name, which is why copy.cfg
    // reads back as "copy" further down.
    EXPECT_EQ(xpath(written, "count(/PrintConfiguration/Name)"), "0");
    EXPECT_EQ(xpath(written, "/PrintConfiguration/Paper/@Name"), "ISO_A3_(420.00_x_297.00_MM)");
    EXPECT_EQ(xpath(written, "/PrintConfiguration/Printrange/View/@Name"), "North");
    // The file holds the offset as offset() gives it, x = 5, and not the swapped origin, whose x
    // is 7. Whole numbers are written without decimals.
    EXPECT_EQ(xpath(written, "/PrintConfiguration/Offset/@x"), "5");
    EXPECT_EQ(xpath(written, "/PrintConfiguration/Options/@UsePlotTransparency"), "1");

    std::unique_ptr<CKvFilePlotSettings> again = loadInto(written, L"copy", db);
    // The two configurations are named "copy" and "full", so a difference of 0 also shows that the
    // name is not compared.
    EXPECT_EQ(again->difference(*config), 0u);
    EXPECT_EQ(again->name(), CKvString(L"copy"));
    EXPECT_TRUE(again->isModel());
    EXPECT_TRUE(again->displayPrintStyles());
    again.reset();
    config.reset();
}

TEST_F(FilePlotSettingsTest, FilesThatDoNotReadLeaveTheConfigurationInvalidWithAMessage)
{
    struct Row
    {
        const char* content;
        const wchar_t* message;
    };
    // The first row fails in the XML parser. The second is well-formed but has its root in lower
    // case, so element names are matched exactly. The two texts differ in wording, which tells the
    // two failures apart.
    const Row rows[] = {
        {"not xml <", L"Cannot load \"%1\".\n\nFile is not a valid print configuration file."},
        {"<printconfiguration/>", L"Can not load \"%1\". File is no valid Print Configuration file"},
    };
    for (const Row& row : rows)
    {
        writeFile("bad.cfg", row.content);
        KvKernelTest::clearMessages();
        {
            // Lives in its own scope so that it is destroyed before the file is compared: an
            // invalid configuration must not write itself over the content it could not read.
            CKvFilePlotSettings config(folder(), L"bad", false);
            EXPECT_FALSE(config.isValid());
        }
        const CKvString expected = CKvString(QString::fromWCharArray(row.message).arg(path("bad.cfg")));
        EXPECT_EQ(messageTexts(), std::vector<CKvString>{expected});
        EXPECT_EQ(KvKernelTest::messages()[0].title, CKvString(L"Load Print Configuration"));
        EXPECT_EQ(readFile("bad.cfg"), QByteArray(row.content)); // never overwritten
    }

    // The root alone reads as zeros and empty texts.
    writeFile("empty.cfg", "<PrintConfiguration/>");
    CKvFilePlotSettings config(folder(), L"empty", false);
    ASSERT_TRUE(config.isValid());
    EXPECT_EQ(config.name(), CKvString(L"empty"));
    EXPECT_EQ(config.paperWidth(), 0.0);
    EXPECT_EQ(config.numberOfCopies(), 0);
    EXPECT_FALSE(config.useStdScale());
    EXPECT_EQ(config.scaleFactor(), 0.0);
    EXPECT_TRUE(config.systemPaperName().isEmpty());
    // The exception among the zeros: a missing attribute reads as -1, so it stays distinct from a
    // stored 0 or 1.
    EXPECT_EQ(config.usePlotTransparency(), -1);
}

TEST_F(FilePlotSettingsTest, APaperReadsBackByCanonicalOrShownName)
{
    // The canonical name, the shown name with spaces for underscores, and the canonical name in
    // lower case. All three must end up as the first one, in memory and in the saved file.
    const char* const papers[] = {"ISO_A3_(420.00_x_297.00_MM)", "ISO A3 (420.00 x 297.00 MM)",
                                  "iso_a3_(420.00_x_297.00_mm)"};
    for (const char* paper : papers)
    {
        writeFile("paper.cfg", QByteArray("<PrintConfiguration><Printer Name=\"PDF\"/><Paper Name=\"") +
                                   paper + "\"/></PrintConfiguration>");
        CKvFilePlotSettings config(folder(), L"paper", false);
        EXPECT_EQ(config.systemPaperName(), CKvString(L"ISO_A3_(420.00_x_297.00_MM)")) << paper;
        EXPECT_EQ(config.paperName(), CKvString(L"ISO A3 (420.00 x 297.00 MM)"));
        ASSERT_TRUE(config.save(CKvString(path("paper.cfg"))));
        EXPECT_EQ(xpath(path("paper.cfg"), "/PrintConfiguration/Paper/@Name"), "ISO_A3_(420.00_x_297.00_MM)");
        // Keeps the destructor from writing paper.cfg once more, so the explicit save above is the
        // only write in a round.
        config.invalidate();
    }
    // A name no paper of the device has is kept as it is.
    writeFile("paper.cfg",
              "<PrintConfiguration><Printer Name=\"PDF\"/><Paper Name=\"Poster\"/></PrintConfiguration>");
    CKvFilePlotSettings config(folder(), L"paper", false);
    EXPECT_EQ(config.systemPaperName(), CKvString(L"Poster"));
    config.invalidate();
}

TEST_F(FilePlotSettingsTest, NamesThatCannotBeFileNamesAreRefused)
{
    // Covers both kinds of slash, the two dot names, the empty name, control characters and
    // U+FFFE, which XML does not allow. The strings with special characters are joined from parts
    // because a zero inside a plain literal would end the string early.
    const CKvString names[] = {CKvString(L"../evil"),
                               CKvString(L"sub/evil"),
                               CKvString(L"a\\evil"),
                               CKvString(L".."),
                               CKvString(L"."),
                               CKvString(),
                               CKvString(QString::fromUtf8("nul") + QChar(0) + QString::fromUtf8("tail")),
                               CKvString(QString::fromUtf8("bell") + QChar(7)),
                               CKvString(QString::fromUtf8("not") + QChar(0xFFFE))};
    for (const CKvString& name : names)
    {
        SCOPED_TRACE(name.toUtf8());
        KvKernelTest::clearMessages();
        {
            CKvFilePlotSettings given(folder(), name, true);
            EXPECT_FALSE(given.isValid());
        }
        ASSERT_EQ(KvKernelTest::messages().size(), 1u);
        const CKvString text = KvKernelTest::messages()[0].text;
        // The message quotes the refused name, so an empty one shows up as a pair of quotes. The
        // same text then lists the rules, whichever of them was broken.
        EXPECT_NE(text.find(L"\"" + name.toQString().toStdWString() + L"\""), -1);
        EXPECT_NE(text.find(L"empty"), -1);
        EXPECT_NE(text.find(L"\".\" or \"..\""), -1);

        // A renamed configuration stays in its file.
        KvKernelTest::clearMessages();
        {
            // Starts from a valid name, so the refused rename must leave it alone. When the scope
            // ends, the configuration is written under that old name.
            CKvFilePlotSettings renamed(folder(), L"kept", true);
            EXPECT_FALSE(renamed.setName(name));
            EXPECT_EQ(renamed.name(), CKvString(L"kept"));
        }
        EXPECT_EQ(KvKernelTest::messages().size(), 1u);
        // Hidden files are listed too, because the refused names could produce them: "." with the
        // ending gives "..cfg", and the empty name gives ".cfg".
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.cfg"});
        // Clears the folder for the next name, since the exact listing above allows just one file.
        QFile::remove(path("kept.cfg"));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).absoluteFilePath("../evil.cfg")));
    EXPECT_FALSE(QFileInfo::exists(path("sub/evil.cfg")));

    // A name read from a file gives way to the file's own name, with a line in the log.
    const char* const fileNames[] = {"../evil", "sub/evil", "..", ".", "nul&#0;tail", "bell&#7;"};
    for (const char* name : fileNames)
    {
        SCOPED_TRACE(name);
        writeFile("named.cfg",
                  QByteArray("<PrintConfiguration><Name Value=\"") + name + "\"/></PrintConfiguration>");
        KvKernelTest::clearMessages();
        KvKernelTest::clearLog();
        {
            CKvFilePlotSettings read(folder(), L"named", false);
            if (read.isValid()) // a parser may refuse the character reference
            {
                EXPECT_EQ(read.name(), CKvString(L"named"));
                EXPECT_EQ(logTexts(L"CKvFilePlotSettings::load").size(), 1u);
            }
        }
        // Holds whether or not the file could be parsed: neither outcome may create a file under
        // the name stored inside.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"named.cfg"});
    }
}

TEST_F(FilePlotSettingsTest, ARenameMovesTheFileButNeverOverwritesAnother)
{
    {
        CKvFilePlotSettings created(folder(), L"A", true);
        // A value to follow through the rename: it must turn up in B.cfg, which shows that the
        // settings moved along with the name.
        created.setNumberOfCopies(2);
    }
    ASSERT_TRUE(QFileInfo::exists(path("A.cfg")));
    {
        CKvFilePlotSettings moved(folder(), L"A", false);
        // Changes the name in memory. The file follows when the configuration is written back at
        // the end of the scope, so the folder is checked after it.
        moved.setName(L"B");
    }
    EXPECT_FALSE(QFileInfo::exists(path("A.cfg")));
    ASSERT_TRUE(QFileInfo::exists(path("B.cfg")));
    EXPECT_EQ(xpath(path("B.cfg"), "/PrintConfiguration/Options/@NumberOfCopies"), "2");

    // C.cfg belongs to another configuration: B keeps its file and C stays whole.
    writeFile("C.cfg", "<PrintConfiguration/>");
    KvKernelTest::clearMessages();
    KvKernelTest::clearLog();
    {
        CKvFilePlotSettings clash(folder(), L"B", false);
        clash.setName(L"C");
        // The write-back succeeds although the rename does not: the name falls back to B, the name
        // of the file it already has, and C.cfg is not touched.
        EXPECT_TRUE(clash.writeBack());
        EXPECT_EQ(clash.storedName(), CKvString(L"B"));
        EXPECT_EQ(clash.name(), CKvString(L"B"));
    }
    EXPECT_EQ(readFile("C.cfg"), QByteArray("<PrintConfiguration/>"));
    EXPECT_TRUE(QFileInfo::exists(path("B.cfg")));
    // One line, although the destructor ran after the explicit call: with the name back at B there
    // is no rename left to try.
    EXPECT_EQ(logTexts(L"CKvFilePlotSettings::writeBack").size(), 1u);

    // A move that the file system refuses is logged too; the write-back shows no message.
    KvKernelTest::clearLog();
    {
        CKvFilePlotSettings tooLong(folder(), L"B", false);
        // The characters are all allowed, but 300 of them plus ".cfg" make 304, past the 255 that
        // common file systems accept. So the refusal comes from the move, not from the check of
        // the name.
        tooLong.setName(CKvString(QString(300, QLatin1Char('x'))));
        EXPECT_TRUE(tooLong.writeBack());
        EXPECT_EQ(tooLong.name(), CKvString(L"B"));
    }
    EXPECT_TRUE(QFileInfo::exists(path("B.cfg")));
    EXPECT_EQ(logTexts(L"CKvFilePlotSettings::writeBack").size(), 1u);
    EXPECT_TRUE(KvKernelTest::messages().empty());
}

TEST_F(FilePlotSettingsTest, AFailedWriteIsLoggedWithoutAMessageAndStaysChanged)
{
    writeFile("plain", "a file, not a folder");
    // The folder given is a plain file, so A.cfg cannot be created under it.
    CKvFilePlotSettings config(CKvString(path("plain")), L"A", true);
    KvKernelTest::clearMessages();
    KvKernelTest::clearLog();
    EXPECT_FALSE(config.save());
    EXPECT_TRUE(KvKernelTest::messages().empty());
    ASSERT_EQ(logTexts(L"CKvFilePlotSettings::save").size(), 1u);
    EXPECT_TRUE(config.isChanged()); // so the write-back tries again
    // The configuration is still marked as changed, so without this its destructor would try the
    // impossible write again.
    config.invalidate();
}

TEST_F(FilePlotSettingsTest, AWriteBrokenOffLeavesTheOldFileWhole)
{
    CKvFilePlotSettings config(folder(), L"A", true);
    // Leaves a complete A.cfg on disk, the state that the failed write has to preserve.
    ASSERT_TRUE(config.save());
    const QByteArray before = readFile("A.cfg");

    // Writes past 64 bytes fail from now on, as when the disk fills up or the program stops.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Lowers the soft limit alone. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights.
    small.rlim_cur = 64;
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error that save() can report.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    config.setNumberOfCopies(9);
    // The result is kept and checked only after the limit is restored. The limit holds for the
    // whole process, so a failing check could otherwise not write its own report to a file.
    const bool saved9 = config.save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved9);
    EXPECT_EQ(readFile("A.cfg"), before);
    // An exact listing, so a temporary file left over from the broken write would fail here too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"A.cfg"}); // no partial file left
    config.invalidate();
}

TEST_F(FilePlotSettingsTest, OnlyAChangedConfigurationIsWrittenBack)
{
    copyFixture("full.cfg");
    {
        CKvFilePlotSettings clean(folder(), L"full", false);
        ASSERT_TRUE(clean.isValid());
        EXPECT_FALSE(clean.isChanged());
        // Replaces the file behind the live configuration. If the destructor wrote without a
        // change, the marker would be gone.
        writeFile("full.cfg", "marker");
    }
    EXPECT_EQ(readFile("full.cfg"), QByteArray("marker"));

    // A new configuration is written even unchanged; relative paths lie in the folder.
    {
        // Without a folder argument the configuration lies in the manager's folder, where both
        // files are looked for below.
        CKvFilePlotSettings created(L"new", true);
        // Writing to another path does not stand in for the configuration's own file: new.cfg
        // still appears when the scope ends.
        EXPECT_TRUE(created.save(L"relative.cfg"));
    }
    EXPECT_TRUE(wellFormed(path("new.cfg")));
    EXPECT_TRUE(QFileInfo::exists(path("relative.cfg")));

    CKvFilePlotSettings moved(folder(), L"x", true);
    // The stored name ends at the first dot, not at the last: "/d/a.b.cfg" splits into the folder
    // "/d" and the name "a".
    moved.setFilePath(L"/d/a.b.cfg");
    EXPECT_EQ(moved.folder(), CKvString(L"/d"));
    EXPECT_EQ(moved.storedName(), CKvString(L"a"));
    // Its path now points into "/d", outside the test folder, so the destructor must not write it.
    moved.invalidate();
}
} // namespace

// The page setup keeps its enumerations in 16 bits: a larger number in a file is cut to its
// low 16 bits, and only a value still out of range after that reads as 0.
TEST_F(FilePlotSettingsTest, EnumerationsReadTheirLow16Bits)
{
    struct Case
    {
        const char* units;
        const char* rotation;
        OdDbPlotSettings::PlotPaperUnits expectedUnits;
        OdDbPlotSettings::PlotRotation expectedRotation;
    };
    // 65537 is 65536 + 1 and keeps 1, millimeters; 65539 keeps 3, 270 degrees. 131074 is 2 * 65536
    // + 2 and keeps 2, pixels, while 65536 keeps 0. 131071 has all low 16 bits set, which is -1 as
    // a signed number and so falls back to 0, inches.
    const Case cases[] = {
        {"65537", "65539", OdDbPlotSettings::kMillimeters, OdDbPlotSettings::k270degrees},
        {"131074", "65536", OdDbPlotSettings::kPixels, OdDbPlotSettings::k0degrees},
        {"65539", "65540", OdDbPlotSettings::kInches, OdDbPlotSettings::k0degrees}, // 3 and 4: out of range
        {"131071", "-1", OdDbPlotSettings::kInches, OdDbPlotSettings::k0degrees},   // -1 either way
    };
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.units);
        // Units and rotation sit in one file but are cut and checked separately: in the third row
        // both are out of range, in the second both are valid.
        writeFile(QStringLiteral("wide.cfg"), QByteArray("<PrintConfiguration><Paper Units=\"") + c.units +
                                                  "\"/><Orientation Rotation=\"" + c.rotation +
                                                  "\"/></PrintConfiguration>");
        std::unique_ptr<CKvFilePlotSettings> config = loadInto(path(QStringLiteral("wide.cfg")), L"wide", db);
        EXPECT_EQ(config->paperUnits(), c.expectedUnits);
        EXPECT_EQ(config->rotation(), c.expectedRotation);
    }
}

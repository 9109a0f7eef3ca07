// The CUPS connection over the tests' private daemon: its queues, PPDs, page rectangles, saved
// options, and what it answers where CUPS cannot be loaded.
#include "KvCUPSSupport.h"
#include "KvCUPSSupportTestSupport.h"

#include "../common/CupsTestServer.h"
#include "KvCUPSTool.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <unistd.h>
#include <QFileInfo>

#include <cups/cups.h>
#include <cups/ppd.h>

#include <cstring>

using KvCups::QCUPSSupport;

namespace
{
// Exact, case-sensitive match on the queue name. The result is a position in this connection's own
// list, so it belongs with setCurrentPrinter() on the same object; -1 means the queue is not
// listed.
int indexOf(const QCUPSSupport& cups, const char* queue)
{
    for (int i = 0; i < cups.availablePrintersCount(); ++i)
        if (std::strcmp(cups.availablePrinters()[i].name, queue) == 0)
            return i;
    return -1;
}

// Reads through a connection of its own, so the value comes from what was saved and not from the
// marks a caller's connection holds in memory.
QString savedOption(const char* queue, const char* name)
{
    QCUPSSupport cups;
    const int index = indexOf(cups, queue);
    // A missing queue gets a text of its own; otherwise it would look like an option that was not
    // saved, which gives a null string.
    if (index < 0)
        return QStringLiteral("<no queue>");
    // printerOption() takes just a name and no queue, so the queue has to be made current first.
    cups.setCurrentPrinter(index);
    const cups_option_t* option = cups.printerOption(QString::fromLatin1(name));
    return option ? QString::fromUtf8(option->value) : QString();
}
} // namespace

TEST(CupsSupportTest, ListsTheQueuesAndOpensTheDefaultQueuesPPD)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    ASSERT_TRUE(QCUPSSupport::isAvailable());
    QCUPSSupport cups;
    ASSERT_GE(indexOf(cups, KvCupsTestServer::pdfQueue()), 0);
    ASSERT_GE(indexOf(cups, KvCupsTestServer::fixtureQueue()), 0);
    // The default queue is current with its PPD open and marked.
    EXPECT_EQ(cups.currentPrinterIndex(), indexOf(cups, KvCupsTestServer::pdfQueue()));
    ASSERT_NE(cups.currentPPD(), nullptr);
    ASSERT_NE(cups.pageSizes(), nullptr);
    EXPECT_STREQ(cups.pageSizes()->keyword, "PageSize");
    EXPECT_TRUE(QCUPSSupport::printerHasPPD(KvCupsTestServer::fixtureQueue()));
    EXPECT_FALSE(QCUPSSupport::printerHasPPD("no-such-queue"));
    EXPECT_EQ(cups.unicodeString("General"), QStringLiteral("General"));
}

TEST(CupsSupportTest, CurrentPrinterRectanglesAndOptionsOfTheFixturePPD)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    QCUPSSupport cups;
    const int fixture = indexOf(cups, KvCupsTestServer::fixtureQueue());
    ASSERT_GE(fixture, 0);
    const ppd_file_s* previous = cups.currentPPD();
    // An index equal to the count changes nothing.
    EXPECT_EQ(cups.setCurrentPrinter(cups.availablePrintersCount()), nullptr);
    // The pointer is unchanged: the refused index leaves the open PPD in place.
    EXPECT_EQ(cups.currentPPD(), previous);

    ASSERT_NE(cups.setCurrentPrinter(fixture), nullptr);
    EXPECT_EQ(cups.currentPrinterIndex(), fixture);
    // 595.3 x 841.9 points, printable 18 36 577.3 823.9 (y from the bottom).
    EXPECT_EQ(cups.paperRect("A4"), QRect(0, 0, 595, 842));
    // The y axis is turned to run from the top: 841.9 - 823.9 = 18. The width is 577.3 - 18 =
    // 559.3, rounded to 559, and the height 823.9 - 36 = 787.9, rounded to 788.
    EXPECT_EQ(cups.pageRect("A4"), QRect(18, 18, 559, 788));
    EXPECT_TRUE(cups.paperRect("Tabloid").isNull());
    ASSERT_NE(cups.pageSizes(), nullptr);
    EXPECT_EQ(cups.pageSizes(), cups.ppdOption("PageSize"));
    EXPECT_NE(cups.ppdOption("Duplex"), nullptr);
    EXPECT_EQ(cups.ppdOption("NoSuchOption"), nullptr);
    ASSERT_NE(cups.ppdOption("Resolution"), nullptr);
    EXPECT_EQ(cups.ppdOption("Resolution")->num_choices, 3);
    // Nothing has been marked since the queue was opened, so the list is empty. The mark below
    // adds two neighbouring strings, keyword and then choice.
    EXPECT_TRUE(cups.options().isEmpty());
    EXPECT_EQ(cups.markOption("Duplex", "DuplexNoTumble"), 0);
    EXPECT_EQ(cups.options(), QStringList({QStringLiteral("Duplex"), QStringLiteral("DuplexNoTumble")}));
}

TEST(CupsSupportTest, SavedOptionsGoToTheTestsOwnFoldersAndListedOptionsWithoutPairsAreDropped)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    const QFileInfo machineOptions(QStringLiteral("/etc/cups/lpoptions"));
    const bool machineHad = machineOptions.exists();
    // Meaningful just when the file exists, which is why the comparison at the end depends on
    // machineHad.
    const QDateTime machineTime = machineOptions.lastModified();
    {
        QCUPSSupport cups;
        ASSERT_NE(cups.setCurrentPrinter(indexOf(cups, KvCupsTestServer::fixtureQueue())), nullptr);
        const ppd_option_s* duplex = cups.ppdOption("Duplex");
        ASSERT_NE(duplex, nullptr);
        // The first list names options, the second holds flat keyword and value pairs. InputSlot
        // has a pair but is not listed, and is saved all the same.
        cups.saveOptions({duplex}, {"Duplex", "DuplexNoTumble", "InputSlot", "Lower"});
        EXPECT_EQ(savedOption(KvCupsTestServer::fixtureQueue(), "Duplex"), QStringLiteral("DuplexNoTumble"));
        EXPECT_EQ(savedOption(KvCupsTestServer::fixtureQueue(), "InputSlot"), QStringLiteral("Lower"));

        QCUPSSupport again;
        again.setCurrentPrinter(indexOf(again, KvCupsTestServer::fixtureQueue()));
        // Duplex is listed without a pair, which drops its saved value. The pointer belongs to the
        // first connection's PPD, so that connection must still be alive here; the shared scope
        // sees to it.
        again.saveOptions({duplex}, {});
    }
    EXPECT_EQ(savedOption(KvCupsTestServer::fixtureQueue(), "Duplex"), QString());
    // InputSlot was not in the list of the second save, so its earlier value survives.
    EXPECT_EQ(savedOption(KvCupsTestServer::fixtureQueue(), "InputSlot"), QStringLiteral("Lower"));

    // The user's defaults are in the test folder, never the machine's.
    const QString home = QString::fromLocal8Bit(KvCupsTestServer::folder());
    // CUPS keeps a normal user's defaults in the home folder and root's in the system-wide file,
    // so either place is accepted.
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/home/.cups/lpoptions")) ||
                QFileInfo::exists(home + QStringLiteral("/etc/lpoptions")));
    // A new QFileInfo, because the earlier object may answer from its cached state.
    const QFileInfo after(QStringLiteral("/etc/cups/lpoptions"));
    EXPECT_EQ(after.exists(), machineHad);
    if (machineHad)
    {
        EXPECT_EQ(after.lastModified(), machineTime);
    }

    // Back to no saved options for the other tests.
    QCUPSSupport cleanup;
    ASSERT_NE(cleanup.setCurrentPrinter(indexOf(cleanup, KvCupsTestServer::fixtureQueue())), nullptr);
    QList<const ppd_option_s*> all;
    PPD_PARSING::parsePPD(cleanup.currentPPD(), all);
    // Naming each option of the PPD with no pairs at all drops the saved values, including the
    // InputSlot left above.
    cleanup.saveOptions(all, {});
}

TEST(CupsSupportTest, WithoutTheCupsLibraryNothingIsAvailableAndNoCallGoesThroughAMissingFunction)
{
    // The loaded library is shared by the whole process. The checks up to the reload at the end
    // are therefore EXPECT and not ASSERT: a fatal one would return early and leave later tests
    // without CUPS.
    KvCupsTest::reloadLibrary(QStringLiteral("kv-no-such-cups-library"));
    EXPECT_FALSE(QCUPSSupport::isAvailable());
    {
        // The inner scope destroys this connection before the real library is loaded again.
        QCUPSSupport cups;
        EXPECT_EQ(cups.availablePrintersCount(), 0);
        EXPECT_EQ(cups.currentPPD(), nullptr);
        EXPECT_EQ(cups.setCurrentPrinter(0), nullptr);
        EXPECT_TRUE(cups.options().isEmpty());
        EXPECT_FALSE(QCUPSSupport::printerHasPPD("kvtest-pdf"));
        // Neither printing call is resolved: they answer failure instead of calling through null.
        const QPair<int, QString> temp = cups.tempFd();
        EXPECT_EQ(temp.first, -1);
        EXPECT_TRUE(temp.second.isEmpty());
        // 0 is the CUPS answer for a job that was not created; real job numbers are positive.
        EXPECT_EQ(cups.printFile("kvtest-pdf", "/dev/null", "title", 0, nullptr), 0);
        // -1 keeps this failure apart from 0, which stands for a choice marked without conflicts.
        EXPECT_EQ(cups.markOption("Duplex", "None"), -1);
    }
    KvCupsTest::reloadLibrary(QStringLiteral("cups"));
}

TEST(CupsSupportTest, TempFileAndPrintFileReachCups)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    QCUPSSupport cups;
    // The caller gets an open descriptor and its path, and has to close the one and delete the
    // other.
    const QPair<int, QString> temp = cups.tempFd();
    ASSERT_GE(temp.first, 0);
    EXPECT_TRUE(QFileInfo::exists(temp.second));
    ::close(temp.first);
    QFile::remove(temp.second);
    // A queue that does not exist takes no job.
    EXPECT_EQ(cups.printFile("no-such-queue", "/dev/null", "nothing", 0, nullptr), 0);
}

/*
 * Checks the host that the kernel tests run against: its folders, support files, log, message
 * boxes, inline tasks, document reactors and profile. The tests call the services and static
 * helpers as a client would, then read back what was recorded through KvKernelTest. Overrides and
 * queued answers are also set through KvKernelTest and have to be in place before the call they
 * affect. That state is shared by the process, so the fixture resets it before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "KvKernelTestSupport.h"
#include "KvPlotSettingsManager.h"
#include "KvProfile.h"
#include "KvSystemServices.h"
#include "KvThreadUtils.h"
#include "KvUtils.h"

namespace
{
class KvStandInHost : public testing::Test
{
protected:
    void SetUp() override { KvKernelTest::resetHost(); }
    void TearDown() override { KvKernelTest::resetHost(); }

    // Taken once per test and used across resetHost, so a reset must leave the services object
    // itself in place.
    CKvSystemServices& services = *GetKvSystemServices();
};

TEST_F(KvStandInHost, FoldersEndWithSeparatorAndExist)
{
    // The paths are copied here, so they can be compared with what the services return after an
    // override and a reset.
    const CKvString folders[] = {services.printConfigFolder(), services.deviceFolder(),
                                 services.plotStyleFolder(), services.outputFolder()};
    for (const CKvString& folder : folders)
    {
        EXPECT_TRUE(folder.endsWith("/")) << folder;
        EXPECT_TRUE(QFileInfo(folder.toQString()).isDir()) << folder;
    }
    EXPECT_NE(folders[0], folders[1]);
    EXPECT_EQ(services.printConfigFolder(), folders[0]) << "made once for the process";

    // The override is given without a closing separator and names a folder the test does not
    // create. It comes back with the separator added.
    KvKernelTest::setFolder(KvKernelTest::Folder::Devices, "/nowhere/devices");
    EXPECT_EQ(services.deviceFolder(), CKvString("/nowhere/devices/"));
    KvKernelTest::resetHost();
    // A reset drops the override and brings back the same device folder as before, not a new one.
    EXPECT_EQ(services.deviceFolder(), folders[1]);
}

TEST_F(KvStandInHost, FindSupportFileLooksInTableThenFolders)
{
    // An empty file is enough, as the lookup goes by name. It is put in the plot style folder, one
    // of the folders searched.
    const QString path = services.plotStyleFolder().toQString() + "monochrome.ctb";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_EQ(services.findSupportFile("monochrome.ctb"), CKvString(path));
    EXPECT_TRUE(services.findSupportFile("missing.ctb").isEmpty());
    EXPECT_TRUE(services.findSupportFile("").isEmpty());
    // The table matches names without regard to case, so "ACAD.CTB" finds "Acad.ctb". The test
    // creates no file at the mapped path, so the path is returned as the table gives it.
    KvKernelTest::setSupportFiles({{"Acad.ctb", "/support/acad.ctb"}});
    EXPECT_EQ(services.findSupportFile("ACAD.CTB"), CKvString("/support/acad.ctb"));
    // The folder lasts longer than this test, and a file left in it would be found by later
    // lookups of the same name.
    QFile::remove(path);
}

TEST_F(KvStandInHost, LoggerKeepsLinesInOrder)
{
    CKvUtils::KvLogger("CKvPlPlotConfigManagerImp::ClearPrinters", "P1", "Start");
    CKvUtils::KvLogger("CKvPlPlotConfigManagerImp::ClearPrinters", "P2", "Step: 5.1 @ 3 @");
    const auto lines = KvKernelTest::logLines();
    // The size is asserted because the lines are indexed next.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].function, CKvString("CKvPlPlotConfigManagerImp::ClearPrinters"));
    EXPECT_EQ(lines[0].phase, CKvString("P1"));
    EXPECT_EQ(lines[0].text, CKvString("Start"));
    EXPECT_EQ(lines[1].text, CKvString("Step: 5.1 @ 3 @"));
    KvKernelTest::clearLog();
    EXPECT_TRUE(KvKernelTest::logLines().empty());
}

TEST_F(KvStandInHost, MessageBoxesAreRecordedAndAnswered)
{
    EXPECT_EQ(CKvMessageBox::critical(nullptr, "Load Print Configuration", "bad file"),
              int(CKvMessageBox::Ok));
    // With no answer queued and no Ok button offered, the box answers No out of No and Cancel.
    EXPECT_EQ(CKvMessageBox::question(nullptr, "t", "q", CKvMessageBox::No | CKvMessageBox::Cancel),
              int(CKvMessageBox::No));
    // Answers are queued and used in the order given: Cancel goes to the warning, No to the
    // services' message box. The information box after them finds the queue empty and answers Ok
    // again.
    KvKernelTest::setNextMessageAnswer(CKvMessageBox::Cancel);
    KvKernelTest::setNextMessageAnswer(CKvMessageBox::No);
    EXPECT_EQ(CKvMessageBox::warning(nullptr, "Beta", "w", CKvMessageBox::Ok | CKvMessageBox::Cancel),
              int(CKvMessageBox::Cancel));
    // This call takes the text before the title, the reverse of the CKvMessageBox functions. The
    // checks on records[3] would catch the two being swapped.
    EXPECT_EQ(services.messageBox("text", "title", CKvMessageBox::Yes | CKvMessageBox::No),
              int(CKvMessageBox::No));
    EXPECT_EQ(CKvMessageBox::information(nullptr, "t", "i"), int(CKvMessageBox::Ok))
        << "answers are used once";

    const auto records = KvKernelTest::messages();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].kind, CKvString("critical"));
    EXPECT_EQ(records[0].title, CKvString("Load Print Configuration"));
    EXPECT_EQ(records[0].text, CKvString("bad file"));
    EXPECT_EQ(records[0].flags, int(CKvMessageBox::Ok));
    EXPECT_EQ(records[3].kind, CKvString("messageBox"));
    EXPECT_EQ(records[3].title, CKvString("title"));
    EXPECT_EQ(records[3].text, CKvString("text"));
}

TEST_F(KvStandInHost, InlineTaskRunsOnceOnCallersThread)
{
    const auto caller = std::this_thread::get_id();
    int runs = 0;
    // Cancellation has to be set up before the task starts. With 2, the task is not yet cancelled
    // after the first setValue and is cancelled after the second.
    KvKernelTest::setInlineTaskCancelAfter(2);
    KvThreadUtils::RunInlineTask("Printing...",
                                 [&](CKvWorkerTask& task)
                                 {
                                     ++runs;
                                     EXPECT_EQ(std::this_thread::get_id(), caller);
                                     EXPECT_EQ(task.title(), CKvString("Printing..."));
                                     // A failed assertion leaves only this lambda. The checks
                                     // after RunInlineTask still run, and runs has already been
                                     // counted.
                                     ASSERT_NE(task.progressor(), nullptr);
                                     task.progressor()->setRange(0, 10);
                                     task.progressor()->setValue(1);
                                     EXPECT_FALSE(task.isCancelled());
                                     task.progressor()->setValue(2);
                                     EXPECT_TRUE(task.isCancelled());
                                 });
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(KvKernelTest::inlineTaskTitles(), std::vector<CKvString>{"Printing..."});
    const auto task = KvKernelTest::inlineTasks().front();
    EXPECT_EQ(task.rangeMax, 10);
    EXPECT_EQ(task.values, (std::vector<int>{1, 2}));
}

TEST_F(KvStandInHost, ProfileReactorsAndSwitchesResetWithHost)
{
    // The reactor lives on the stack and is registered by address. The reset below unregisters it
    // before it goes out of scope.
    struct Reactor : CKvDocumentManagerReactor
    {
        void DocumentCreated(void* doc) override { created = doc; }
        void* created = nullptr;
    } reactor;
    CKvDocumentManager* documents = services.documentManager();
    ASSERT_NE(documents, nullptr);
    documents->addReactor(&reactor);
    // Adding the same reactor twice registers it once, so the count below is 1.
    documents->addReactor(&reactor);
    EXPECT_EQ(KvKernelTest::documentReactors().size(), 1u);
    // Only the address matters: it stands for a document and has to reach the reactor unchanged.
    int doc = 0;
    KvKernelTest::fireDocumentCreated(&doc);
    EXPECT_EQ(reactor.created, &doc);

    CKvProfile* profile = services.profile();
    ASSERT_NE(profile, nullptr);
    profile->setValue("PDF/Resolution", OdResBuf::newRb(CKvProfile::kRtLong, OdInt32(600)).get());
    EXPECT_TRUE(profile->hasGroup("PDF"));
    EXPECT_EQ(profile->getValue("PDF/Resolution", CKvProfile::kSelectInteger)->getInt32(), 600);
    // The switch and the plot context are moved off their defaults first, otherwise the checks
    // after the reset would prove nothing.
    KvKernelTest::setPlotOffsetSwitch(1);
    CKvUtils::setPlotContext();

    KvKernelTest::resetHost();
    EXPECT_TRUE(KvKernelTest::documentReactors().empty());
    // The profile pointer fetched before the reset is used again here, now with its contents
    // cleared.
    EXPECT_FALSE(profile->hasGroup("PDF"));
    EXPECT_EQ(services.hostApp()->plotOffsetSwitch(), 0);
    EXPECT_FALSE(CKvUtils::isPlotContext());
    EXPECT_EQ(services.hostApp()->plotSettingsValidator(), nullptr);
}
} // namespace

// The plot progress dialog: its statuses, texts, bar and visibility, its buttons, the
// cancellation it turns into OdEdCancel, and a plot run that reports to it.
#include "../common/PlotEventLog.h"
#include "../plot/PlotRunFixture.h"
#include "PrintDialogFixture.h"

#include "KvCommandPlotBase.h"
#include "KvDlgPlotProgressImpl.h"
#include "KvPlPlotEngine.h"
#include "KvPlPlotFactory.h"
#include "ui_KvDlgPlotProgress.h"

#include "EdCancel.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

using KvPrintDialogTest::saveScreenshot;

namespace
{
using Progress = CKvPlPlotProgressDialog;

// The defaults give the plainest dialog: one sheet, a Cancel Sheet button and no Help callback.
std::unique_ptr<CKvDlgPlotProgressImpl> makeDialog(int sheets = 1, bool cancelSheet = true,
                                                   void (*callback)(Progress*) = nullptr)
{
    // The dialog has no parent widget, so no Qt parent deletes it and the unique_ptr is its only
    // owner.
    return std::unique_ptr<CKvDlgPlotProgressImpl>(
        new CKvDlgPlotProgressImpl(nullptr, false, sheets, callback, cancelSheet));
}

TEST(PlotProgressDialogTest, AFreshDialogIsHiddenAndNotCancelled)
{
    // Only a count of exactly 1 makes a single-sheet plot; 0 counts as not single, just like 2.
    for (int sheets : {0, 1, 2})
    {
        std::unique_ptr<CKvDlgPlotProgressImpl> dialog = makeDialog(sheets);
        EXPECT_EQ(dialog->isSingleSheetPlot(), sheets == 1) << sheets;
        EXPECT_EQ(dialog->plotCancelStatus(), Progress::kPlotNotCancelled);
        EXPECT_EQ(dialog->sheetCancelStatus(), Progress::kSheetNotCancelled);
        EXPECT_FALSE(dialog->isPlotCancelled());
        EXPECT_FALSE(dialog->isSheetCancelled());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->objectName(), QStringLiteral("PlotProgress"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Print Status..."));
    }
    // isHidden() is used because a child of a dialog that is not shown is never visible. It tells
    // whether the button itself was hidden.
    EXPECT_FALSE(makeDialog(1, true)->GetUI()->CancelSheetBtn->isHidden());
    EXPECT_TRUE(makeDialog(1, false)->GetUI()->CancelSheetBtn->isHidden());
}

// Indices 0 to 9 are accepted even where no text on the dialog changes, and the values just
// outside, -1 and 10, are refused.
TEST(PlotProgressDialogTest, MessageIndicesSetTheirTexts)
{
    struct Case
    {
        int index;
        bool result;
        const char* changed; // "title", "status", "sheet", "button" or null
    };
    const Case cases[] = {{0, true, "title"},  {1, true, nullptr},   {2, true, nullptr},
                          {3, true, "status"}, {4, true, "sheet"},   {5, true, nullptr},
                          {6, true, "status"}, {7, true, nullptr},   {8, true, "button"},
                          {9, true, nullptr},  {10, false, nullptr}, {-1, false, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        // A new dialog for each index keeps a text set by an earlier row from being taken for a
        // change made by this one.
        std::unique_ptr<CKvDlgPlotProgressImpl> dialog = makeDialog();
        Ui_PlotProgress& ui = *dialog->GetUI();
        Progress* progress = dialog.get();
        EXPECT_EQ(progress->setPlotMsgString(Progress::PlotMSGIndex(c.index), L"Text"), c.result);
        const std::string changed = c.changed ? c.changed : "";
        // Both sides are compared as booleans, so the test fails when the expected text stays the
        // same and also when another one changes.
        EXPECT_EQ(dialog->windowTitle() == QStringLiteral("Text"), changed == "title");
        EXPECT_EQ(ui.status->text() == QStringLiteral("Text"), changed == "status");
        EXPECT_EQ(ui.SheetProgress->text() == QStringLiteral("Text"), changed == "sheet");
        EXPECT_EQ(ui.CancelSheetBtn->text() == QStringLiteral("Text"), changed == "button");
        CKvString text(L"kept");
        // The texts cannot be read back by index: the call answers false for the accepted indices
        // too and must leave the caller's string alone.
        EXPECT_FALSE(progress->getPlotMsgString(Progress::PlotMSGIndex(c.index), text));
        EXPECT_EQ(text, CKvString(L"kept"));
    }

    std::unique_ptr<CKvDlgPlotProgressImpl> dialog = makeDialog();
    EXPECT_TRUE(dialog->setStatusMsgString(L"Plotting Layout1"));
    wchar_t* status = nullptr;
    EXPECT_TRUE(dialog->getStatusMsgString(status));
    EXPECT_EQ(CKvString(status), CKvString(L"Plotting Layout1"));
}

// The sheet calls and the plot calls are crossed on purpose: what is set through one is read
// through the other.
TEST(PlotProgressDialogTest, PlotAndSheetShareOneBarAndVisibilityReportsChanges)
{
    std::unique_ptr<CKvDlgPlotProgressImpl> dialog = makeDialog();
    Progress* progress = dialog.get();
    progress->setSheetProgressPos(5);
    EXPECT_EQ(progress->plotProgressPos(), 5);
    progress->setPlotProgressRange(10, 20);
    int min = 0, max = 0;
    progress->getSheetProgressRange(min, max);
    EXPECT_EQ(std::make_pair(min, max), std::make_pair(10, 20));
    // The position 5 lies outside the new range 10 to 20, which makes QProgressBar reset itself.
    // The test therefore compares with the bar and not with a fixed number.
    EXPECT_EQ(progress->sheetProgressPos(), dialog->GetUI()->progressBar->value());

    // The result says whether the visibility changed, so a second identical request answers false.
    EXPECT_TRUE(progress->setIsVisible(true));
    EXPECT_FALSE(progress->setIsVisible(true));
    EXPECT_TRUE(progress->isVisible());
    dialog->showMinimized();
    EXPECT_TRUE(progress->isVisible()); // minimised still counts
    EXPECT_TRUE(progress->setIsVisible(false));
    EXPECT_FALSE(progress->isVisible());
}

// A call that lets Qt process events is also a point where a cancelled plot is ended, by throwing
// OdEdCancel. Setters of texts and ranges and the getters must stay free of that.
TEST(PlotProgressDialogTest, ACancelledPlotThrowsFromEveryPumpingCallOnly)
{
    struct Case
    {
        const char* call;
        std::function<void(Progress&)> run;
        bool pumps;
    };
    const Case cases[] = {
        {"heartbeat", [](Progress& p) { p.heartbeat(); }, true},
        {"setSheetProgressPos", [](Progress& p) { p.setSheetProgressPos(3); }, true},
        {"setPlotProgressPos", [](Progress& p) { p.setPlotProgressPos(3); }, true},
        {"onBeginPlot", [](Progress& p) { p.onBeginPlot(); }, true},
        {"onEndPlot", [](Progress& p) { p.onEndPlot(); }, true},
        {"onBeginSheet", [](Progress& p) { p.onBeginSheet(); }, true},
        {"onEndSheet", [](Progress& p) { p.onEndSheet(); }, true},
        {"setIsVisible", [](Progress& p) { p.setIsVisible(true); }, true},
        {"setSheetProgressRange", [](Progress& p) { p.setSheetProgressRange(0, 10); }, false},
        {"setStatusMsgString", [](Progress& p) { p.setStatusMsgString(L"x"); }, false},
        {"setPlotMsgString", [](Progress& p) { p.setPlotMsgString(Progress::kDialogTitle, L"x"); }, false},
        {"getters",
         [](Progress& p)
         {
             p.plotProgressPos();
             p.isVisible();
             p.isPlotCancelled();
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        std::unique_ptr<CKvDlgPlotProgressImpl> dialog = makeDialog();
        // The same call is made before the cancel, which proves that the later throw comes from
        // the cancel status and not from the call itself.
        EXPECT_NO_THROW(c.run(*dialog)); // not cancelled yet
        dialog->setPlotCancelStatus(Progress::kPlotCancelledByCaller);
        if (c.pumps)
        {
            EXPECT_THROW(c.run(*dialog), OdEdCancel);
        }
        else
        {
            EXPECT_NO_THROW(c.run(*dialog));
        }
        // The throw does not use up the cancel; the status stays set after it.
        EXPECT_TRUE(dialog->isPlotCancelled());
    }
}

// The callback is a plain function pointer and cannot capture anything, so the dialog it receives
// is handed to the test through this variable.
Progress* s_helpDialog = nullptr;
void helpCallback(Progress* dialog)
{
    s_helpDialog = dialog;
}

TEST(PlotProgressDialogTest, CancelSheetHidesTheDialogAndHelpCallsTheCallback)
{
    std::unique_ptr<CKvDlgPlotProgressImpl> dialog = makeDialog(2, true, &helpCallback);
    dialog->setIsVisible(true);
    dialog->setStatusMsgString(L"Plotting sheet 1 of 2");
    dialog->setSheetProgressPos(40);
    const QString path = saveScreenshot(*dialog, QStringLiteral("plot-progress"));
    // QImage is null when the file is missing or cannot be read, so this checks that a picture was
    // really written.
    EXPECT_FALSE(QImage(path).isNull());

    s_helpDialog = nullptr;
    QTest::mouseClick(dialog->GetUI()->buttonBox->button(QDialogButtonBox::Help), Qt::LeftButton);
    EXPECT_EQ(s_helpDialog, static_cast<Progress*>(dialog.get()));
    EXPECT_TRUE(dialog->isVisible());

    // mouseClick delivers the click before it returns, so the handler's effects can be checked at
    // once.
    QTest::mouseClick(dialog->GetUI()->CancelSheetBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->isSheetCancelled());
    EXPECT_EQ(dialog->sheetCancelStatus(), Progress::kSheetCanceledByCancelButton);
    EXPECT_FALSE(dialog->isPlotCancelled());
    EXPECT_NO_THROW(dialog->heartbeat()); // a cancelled sheet is only reported

    // Without a callback Help does nothing.
    std::unique_ptr<CKvDlgPlotProgressImpl> plain = makeDialog();
    QTest::mouseClick(plain->GetUI()->buttonBox->button(QDialogButtonBox::Help), Qt::LeftButton);
}

TEST(PlotProgressDialogTest, ACancelMetByAQtHandlerReachesThePlotNotTheEventLoop)
{
    // Qt runs the Cancel Sheet handler and UpdateDialog from its event delivery; once the plot
    // is cancelled their own pumping throws.
    std::unique_ptr<CKvDlgPlotProgressImpl> dialog = makeDialog();
    Progress* progress = dialog.get();
    progress->setIsVisible(true);
    progress->setPlotCancelStatus(Progress::kPlotCancelledByCaller);
    // The handler hides the dialog and records the sheet's status, and its own pumping meets the
    // cancel. Qt does not support exceptions passing through its event delivery, so none may leave
    // the handler, yet both effects must be there afterwards.
    EXPECT_NO_THROW(QTest::mouseClick(dialog->GetUI()->CancelSheetBtn, Qt::LeftButton));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(progress->sheetCancelStatus(), Progress::kSheetCanceledByCancelButton);
    // The queued call waits until processEvents() below, so UpdateDialog runs from the event loop
    // as it would during a plot.
    QMetaObject::invokeMethod(dialog.get(), "UpdateDialog", Qt::QueuedConnection);
    EXPECT_NO_THROW(QCoreApplication::processEvents());
    // The plot's next progress call ends the plot.
    EXPECT_THROW(progress->heartbeat(), OdEdCancel);
    // UpdateDialog keeps the cancel to itself when called directly too, and the next line shows
    // that the cancel still stands for the plot.
    EXPECT_NO_THROW(dialog->UpdateDialog());
    EXPECT_THROW(progress->onEndSheet(), OdEdCancel);
}

TEST(PlotProgressDialogTest, CreatePlotProgressDialogParentsItToTheWindowOrTheMainWindow)
{
    KvKernelTest::resetHost();
    QWidget window;
    window.show();
    QWidget mainWindow;
    KvKernelTest::setMainWindow(&mainWindow);

    struct Case
    {
        // An id of 0 names no window, and the dialog then goes to the host's main window.
        unsigned long long windowId;
        QWidget* parent;
    };
    const Case cases[] = {{static_cast<unsigned long long>(window.winId()), &window}, {0, &mainWindow}};
    for (const Case& c : cases)
    {
        Progress* progress = CreatePlotProgressDialog(c.windowId, false, 2, nullptr, false);
        CKvDlgPlotProgressImpl* dialog = dynamic_cast<CKvDlgPlotProgressImpl*>(progress);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->parentWidget(), c.parent);
        EXPECT_FALSE(progress->isVisible());
        EXPECT_FALSE(progress->isSingleSheetPlot());
        EXPECT_TRUE(dialog->GetUI()->CancelSheetBtn->isHidden());

        // QPointer becomes null when its object is deleted. It has to be taken before the destroy
        // call, which sets the caller's own pointer to null.
        QPointer<CKvDlgPlotProgressImpl> alive(dialog);
        CKvCommandPlotBase::DestroyProgressDlg(progress);
        EXPECT_EQ(progress, nullptr);
        EXPECT_FALSE(alive.isNull()); // deleted by the event loop, not at once
        // Posted deletions are asked for by type, because Qt may leave them waiting during
        // ordinary event processing outside a running event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
    }
    // The host was given the address of a local widget, so it is reset before that widget goes out
    // of scope.
    KvKernelTest::resetHost();
}

// Runs an action from the event queue once the plot reactors hear an event, so that the plot's
// next progress call lets Qt run it, as a user's click during a plot is run.
class AtEvent : public OdStaticRxObject<CKvPlPlotReactor>
{
public:
    // The object registers itself for as long as it lives, so a test scopes the action by
    // declaring it as a local just before the run.
    AtEvent(std::string event, std::function<void()> action)
        : m_event(std::move(event)), m_action(std::move(action))
    {
        GetPlotReactorMgr()->addReactor(this);
    }
    ~AtEvent() override { GetPlotReactorMgr()->removeReactor(this); }

    void beginDocument(CKvPlPlotInfo&, const wchar_t*, int, bool, const wchar_t*) override
    {
        post("beginDocument");
    }
    void beginPage(CKvPlPlotPageInfo&, CKvPlPlotInfo&, bool) override { post("beginPage"); }

private:
    void post(const std::string& event)
    {
        // Only the names posted by the two overrides above can match. The action is queued each
        // time its event comes, so a run of several pages would queue a "beginPage" action once
        // per page.
        if (event == m_event)
            QMetaObject::invokeMethod(qApp, m_action, Qt::QueuedConnection);
    }

    std::string m_event;
    std::function<void()> m_action;
};

// Runs a real plot of one layout through DoPlot with the dialog attached, so that clicks and
// cancels can be followed from the dialog to the reactors and the device.
class ProgressRunTest : public KvPlotTest::PlotRunTest
{
protected:
    void SetUp() override
    {
        KvPlotTest::PlotRunTest::SetUp();
        progress = CreatePlotProgressDialog(0, false, 1, nullptr, true);
        dialog = dynamic_cast<CKvDlgPlotProgressImpl*>(progress);
        ASSERT_TRUE(dialog);
        // The dialog starts visible, so that the tests can see a cancel hide it.
        progress->setIsVisible(true);
        CKvPlPlotFactory::createPublishEngine(engine);
    }

    void TearDown() override
    {
        // The engine goes first, then the dialog it reported to. The posted deletion is carried
        // out here, before the base fixture is taken down.
        engine->destroy();
        CKvCommandPlotBase::DestroyProgressDlg(progress);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KvPlotTest::PlotRunTest::TearDown();
    }

    int run()
    {
        // One page setup and one layout, paired by their position in the two arrays.
        KvPlotSettingsArray settings;
        settings.append(KvPlotTest::pageSetup(L"Recorder File"));
        KvLayoutIdArray layouts;
        layouts.append(layout1);
        return CKvCommandPlotBase::DoPlot(engine, settings, layouts, 1, true, L"", L"", nullptr, nullptr,
                                          progress, nullptr);
    }

    void clickCancelSheet() { QTest::mouseClick(dialog->GetUI()->CancelSheetBtn, Qt::LeftButton); }

    Progress* progress = nullptr;
    CKvDlgPlotProgressImpl* dialog = nullptr;
    CKvPlPlotEngine* engine = nullptr;
};

TEST_F(ProgressRunTest, CancelSheetDuringARunIsReportedAtTheEndOfThePage)
{
    KvTest::EventLog log;
    // The click is queued when the document begins, so the sheet is already cancelled by the time
    // its page ends.
    AtEvent click("beginDocument", [this] { clickCancelSheet(); });
    EXPECT_EQ(run(), 5100);
    // A cancelled sheet does not end the plot: the cancel is told with the end of the page, and
    // the document and the plot still finish in the normal order.
    EXPECT_EQ(log.events, (std::vector<std::string>{"beginPlot:0", "beginDocument", "beginPage", "endPage:2",
                                                    "endDocument", "endPlot"}));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(progress->plotProgressPos(), 100);
}

TEST_F(ProgressRunTest, ACancelledRunEndsWithTheCancelTheReactorsToldAndTheDocumentAborted)
{
    KvTest::EventLog log;
    // While the page plots, the host cancels the plot and the user clicks Cancel Sheet: the
    // click's own pumping meets the cancel inside Qt's event delivery.
    AtEvent cancel("beginPage",
                   [this]
                   {
                       // The status must be set before the click; otherwise the click's pumping
                       // would find no cancel to meet.
                       progress->setPlotCancelStatus(Progress::kPlotCancelledByCancelAllButton);
                       clickCancelSheet();
                   });
    EXPECT_THROW(run(), OdEdCancel);
    // The reactors hear of the cancel last, and the document is never reported as ended.
    EXPECT_EQ(log.events.back(), "plotCancelled");
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "endDocument"), 0);
    // The run leaves by an exception, and the plot state must be back at 0 all the same.
    EXPECT_EQ(GetProcessPlotState(), 0);
    EXPECT_EQ(progress->sheetCancelStatus(), Progress::kSheetCanceledByCancelButton);
    EXPECT_FALSE(progress->isVisible());

    // The device began its document and page and was never told to end them.
    const std::vector<std::string>& steps = calls();
    // Finding the begun page first gives the loop below its meaning: the device had started work,
    // so the missing end calls are not just the sign of a run that never reached it.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "BeginPage(1)"), steps.end());
    for (const char* end : {"EndPage", "EndDocument", "EndPlot"})
        EXPECT_EQ(std::find(steps.begin(), steps.end(), end), steps.end()) << end;
}
} // namespace

// The custom printer properties dialog: its title and help topic, OK that writes the edited
// papers and the chosen paper, Cancel that leaves the device as it was, and its screenshot.
#include "PaperSizesFixture.h"

#include "KvDlgCustomPrinterProperties.h"
#include "KvPlCustomPropertiesDialog.h"
#include "KvPlPlotConfigImp.h"

#include <QDialogButtonBox>

using namespace KvPrintDialogTest;

namespace
{
// Gives the SVG device one fixed paper, Alpha, and one custom paper, User_0, told apart by the
// last argument of paper(). The page setup starts on Alpha, so a test can see whether a dialog run
// changed it.
class CustomPropertiesTest : public PaperSizesTest
{
protected:
    void SetUp() override
    {
        PaperSizesTest::SetUp();
        config(L"SVG")->SetMedias(papers({paper(L"Alpha", L"Alpha", 210, 297, 1, {5, 6, 7, 8}, false),
                                          paper(L"User_0", L"User_0", 210, 297, 1, {1, 2, 3, 4}, true)}));
        givePageSetup(L"SVG", L"Alpha");
    }

    // The child is found by object name and dereferenced at once, so the dialog must contain an
    // editor called w_paper_sizes.
    static CKvWidgetPaperSizes& editorOf(QDialog& dialog)
    {
        return *dialog.findChild<CKvWidgetPaperSizes*>(QStringLiteral("w_paper_sizes"));
    }

    // Clicks the real button, so the dialog's own signal connections decide what happens. The
    // button box must contain the button asked for.
    static void press(QDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        QDialogButtonBox* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(box->button(which), Qt::LeftButton);
    }

    // The device's papers as text, to compare before and after.
    std::vector<std::string> devicePapers()
    {
        // Each paper becomes key, local name and top margin. The top is the fourth margin: Alpha
        // with {5, 6, 7, 8} gives "Alpha/Alpha/8".
        std::vector<std::string> texts;
        for (const MediaEntry& entry : static_cast<const MediaList&>(config(L"SVG")->GetMedias()))
            texts.push_back(entry.first.toUtf8() + "/" + entry.second.localName.toUtf8() + "/" +
                            number(entry.second.margins.top));
        return texts;
    }
};

TEST_F(CustomPropertiesTest, TitleHelpAndScreenshot)
{
    CKvDlgCustomPrinterProperties dialog(device(L"SVG"), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("SVG: Custom Paper Size"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("CKvDlgCustomPrinterProperties"));
    EXPECT_EQ(dialog.GetHelpId(), 1991);
    EXPECT_EQ(editorOf(dialog).mode(), CKvWidgetPaperSizes::Standard);
    EXPECT_EQ(dialog.getPaperName(), QStringLiteral("Alpha"));

    // exec() blocks until the dialog closes, so the user's actions are queued beforehand. The
    // script has to end by closing the dialog, here with Cancel, or exec() would not return.
    KvDialogTest::pushScript(
        [](QDialog& shown)
        {
            editorOf(shown).setMode(CKvWidgetPaperSizes::Custom);
            press(shown, QDialogButtonBox::Help);
            EXPECT_TRUE(shown.isVisible()); // Help neither accepts nor rejects
            EXPECT_FALSE(saveScreenshot(shown, QStringLiteral("custom-printer-properties")).isEmpty());
            press(shown, QDialogButtonBox::Cancel);
        });
    EXPECT_EQ(dialog.exec(), 0);
    // Exactly one entry: Help was passed on once, with the dialog's own topic.
    EXPECT_EQ(KvDialogTest::helpTopics(), std::vector<int>{1991});
}

TEST_F(CustomPropertiesTest, OkWritesThePapersAndThePaperCancelWritesNothing)
{
    const std::vector<std::string> before = devicePapers();
    struct Case
    {
        QDialogButtonBox::StandardButton button;
        int result;
        bool written;
    };
    // Cancel has to run first. OK renames User_0 on the device, and a later pass would no longer
    // find the item to select, nor match the papers stored in before.
    for (const Case& c : {Case{QDialogButtonBox::Cancel, 0, false}, Case{QDialogButtonBox::Ok, 1, true}})
    {
        SCOPED_TRACE(c.result);
        CKvDlgCustomPrinterProperties dialog(device(L"SVG"), nullptr);
        KvDialogTest::pushScript(
            [&c](QDialog& shown)
            {
                CKvWidgetPaperSizes& editor = editorOf(shown);
                editor.setMode(CKvWidgetPaperSizes::Custom);
                editor.onAdd(); // User_1
                QListWidget* list = shown.findChild<QListWidget*>(QStringLiteral("paperList"));
                list->setCurrentItem(list->findItems(QStringLiteral("User_0"), Qt::MatchExactly).first());
                // Setting the item's text stands for the user typing a new name into the list.
                list->currentItem()->setText(QStringLiteral("Banner"));
                press(shown, c.button);
            });
        EXPECT_EQ(dialog.exec(), c.result);
        // Holds after Cancel as well: the name comes from the editor and says nothing about
        // whether the device was written.
        EXPECT_EQ(dialog.getPaperName(), QStringLiteral("Banner"));
        if (c.written)
        {
            // The rename changes key and local name together and keeps the margins, so User_0's
            // top margin of 4 stays with Banner. The added User_1 starts with a top margin of 0.
            EXPECT_EQ(devicePapers(),
                      (std::vector<std::string>{"Alpha/Alpha/8", "Banner/Banner/4", "User_1/User_1/0"}));
            EXPECT_EQ(pageSetupMedia(L"SVG"), CKvString(L"Banner"));
        }
        else
        {
            EXPECT_EQ(devicePapers(), before);
            EXPECT_EQ(pageSetupMedia(L"SVG"), CKvString(L"Alpha"));
        }
    }
}

TEST_F(CustomPropertiesTest, OkWithoutACurrentPaperKeepsThePageSetupsPaper)
{
    config(L"PDF")->SetMedias(papers({paper(L"Alpha", L"Alpha", 210, 297, 1, {0, 0, 0, 0}, false)}));
    givePageSetup(L"PDF", L"Alpha");
    CKvDlgCustomPrinterProperties dialog(device(L"PDF"), nullptr);
    KvDialogTest::pushScript(
        [](QDialog& shown)
        {
            CKvWidgetPaperSizes& editor = editorOf(shown);
            editor.setMode(CKvWidgetPaperSizes::Custom); // no custom papers: nothing listed
            editor.onAdd();
            // Clears the selection that adding a paper may have left, so that OK finds no current
            // paper.
            shown.findChild<QListWidget*>(QStringLiteral("paperList"))->setCurrentItem(nullptr);
            press(shown, QDialogButtonBox::Ok);
        });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_TRUE(dialog.getPaperName().isNull());
    // Alpha and the added paper: the papers are written even though none is chosen.
    EXPECT_EQ(config(L"PDF")->GetMedias().size(), 2u);
    // Without a chosen name the page setup is left alone and not set to an empty paper.
    EXPECT_EQ(pageSetupMedia(L"PDF"), CKvString(L"Alpha"));
}

TEST_F(CustomPropertiesTest, TheDevicesDialogObjectRunsItOnTheMainWindow)
{
    QWidget mainWindow;
    KvKernelTest::setMainWindow(&mainWindow);
    QWidget* parent = nullptr;
    KvDialogTest::pushScript(
        [&parent](QDialog& shown)
        {
            // Noted while the dialog is open, since the test holds no dialog object to ask after
            // Show() returns.
            parent = shown.parentWidget();
            press(shown, QDialogButtonBox::Ok);
        });
    // No parent is passed, so the main window set above has to step in. 1 is the accepted result.
    EXPECT_EQ(device(L"SVG")->GetCustomPropertiesDialog()->Show(nullptr), 1);
    EXPECT_EQ(parent, &mainWindow);
    ASSERT_EQ(KvDialogTest::runs().size(), 1u);
    EXPECT_EQ(KvDialogTest::runs()[0].title, QStringLiteral("SVG: Custom Paper Size"));
    // mainWindow is a local widget, so the global pointer to it is cleared before it is destroyed.
    KvKernelTest::setMainWindow(nullptr);
}
} // namespace

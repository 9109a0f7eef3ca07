// The paper-size editor: its modes and lists, the filter buttons, adding, removing and
// renaming papers, the paper box, the commit to the device, and its screenshot.
#include "PaperSizesFixture.h"

#include "KvPlPlotConfigImp.h"
#include "KvPlotSettingsInternal.h"

#include <QComboBox>

using namespace KvPrintDialogTest;

namespace
{
using Mode = CKvWidgetPaperSizes::Mode;

// Puts one mixed set of papers on the SVG device, so that the tests can share expected names,
// sizes and list positions.
class EditorTest : public PaperSizesTest
{
protected:
    void SetUp() override
    {
        PaperSizesTest::SetUp();
        config(L"SVG")->SetMedias(svgPapers());
    }

    // The last two arguments are the custom and show flags; show is true when left out. The order
    // matters: tests index the device's list directly, with Alpha at 0 and User_0 at 4. User_2
    // stands before User_0 to tell sorted lists from unsorted ones, and the paper with an empty
    // name must never get a row.
    static MediaList svgPapers()
    {
        return papers({paper(L"Alpha", L"Alpha paper", 210, 297, 1, {5, 6, 7, 8}, false),
                       paper(L"Hidden", L"Hidden paper", 100, 200, 1, {0, 0, 0, 0}, false, false),
                       paper(L"Poster", L"Poster", 500, 700, 1, {0, 0, 0, 0}, false),
                       paper(L"User_2", L"User_2", 100, 100, 1, {0, 0, 0, 0}, true),
                       paper(L"User_0", L"User_0", 210, 297, 1, {1, 2, 3, 4}, true),
                       paper(L"User_9", L"User_9", 50, 50, 1, {0, 0, 0, 0}, true, false),
                       paper(L"", L"No name", 10, 10, 1, {0, 0, 0, 0}, false)});
    }

    const MediaList& deviceList(const CKvString& name) { return config(name)->GetMedias(); }
};

TEST_F(EditorTest, EachModeListsItsPapersSortedWithItsControls)
{
    struct Case
    {
        // Standard lists the shown papers that are not custom, Custom the shown custom ones, and
        // Filter every named paper whether shown or not. In Filter the tick mirrors the show flag:
        // 2 is Qt::Checked and 0 is Qt::Unchecked, so Hidden and User_9 expect 0.
        Mode mode;
        std::vector<std::string> texts;
        std::vector<int> checks; // check state per row, -1 none
        bool editable;
        bool paperBox, sizeFields, marginFields, addRemove, filterButtons;
    };
    const Case cases[] = {
        {Mode::Standard, {"Alpha", "Poster"}, {-1, -1}, false, false, false, true, false, false},
        {Mode::Custom, {"User_0", "User_2"}, {-1, -1}, true, true, true, true, true, false},
        {Mode::Filter,
         {"Alpha", "Hidden", "Poster", "User_0", "User_2", "User_9"},
         {2, 0, 2, 2, 2, 0},
         false,
         false,
         false,
         false,
         false,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        makeEditor(L"SVG", c.mode);
        EXPECT_EQ(listTexts(), c.texts);
        EXPECT_EQ(ui().paperList->currentRow(), 0);
        for (int row = 0; row < ui().paperList->count(); ++row)
        {
            QListWidgetItem* item = ui().paperList->item(row);
            // An item that never had a check state returns an invalid variant. That differs from
            // an unchecked box and is mapped to -1.
            const QVariant check = item->data(Qt::CheckStateRole);
            EXPECT_EQ(check.isValid() ? check.toInt() : -1, c.checks[size_t(row)]) << row;
            EXPECT_EQ(bool(item->flags() & Qt::ItemIsEditable), c.editable);
        }
        // isVisibleTo asks whether the widget would show along with the editor, so the result does
        // not hang on the editor itself being on screen.
        EXPECT_EQ(ui().cbPapers->isVisibleTo(editor.get()), c.paperBox);
        EXPECT_EQ(ui().sbWidth->isEnabled(), c.sizeFields);
        EXPECT_EQ(ui().cbUnits->isEnabled(), c.sizeFields);
        EXPECT_EQ(ui().top->isEnabled(), c.marginFields);
        EXPECT_EQ(ui().pbAdd->isVisibleTo(editor.get()), c.addRemove);
        EXPECT_EQ(ui().pbRemove->isVisibleTo(editor.get()), c.addRemove);
        EXPECT_EQ(ui().pbRemove->isEnabled(), c.mode == Mode::Custom);
        EXPECT_EQ(ui().pbSelectCustom->isVisibleTo(editor.get()), c.filterButtons);
        EXPECT_EQ(ui().pbInvertSelection->isVisibleTo(editor.get()), c.filterButtons);
        // Every shown paper, custom or not, after the fixed first entry.
        EXPECT_EQ(boxTexts(),
                  (std::vector<std::string>{"Select a paper", "Alpha", "Poster", "User_2", "User_0"}));
        // No radio button leads to Filter for the user; the tests reach that mode through
        // setMode().
        EXPECT_FALSE(ui().rbFilter->isVisibleTo(editor.get()));
    }

    // The radio buttons switch the mode; a refill makes the first row current again.
    makeEditor(L"SVG");
    // Moves off the first row, so that finding Alpha current after the two switches proves the
    // refill reset the row. Switching modes and selecting rows must not count as a change of data
    // either.
    select(QStringLiteral("Poster"));
    QTest::mouseClick(ui().rbCustom, Qt::LeftButton);
    EXPECT_EQ(editor->mode(), Mode::Custom);
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"User_0", "User_2"}));
    QTest::mouseClick(ui().rbStandard, Qt::LeftButton);
    EXPECT_EQ(editor->getPaperName(), QStringLiteral("Alpha"));
    EXPECT_EQ(signalCount, 0);
}

TEST_F(EditorTest, DevicesWithoutCustomPapersKeepTheCustomControlsOff)
{
    struct Case
    {
        const wchar_t* device;
        bool customEnabled, builtIn, system, hasCustom;
    };
    const Case cases[] = {
        {L"", true, false, false, false}, // no device: the form's state
        {L"Printer A", false, false, true, false},
        {L"SVG", true, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(CKvString(c.device).toUtf8());
        makeEditor(c.device);
        EXPECT_EQ(ui().rbCustom->isEnabled(), c.customEnabled);
        EXPECT_EQ(editor->isBuiltInPrinter(), c.builtIn);
        EXPECT_EQ(editor->isSystemPrinter(), c.system);
        EXPECT_EQ(editor->hasCustomPaperSizes(), c.hasCustom);
        // setMode() takes these modes even when the radio button for custom papers is disabled, so
        // the controls have to stay off by themselves on a device that is not built in.
        for (Mode mode : {Mode::Custom, Mode::Filter})
        {
            editor->setMode(mode);
            if (!c.builtIn)
            {
                EXPECT_FALSE(ui().cbPapers->isEnabled());
                EXPECT_FALSE(ui().pbRemove->isEnabled());
                EXPECT_FALSE(ui().pbSelectCustom->isEnabled());
            }
        }
    }
    makeEditor(L"");
    editor->setMode(Mode::Custom);
    EXPECT_EQ(ui().paperList->count(), 0);
    EXPECT_EQ(editor->getPaperName(), QString());
    EXPECT_EQ(editor->GetHelpId(), 2213);

    // A second initialize with no device empties the list of the first.
    makeEditor(L"SVG");
    // Calls initialize() again on the same editor. makeEditor() would build a new one, whose list
    // is empty anyway.
    editor->initialize(nullptr);
    EXPECT_EQ(ui().paperList->count(), 0);
}

TEST_F(EditorTest, AddMakesTheFirstFreeUserNameInTheDevicesDefaultUnits)
{
    struct Case
    {
        const wchar_t* device;
        int units;
    };
    // These two plotters are not known to the configuration manager and are handed to the editor
    // directly. The pair shows that "pdf" in a name is not enough: "pdf writer" gets units 1 and
    // "My PDF" gets 2.
    CKvPlotterBase pdfWriter(L"pdf writer", kKvFileDevice);
    CKvPlotterBase endsInPdf(L"My PDF", kKvFileDevice);
    const Case cases[] = {{L"SVG", 1}, {L"DWF", 1}, {L"PNG", 2}, {L"pdf writer", 1}, {L"My PDF", 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(CKvString(c.device).toUtf8());
        CKvPlotterBase* target = CKvString(c.device) == CKvString(L"pdf writer") ? &pdfWriter
                                 : CKvString(c.device) == CKvString(L"My PDF")   ? &endsInPdf
                                                                                 : device(c.device);
        target->GetPlotConfigImp()->SetMedias(svgPapers());
        // Built by hand because makeEditor() looks its device up by name and would not find the
        // two local plotters.
        editor.reset(new CKvWidgetPaperSizes);
        editor->initialize(target);
        int dataChanged = 0;
        QObject::connect(editor.get(), &CKvWidgetPaperSizes::signalDataChanged, [&] { ++dataChanged; });
        editor->onAdd();
        EXPECT_EQ(dataChanged, 1);
        // User_0, User_2 and User_9 are taken, so the first gap is User_1.
        const MediaInfo added = working(L"User_1");
        EXPECT_TRUE(added.filled);
        EXPECT_TRUE(added.custom);
        EXPECT_TRUE(added.show);
        EXPECT_EQ(added.localName, CKvString(L"User_1"));
        EXPECT_EQ(added.units, c.units);
        EXPECT_EQ(added.paperNumber, -1);
        EXPECT_EQ(added.width(), 100.0);
        EXPECT_EQ(added.height(), 100.0);
        EXPECT_EQ(added.margins.left + added.margins.bottom + added.margins.right + added.margins.top, 0.0);
    }
    // The editor is a member of the fixture and would outlive the local plotters it was
    // initialized with, so it goes first.
    editor.reset();
}

TEST_F(EditorTest, RenameFollowsTheNamingRules)
{
    struct Case
    {
        // The typed name, followed by what must hold afterwards. The canonical name and the row's
        // text are kept apart because they can differ: after "user_0" the row shows the new case
        // while the paper is still User_0.
        const char* name;
        std::string message; // empty: accepted
        const char* canonicalAfter;
        const char* textAfter;
    };
    // The text is HTML-escaped, as in &lt; for <, and joined by messageTexts() as kind, title and
    // text.
    const std::string invalid = "critical|KVExportTest|The following characters are not valid in paper "
                                "names: &lt;&gt;/\\&quot;:;?*|,=`";
    const std::string exists = "critical|KVExportTest|Paper name already exists!";
    // Names are compared without regard to case, so "user_2" collides with User_2. ALPHA collides
    // with a standard paper that has no row in Custom mode, so the check must cover the whole list
    // and not just the visible rows.
    const Case cases[] = {
        {"Banner", "", "Banner", "Banner"},
        {"user_0", "", "User_0", "user_0"}, // the same name in another case: the paper keeps its name
        {"user_2", exists, "User_0", "User_0"},
        {"ALPHA", exists, "User_0", "User_0"},
        {"a,b", invalid, "User_0", "User_0"},
        {"a`b", invalid, "User_0", "User_0"},
        {"x/y", invalid, "User_0", "User_0"},
        {"", invalid, "User_0", "User_0"}, // a paper without a name would be hidden for good
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new editor for each case starts from the device's untouched list, so an accepted
        // rename does not reach the next case.
        makeEditor(L"SVG", Mode::Custom);
        select(QStringLiteral("User_0"));
        QListWidgetItem* item = ui().paperList->currentItem();
        item->setText(QString::fromUtf8(c.name)); // an edit in place
        EXPECT_EQ(messageTexts(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(item->text(), QString::fromUtf8(c.textAfter));
        EXPECT_TRUE(working(CKvString(c.canonicalAfter)).filled);
        EXPECT_EQ(working(CKvString(c.canonicalAfter)).localName, CKvString(c.canonicalAfter));
        // The width of 210 identifies the paper as the former User_0; the other custom papers are
        // 100 and 50 wide.
        EXPECT_EQ(working(CKvString(c.canonicalAfter)).width(), 210.0);
        // At least one signal is asked for, rejected names included; the exact number is left
        // open.
        EXPECT_GE(signalCount, 1);
    }

    // A renamed paper keeps its entry: its fields still commit to it.
    makeEditor(L"SVG", Mode::Custom);
    select(QStringLiteral("User_0"));
    ui().paperList->currentItem()->setText(QStringLiteral("Banner"));
    edit(ui().top, 20);
    EXPECT_EQ(working(L"Banner").margins.top, 20.0);
    EXPECT_EQ(editor->getCanonicalPaperName(), QStringLiteral("Banner"));
}

TEST_F(EditorTest, EntriesNameTheirPaperAfterAddRemoveAndNeverWriteTheDevicesList)
{
    makeEditor(L"SVG", Mode::Custom);
    // Held by value, so that it still has the old papers if the device's list is written.
    const MediaList before = deviceList(L"SVG");

    // An edit right after initialize goes to the working copy only.
    select(QStringLiteral("User_0"));
    edit(ui().top, 30);
    EXPECT_EQ(working(L"User_0").margins.top, 30.0);
    // Index 4 is User_0 in the device's list. The test negates != because that is the comparison
    // the editor's papers are checked with throughout.
    EXPECT_FALSE(deviceList(L"SVG")[4].second != before[4].second);

    // Removing an earlier paper moves the later ones in the working list.
    select(QStringLiteral("User_0"));
    // Removing index 4 moves User_9 from 5 to 4. An entry that kept a stale index would now write
    // to the wrong paper, which is why User_9 is checked after the edit of User_2.
    QTest::mouseClick(ui().pbRemove, Qt::LeftButton);
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"User_2"}));
    EXPECT_EQ(working(L"User_0").filled, false);
    // Nothing is selected first: after the removal the remaining row must already be current and
    // its fields tied to User_2.
    edit(ui().left, 12);
    EXPECT_EQ(working(L"User_2").margins.left, 12.0);
    EXPECT_EQ(working(L"User_9").margins.left, 0.0);

    // Appending may move the whole list.
    for (int i = 0; i < 20; ++i)
        QTest::mouseClick(ui().pbAdd, Qt::LeftButton);
    // Twenty adds fill the gaps around User_2 and User_9 and run past User_17. Its neighbour
    // User_16 is checked as well, to catch an edit that lands one entry off.
    select(QStringLiteral("User_17"));
    edit(ui().right, 7);
    EXPECT_EQ(working(L"User_17").margins.right, 7.0);
    EXPECT_EQ(working(L"User_16").margins.right, 0.0);

    // The device still has its own papers, untouched.
    ASSERT_EQ(deviceList(L"SVG").size(), before.size());
    for (unsigned i = 0; i < before.size(); ++i)
        EXPECT_FALSE(deviceList(L"SVG")[i].second != before[i].second) << i;
    EXPECT_TRUE(editor->changed());
}

TEST_F(EditorTest, FilterButtonsAndTicksSetTheShowFlags)
{
    struct Case
    {
        const char* button;
        std::vector<std::string> shownAfter; // canonical names with the show flag
    };
    // The expected names follow the order of the working list, not the sorted rows. Select all
    // also reaches the paper with the empty name, although it has no row.
    const Case cases[] = {
        {"pbSelectAll", {"Alpha", "Hidden", "Poster", "User_2", "User_0", "User_9", ""}},
        {"pbUnselectAll", {}},
        {"pbInvertSelection", {"Hidden", "User_9"}},
        {"pbSelectCustom", {"User_2", "User_0", "User_9"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        makeEditor(L"SVG", Mode::Filter);
        QPushButton* button = editor->findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        std::vector<std::string> shown;
        for (const MediaEntry& entry : editor->medias())
            if (entry.second.show)
                shown.push_back(entry.first.toUtf8());
        EXPECT_EQ(shown, c.shownAfter);
        // One click sends one signal, however many flags it changes.
        EXPECT_EQ(signalCount, 1);
        // Seven counts the whole list, including the nameless paper, while Filter shows six rows.
        // Each of the two buttons is off once it has nothing left to change.
        EXPECT_EQ(ui().pbSelectAll->isEnabled(), shown.size() < 7);
        EXPECT_EQ(ui().pbUnselectAll->isEnabled(), !shown.empty());
    }
    // "Select custom" has nothing left to do once the show flags are the custom flags.
    EXPECT_FALSE(ui().pbSelectCustom->isEnabled());

    // A tick in Filter sets the flag; an edit of an entry in Standard tells nobody.
    makeEditor(L"SVG", Mode::Filter);
    select(QStringLiteral("Alpha"));
    ui().paperList->currentItem()->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(working(L"Alpha").show);
    EXPECT_EQ(signalCount, 1);
    makeEditor(L"SVG", Mode::Standard);
    // Standard rows are not editable for the user, but setText still changes the item. The editor
    // must neither signal it nor rename the paper, so Alpha is still found.
    ui().paperList->currentItem()->setText(QStringLiteral("Renamed"));
    EXPECT_EQ(signalCount, 0);
    EXPECT_TRUE(working(L"Alpha").filled);
}

TEST_F(EditorTest, ChangedComparesTheWorkingListWithTheDevices)
{
    struct Case
    {
        const char* what;
        // Takes the fixture as an argument because the table's lambdas capture nothing.
        std::function<void(EditorTest&)> act;
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [](EditorTest&) {}, false},
        {"invert twice",
         [](EditorTest& t)
         {
             // Changes that cancel out must count as no change: changed() compares contents and
             // does not remember that something was edited.
             t.editor->setMode(Mode::Filter);
             t.editor->on_pbInvertSelection_clicked();
             t.editor->on_pbInvertSelection_clicked();
         },
         false},
        {"add and remove",
         [](EditorTest& t)
         {
             t.editor->setMode(Mode::Custom);
             t.editor->onAdd();
             t.select(QStringLiteral("User_1"));
             t.editor->onRemove();
         },
         false},
        {"rename",
         [](EditorTest& t)
         {
             t.editor->setMode(Mode::Custom);
             t.select(QStringLiteral("User_2"));
             t.ui().paperList->currentItem()->setText(QStringLiteral("Banner"));
         },
         true},
        {"one margin",
         [](EditorTest& t)
         {
             // No mode is set because makeEditor() starts in Standard, where Poster has a row.
             t.select(QStringLiteral("Poster"));
             t.edit(t.ui().bottom, 1);
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        makeEditor(L"SVG");
        c.act(*this);
        EXPECT_EQ(editor->changed(), c.changed);
    }

    // Only the paper's data is compared here; the canonical name is the other half of the entry
    // and takes no part.
    MediaInfo a = paper(L"A", L"A", 10, 20, 1, {1, 2, 3, 4}, false).second;
    MediaInfo b = a;
    EXPECT_FALSE(a != b);
    b.size.set(10 + 1e-12, 20);
    EXPECT_FALSE(a != b); // within the default tolerance
    b = a;
    // The same step of 1e-12 that the size ignores makes the margins differ. It is far larger than
    // the spacing of doubles at these values, so it is not lost in rounding.
    b.margins.top += 1e-12;
    EXPECT_TRUE(a != b); // margins compare exactly
    b = a;
    b.paperNumber = 3;
    EXPECT_TRUE(a != b);
    b = a;
    b.localName = L"a";
    EXPECT_TRUE(a != b);
}

TEST_F(EditorTest, ThePaperBoxGivesTheCurrentCustomPaperItsSize)
{
    makeEditor(L"SVG", Mode::Custom);
    select(QStringLiteral("User_0"));
    ui().cbPapers->setCurrentText(QStringLiteral("Poster"));
    MediaInfo user = working(L"User_0");
    EXPECT_EQ(user.width(), 500.0);
    EXPECT_EQ(user.height(), 700.0);
    // User_0 started with margins of 1 to 4 and Poster has none, so a zero shows that the margins
    // are taken over along with the size.
    EXPECT_EQ(user.margins.top, 0.0);
    EXPECT_EQ(signalCount, 1);

    // The fixed first entry stands for no paper and brings back the size of a newly added one, 100
    // x 100, with the SVG device's default units.
    ui().cbPapers->setCurrentIndex(0); // "Select a paper"
    user = working(L"User_0");
    EXPECT_EQ(user.width(), 100.0);
    EXPECT_EQ(user.height(), 100.0);
    EXPECT_EQ(user.units, 1);
    EXPECT_EQ(ui().sbWidth->value(), 100.0);
}

TEST_F(EditorTest, ModifyMediaListWritesThePapersAndTheChosenPaper)
{
    givePageSetup(L"SVG", L"Poster");
    makeEditor(L"SVG");
    EXPECT_EQ(editor->getPaperName(), QStringLiteral("Poster")); // the page setup's paper is current
    select(QStringLiteral("Alpha"));
    edit(ui().left, 9);
    // Writes the working list to the device and the current row's paper to the page setup.
    // changed() must be false afterwards, since both lists are then equal.
    editor->modifyMediaList();
    EXPECT_EQ(pageSetupMedia(L"SVG"), CKvString(L"Alpha"));
    EXPECT_EQ(deviceList(L"SVG")[0].second.margins.left, 9.0);
    EXPECT_FALSE(editor->changed());

    // Without a current entry the list is written and the page setup keeps its paper.
    config(L"PDF")->SetMedias(papers({paper(L"Alpha", L"Alpha", 210, 297, 1, {0, 0, 0, 0}, false)}));
    givePageSetup(L"PDF", L"Alpha");
    makeEditor(L"PDF", Mode::Custom);
    editor->onAdd();
    // Clears the current row that onAdd() may have left, so there is no chosen paper to hand to
    // the page setup. The list still grows from one paper to two.
    ui().paperList->setCurrentItem(nullptr);
    editor->modifyMediaList();
    EXPECT_EQ(pageSetupMedia(L"PDF"), CKvString(L"Alpha"));
    EXPECT_EQ(deviceList(L"PDF").size(), 2u);
}

TEST_F(EditorTest, ModifyMediaListKeepsThePlotWhereItWasAgainstTheMargins)
{
    KvKernelTest::setPlotOffsetSwitch(1); // offsets count from the printable area
    givePageSetup(L"SVG", L"Poster");
    OdDbPlotSettings* settings = device(L"SVG")->GetCustomProperties()->getPlotSettings();
    ASSERT_EQ(validator->setCanonicalMediaName(settings, OdString(L"Poster")), eOk);
    // The origin is set after the media name, so that 10 and 20 are the values in place when the
    // starting offset is read.
    OdDbPlotSettingsImpl::getImpl(settings)->m_plotOriginX = 10;
    OdDbPlotSettingsImpl::getImpl(settings)->m_plotOriginY = 20;
    const CKvPlotSettingsBase::Offset before = CKvPlotSettingsInternal(*settings).relativeOffset();

    makeEditor(L"SVG");
    select(QStringLiteral("Alpha")); // margins 5, 6, 7, 8 where Poster has none
    editor->modifyMediaList();
    EXPECT_EQ(pageSetupMedia(L"SVG"), CKvString(L"Alpha"));
    const CKvPlotSettingsBase::Offset after = CKvPlotSettingsInternal(*settings).relativeOffset();
    // The offset is what must stay equal. Since it counts from the printable area and Alpha has
    // margins where Poster has none, the stored origin has to move away from 10 to keep it.
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_NE(OdDbPlotSettingsImpl::getImpl(settings)->m_plotOriginX, 10.0);

    // A page-setup paper that the mode does not list leaves the first row current.
    givePageSetup(L"SVG", L"User_0");
    makeEditor(L"SVG");
    EXPECT_EQ(editor->getPaperName(), QStringLiteral("Alpha"));
}

TEST_F(EditorTest, SystemPrinterEntriesShowLocalNamesAndCommitCanonicalOnes)
{
    // Canonical and local names differ here, unlike most papers of the SVG set, so a mix-up of the
    // two would show in the list or in the page setup.
    config(L"Printer A")
        ->SetMedias(papers({paper(L"iso_a4", L"A4 sheet", 210, 297, 1, {3, 3, 3, 3}, false),
                            paper(L"na_letter", L"Letter", 8.5, 11, 0, {0.1, 0.1, 0.1, 0.1}, false)}));
    givePageSetup(L"Printer A", L"na_letter");
    makeEditor(L"Printer A");
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"A4 sheet", "Letter"}));
    EXPECT_EQ(editor->getPaperName(), QStringLiteral("Letter"));
    EXPECT_EQ(editor->getCanonicalPaperName(), QStringLiteral("na_letter"));

    select(QStringLiteral("A4 sheet"));
    editor->modifyMediaList();
    EXPECT_EQ(pageSetupMedia(L"Printer A"), CKvString(L"iso_a4"));

    // Removal finds the paper by its canonical name, not the shown one.
    editor->onRemove();
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"Letter"}));
}

TEST_F(EditorTest, ScreenshotOfTheCustomMode)
{
    makeEditor(L"SVG", Mode::Custom);
    select(QStringLiteral("User_0"));
    // The path alone proves nothing; loading the image from it shows that a readable picture was
    // written.
    const QString path = saveScreenshot(*editor, QStringLiteral("paper-size-editor"));
    EXPECT_FALSE(QImage(path).isNull());
}
} // namespace

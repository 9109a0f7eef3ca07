// The PPD options model, its editor and the printer-properties dialog over the private
// daemon's queues: the cups-pdf queue's PPD and a small fixture PPD of groups and subgroups.
#include "KvCUPSSupport.h"
#include "KvDlgPrinterProperties.h"
#include "KvPPDOptionsModel.h"

#include "../common/CupsTestServer.h"
#include "KvCUPSTool.h"
#include "KvDialog.h"
#include "KvQtDialogButtonBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTabWidget>
#include <QTreeView>

#include <cups/ppd.h>

#include <cstring>
#include <functional>

using KvCups::QCUPSSupport;
using KvCups::QOptionTreeItem;
using KvCups::QPPDOptionsModel;

namespace
{
// Opens the queue's PPD on the connection.
bool openQueue(QCUPSSupport& cups, const char* queue)
{
    // Only success is passed on; the PPD itself is reached through the connection. The connection
    // has to live as long as a model built on it.
    return CKvDlgPrinterProperties::getCupsPrinter(CKvString(queue), cups) != nullptr;
}

// Looks at one level only, in the name column, and returns the first exact match. If there is none
// the index is invalid, and used as a parent that means the root, so callers check it before they
// search below it.
QModelIndex childNamed(const QAbstractItemModel& model, const QModelIndex& parent, const QString& name)
{
    for (int row = 0; row < model.rowCount(parent); ++row)
    {
        const QModelIndex index = model.index(row, 0, parent);
        if (model.data(index).toString() == name)
            return index;
    }
    return QModelIndex();
}

QString valueOf(const QAbstractItemModel& model, const QModelIndex& option)
{
    // The value stands in column 1 of the option's own row, under the same parent.
    return model.data(model.index(option.row(), 1, option.parent())).toString();
}

// Every text of the tree (reads every item the model points at).
QStringList allTexts(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(parent); ++row)
    {
        const QModelIndex index = model.index(row, 0, parent);
        // Each row adds two texts, name and value, followed by those of its children. The size of
        // the list is therefore twice the number of rows in the tree, which makes it a quick check
        // that no row was lost.
        texts << model.data(index).toString() << model.data(model.index(row, 1, parent)).toString();
        texts << allTexts(model, index);
    }
    return texts;
}

QModelIndex general(const QAbstractItemModel& model)
{
    return childNamed(model, QModelIndex(), QStringLiteral("General"));
}
} // namespace

TEST(PPDOptionsModelTest, FixtureTreeOfGroupsAndOptionsLeavesPageRegionOut)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    QCUPSSupport cups;
    ASSERT_TRUE(openQueue(cups, KvCupsTestServer::fixtureQueue()));
    QPPDOptionsModel model(&cups, CKvString(), CKvString(), CKvString(), CKvString());
    // The two top rows are the groups General and Finishing.
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    const QModelIndex group = general(model);
    ASSERT_TRUE(group.isValid());
    // Four rows: Media Size, Paper Source, Resolution and Color Mode.
    ASSERT_EQ(model.rowCount(group), 4);
    EXPECT_EQ(model.data(model.index(0, 0, group)).toString(), QStringLiteral("Media Size"));
    EXPECT_EQ(model.data(model.index(2, 0, group)).toString(), QStringLiteral("Resolution"));
    EXPECT_EQ(model.data(model.index(3, 0, group)).toString(), QStringLiteral("Color Mode"));
    const QModelIndex paper = group;
    const QModelIndex source = model.index(1, 0, group);
    EXPECT_EQ(model.data(source).toString(), QStringLiteral("Paper Source"));
    // PageRegion is left out, and the option after it keeps its own PPD position.
    EXPECT_EQ(static_cast<QOptionTreeItem*>(source.internalPointer())->index, 2);
    EXPECT_EQ(model.parent(source), group);
    EXPECT_FALSE(model.parent(group).isValid());
    EXPECT_FALSE(allTexts(model).contains(QStringLiteral("PageRegion")));

    // Choices are never rows; groups are neither selectable nor editable.
    EXPECT_EQ(model.rowCount(source), 0);
    // Compared as a whole, so a further flag on a group would fail here.
    EXPECT_EQ(model.flags(group), Qt::ItemIsEnabled);
    // Only the value column can be edited; the name column of an option cannot.
    EXPECT_TRUE(model.flags(model.index(1, 1, paper)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(source) & Qt::ItemIsEditable);
    // 75 is the bold weight on QFont's scale from 0 to 99.
    EXPECT_EQ(model.data(group, Qt::FontRole).value<QFont>().weight(), 75);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));

    // Without presets the marks (here the defaults) are current.
    EXPECT_EQ(valueOf(model, model.index(0, 0, paper)), QStringLiteral("A4"));
    EXPECT_EQ(valueOf(model, model.index(2, 0, group)), QStringLiteral("300x300 dpi"));
    // An option whose default names none of its choices has no current choice.
    const QModelIndex finishing = childNamed(model, QModelIndex(), QStringLiteral("Finishing"));
    const QModelIndex noDefault = childNamed(model, finishing, QStringLiteral("Without Default"));
    ASSERT_TRUE(noDefault.isValid());
    // -1 stands for no choice, and the value column then shows an empty text.
    EXPECT_EQ(static_cast<QOptionTreeItem*>(noDefault.internalPointer())->selected, -1);
    EXPECT_EQ(valueOf(model, noDefault), QString());
}

// Each row gives the page setup's values and the texts the tree should show for them. An empty
// preset leaves the printer's default, and Monochrome appears under the PPD's own word, Grayscale.
TEST(PPDOptionsModelTest, PresetsShowThePageSetupsPaperResolutionAndColour)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    struct Case
    {
        const char* queue;
        const char* paper;
        const char* resolution;
        const char* color;
        const char* shownPaper;
        const char* shownResolution;
        const char* shownColor; // null: the queue has no ColorModel
    };
    const Case cases[] = {
        // Choices written "300x300 dpi": 600 becomes 600x600 dpi.
        {"kvtest-fixture", "US Letter", "600", "Monochrome", "US Letter", "600x600 dpi", "Grayscale"},
        {"kvtest-fixture", "", "", "Color", "A4", "300x300 dpi", "Color"},
        // cups-pdf writes "600 DPI".
        {"kvtest-pdf", "US Letter", "600", "Color", "US Letter", "600 DPI", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.queue) + " " + c.paper + " " + c.resolution + " " + c.color);
        // A connection per row, so that each case starts from a newly opened PPD.
        QCUPSSupport cups;
        ASSERT_TRUE(openQueue(cups, c.queue));
        // The resolution is a bare number, and the model has to find the choice that fits the
        // queue's way of writing it: 600 matches "600x600 dpi" on one queue and "600 DPI" on the
        // other.
        QPPDOptionsModel model(&cups, CKvString(c.paper), CKvString(c.resolution), CKvString(c.color),
                               CKvString());
        const QStringList texts = allTexts(model);
        const QModelIndex group = general(model);
        ASSERT_TRUE(group.isValid());
        // Searches the direct children first and then goes down into each of them, so the test
        // need not know which group holds an option. It is a std::function because a lambda held
        // in auto could not call itself by name.
        std::function<QModelIndex(const QModelIndex&, const QString&)> find =
            [&](const QModelIndex& parent, const QString& name)
        {
            const QModelIndex direct = childNamed(model, parent, name);
            if (direct.isValid())
                return direct;
            for (int row = 0; row < model.rowCount(parent); ++row)
            {
                const QModelIndex inner = find(model.index(row, 0, parent), name);
                if (inner.isValid())
                    return inner;
            }
            return QModelIndex();
        };
        const QModelIndex paper =
            find(QModelIndex(), std::strcmp(c.queue, "kvtest-pdf") ? "Media Size" : "Page Size");
        ASSERT_TRUE(paper.isValid());
        EXPECT_EQ(valueOf(model, paper), QString::fromLatin1(c.shownPaper));
        const QModelIndex resolution =
            find(QModelIndex(), std::strcmp(c.queue, "kvtest-pdf") ? "Resolution" : "Output Resolution");
        ASSERT_TRUE(resolution.isValid());
        EXPECT_EQ(valueOf(model, resolution), QString::fromLatin1(c.shownResolution));
        // Skipped for the queue without a colour option, where the search would find nothing.
        if (c.shownColor)
        {
            EXPECT_EQ(valueOf(model, find(QModelIndex(), QStringLiteral("Color Mode"))),
                      QString::fromLatin1(c.shownColor));
        }
    }
}

TEST(PPDOptionsModelTest, EditorMarksTheChosenEntryAndALeadingEmptyEntryShiftsByOne)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    QCUPSSupport cups;
    ASSERT_TRUE(openQueue(cups, KvCupsTestServer::fixtureQueue()));
    QPPDOptionsModel model(&cups, CKvString(), CKvString(), CKvString(), CKvString());
    const QModelIndex finishing = childNamed(model, QModelIndex(), QStringLiteral("Finishing"));
    const QModelIndex noDefault = childNamed(model, finishing, QStringLiteral("Without Default"));
    ASSERT_TRUE(noDefault.isValid());
    QOptionTreeItem* item = static_cast<QOptionTreeItem*>(noDefault.internalPointer());

    KvCups::QPPDOptionsEditor editor(nullptr);
    // The editor works on the value column, so the index is built for column 1 of the option's
    // row.
    const QModelIndex value = model.index(noDefault.row(), 1, finishing);
    // Created without a parent widget, so nothing else would delete it; the unique_ptr does.
    std::unique_ptr<QWidget> widget(editor.createEditor(nullptr, QStyleOptionViewItem(), value));
    QComboBox* combo = qobject_cast<QComboBox*>(widget.get());
    ASSERT_NE(combo, nullptr);
    // The name column gets no editor.
    EXPECT_EQ(editor.createEditor(nullptr, QStyleOptionViewItem(), noDefault), nullptr);
    editor.setEditorData(combo, value);
    // Two choices and the leading empty entry, which is there because the option has no current
    // choice.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QString());
    // Entry 2 of the combo box is choice 1 of the option: the empty entry at 0 moves the choices
    // up by one. Without that correction the index would point past the last choice.
    combo->setCurrentIndex(2);
    editor.setModelData(combo, &model, value);
    EXPECT_EQ(item->selected, 1);
    EXPECT_EQ(valueOf(model, noDefault), QStringLiteral("Second Way"));
    // The edit is also noted on the connection, under the option's PPD keyword and not under the
    // text shown in the tree.
    EXPECT_TRUE(cups.options().contains(QStringLiteral("KvNoDefault")));
}

TEST(PrinterPropertiesDialogTest, AdvancedTreeOfTheQueueFoundByItsDescription)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    // The first argument is the queue's description; other tests open the same queue by its name.
    CKvDlgPrinterProperties dialog(CKvString("KV Test Fixture"), CKvString(), CKvString("600"),
                                   CKvString("Color"), CKvString("Portrait"));
    QTreeView* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QTabWidget* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Printer Properties"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Advanced"));
    EXPECT_TRUE(tabs->isTabEnabled(0));
    // Checked first because the next line goes through the model's pointer.
    ASSERT_NE(tree->model(), nullptr);
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(0, 0)));
    EXPECT_NE(dynamic_cast<KvCups::QPPDOptionsEditor*>(tree->itemDelegate()), nullptr);
    // The host's dialog base and button box.
    EXPECT_NE(dynamic_cast<CKvDialog*>(static_cast<QDialog*>(&dialog)), nullptr);
    EXPECT_NE(dynamic_cast<CKvQtDialogButtonBox*>(dialog.findChild<QDialogButtonBox*>()), nullptr);

    // An unknown printer still gives a dialog that can be built and asked, only with no model in
    // the tree and the tab disabled.
    CKvDlgPrinterProperties unknown(CKvString("no such printer"), CKvString(), CKvString(), CKvString(),
                                    CKvString());
    QTreeView* empty = unknown.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->model(), nullptr);
    EXPECT_FALSE(unknown.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->isTabEnabled(0));
    CKvString paper("kept"), resolution("kept"), color("kept"), unused;
    // With no PPD to read from, results() leaves the caller's values as they were, so a caller can
    // fill them beforehand.
    unknown.results(paper, resolution, color, unused);
    EXPECT_EQ(paper, CKvString("kept"));
    EXPECT_EQ(resolution, CKvString("kept"));
}

TEST(PrinterPropertiesDialogTest, OkSavesTheChangedOptionsAndResultsReadThemWhileTheTreeStaysValid)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    {
        // The inner block ends the dialog's life before the clean-up below opens the same queue
        // again.
        CKvDlgPrinterProperties dialog(CKvString(KvCupsTestServer::fixtureQueue()), CKvString("US Letter"),
                                       CKvString("600"), CKvString("Monochrome"), CKvString());
        KvCups::QPPDOptionsModel* model = dialog.optionsModel();
        ASSERT_NE(model, nullptr);
        // Taken before the edit, to compare the number of texts afterwards.
        const QStringList before = allTexts(*model);
        // The resolution choice 600x1200 dpi, chosen through the editor's helper.
        const QModelIndex resolution = childNamed(*model, general(*model), QStringLiteral("Resolution"));
        ASSERT_TRUE(resolution.isValid());
        QComboBox combo;
        combo.addItems(
            {QStringLiteral("300x300 dpi"), QStringLiteral("600x600 dpi"), QStringLiteral("600x1200 dpi")});
        // Index 2 is 600x1200 dpi, a change from the 600x600 dpi that the preset "600" selects.
        combo.setCurrentIndex(2);
        KvCups::setModelDataHelper(&combo, static_cast<QOptionTreeItem*>(resolution.internalPointer()),
                                   model);
        // Called directly, without a modal run: accept() saves the options and sets the result
        // that is read next.
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);

        CKvString paper, dpi, color, unused("untouched");
        // Read after accept(). The values come back in the page setup's words: "US Letter" as its
        // canonical name, 600x1200 dpi as "600", and the tree's Grayscale as "Monochrome". The
        // fourth argument is not written.
        dialog.results(paper, dpi, color, unused);
        EXPECT_EQ(paper, CKvString("na_letter_8.5x11in")); // the canonical name the page setup takes
        EXPECT_EQ(dpi, CKvString("600"));
        EXPECT_EQ(color, CKvString("Monochrome"));
        EXPECT_EQ(unused, CKvString("untouched"));
        // The tree still points into a PPD that is open: every item reads as before.
        QStringList after = allTexts(*model);
        // Only a value has changed, so the number of texts stays the same.
        EXPECT_EQ(after.size(), before.size());
        EXPECT_TRUE(after.contains(QStringLiteral("600x1200 dpi")));
        // Parsing once more must neither double the items nor lose some, so the count is compared
        // again.
        model->parseItems();
        EXPECT_EQ(allTexts(*model).size(), before.size());
    }
    // No saved options again for the other tests.
    QCUPSSupport cups;
    // What accept() saved would otherwise show up as the current choices when another test opens
    // this queue.
    ASSERT_TRUE(openQueue(cups, KvCupsTestServer::fixtureQueue()));
    QList<const ppd_option_s*> all;
    PPD_PARSING::parsePPD(cups.currentPPD(), all);
    // The full list of options with an empty list of changes brings the queue back to its
    // defaults.
    cups.saveOptions(all, {});
}

TEST(PrinterPropertiesDialogTest, StaticQueriesOfResolutionsAndPaperSizes)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    QPrinter printer(QPrinterInfo::printerInfo(QString::fromLatin1(KvCupsTestServer::fixtureQueue())));
    // printerInfo() gives a null info for an unknown name. Comparing the names makes sure that the
    // queries below ask the fixture queue.
    ASSERT_EQ(printer.printerName(), QString::fromLatin1(KvCupsTestServer::fixtureQueue()));
    QList<int> resolutions;
    CKvDlgPrinterProperties::supportedResolutions(printer, resolutions);
    // 300dpi, 600DPI and 600x1200dpi: the last is not one number.
    EXPECT_EQ(resolutions, QList<int>({300, 600}));
    // The fixture's default, shown in the tree as 300x300 dpi.
    EXPECT_EQ(CKvDlgPrinterProperties::currentResolution(printer), 300);

    QCUPSSupport cups;
    // The PPD is read through the connection, so cups has to stay in scope while ppd is in use.
    ppd_file_s* ppd = CKvDlgPrinterProperties::getCupsPrinter(CKvString("KV Test Fixture"), cups);
    ASSERT_NE(ppd, nullptr);
    CKvString keyword, text;
    // Gives the keyword and the text of the current paper. They are the same for A4, but Letter
    // has the text "US Letter".
    CKvDlgPrinterProperties::markedPaperSize(ppd, &keyword, &text);
    EXPECT_EQ(keyword, CKvString("A4"));
    EXPECT_EQ(text, CKvString("A4"));
    CKvString found("none");
    // Accepts either the text or the keyword of a choice and gives back the keyword: "US Letter"
    // and "Letter" both end as "Letter".
    CKvDlgPrinterProperties::findPaperSizeChoice(ppd, CKvString("US Letter"), found);
    EXPECT_EQ(found, CKvString("Letter"));
    CKvDlgPrinterProperties::findPaperSizeChoice(ppd, CKvString("Letter"), found);
    EXPECT_EQ(found, CKvString("Letter"));
    CKvString untouched("none");
    // A paper that the PPD does not have leaves the output argument untouched, so the caller can
    // tell by its starting value.
    CKvDlgPrinterProperties::findPaperSizeChoice(ppd, CKvString("Tabloid"), untouched);
    EXPECT_EQ(untouched, CKvString("none"));
}

TEST(PrinterPropertiesDialogTest, ThePageSetupsPaperIsShownByItsChoiceAndComesBackByItsCanonicalName)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    // A page setup's paper as its canonical media name, the PPD's keyword or its text.
    struct Row
    {
        const char* paper;
        const char* shown;
    };
    // The first three rows are the same paper written in three ways. The last names a paper the
    // printer does not have and falls back to the default, A4.
    const Row rows[] = {{"na_letter_8.5x11in", "US Letter"},
                        {"Letter", "US Letter"},
                        {"US Letter", "US Letter"},
                        {"iso_a4_210x297mm", "A4"},
                        {"no such paper", "A4"}}; // the printer's default
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.paper);
        // These dialogs are never accepted, so they save nothing on the queue.
        CKvDlgPrinterProperties dialog(CKvString(KvCupsTestServer::fixtureQueue()), CKvString(row.paper),
                                       CKvString(), CKvString(), CKvString());
        ASSERT_NE(dialog.optionsModel(), nullptr);
        const QAbstractItemModel& model = *dialog.optionsModel();
        const QModelIndex pageSize = childNamed(model, general(model), QStringLiteral("Media Size"));
        ASSERT_TRUE(pageSize.isValid());
        EXPECT_EQ(valueOf(model, pageSize), QString::fromLatin1(row.shown));
    }
    // Accepted as shown, the results give the canonical name of the printer's paper.
    CKvDlgPrinterProperties dialog(CKvString(KvCupsTestServer::fixtureQueue()), CKvString("na_letter_8.5x11in"),
                                   CKvString(), CKvString(), CKvString());
    // Accepted without an edit, so the paper that went in has to come out under the same canonical
    // name.
    dialog.accept();
    CKvString paper, resolution, color, unused;
    dialog.results(paper, resolution, color, unused);
    EXPECT_EQ(paper, CKvString("na_letter_8.5x11in"));
    // Turns the PPD's name of a paper into the canonical media name. A name it does not know is
    // returned unchanged.
    EXPECT_EQ(CKvDlgPrinterProperties::canonicalMediaName(CKvString("A4")), CKvString("iso_a4_210x297mm"));
    EXPECT_EQ(CKvDlgPrinterProperties::canonicalMediaName(CKvString("Unheard")), CKvString("Unheard"));
    // No saved options again for the other tests.
    QCUPSSupport cups;
    ASSERT_TRUE(openQueue(cups, KvCupsTestServer::fixtureQueue()));
    QList<const ppd_option_s*> all;
    PPD_PARSING::parsePPD(cups.currentPPD(), all);
    // As in the test of OK above, an empty list of changes undoes what accept() saved.
    cups.saveOptions(all, {});
}

/*
 * Checks the list of a drawing's named page setups, which keeps its entries in the drawing's
 * dictionary rather than in itself. The tests add entries through one list object and read them
 * through another on the same database, so a change counts only once it has reached the drawing.
 * The entries come back as handles that refer to the stored object, and sublists are filtered
 * views that pass additions and removals on to it. The last test covers lifetimes: lists, handles
 * and sublists may be destroyed in any order while the database lives.
 */
#include "KvDbPlotSettings.h"
#include "KvDbPlotSettingsList.h"
#include "KvPlotSettingsImpl.h"

#include "../common/DrawingFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Each test gets a new fixture object, and with it an empty drawing of its own, so entries do not
// carry over.
class DbPlotSettingsListTest : public ::testing::Test
{
protected:
    void SetUp() override { KvTest::installSharedValidator(); }
    // The host and the validator are shared between tests, so the state set up here is put back
    // after each one.
    void TearDown() override { KvKernelTest::resetHost(); }

    // Named page setups in the order given; the model ones are marked so.
    void addPageSetups(const std::vector<std::pair<const wchar_t*, bool>>& entries)
    {
        // The list object is gone when the function returns; the entries stay, since they live in
        // the drawing. The model flag is set through the handle that append() returns.
        CKvDbPlotSettingsList list(db);
        for (const auto& entry : entries)
            list.append(CKvString(entry.first)).setModel(entry.second);
    }

    static std::vector<std::string> namesOf(const CKvPlotSettingsList& list)
    {
        // Names are gathered in the iterator's order without sorting, so comparisons with the
        // result check the order too.
        std::vector<std::string> names;
        for (CKvPlotSettingsListIterator it = list.newIterator(); !it.done(); it.next())
            names.push_back(it.object().name().toUtf8());
        return names;
    }

    OdDbDatabasePtr db = OdDbDatabase::createObject();
};

TEST_F(DbPlotSettingsListTest, AFreshDrawingHasNoNamedPageSetups)
{
    CKvPlotSettingsList list(new CKvDbPlotSettingsList(db));
    EXPECT_EQ(list.size(), 0);
    EXPECT_TRUE(list.newIterator().done());
}

TEST_F(DbPlotSettingsListTest, EntriesComeOutInTheDictionarysSortedOrder)
{
    // The names are added out of order and in mixed case. Sorting regardless of case gives a, B,
    // C; by character codes it would be B, C, a.
    addPageSetups({{L"B", false}, {L"a", false}, {L"C", false}});
    CKvPlotSettingsList list(new CKvDbPlotSettingsList(db));
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"a", "B", "C"}));

    CKvPlotSettingsListIterator it = list.newIterator();
    EXPECT_EQ(it.object().referencedStorageType(), CKvPlotSettingsBase::kDrawing);
}

TEST_F(DbPlotSettingsListTest, AppendingANameTwiceMakesOneEntry)
{
    CKvDbPlotSettingsList list(db);
    CKvPlotSettings first = list.append(CKvString(L"Office"));
    EXPECT_EQ(first.name(), CKvString(L"Office"));
    EXPECT_EQ(first.database(), db.get());
    // The second append hands out another handle to the entry that is already there, which is why
    // the value set through it shows in the first one.
    CKvPlotSettings second = list.append(CKvString(L"Office"));
    EXPECT_EQ(list.size(), 1);

    second.setUseLineWeights(true);
    EXPECT_TRUE(first.useLineWeights());
    CKvPlotSettings found;
    // Lookup disregards case: OFFICE finds Office.
    ASSERT_TRUE(list.with(CKvString(L"OFFICE"), found));
    EXPECT_TRUE(found.useLineWeights());
    EXPECT_FALSE(list.with(CKvString(L"Home"), found));
}

TEST_F(DbPlotSettingsListTest, AppendingAPageSetupFillsTheEntryOfItsName)
{
    CKvDbPlotSettingsList list(db);
    list.append(CKvString(L"Office"));

    // An in-memory page setup that belongs to no drawing; its name decides which entry append()
    // fills or creates.
    CKvPlotSettings source(new CKvPlotSettingsImpl);
    source.setName(CKvString(L"Office"));
    source.setSystemPrinterName(CKvString(L"Plotter"));
    source.setPaperSize(297, 210);
    list.append(source);
    // The same source is changed and appended again. Office must keep what it got the first time,
    // so append() has to copy the values rather than hold on to the source.
    source.setName(CKvString(L"Home"));
    source.setCentered(true);
    list.append(source);

    EXPECT_EQ(list.size(), 2);
    CKvPlotSettings office;
    ASSERT_TRUE(list.with(CKvString(L"Office"), office));
    EXPECT_EQ(office.systemPrinterName(), CKvString(L"Plotter"));
    EXPECT_EQ(office.paperWidth(), 297);
    EXPECT_FALSE(office.centered());
    CKvPlotSettings home;
    ASSERT_TRUE(list.with(CKvString(L"Home"), home));
    EXPECT_EQ(home.paperHeight(), 210);
    EXPECT_TRUE(home.centered());

    // An empty handle has no page setup to copy, so appending it adds no entry.
    list.append(CKvPlotSettings());
    EXPECT_EQ(list.size(), 2);
}

TEST_F(DbPlotSettingsListTest, RemoveErasesTheObjectAndClearKeepsEverything)
{
    CKvDbPlotSettingsList list(db);
    CKvPlotSettings kept = list.append(CKvString(L"Kept"));
    CKvPlotSettings removed = list.append(CKvString(L"Removed"));
    // The id is taken before the removal, because afterwards the handle no longer leads to the
    // object. The cast is right only because this list hands out CKvDbPlotSettings.
    const OdDbObjectId removedId = static_cast<CKvDbPlotSettings*>(removed.get())->objectId();

    // clear() leaves the drawing's entries alone; it is remove() that erases from the drawing.
    list.clear();
    EXPECT_EQ(list.size(), 2);

    // Removing a name that is not there does nothing.
    list.remove(CKvString(L"Missing"));
    list.remove(CKvString(L"Removed"));
    EXPECT_EQ(list.size(), 1);
    EXPECT_TRUE(removedId.isErased());
    // The handle given out earlier refers to an erased object and answers the defaults.
    EXPECT_TRUE(removed.name().isEmpty());
    EXPECT_FALSE(removed.setName(CKvString(L"Again")));
    EXPECT_EQ(kept.name(), CKvString(L"Kept"));
}

TEST_F(DbPlotSettingsListTest, SublistHoldsTheEntriesOfOneSpace)
{
    addPageSetups({{L"P2", false}, {L"M1", true}, {L"P1", false}});
    struct Case
    {
        int type;
        std::vector<std::string> names;
    };
    // Type 3 gives the paper setups just as type 1 does. The types are kept as plain integers and
    // cast at the call.
    const Case cases[] = {
        {0, {"M1"}},
        {1, {"P1", "P2"}},
        {2, {"M1", "P1", "P2"}},
        {3, {"P1", "P2"}},
    };
    CKvPlotSettingsList list(new CKvDbPlotSettingsList(db));
    for (const Case& c : cases)
        EXPECT_EQ(namesOf(list.sublist(static_cast<CKvPlotSettingsBaseList::PopulateType>(c.type))), c.names)
            << "type " << c.type;
}

TEST_F(DbPlotSettingsListTest, ChangesThroughASublistReachTheDrawing)
{
    addPageSetups({{L"P1", false}, {L"P2", false}});
    CKvPlotSettingsList list(new CKvDbPlotSettingsList(db));
    // The sublist is a view of the drawing, not a copy: P3 appended and P1 removed through it turn
    // P1, P2 into P2, P3 in both lists.
    CKvPlotSettingsList paper = list.sublist(CKvPlotSettingsBaseList::kPaperSpace);

    paper.append(CKvString(L"P3"));
    paper.remove(CKvString(L"P1"));
    EXPECT_EQ(namesOf(paper), (std::vector<std::string>{"P2", "P3"}));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"P2", "P3"}));
    // As with the whole list, clearing a sublist erases nothing from the drawing.
    paper.clear();
    EXPECT_EQ(list.size(), 2);
}

// The host holds the drawing's list in a handle; its sublists must neither delete it nor lose
// it, whichever handle goes first.
TEST_F(DbPlotSettingsListTest, SublistAndListHandlesDieInAnyOrder)
{
    addPageSetups({{L"M1", true}, {L"P1", false}});

    // The list's handle goes first; the sublist still reaches the drawing.
    CKvPlotSettingsList sublist;
    {
        CKvPlotSettingsList list(new CKvDbPlotSettingsList(db));
        sublist = list.sublist(CKvPlotSettingsBaseList::kPaperSpace);
    }
    sublist.append(CKvString(L"P2"));
    // M1 and P1 from the start, and P2 added through the sublist after its list's handle was gone.
    EXPECT_EQ(CKvDbPlotSettingsList(db).size(), 3);
    sublist = CKvPlotSettingsList();

    // The sublist goes first; the list lives on in its handle.
    CKvPlotSettingsList list(new CKvDbPlotSettingsList(db));
    // The sublist is a temporary that dies at the end of this statement; the list must still
    // answer on the next line.
    list.sublist(CKvPlotSettingsBaseList::kAll).remove(CKvString(L"P2"));
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(namesOf(list.sublist(CKvPlotSettingsBaseList::kModelSpace)), (std::vector<std::string>{"M1"}));

    // A list owned by nothing but its scope hands out sublists that outlive it.
    CKvPlotSettingsList outliving;
    {
        // This list lives on the stack, so a sublist that kept a pointer to it would dangle after
        // the block.
        CKvDbPlotSettingsList local(db);
        outliving = local.sublist(CKvPlotSettingsBaseList::kAll);
    }
    outliving.append(CKvString(L"P3"));
    // M1 and P1 were left after the removal above, and P3 came through the outliving sublist.
    EXPECT_EQ(list.size(), 3);
}
} // namespace

/*
 * Exercises lists of page setups: full lists, sublists that show one space of a parent list, and
 * the shared handles and iterators that callers use to reach both. A page setup is held by a
 * counted handle, so an entry found in a list, the handle returned by append and the entry in a
 * sublist can all be one object. Sublists send additions and removals on to their parent, while
 * clearing stays local. Most tests flatten a list into its names and compare contents and order in
 * one step.
 */
#include "KvPlotSettingsImpl.h"
#include "KvPlotSettingsList.h"
#include "KvPlotSettingsListImpl.h"
#include "KvPlotSettingsSublist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Takes the base class, so full lists and sublists can be compared the same way. The order of the
// result is the order of iteration, and UTF-8 strings let a failed comparison print readable
// names.
std::vector<std::string> namesOf(const CKvPlotSettingsBaseList& list)
{
    std::vector<std::string> names;
    CKvPlotSettingsListIterator it(list.newIterator());
    for (; !it.done(); it.next())
        names.push_back(it.object().name().toUtf8());
    return names;
}

CKvPlotSettings pageSetup(const wchar_t* name, bool model)
{
    // The handle takes over the new object. Name and space are set before the page setup reaches a
    // list, because append checks the name and a sublist picks its entries by the model flag.
    CKvPlotSettings settings(new CKvPlotSettingsImpl);
    settings.setName(CKvString(name));
    settings.setModel(model);
    return settings;
}

// Model "M1", paper "P1", model "M2", paper "P2", in this order.
void fillMixed(CKvPlotSettingsListImpl& list)
{
    list.append(pageSetup(L"M1", true));
    list.append(pageSetup(L"P1", false));
    list.append(pageSetup(L"M2", true));
    list.append(pageSetup(L"P2", false));
}

TEST(PlotSettingsListTest, AppendByNameAddsAnInMemoryPageSetupSharedWithTheHandle)
{
    CKvPlotSettingsListImpl list;
    EXPECT_TRUE(CKvPlotSettingsListIterator(list.newIterator()).done());

    CKvPlotSettings added = list.append(CKvString(L"Office"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(added.referencedStorageType(), CKvPlotSettingsBase::kMemory);
    EXPECT_EQ(added.name(), CKvString(L"Office"));
    EXPECT_EQ(added.shadePlotCustomDPI(), 600);
    EXPECT_EQ(added.numberOfCopies(), 1);

    // The change goes in through the returned handle and is read through a look-up. Equal pointers
    // and the value 5 show that the list holds the same object and not a copy.
    added.setNumberOfCopies(5);
    CKvPlotSettings found;
    ASSERT_TRUE(list.with(CKvString(L"Office"), found));
    EXPECT_EQ(found.get(), added.get());
    EXPECT_EQ(found.numberOfCopies(), 5);
}

TEST(PlotSettingsListTest, OneEntryPerNameIgnoringCase)
{
    CKvPlotSettingsListImpl list;
    CKvPlotSettings first = list.append(CKvString(L"Office"));
    CKvPlotSettings again = list.append(CKvString(L"OFFICE"));
    // Appending a handle whose name is already taken drops the newcomer, whereas appending by name
    // hands back the entry that exists.
    list.append(pageSetup(L"office", false));
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(again.get(), first.get());
}

TEST(PlotSettingsListTest, WithIgnoresCaseAndRemoveDoesNot)
{
    CKvPlotSettingsListImpl single;
    single.append(CKvString(L"Alpha"));
    // Copies between lists make no name check: two elements share one page setup.
    CKvPlotSettingsListImpl list;
    // Assignment adds to the target, which is how a duplicate gets in: Alpha, then Beta by name,
    // then Alpha a second time.
    list = single;
    list.append(CKvString(L"Beta"));
    list = single;
    ASSERT_EQ(namesOf(list), (std::vector<std::string>{"Alpha", "Beta", "Alpha"}));

    CKvPlotSettings found;
    EXPECT_TRUE(list.with(CKvString(L"aLPHA"), found));
    EXPECT_EQ(found.name(), CKvString(L"Alpha"));
    // A failed look-up does not reset the output handle, so callers must test the return value and
    // not the handle.
    EXPECT_FALSE(list.with(CKvString(L"Gamma"), found));
    EXPECT_EQ(found.name(), CKvString(L"Alpha")); // left alone

    // The lower-case spelling matches nothing and all three elements stay. The exact spelling then
    // takes out only the first of the two Alpha entries, leaving Beta and the second Alpha.
    list.remove(CKvString(L"alpha"));
    EXPECT_EQ(list.size(), 3);
    list.remove(CKvString(L"Alpha"));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"Beta", "Alpha"}));
}

TEST(PlotSettingsListTest, SublistHoldsThePageSetupsOfOneSpace)
{
    struct Case
    {
        int type;
        std::vector<std::string> names;
    };
    // Type 0 selects model space, 1 paper space and 2 both. Values outside the enumeration, here 3
    // and -1, are treated as paper space.
    const Case cases[] = {
        {0, {"M1", "M2"}}, {1, {"P1", "P2"}},  {2, {"M1", "P1", "M2", "P2"}},
        {3, {"P1", "P2"}}, {-1, {"P1", "P2"}},
    };
    CKvPlotSettingsListImpl list;
    fillMixed(list);
    for (const Case& c : cases)
    {
        CKvPlotSettingsList sub = list.sublist(static_cast<CKvPlotSettingsBaseList::PopulateType>(c.type));
        ASSERT_TRUE(sub.isValid());
        EXPECT_EQ(namesOf(*sub.get()), c.names) << "type " << c.type;
    }
}

TEST(PlotSettingsListTest, SublistPassesAdditionsAndRemovalsToItsParent)
{
    CKvPlotSettingsListImpl list;
    fillMixed(list);
    CKvPlotSettingsList paper = list.sublist(CKvPlotSettingsBaseList::kPaperSpace);

    // An addition by name creates one page setup that enters both the sublist and the end of the
    // parent, which the pointer comparison below confirms.
    CKvPlotSettings added = paper.append(CKvString(L"P3"));
    paper.append(pageSetup(L"P4", false));
    EXPECT_EQ(namesOf(*paper.get()), (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"M1", "P1", "M2", "P2", "P3", "P4"}));
    CKvPlotSettings inParent;
    ASSERT_TRUE(list.with(CKvString(L"P3"), inParent));
    EXPECT_EQ(inParent.get(), added.get());

    paper.remove(CKvString(L"P1"));
    EXPECT_EQ(namesOf(*paper.get()), (std::vector<std::string>{"P2", "P3", "P4"}));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"M1", "M2", "P2", "P3", "P4"}));

    // Unlike remove, clear empties only the sublist: the parent still has M1, M2, P2, P3 and P4.
    paper.clear();
    EXPECT_EQ(paper.size(), 0);
    EXPECT_EQ(list.size(), 5);
}

TEST(PlotSettingsListTest, SublistWithoutAParentChangesNothing)
{
    CKvPlotSettingsSublist orphan(nullptr, false);
    // appendSublist fills the sublist itself without going to a parent, so it works here. The
    // ordinary append and remove need the parent and do nothing when it is null, which leaves Kept
    // as the only entry.
    orphan.appendSublist(pageSetup(L"Kept", false));
    EXPECT_FALSE(orphan.append(CKvString(L"New")).isValid());
    orphan.append(pageSetup(L"Other", false));
    orphan.remove(CKvString(L"Kept"));
    EXPECT_EQ(namesOf(orphan), (std::vector<std::string>{"Kept"}));
}

TEST(PlotSettingsListTest, SublistSharingItsParentKeepsItAlive)
{
    CKvPlotSettingsList sub;
    {
        CKvPlotSettingsList parent(new CKvPlotSettingsListImpl);
        parent.append(CKvString(L"A"));
        // Built from a handle, the sublist shares ownership of its parent, so the parent outlives
        // this block and can still take B. The sublist starts empty and does not pick up A, hence
        // the size of 1.
        sub = CKvPlotSettingsList(new CKvPlotSettingsSublist(parent));
    }
    sub.append(CKvString(L"B"));
    EXPECT_EQ(sub.size(), 1);
}

TEST(PlotSettingsListTest, AssignmentAppendsTheOtherListsElements)
{
    CKvPlotSettingsListImpl target;
    target.append(CKvString(L"Old"));
    CKvPlotSettingsListImpl source;
    source.append(CKvString(L"New1"));
    source.append(CKvString(L"New2"));
    target = source;
    EXPECT_EQ(namesOf(target), (std::vector<std::string>{"Old", "New1", "New2"}));

    // The cast selects the constructor that takes the base list. It starts from an empty list, so
    // nothing precedes New1, while the assignment above kept Old.
    CKvPlotSettingsListImpl copy(static_cast<const CKvPlotSettingsBaseList&>(source));
    EXPECT_EQ(namesOf(copy), (std::vector<std::string>{"New1", "New2"}));
}

TEST(PlotSettingsListTest, HandlesShareOneListAndEmptyHandlesAreHarmless)
{
    CKvPlotSettingsList first(new CKvPlotSettingsListImpl);
    CKvPlotSettingsList second(first);
    second.append(CKvString(L"Shared"));
    EXPECT_EQ(first.size(), 1);
    CKvPlotSettingsListIterator it = first.newIterator();
    CKvPlotSettingsListIterator copy(std::move(it));
    ASSERT_FALSE(copy.done());
    EXPECT_EQ(copy.object().name(), CKvString(L"Shared"));
    it.next(); // the source of the move walks the same iterator
    EXPECT_TRUE(copy.done());

    // A handle without a list answers each call with a neutral result: size 0, false, an invalid
    // handle or an iterator that is already done.
    CKvPlotSettingsList empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.size(), 0);
    EXPECT_FALSE(empty.append(CKvString(L"x")).isValid());
    empty.append(pageSetup(L"y", false));
    CKvPlotSettings found;
    EXPECT_FALSE(empty.with(CKvString(L"y"), found));
    empty.remove(CKvString(L"y"));
    empty.clear();
    EXPECT_FALSE(empty.sublist(CKvPlotSettingsBaseList::kAll).isValid());
    CKvPlotSettingsListIterator none = empty.newIterator();
    EXPECT_TRUE(none.done());
    EXPECT_FALSE(none.object().isValid());
    none.next();
}
} // namespace

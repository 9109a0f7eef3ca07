// A device's papers in the host profile: typed values, store order, escaped names, and a
// profile written by one run that the next run loads.
#include "KvPlPlotConfigImp.h"
#include "KvPlotterBase.h"

#include "KvKernelTestSupport.h"
#include "KvProfile.h"
#include "KvSystemServices.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
class PlotterPapersProfile : public ::testing::Test
{
protected:
    void SetUp() override { KvKernelTest::resetHost(); }
    void TearDown() override { KvKernelTest::resetHost(); }

    // The four margins differ, so two that are swapped on the way to the profile or back would
    // show. filled has to be true, because papers that are not filled are not written.
    static MediaInfo paper(double width, double height, int number, bool custom = false)
    {
        MediaInfo info;
        info.localName = L"local";
        info.size.set(width, height);
        info.margins = {1.0, 2.0, 3.0, 4.0};
        info.units = 1;
        info.filled = true;
        info.paperNumber = number;
        info.custom = custom;
        return info;
    }

    // A device of that name whose media list holds the given papers only.
    static void fill(CKvPlotterBase& device, const MediaList& papers)
    {
        // Replaces the whole list, so no paper the device had before can slip into the counts.
        device.GetPlotConfigImp()->SetMedias(papers);
    }

    // Bound when the fixture is constructed, before SetUp resets the host, so the tests rely on
    // the profile object staying the same through the reset.
    CKvProfile& profile = *GetKvSystemServices()->profile();
};

TEST_F(PlotterPapersProfile, ValuesAreStoredWithTheirKindsUnderThePapersGroup)
{
    CKvPlotterBase device(L"Dev", kKvFileDevice);
    MediaList papers;
    papers.append(MediaEntry(L"ISO_A4", paper(210, 297, 0)));
    papers.append(MediaEntry(L"Draft", MediaInfo())); // not filled: counted, not written
    fill(device, papers);
    ASSERT_TRUE(device.SavePlotter());

    const CKvString group = L"plotters/Dev/papers";
    // The count takes in both papers, while just one subgroup exists, so the two numbers may
    // differ and the count is no measure of what can be loaded.
    EXPECT_EQ(profile.getValue(group + L"/count", CKvProfile::kSelectInteger)->getInt32(), 2);
    EXPECT_EQ(profile.subGroups(group), std::vector<CKvString>{L"0_ISO_A4"});
    // Sizes and margins share one kind, the count, the units and the custom flag another, and the
    // name a third. The flag is thus stored as a number, like the count.
    const struct
    {
        const wchar_t* key;
        int kind;
    } kinds[] = {{L"/count", 5010},          {L"/0_ISO_A4/width", 5001}, {L"/0_ISO_A4/height", 5001},
                 {L"/0_ISO_A4/units", 5010}, {L"/0_ISO_A4/x_min", 5001}, {L"/0_ISO_A4/y_min", 5001},
                 {L"/0_ISO_A4/x_max", 5001}, {L"/0_ISO_A4/y_max", 5001}, {L"/0_ISO_A4/canonical_name", 5005},
                 {L"/0_ISO_A4/custom", 5010}};
    for (const auto& entry : kinds)
        EXPECT_EQ(KvKernelTest::profileValueKind(group + entry.key), entry.kind)
            << CKvString(entry.key).toUtf8();
    // The margins were given as 1, 2, 3, 4: the second arrives as y_min and the fourth, the top
    // one, as y_max.
    EXPECT_EQ(profile.getValue(group + L"/0_ISO_A4/y_min", CKvProfile::kSelectReal)->getDouble(), 2.0);
    EXPECT_EQ(profile.getValue(group + L"/0_ISO_A4/y_max", CKvProfile::kSelectReal)->getDouble(), 4.0);
}

TEST_F(PlotterPapersProfile, PapersLoadInStoreOrderAndTheNextRunLoadsThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file must be named before the device saves, because the reload below has to find the
    // papers there.
    KvKernelTest::setProfileFile(CKvString(folder.filePath("profile.json")));
    MediaList papers;
    // The names run backwards, from Paper_11 to Paper_0, so sorting by name would show. Twelve
    // papers also bring in two-digit prefixes, which as plain text would put 10 before 2.
    for (int i = 0; i < 12; ++i)
        papers.append(MediaEntry(CKvString(QStringLiteral("Paper_%1").arg(11 - i)), paper(100 + i, 200, i)));
    {
        // This device is gone before the reload, so what is loaded can come from the stored
        // profile only.
        CKvPlotterBase device(L"Dev", kKvFileDevice);
        fill(device, papers);
        ASSERT_TRUE(device.SavePlotter());
    }

    KvKernelTest::reloadProfile(); // the next run of the host
    CKvPlotterBase device(L"Dev", kKvFileDevice);
    ASSERT_TRUE(device.LoadPlotter());
    const MediaList& loaded = device.GetPlotConfigImp()->GetMedias();
    ASSERT_EQ(loaded.size(), papers.size());
    for (MediaList::size_type i = 0; i < loaded.size(); ++i)
    {
        EXPECT_EQ(loaded[i].first, papers[i].first);
        EXPECT_EQ(loaded[i].second.size.x, papers[i].second.size.x);
        // The number is not stored but given by position, starting at 1: the first paper was saved
        // with number 0 and comes back with 1.
        EXPECT_EQ(loaded[i].second.paperNumber, static_cast<int>(i) + 1);
        EXPECT_EQ(loaded[i].second.margins.top, 4.0);
        EXPECT_EQ(loaded[i].second.units, 1);
    }
}

TEST_F(PlotterPapersProfile, DeviceAndPaperNamesWithSeparatorsLoadBack)
{
    // The slash separates groups in profile keys, so a name containing one has to be stored in an
    // escaped form and turned back on loading.
    const CKvString deviceName = L"Office/Printer\\2";
    MediaList papers;
    papers.append(MediaEntry(L"A4/wide 50%", paper(297, 210, 3)));
    papers.append(MediaEntry(L"Custom.User/1", paper(10, 20, -1, true)));
    {
        CKvPlotterBase device(deviceName, kKvFileDevice);
        fill(device, papers);
        ASSERT_TRUE(device.SavePlotter());
    }
    EXPECT_EQ(profile.subGroups(L"plotters").size(), 1u);

    CKvPlotterBase device(deviceName, kKvFileDevice);
    ASSERT_TRUE(device.LoadPlotter());
    const MediaList& loaded = device.GetPlotConfigImp()->GetMedias();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].first, CKvString(L"A4/wide 50%"));
    EXPECT_EQ(loaded[0].second.size.x, 297.0);
    EXPECT_EQ(loaded[1].first, CKvString(L"Custom.User/1"));
    EXPECT_TRUE(loaded[1].second.custom);
    // A custom paper keeps -1 and is not numbered by its position, which would have made it 2.
    EXPECT_EQ(loaded[1].second.paperNumber, -1);
}

TEST_F(PlotterPapersProfile, MissingKeysReadAsZeroAndAMissingGroupLeavesTheList)
{
    // Only the name is written, with no count, and the paper still loads: the loader goes by the
    // subgroups. The prefix 5 does not become the number either, since the first paper gets 1.
    profile.setValue(L"plotters/Dev/papers/5_Odd/canonical_name",
                     OdResBuf::newRb(CKvProfile::kRtString, OdString(L"Odd")).get());
    CKvPlotterBase device(L"Dev", kKvFileDevice);
    ASSERT_TRUE(device.LoadPlotter());
    const MediaList& loaded = device.GetPlotConfigImp()->GetMedias();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].first, CKvString(L"Odd"));
    EXPECT_EQ(loaded[0].second.size.x, 0.0);
    EXPECT_EQ(loaded[0].second.units, 0);
    EXPECT_FALSE(loaded[0].second.custom);
    EXPECT_EQ(loaded[0].second.paperNumber, 1);

    CKvPlotterBase other(L"Other", kKvFileDevice);
    other.PlotterCreate();
    const MediaList::size_type before = other.GetPlotConfigImp()->GetMedias().size();
    // Loading succeeds although nothing is stored for this device, and the papers made by
    // PlotterCreate stay.
    ASSERT_TRUE(other.LoadPlotter());
    EXPECT_EQ(other.GetPlotConfigImp()->GetMedias().size(), before);
}
} // namespace

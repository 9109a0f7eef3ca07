/*
 * Checks the paper list and settings of plot devices, mostly on a file device that the fixture
 * fills with two papers. Tests change papers through the internal configuration or the public one
 * and read the result back through either, since both belong to one device and share its list.
 * Further tests build their own devices to cover custom properties, the answers of a device that
 * was given no name, the ranking of import messages, and a round trip of papers through the host
 * profile. That round trip depends on order: papers are created, changed and saved by one device
 * before a second one of the same name creates and loads its own.
 */
#include "KvPlCustomProperties.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlPlotInfo.h"
#include "KvPlPlotPageInfo.h"
#include "KvPlotterBase.h"

#include "KvKernelTestSupport.h"
#include "KvProfile.h"
#include "KvSystemServices.h"

#include <gtest/gtest.h>

namespace
{
// Zero margins for the calls in which only the name or size of a paper matters.
const OdDbPlotSettingsValidator2PE::Margins kNoMargins{0.0, 0.0, 0.0, 0.0};

// A file device with two papers of its own.
class PlotConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture object, and with it the device, is built before SetUp runs and anew for each
        // test, so papers added by one test are never seen by the next.
        KvKernelTest::resetHost();
        // Each row gives the local name, canonical name, width, height, unit code and margins. The
        // margins run left, bottom, right, top, and unit code 1 reads back as kMillimeters:
        // Paper_A later reports a bottom margin of 2.0 in millimetres.
        const MediaInfoBase table[] = {
            {"Paper A", L"Paper_A", 210.0, 297.0, 1, {1.0, 2.0, 3.0, 4.0}},
            {"Paper B", L"Paper_B", 8.5, 11.0, 0, {0.25, 0.25, 0.25, 0.25}},
        };
        // The 2 is the number of rows in the table and has to follow it when rows are added.
        config()->SetMedias(table, 2, nullptr);
    }

    CKvPlPlotConfigImp* config() { return device.GetPlotConfigImp(); }
    CKvPlPlotConfig* publicConfig() { return device.GetPlotConfig(); }

    CKvPlotterBase device{L"Dev", kKvFileDevice};
};

// The number in a made name counts within one size and unit, not over the whole list. The second
// 8.50 x 11.00 paper in inches becomes User_2, while the 210.00 x 297.00 paper starts again at
// User_1. The rows depend on their order because every paper stays in the list for the next row.
TEST_F(PlotConfigTest, MadePaperNamesTakeTheNextFreeNumber)
{
    struct Row
    {
        double width, height;
        OdDbPlotSettings::PlotPaperUnits units;
        const wchar_t* canonical;
        const wchar_t* local;
    };
    const Row rows[] = {
        {8.5, 11.0, OdDbPlotSettings::kInches, L"User_1_(8.50_x_11.00)_Inches", L"User 1 (8.50 x 11.00) Inches"},
        {8.5, 11.0, OdDbPlotSettings::kInches, L"User_2_(8.50_x_11.00)_Inches", L"User 2 (8.50 x 11.00) Inches"},
        {210.0, 297.0, OdDbPlotSettings::kMillimeters, L"User_1_(210.00_x_297.00)_MM", L"User 1 (210.00 x 297.00) MM"},
        {640.0, 480.0, OdDbPlotSettings::kPixels, L"User_1_(640.00_x_480.00)_MM", L"User 1 (640.00 x 480.00) MM"},
    };
    for (const Row& row : rows)
    {
        // The empty name asks for a made one, which addMedia writes back into this variable.
        OdString name;
        EXPECT_TRUE(publicConfig()->addMedia(name, OdGePoint2d(row.width, row.height), kNoMargins, row.units));
        EXPECT_EQ(CKvString(name), CKvString(row.canonical));
        CKvString local;
        // The local name is looked up by the canonical one; in a made name it differs by having
        // spaces where the canonical name has underscores.
        config()->getLocalMediaName(row.canonical, local);
        EXPECT_EQ(local, CKvString(row.local));
    }
    // The custom-paper side numbers the same way, and a named paper keeps its name.
    OdString name;
    // Numbers 1 and 2 of this size were taken by addMedia in the loop, so AddCustomMedia arrives
    // at 3. This shows that both calls count over the same list.
    EXPECT_EQ(config()->AddCustomMedia(name, OdGePoint2d(8.5, 11.0), kNoMargins, OdDbPlotSettings::kInches), eOk);
    EXPECT_EQ(CKvString(name), CKvString(L"User_3_(8.50_x_11.00)_Inches"));
    // A name that is not empty is used as it stands, for both the canonical and the local name.
    OdString given(L"Poster");
    EXPECT_EQ(config()->AddCustomMedia(given, OdGePoint2d(1, 2), kNoMargins, OdDbPlotSettings::kInches), eOk);
    ASSERT_NE(config()->GetCustomMedia(L"Poster"), nullptr);
    EXPECT_EQ(config()->GetCustomMedia(L"Poster")->localName, CKvString(L"Poster"));
    EXPECT_TRUE(config()->GetCustomMedia(L"Poster")->custom);
    // A custom paper has no place in the device's own table, hence -1, whereas papers from a table
    // are numbered from 0.
    EXPECT_EQ(config()->GetCustomMedia(L"Poster")->paperNumber, -1);
}

TEST_F(PlotConfigTest, AddingAListedNameChangesNothing)
{
    OdString name(L"paper_a");
    // The case-insensitive match with Paper_A makes addMedia answer false. AddCustomMedia below
    // answers eOk for a name already listed, so its result alone does not tell whether a paper was
    // added; the unchanged size of 2 does.
    EXPECT_FALSE(publicConfig()->addMedia(name, OdGePoint2d(1, 1), kNoMargins, OdDbPlotSettings::kInches));
    OdString exact(L"Paper_A");
    EXPECT_EQ(config()->AddCustomMedia(exact, OdGePoint2d(1, 1), kNoMargins, OdDbPlotSettings::kInches), eOk);
    EXPECT_EQ(config()->GetMedias().size(), 2u);
}

TEST_F(PlotConfigTest, RemovingPapersRemovesThemOrFails)
{
    EXPECT_FALSE(publicConfig()->removeMedia(L"Missing"));
    // Removal finds Paper_B despite the different case, which leaves Paper_A as the only paper for
    // the steps below.
    EXPECT_TRUE(publicConfig()->removeMedia(L"paper_b"));
    EXPECT_FALSE(publicConfig()->hasMedia(L"Paper_B", nullptr));

    // Receives the made name, which is then the key for removing the paper again.
    OdString custom;
    config()->AddCustomMedia(custom, OdGePoint2d(5, 5), kNoMargins, OdDbPlotSettings::kInches);
    EXPECT_EQ(config()->RemoveCustomMedia(L"Paper_A"), eNotApplicable); // a paper of the device's table
    // An unknown name gives a different code from a paper that exists but is not custom, so a
    // caller can tell the two apart.
    EXPECT_EQ(config()->RemoveCustomMedia(L"Missing"), eKeyNotFound);
    EXPECT_EQ(config()->RemoveCustomMedia(custom), eOk);
    EXPECT_EQ(config()->GetCustomMedia(custom), nullptr);
    // Only Paper_A is left: Paper_B went through removeMedia, the custom paper through
    // RemoveCustomMedia, and the two failed calls removed nothing.
    EXPECT_EQ(config()->GetMedias().size(), 1u);
}

TEST_F(PlotConfigTest, LookupsIgnoreCaseAndLeaveOutputsAlone)
{
    OdString found;
    EXPECT_TRUE(publicConfig()->hasMedia(L"PAPER_a", &found));
    // The output receives the spelling stored in the list, not the one that was asked for.
    EXPECT_EQ(CKvString(found), CKvString(L"Paper_A"));
    // The id is the position in the table counted from 0, so the second row gives 1.
    EXPECT_EQ(publicConfig()->getMediaPaperId(L"paper_b"), 1);

    OdGePoint2d size;
    OdDbPlotSettingsValidator2PE::Margins margins{};
    // Preset to a unit that neither paper uses, so that a write by the failed lookup of "Nope"
    // would show.
    OdDbPlotSettings::PlotPaperUnits units = OdDbPlotSettings::kPixels;
    publicConfig()->getMediaBounds(L"Nope", OdDbPlotSettings::k0degrees, size, margins, units);
    EXPECT_EQ(units, OdDbPlotSettings::kPixels);
    EXPECT_EQ(size, OdGePoint2d(0, 0));
    publicConfig()->getMediaBounds(L"paper_a", OdDbPlotSettings::k90degrees, size, margins, units);
    // The rotation of 90 degrees does not swap the sides: the size stays 210 by 297 as listed.
    EXPECT_EQ(size, OdGePoint2d(210, 297));
    EXPECT_DOUBLE_EQ(margins.bottom, 2.0);
    EXPECT_EQ(units, OdDbPlotSettings::kMillimeters);
}

TEST_F(PlotConfigTest, HiddenPapersAreLeftOutOfTheNameListAndShownAgainWhenMadeCurrent)
{
    // Clearing the flag hides the paper from the name list but leaves it in the list of papers,
    // where it can still be made current.
    config()->GetMedias()[0].second.show = false;
    std::vector<CKvString> names;
    publicConfig()->getCanonicalMediaNameList(names);
    EXPECT_EQ(names, std::vector<CKvString>{L"Paper_B"});

    // Unlike hasMedia, this call compares case, so "paper_a" finds nothing and the current paper
    // stays empty.
    config()->setCurrentMediaViaCanonicalName(L"paper_a"); // needs the exact name
    EXPECT_TRUE(publicConfig()->getCurrentMedia().isEmpty());
    config()->setCurrentMediaViaCanonicalName(L"Paper_A");
    // The paper is chosen by its canonical name but reported by its local one.
    EXPECT_EQ(publicConfig()->getCurrentMedia(), CKvString(L"Paper A"));
    publicConfig()->getCanonicalMediaNameList(names);
    // Making Paper_A current has set it to be shown again. The vector still held one name from the
    // first call, so a size of 2 also proves that the list is replaced and not appended to.
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(PlotConfigTest, MergeOverwritesByEitherNameKeepingTheCustomFlag)
{
    // Marks the entry that is about to be overwritten, so that the flag can be checked after the
    // merge.
    config()->GetMedias()[1].second.custom = true;
    MediaInfo incoming;
    incoming.localName = L"Paper_B"; // the local name matches the canonical name
    incoming.size.set(1.0, 2.0);
    MediaList list;
    // The key "Renamed" matches no paper, so it is the local name "Paper_B" that ties this entry
    // to the second paper. That paper is overwritten in its place and takes the new key.
    list.append(MediaEntry(L"Renamed", incoming));
    list.append(MediaEntry(L"New", MediaInfo()));
    config()->MergeMedias(list);
    const MediaList& medias = config()->GetMedias();
    // Two papers were there, one was overwritten and "New" matched none, so it was appended: 2 + 1
    // = 3.
    ASSERT_EQ(medias.size(), 3u);
    EXPECT_EQ(medias[1].first, CKvString(L"Renamed"));
    EXPECT_TRUE(medias[1].second.custom);
    EXPECT_EQ(medias[2].first, CKvString(L"New"));
}

TEST_F(PlotConfigTest, CopyKeepsTheCurrentMediaAndIgnoresOtherClasses)
{
    CKvPlPlotConfig copy;
    // Set before the copy, because the current paper must survive copyFrom while the device name
    // and the file capability are taken over.
    copy.setCurrentMedia(L"Mine");
    config()->SetPlotToFileCapability(CKvPlPlotConfig::kMustPlotToFile);
    copy.copyFrom(publicConfig());
    EXPECT_EQ(copy.getCurrentMedia(), CKvString(L"Mine"));
    EXPECT_EQ(copy.plotToFileCapability(), CKvPlPlotConfig::kMustPlotToFile);
    // kMustPlotToFile alone turns plotting to file on; with kPlotToFileAllowed, at the end of the
    // test, it is off until asked for.
    EXPECT_TRUE(copy.isPlotToFile());
    EXPECT_EQ(copy.deviceName(), CKvString(L"Dev"));
    const MediaList& copied = copy.impl()->GetMedias();
    const MediaList& original = config()->GetMedias();
    EXPECT_EQ(copied.asArrayPtr(), original.asArrayPtr()); // one buffer until one side writes

    // An object of another class is accepted as an argument but has no effect, so the target still
    // has no device.
    CKvPlPlotConfigInfo other;
    CKvPlPlotConfig untouched;
    untouched.copyFrom(&other);
    EXPECT_EQ(untouched.impl()->GetPlotDevice(), nullptr);

    config()->SetPlotToFileCapability(CKvPlPlotConfig::kPlotToFileAllowed);
    EXPECT_FALSE(publicConfig()->isPlotToFile());
}

TEST(CustomProperties, StartInvalidAndSetBitsAsValuesArrive)
{
    CKvPlotterBase fileDevice(L"Dev", kKvFileDevice);
    CKvPlCustomPropertiesImpl properties(&fileDevice);
    const CKvPlCustomProperties::Flag all[] = {
        CKvPlCustomProperties::kResolution, CKvPlCustomProperties::kMinResolution,
        CKvPlCustomProperties::kMaxResolution, CKvPlCustomProperties::kColor,
        CKvPlCustomProperties::kDefaultSource, CKvPlCustomProperties::kDuplex,
        CKvPlCustomProperties::kCollate, CKvPlCustomProperties::kCopies, CKvPlCustomProperties::kMediaType};
    // This has to run before any getter, as reading a value can itself set its bit, as GetDPI does
    // below.
    for (CKvPlCustomProperties::Flag flag : all)
        EXPECT_FALSE(properties.isValid(flag)) << flag;
    EXPECT_EQ(properties.mediaType(), 0);
    // With no resolution set, the file device answers 600, and the call marks the resolution as
    // valid.
    EXPECT_EQ(properties.GetDPI(), 600);
    EXPECT_TRUE(properties.isValid(CKvPlCustomProperties::kResolution));
    // Setting false still makes the colour flag valid: validity says that a value was given, not
    // what it is.
    properties.setColor(false);
    EXPECT_TRUE(properties.isValid(CKvPlCustomProperties::kColor));
    EXPECT_FALSE(properties.isColor());
    properties.setMediaType(3);
    EXPECT_TRUE(properties.isValid(CKvPlCustomProperties::kMediaType));

    OdDbPlotSettingsPtr first = OdDbPlotSettings::createObject();
    properties.setPlotSettings(first);
    // The properties hold an object of their own, not the caller's. A later setPlotSettings keeps
    // that same object, so a pointer taken here does not change.
    OdDbPlotSettings* held = properties.getPlotSettings();
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, first.get());
    properties.setPlotSettings(OdDbPlotSettings::createObject());
    EXPECT_EQ(properties.getPlotSettings(), held);
}

TEST(PlotterBase, TheNonePlotterAnswersFourToEveryStep)
{
    // Built without name or type, the device calls itself "None" and has neither papers nor a
    // configuration type.
    CKvPlotterBase none;
    EXPECT_EQ(none.GetInfo()->deviceName(), CKvString(L"None"));
    EXPECT_EQ(none.GetInfo()->fullPath(), CKvString(L"None"));
    EXPECT_EQ(none.GetInfo()->deviceType(), kKvDeviceUninitialised);
    EXPECT_EQ(none.GetConfigType(), nullptr);
    EXPECT_EQ(none.GetCustomPropertiesDialog(), nullptr);
    EXPECT_TRUE(none.GetPlotConfigImp()->GetMedias().isEmpty());
    CKvString driver, location, comment, port, server, tag;
    none.GetPlotConfig()->getDescriptionFields(driver, location, comment, port, server, tag);
    EXPECT_EQ(location, CKvString(L"Not applicable"));
    EXPECT_EQ(comment, CKvString(L"The Sheet will not be printed unless a new printer is selected."));

    CKvExportSettings settings(OdDbObjectId::kNull, nullptr, L"", true, nullptr);
    CKvPlViewport* viewport = nullptr;
    CKvPlPlotPageInfo pageInfo;
    CKvPlPlotInfo plotInfo;
    // Each step is called once, outside any real plot and with empty arguments, and must answer 4
    // without relying on an earlier step.
    const int results[] = {none.BeginPlot(nullptr), none.EndPlot(),
                           none.BeginDocument(settings, L"doc", 1, false, L""), none.EndDocument(),
                           none.BeginPage(pageInfo, plotInfo, true), none.EndPage(), none.BeginGenerateGraphics(), none.BeginGenerateGraphics(viewport),
                           none.EndGenerateGraphics()};
    for (int result : results)
        EXPECT_EQ(result, 4);

    none.SetConfigType(OdDbPlotSettingsValidator2PE::kNoneDevice);
    ASSERT_NE(none.GetConfigType(), nullptr);
    EXPECT_EQ(*none.GetConfigType(), OdDbPlotSettingsValidator2PE::kNoneDevice);
    // The value -1 is no real configuration; it clears the type, so the getter returns null again.
    none.SetConfigType(static_cast<OdDbPlotSettingsValidator2PE::StdConfigs>(-1));
    EXPECT_EQ(none.GetConfigType(), nullptr);

    EXPECT_TRUE(none.matches(L"none"));
    none.PlotterCreate();
    // The list was empty until PlotterCreate, which fills in the 46 papers that the profile test
    // below also counts on.
    EXPECT_EQ(none.GetPlotConfigImp()->GetMedias().size(), 46u);
    EXPECT_EQ(none.initialPaper(), CKvString(L"Letter_(8.50_x_11.00_Inches)"));

    const CKvExportSettings::Paper paper(QRectF(0, 0, 210, 297), QRectF(5, 5, 200, 287), 1);
    CKvExportSettings::Paper adjusted;
    DPI dpi;
    // The paper passes through unchanged, but the resolution comes out as 600 by 600, not as the 1
    // by 1 passed in.
    none.AdjustPaper(paper, OdDbPlotSettings::k0degrees, L"", OdDbPlotSettings::kNormal, DPI{1, 1}, adjusted, dpi);
    EXPECT_EQ(adjusted, paper);
    EXPECT_EQ(dpi.x, 600.0);
    EXPECT_EQ(dpi.y, 600.0);
}

TEST(PlotterBase, ImportStatusKeepsTheWorstStatus)
{
    CKvPlotterBase::PCXImportStatus status;
    status.addError(CKvPlotterBase::PCXImportStatus::Error::kPaperNotFound, L"bad");
    // The warning comes after the error on purpose: it is recorded, so has() finds it, but it
    // replaces neither the worst status nor its message.
    status.addWarning(CKvPlotterBase::PCXImportStatus::Error::kPMPFileMissing, L"meh");
    EXPECT_EQ(status.worst, CKvPlotterBase::PCXImportStatus::kError);
    EXPECT_EQ(status.lastSeverestMessage(), CKvString(L"bad"));
    EXPECT_TRUE(status.has(CKvPlotterBase::PCXImportStatus::Error::kPMPFileMissing));
    EXPECT_FALSE(status.has(CKvPlotterBase::PCXImportStatus::Error::kDriverMissing));
    status.reset();
    EXPECT_TRUE(status.noIssues());
    EXPECT_TRUE(status.lastSeverestMessage().isEmpty());
}

TEST(PlotterBase, PapersGoToTheProfileAndComeBackAsMargins)
{
    KvKernelTest::resetHost();
    {
        CKvPlotterBase device(L"Dev", kKvFileDevice);
        device.PlotterCreate();
        OdString custom;
        device.GetPlotConfigImp()->AddCustomMedia(custom, OdGePoint2d(3, 4), {0.5, 0.6, 0.7, 0.8},
                                                  OdDbPlotSettings::kInches);
        // Changes a built-in paper after the custom one was added, so the save has to carry both
        // kinds of change.
        device.GetPlotConfigImp()->GetMedias()[0].second.margins = {9, 8, 7, 6};
        EXPECT_TRUE(device.SavePlotter());
    }
    CKvProfile* profile = GetKvSystemServices()->profile();
    // 46 built-in papers and one custom paper make 47.
    EXPECT_EQ(profile->getValue(L"plotters/Dev/papers/count", CKvProfile::kSelectInteger)->getInt32(), 47);
    // The key of a paper is its position in the list, an underscore and its canonical name.
    const CKvString letter = L"plotters/Dev/papers/0_Letter_(8.50_x_11.00_Inches)";
    // The margins 9, 8, 7, 6 run left, bottom, right, top, so y_min holds the bottom margin of 8.
    EXPECT_EQ(profile->getValue(letter + L"/y_min", CKvProfile::kSelectReal)->getDouble(), 8.0);
    EXPECT_EQ(profile->getValue(letter + L"/custom", CKvProfile::kSelectInteger)->getInt32(), 0);

    CKvPlotterBase again(L"Dev", kKvFileDevice);
    again.PlotterCreate();
    // The list already holds the 46 built-in papers here. Loading updates those by name and adds
    // the custom one, giving 47 and not 46 + 47.
    EXPECT_TRUE(again.LoadPlotter());
    const MediaList& medias = again.GetPlotConfigImp()->GetMedias();
    ASSERT_EQ(medias.size(), 47u);
    EXPECT_EQ(medias[0].second.margins.left, 9.0);
    EXPECT_EQ(medias[0].second.paperNumber, 0);
    EXPECT_TRUE(medias[46].second.custom);
    EXPECT_EQ(medias[46].second.margins.top, 0.8);
    EXPECT_EQ(medias[46].first, CKvString(L"User_1_(3.00_x_4.00)_Inches"));
}
} // namespace

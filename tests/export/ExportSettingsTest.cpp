/*
 * Checks what an export job holds: the values it starts with, what it takes from a page setup and
 * layout, and what happens to them on copying. A job is built from a layout id, an optional page
 * setup, a file name, a plot flag and an optional abort flag, and is then read back through its
 * getters. The tests pin ownership above all: page setups passed in are shared, whereas those of a
 * copied job are duplicated. The last tests cover plot transparency, which depends on the host as
 * well as on the page setup.
 */
#include "KvExportSettings.h"

#include "DbLayout.h"
#include "ExportPageSetups.h"
#include "../common/DrawingFixture.h"
#include "KvExportHostTestSupport.h"
#include "OdError.h"
#include "PdfExportParams.h"

#include <gtest/gtest.h>

namespace
{
using Paper = CKvExportSettings::Paper;
using KvExportTest::impl;
using PlotSettingsArray = OdArray<OdSmartPtr<OdDbPlotSettings>>;

// Gives each test a drawing of its own and a freshly reset host, because the host's settings live
// outside the fixture and would carry over from one test to the next.
class ExportSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KvKernelTest::resetHost();
        KvKernelTest::resetExportHost();
    }
    void TearDown() override { KvKernelTest::resetExportHost(); }

    // The order of these two members matters: members are initialised as declared, and the layout
    // is looked up in the database. Both exist before SetUp runs.
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    OdDbObjectId model = db->findLayoutNamed("Model");
};

// The getter fills a list that the caller supplies. The entries are smart pointers, so the
// returned list refers to the job's own page setups and not to copies.
PlotSettingsArray settingsOf(const CKvExportSettings& job)
{
    PlotSettingsArray list;
    job.GetPlotSettingsArray(list);
    return list;
}
} // namespace

TEST_F(ExportSettingsTest, AJobWithoutPageSetupHasTheDefaults)
{
    // The job keeps the address of this flag and not its value, so the flag has to outlive the
    // job.
    volatile bool abort = false;
    const CKvExportSettings job(model, nullptr, "/tmp/out.pdf", true, &abort);

    const PlotSettingsArray list = settingsOf(job);
    // Without a page setup the list still has one entry, a null one. Code that walks the list must
    // therefore check the entries, not just the size.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].isNull());
    EXPECT_EQ(job.GetPlotSettings(), nullptr);
    EXPECT_FALSE(job.UsePlotTransparency());
    EXPECT_EQ(job.GetLayoutId(), model);
    EXPECT_EQ(job.GetDatabase(), db.get());
    EXPECT_EQ(job.GetFileName(), CKvString("/tmp/out.pdf"));
    EXPECT_TRUE(job.IsPlot());
    EXPECT_EQ(job.GetAbortFlag(), &abort);

    // With nothing to read from, the job plots the display, fitted and centred, with lineweights
    // and clipping on.
    EXPECT_EQ(job.GetPlotType(), OdDbPlotSettings::kDisplay);
    EXPECT_DOUBLE_EQ(job.GetScaleFactor(), 1.0);
    EXPECT_DOUBLE_EQ(job.GetPixelDeviceScaleFactor(), 1.0);
    EXPECT_TRUE(job.IsPrintLineweights());
    EXPECT_TRUE(job.IsScaledToFit());
    EXPECT_TRUE(job.IsCentered());
    EXPECT_TRUE(job.IsClippingEnabled());
    EXPECT_FALSE(job.IsPlotPlotstyle());
    EXPECT_FALSE(job.IsShowPlotStyles());
    EXPECT_FALSE(job.IsMonochrome());
    EXPECT_EQ(job.GetPlotRotation(), OdDbPlotSettings::k0degrees);
    EXPECT_EQ(job.GetShadePlotType(), OdDbPlotSettings::kAsDisplayed);
    EXPECT_TRUE(job.GetCurrentStyleSheet().isEmpty());
    EXPECT_EQ(job.GetOffset_mm(), OdGePoint2d(0, 0));
    // The empty paper already counts as pixels, and this unit is what a later paper without units
    // takes on.
    EXPECT_EQ(job.GetPaper(), Paper(QRectF(), QRectF(), OdDbPlotSettings::kPixels));
    // The resolution is 0 until SetDPI is called, and lengths converted to pixels before that come
    // out as 0.
    EXPECT_EQ(job.GetDPI().x, 0.0);
    EXPECT_EQ(job.GetSelectionSet(), nullptr);
    EXPECT_EQ(job.GetPDFParameters(), nullptr);
    EXPECT_FALSE(job.IsHairline().enabled);
}

TEST_F(ExportSettingsTest, AJobTakesItsSettingsFromThePageSetup)
{
    OdDbPlotSettingsPtr settings = KvExportTest::a4PageSetup(1, OdDbPlotSettings::kMillimeters);
    OdDbPlotSettingsImpl* s = impl(settings);
    s->m_plotOriginX = 3;
    s->m_plotOriginY = 4;
    s->m_plotType = OdDbPlotSettings::kWindow;
    s->m_styleSheet = "monochrome.ctb";
    s->m_shadePlot = OdDbPlotSettings::kHidden;
    s->m_customNumerator = 1;
    s->m_customDenominator = 50;
    // Assigning the whole flag word clears the flags not named here, which is why fitting,
    // centring and lineweights are expected to be off below.
    s->m_flags = OdDbPlotSettings::kPlotPlotStyles | OdDbPlotSettings::kShowPlotStyles;

    const CKvExportSettings job(model, settings.get(), "out", true, nullptr);
    // The constructor keeps the very object it was given, so a later change to that page setup can
    // be seen through the job.
    EXPECT_EQ(job.GetPlotSettings(), settings.get());
    EXPECT_EQ(job.GetPaper(), Paper(*settings));
    EXPECT_EQ(job.GetPaper().units(), OdDbPlotSettings::kMillimeters);
    EXPECT_EQ(job.GetOffset_mm(), OdGePoint2d(3, 4));
    EXPECT_EQ(job.GetPlotRotation(), OdDbPlotSettings::k90degrees);
    EXPECT_EQ(job.GetPlotType(), OdDbPlotSettings::kWindow);
    EXPECT_EQ(job.GetCurrentStyleSheet(), CKvString("monochrome.ctb"));
    EXPECT_EQ(job.GetShadePlotType(), OdDbPlotSettings::kHidden);
    // Without the standard scale flag the custom scale counts: 1 / 50 = 0.02.
    EXPECT_DOUBLE_EQ(job.GetScaleFactor(), 0.02);
    EXPECT_FALSE(job.IsScaledToFit());
    EXPECT_FALSE(job.IsCentered());
    EXPECT_FALSE(job.IsPrintLineweights());
    EXPECT_TRUE(job.IsPlotPlotstyle());
    EXPECT_TRUE(job.IsShowPlotStyles());
    // Clipping and resolution do not come from the page setup: clipping stays on and the DPI stays
    // 0 as in a job without one.
    EXPECT_TRUE(job.IsClippingEnabled());
    EXPECT_DOUBLE_EQ(job.GetDPI().x, 0.0);
}

TEST_F(ExportSettingsTest, AStandardScaleGivesItsFactorAndOnlyScaleToFitFits)
{
    struct Case
    {
        OdDbPlotSettings::StdScaleType type;
        double stdScale;
        bool fit;
    };
    // Both rows use a standard scale, but only kScaleToFit makes the job fit. The half scale must
    // give 0.5 and leave fitting off.
    const Case cases[] = {{OdDbPlotSettings::kScaleToFit, 1.0, true}, {OdDbPlotSettings::k1_2, 0.5, false}};
    for (const Case& c : cases)
    {
        OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
        impl(settings)->m_stdScaleType = static_cast<OdInt16>(c.type);
        impl(settings)->m_stdScale = c.stdScale;
        impl(settings)->m_customDenominator = 50; // not used with a standard scale
        // kUseStandardScale makes the job read m_stdScale instead of the custom fraction, so the
        // denominator of 50 must leave no trace in the factor.
        impl(settings)->m_flags = OdDbPlotSettings::kUseStandardScale | OdDbPlotSettings::kPlotCentered |
                                  OdDbPlotSettings::kPrintLineweights;
        const CKvExportSettings job(model, settings.get(), "out", true, nullptr);
        EXPECT_DOUBLE_EQ(job.GetScaleFactor(), c.stdScale) << c.type;
        EXPECT_EQ(job.IsScaledToFit(), c.fit) << c.type;
        EXPECT_TRUE(job.IsCentered());
        EXPECT_TRUE(job.IsPrintLineweights());
    }
}

TEST_F(ExportSettingsTest, LayoutIdsAndTheirDatabase)
{
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    impl(settings)->m_plotType = OdDbPlotSettings::kView;
    // A job may be built before its layout is known. The database is reached through the layout
    // id, so it is null as well.
    CKvExportSettings job(OdDbObjectId::kNull, settings.get(), "out", false, nullptr);
    EXPECT_TRUE(job.GetLayoutId().isNull());
    EXPECT_EQ(job.GetDatabase(), nullptr);

    const OdDbObjectId paperLayout = db->findLayoutNamed("Layout1");
    OdArray<OdDbObjectId> ids;
    // The paper layout goes in first on purpose: the first id of the list is the job's layout, and
    // the order must survive the round trip.
    ids.append(paperLayout);
    ids.append(model);
    job.SetLayoutIdArray(ids);
    EXPECT_EQ(job.GetLayoutId(), paperLayout);
    EXPECT_EQ(job.GetDatabase(), db.get());
    OdArray<OdDbObjectId> back;
    // The list is not empty when passed in, so a size of 2 afterwards, and not 3, shows that the
    // getter replaces the contents instead of appending.
    back.append(model);
    job.GetLayoutIdArray(back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], paperLayout);
    EXPECT_EQ(back[1], model);

    // An empty list takes the layout away again, and the getters answer null instead of reading a
    // first element that is not there.
    job.SetLayoutIdArray(OdArray<OdDbObjectId>());
    EXPECT_TRUE(job.GetLayoutId().isNull());
    EXPECT_EQ(job.GetDatabase(), nullptr);
}

TEST_F(ExportSettingsTest, AnIdOfSomethingElseThanALayoutGivesAJobWithoutView)
{
    // The id is valid but belongs to a named view. The job keeps the id as given, yet finds no
    // view to plot from, and the area query reports failure by returning false.
    const OdDbObjectId view = KvTest::addView(db, "Front");
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    const CKvExportSettings job(view, settings.get(), "out", true, nullptr);
    EXPECT_EQ(job.GetLayoutId(), view);
    EXPECT_TRUE(job.GetAbstractView().isNull());
    OdGePoint3d centre;
    double w = 0, h = 0;
    EXPECT_FALSE(job.GetAreaToPlotProperties(centre, w, h));
}

TEST_F(ExportSettingsTest, AModelLayoutWithoutActiveViewportGivesAJobWithoutView)
{
    // Both ways to a view are cut: the active record in the viewport table is erased, and the
    // layout's own reference to a viewport is set to null.
    OdDbViewportTablePtr table = db->getViewportTableId().safeOpenObject(OdDb::kForRead);
    OdDbObjectPtr active = table->getAt(OD_T("*Active")).safeOpenObject(OdDb::kForWrite);
    active->erase();
    // Drops the reference that is open for writing before the layout is opened. The block below
    // does the same for the layout, so the job does not meet objects still held open.
    active.release();
    {
        OdDbLayoutPtr layout = model.safeOpenObject(OdDb::kForWrite);
        layout->setActiveViewportId(OdDbObjectId::kNull);
    }
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    const CKvExportSettings job(model, settings.get(), "out", true, nullptr);
    EXPECT_EQ(job.GetLayoutId(), model);
    EXPECT_TRUE(job.GetAbstractView().isNull());
}

TEST_F(ExportSettingsTest, SetPlotSettingsArraySharesTheEntriesAndKeepsNulls)
{
    OdDbPlotSettingsPtr first = OdDbPlotSettings::createObject();
    OdDbPlotSettingsPtr second = OdDbPlotSettings::createObject();
    CKvExportSettings job(model, first.get(), "out", true, nullptr);

    PlotSettingsArray list;
    // The null goes first because GetPlotSettings answers with the first entry. It must return
    // null here although a usable page setup follows, and transparency is then off.
    list.append(OdSmartPtr<OdDbPlotSettings>());
    list.append(second);
    job.SetPlotSettingsArray(list);
    const PlotSettingsArray held = settingsOf(job);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_TRUE(held[0].isNull());
    EXPECT_EQ(held[1].get(), second.get());
    EXPECT_EQ(job.GetPlotSettings(), nullptr);
    EXPECT_FALSE(job.UsePlotTransparency());

    // An empty list differs from a list holding one null, but GetPlotSettings gives null for both.
    job.SetPlotSettingsArray(PlotSettingsArray());
    EXPECT_EQ(job.GetPlotSettings(), nullptr);
    EXPECT_TRUE(settingsOf(job).isEmpty());
}

TEST_F(ExportSettingsTest, AssignmentCopiesPageSetupsDropsNullsAndKeepsTheTargetsScaleAndHairline)
{
    OdDbPlotSettingsPtr settings = KvExportTest::a4PageSetup(0, OdDbPlotSettings::kMillimeters);
    impl(settings)->m_canonicalMediaName = "ISO_A4";
    volatile bool abort = false;
    CKvExportSettings source(model, settings.get(), "source.pdf", true, &abort);
    PlotSettingsArray list;
    list.append(settings);
    // The null is added to show that copying leaves it out: two entries in the source become one
    // in the target.
    list.append(OdSmartPtr<OdDbPlotSettings>());
    source.SetPlotSettingsArray(list);
    source.SetDPI(300, 600);
    source.SetOffset_mm(OdGePoint2d(1, 2));
    source.EnableClipping(false);
    source.SetMonochrome(true);
    source.SetScaledToFit(false);
    source.SetPixelDeviceScaleFactor(4.0);
    source.SetHairline({true, 0.5});

    // The target gets a scale factor and a hairline different from the source's, so it can be told
    // whether assignment overwrites them. It must not: 2.0 and 1.5 stay, not 4.0 and 0.5.
    CKvExportSettings target(OdDbObjectId::kNull, nullptr, "target.png", false, nullptr);
    target.SetPixelDeviceScaleFactor(2.0);
    target.SetHairline({true, 1.5});
    target = source;

    const PlotSettingsArray copied = settingsOf(target);
    ASSERT_EQ(copied.size(), 1u);
    // A different address with equal contents means that the page setup was cloned and not shared,
    // unlike with SetPlotSettingsArray.
    EXPECT_NE(copied[0].get(), settings.get());
    EXPECT_EQ(copied[0]->getCanonicalMediaName(), OdString("ISO_A4"));
    EXPECT_EQ(Paper(*copied[0]), Paper(*settings));
    EXPECT_EQ(target.GetFileName(), CKvString("source.pdf"));
    EXPECT_EQ(target.GetLayoutId(), model);
    EXPECT_EQ(target.GetAbortFlag(), &abort);
    EXPECT_DOUBLE_EQ(target.GetDPI().y, 600);
    EXPECT_EQ(target.GetOffset_mm(), OdGePoint2d(1, 2));
    EXPECT_FALSE(target.IsClippingEnabled());
    EXPECT_TRUE(target.IsMonochrome());
    EXPECT_FALSE(target.IsScaledToFit());
    EXPECT_TRUE(target.IsPlot());
    EXPECT_DOUBLE_EQ(target.GetPixelDeviceScaleFactor(), 2.0);
    EXPECT_EQ(target.IsHairline(), (CKvHairlineModule::HairlineData{true, 1.5}));

    // The copy does not follow later changes of the source's page setup.
    impl(settings)->m_canonicalMediaName = "Letter";
    EXPECT_EQ(copied[0]->getCanonicalMediaName(), OdString("ISO_A4"));

    // A copy-constructed job has no earlier values to keep, so the pixel scale factor is the
    // default 1.0 and not the source's 4.0, and the hairline is the default too.
    const CKvExportSettings constructed(source);
    EXPECT_DOUBLE_EQ(constructed.GetPixelDeviceScaleFactor(), 1.0);
    EXPECT_EQ(constructed.IsHairline(), CKvHairlineModule::HairlineData());
    EXPECT_EQ(settingsOf(constructed).size(), 1u);

    // A list that holds only null gives an empty list in the copy.
    const CKvExportSettings withNull(model, nullptr, "out", true, nullptr);
    // The assignment also replaces the page setup that the target held from before, so the list
    // ends up empty and not with one leftover entry.
    target = withNull;
    EXPECT_TRUE(settingsOf(target).isEmpty());
    EXPECT_EQ(target.GetPlotSettings(), nullptr);
}

TEST_F(ExportSettingsTest, PdfParametersAreAnOwnedCopy)
{
    TD_PDF_2D_EXPORT::PDFExportParams params;
    params.m_flags = 1;
    params.m_title = "Plan";
    CKvExportSettings job(model, nullptr, "out", true, nullptr);
    job.SetPDFParameters(&params);
    // Changing the caller's parameters after the call shows that the job took a copy: it still
    // reads 1, and the caller may drop the original.
    params.m_flags = 2;
    ASSERT_NE(job.GetPDFParameters(), nullptr);
    EXPECT_NE(job.GetPDFParameters(), &params);
    EXPECT_EQ(job.GetPDFParameters()->m_flags, 1u);

    // The copied job gets parameters of its own at another address, so the two jobs do not share
    // one object.
    const CKvExportSettings copy(job);
    ASSERT_NE(copy.GetPDFParameters(), nullptr);
    EXPECT_NE(copy.GetPDFParameters(), job.GetPDFParameters());
    EXPECT_EQ(copy.GetPDFParameters()->m_title, OdString("Plan"));

    // Assigning from a job without PDF parameters clears the old ones, where the scale factor and
    // hairline would have been kept.
    job = CKvExportSettings(model, nullptr, "out", true, nullptr);
    EXPECT_EQ(job.GetPDFParameters(), nullptr);
}

TEST_F(ExportSettingsTest, ResolutionAsWholeNumbersIsCutTowardZero)
{
    CKvExportSettings job(model, nullptr, "out", true, nullptr);
    // Both values would show rounding: 299.9 would become 300, but the fraction is dropped and 299
    // remains. The type of the arguments picks the overload, and the one for doubles keeps the
    // fraction.
    job.SetDPI(DPI{299.9, 72.5});
    unsigned int x = 0, y = 0;
    job.GetDPI(x, y);
    EXPECT_EQ(x, 299u);
    EXPECT_EQ(y, 72u);
    double dx = 0, dy = 0;
    job.GetDPI(dx, dy);
    EXPECT_DOUBLE_EQ(dx, 299.9);
    EXPECT_DOUBLE_EQ(dy, 72.5);
}

TEST_F(ExportSettingsTest, PlotTransparencyFollowsTheHostOverrideThenThePageSetup)
{
    // The shapes of extended data to try: nothing, the application name without a value, a 32-bit
    // 1 or 0, and a 1 stored as a 16-bit integer.
    enum Data
    {
        kNone,
        kAppOnly,
        kOne,
        kZero,
        kOneAs16Bit
    };
    struct Case
    {
        OdInt16 hostOverride;
        Data data;
        bool expected;
    };
    // An override of 0 turns transparency off even when the page setup asks for it, while 2 and -1
    // turn it on without data. With 1 the page setup decides, and only a 32-bit value of 1 counts
    // as yes; a 16-bit 1 does not.
    const Case cases[] = {
        {0, kOne, false},  {2, kNone, true},  {-1, kNone, true},    {1, kOne, true},
        {1, kZero, false}, {1, kNone, false}, {1, kAppOnly, false}, {1, kOneAs16Bit, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "override " << c.hostOverride << " data " << c.data);
        KvKernelTest::setPlotTransparencyOverride(c.hostOverride);
        OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
        if (c.data != kNone)
        {
            // The chain has to begin with the application name, since the value belongs to the
            // name before it.
            OdResBufPtr xdata = OdResBuf::newRb(OdResBuf::kDxfRegAppName, OdString("PLOTTRANSPARENCY"));
            if (c.data == kOne || c.data == kZero)
                xdata->setNext(OdResBuf::newRb(OdResBuf::kDxfXdInteger32, OdInt32(c.data == kOne ? 1 : 0)));
            if (c.data == kOneAs16Bit)
                xdata->setNext(OdResBuf::newRb(OdResBuf::kDxfXdInteger16, OdInt16(1)));
            settings->setXData(xdata.get());
        }
        EXPECT_EQ(CKvExportSettings::UsePlotTransparency(settings.get()), c.expected);
        EXPECT_EQ(CKvExportSettings(model, settings.get(), "out", true, nullptr).UsePlotTransparency(),
                  c.expected);
        // A null page setup gives false under the overrides 2 and -1 too, so the null check comes
        // before the host's answer.
        EXPECT_FALSE(CKvExportSettings::UsePlotTransparency(nullptr));
    }
}

TEST_F(ExportSettingsTest, PlotTransparencyWithoutAHostApplicationFollowsThePageSetup)
{
    // With no host to ask there is no override, and the stored value decides just as it does under
    // an override of 1.
    KvKernelTest::setHostAppAvailable(false);
    for (const OdInt32 value : {1, 0})
    {
        OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
        OdResBufPtr xdata = OdResBuf::newRb(OdResBuf::kDxfRegAppName, OdString("PLOTTRANSPARENCY"));
        xdata->setNext(OdResBuf::newRb(OdResBuf::kDxfXdInteger32, value));
        settings->setXData(xdata.get());
        EXPECT_EQ(CKvExportSettings::UsePlotTransparency(settings.get()), value == 1);
    }
    // The switch is host state and outlasts the loop, so it is set back by hand. The checks above
    // are non-fatal, so this line is reached even when one of them fails.
    KvKernelTest::setHostAppAvailable(true);
}

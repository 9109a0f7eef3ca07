/*
 * Checks the view that reads and writes an SDK plot settings object directly. Tests write through
 * the view and inspect the stored fields or SDK getters, or plant a stored value and read it
 * through the view. Much of the work lies in the conversions between the two: flag bits, the none
 * device name, the offset under rotation and margins, the ordered window and the transparency
 * setting kept as extended data. The last test shows that other values are stored as given.
 */
#include "KvPlotSettingsInternal.h"

#include "../common/DrawingFixture.h"

#include "DbPlotSettingsImpl.h"
#include "KvKernelTestSupport.h"
#include "ResBuf.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
class PlotSettingsInternalTest : public ::testing::Test
{
protected:
    // The plot offset switch set by some tests lives outside the view. Without a reset, a test
    // that expects it to be off could inherit it switched on.
    void SetUp() override { KvKernelTest::resetHost(); }
    void TearDown() override { KvKernelTest::resetHost(); }

    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    // Reaches the stored fields behind the SDK object, so a test can check or plant raw values
    // without passing through the view.
    OdDbPlotSettingsImpl* impl() { return OdDbPlotSettingsImpl::getImpl(settings.get()); }
};

struct FlagCase
{
    const char* name;
    OdUInt16 bit;
    // Holds a pointer to a member function; std::function takes the view as the first argument of
    // the call.
    std::function<bool(CKvPlotSettingsInternal&, bool)> set;
    std::function<bool(const CKvPlotSettingsInternal&)> get;
};

TEST_F(PlotSettingsInternalTest, EachSwitchOwnsOneBitOfTheFlagWord)
{
    const FlagCase cases[] = {
        {"displayPrintStyles", 0x2, &CKvPlotSettingsInternal::setDisplayPrintStyles, &CKvPlotSettingsInternal::displayPrintStyles},
        {"centered", 0x4, &CKvPlotSettingsInternal::setCentered, &CKvPlotSettingsInternal::centered},
        {"hideGeometry", 0x8, &CKvPlotSettingsInternal::setHideGeometry, &CKvPlotSettingsInternal::hideGeometry},
        {"useStdScale", 0x10, &CKvPlotSettingsInternal::setUseStdScale, &CKvPlotSettingsInternal::useStdScale},
        {"usePrintStyles", 0x20, &CKvPlotSettingsInternal::setUsePrintStyles, &CKvPlotSettingsInternal::usePrintStyles},
        {"scaleLineweights", 0x40, &CKvPlotSettingsInternal::setScaleLineweights, &CKvPlotSettingsInternal::scaleLineweights},
        {"useLineWeights", 0x80, &CKvPlotSettingsInternal::setUseLineWeights, &CKvPlotSettingsInternal::useLineWeights},
        {"printSheetLast", 0x200, &CKvPlotSettingsInternal::setPrintSheetLast, &CKvPlotSettingsInternal::printSheetLast},
        {"isModel", 0x400, &CKvPlotSettingsInternal::setModel, &CKvPlotSettingsInternal::isModel},
    };
    for (const FlagCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Unrelated bits (0x1, 0x100, 0x800) must survive every setter.
        impl()->m_flags = 0x901;
        // The view is made after the flag word is planted, and the getter must find its bit clear
        // in 0x901.
        CKvPlotSettingsInternal view(*settings);
        EXPECT_FALSE(c.get(view));
        EXPECT_TRUE(c.set(view, true));
        // For "centered" this is 0x901 | 0x4 = 0x905. The cast turns the int that | yields back
        // into the 16-bit type of the field.
        EXPECT_EQ(impl()->m_flags, static_cast<OdUInt16>(0x901 | c.bit));
        EXPECT_TRUE(c.get(view));
        EXPECT_TRUE(c.set(view, false));
        EXPECT_EQ(impl()->m_flags, 0x901);
    }
}

TEST_F(PlotSettingsInternalTest, CustomDpiKeepsTheLowSixteenBits)
{
    CKvPlotSettingsInternal view(*settings);
    // Values wrap at 65536: 70000 - 65536 = 4464. 40000 fits in sixteen bits but sets the top one,
    // which a signed field reads as the sign: 40000 - 65536 = -25536.
    const std::pair<int, int> cases[] = {{300, 300}, {70000, 4464}, {40000, -25536}, {-1, -1}};
    for (const auto& c : cases)
    {
        // The setter reports success even when the value is cut down, so the caller learns of it
        // only by reading back.
        EXPECT_TRUE(view.setShadePlotCustomDPI(c.first));
        EXPECT_EQ(view.shadePlotCustomDPI(), c.second) << c.first;
        EXPECT_EQ(impl()->m_shadePlotCustomDPI, static_cast<OdInt16>(c.second));
    }
}

TEST_F(PlotSettingsInternalTest, NoneDeviceIsStoredAsNoneDeviceAndReadBackIgnoringCase)
{
    CKvPlotSettingsInternal view(*settings);
    EXPECT_TRUE(view.setSystemPrinterName(CKvString(L"None")));
    EXPECT_EQ(impl()->m_plotCfgName, OdString(L"none_device"));
    EXPECT_EQ(view.systemPrinterName(), CKvString(L"None"));

    for (const wchar_t* stored : {L"NONE_DEVICE", L"None_Device", L"none_device"})
    {
        // Planted directly, because the setter would only ever write the lower-case spelling for
        // the none device.
        impl()->m_plotCfgName = stored;
        EXPECT_EQ(view.systemPrinterName(), CKvString(L"None")) << CKvString(stored);
    }

    // Only the exact word is the none device; other spellings are ordinary names.
    view.setSystemPrinterName(CKvString(L"NONE"));
    EXPECT_EQ(impl()->m_plotCfgName, OdString(L"NONE"));
    view.setSystemPrinterName(CKvString(L"DWG To PDF.pc3"));
    EXPECT_EQ(view.systemPrinterName(), CKvString(L"DWG To PDF.pc3"));
}

TEST_F(PlotSettingsInternalTest, OffsetIsExchangedForQuarterTurns)
{
    CKvPlotSettingsInternal view(*settings);
    for (int r = 0; r < 4; ++r)
    {
        SCOPED_TRACE(r);
        view.setRotation(static_cast<OdDbPlotSettings::PlotRotation>(r));
        EXPECT_TRUE(view.setOffset({10, 20}));
        // Rotations 1 and 3 are the quarter turns, 90 and 270 degrees, where the paper's axes
        // change places; 0 and 180 degrees keep them.
        const bool turned = r == 1 || r == 3;
        EXPECT_EQ(impl()->m_plotOriginX, turned ? 20 : 10);
        EXPECT_EQ(impl()->m_plotOriginY, turned ? 10 : 20);
        // Reading applies the same exchange again, so the caller gets back what it set at every
        // rotation.
        EXPECT_EQ(view.offset().x, 10);
        EXPECT_EQ(view.offset().y, 20);
    }
}

TEST_F(PlotSettingsInternalTest, RelativeOffsetAddsTheCornerMarginsWhenTheSwitchIsOn)
{
    CKvPlotSettingsInternal view(*settings);
    view.setMargins(5, 3, 4, 7); // left, top, right, bottom
    // The origin is planted in the fields, so the sums below start from known stored numbers.
    impl()->m_plotOriginX = 1;
    impl()->m_plotOriginY = 2;

    // Switch off: the relative offset is the offset.
    EXPECT_EQ(view.relativeOffset().x, 1);
    EXPECT_EQ(view.relativeOffset().y, 2);

    KvKernelTest::setPlotOffsetSwitch(1);
    EXPECT_EQ(view.relativeOffset().x, 6); // 1 + left
    EXPECT_EQ(view.relativeOffset().y, 9); // 2 + bottom
    // Setting takes the margins off again before storing: 6 - 5 = 1 and 9 - 7 = 2.
    EXPECT_TRUE(view.setRelativeOffset({6, 9}));
    EXPECT_EQ(impl()->m_plotOriginX, 1);
    EXPECT_EQ(impl()->m_plotOriginY, 2);

    // 270 degrees: corner (right, bottom), then x and y exchanged.
    view.setRotation(OdDbPlotSettings::k270degrees);
    // The stored (1, 2) plus right 4 and bottom 7 gives (5, 9), which the quarter turn exchanges
    // to (9, 5).
    EXPECT_EQ(view.relativeOffset().x, 2 + 7);
    EXPECT_EQ(view.relativeOffset().y, 1 + 4);
    // Writing back what was just read must leave the stored origin unchanged, so the setter has to
    // undo the exchange and the margins exactly.
    view.setRelativeOffset(view.relativeOffset());
    EXPECT_EQ(impl()->m_plotOriginX, 1);
    EXPECT_EQ(impl()->m_plotOriginY, 2);

    // 90 and 180 degrees use (left, top) and (right, top).
    CKvPlotSettingsBase::Offset o{0, 0};
    view.setRotation(OdDbPlotSettings::k90degrees);
    // The second argument is a factor, with 1.0 adding the margins. No exchange happens at this
    // step, although 90 degrees is a quarter turn: x gets left 5 and y gets top 3.
    view.applyOffsetMargins(o, 1.0);
    EXPECT_EQ(o.x, 5);
    EXPECT_EQ(o.y, 3);
    view.setRotation(OdDbPlotSettings::k180degrees);
    // The factor -1.0 subtracts, starting from the (5, 3) left by the call above: 5 - right 4 = 1
    // and 3 - top 3 = 0.
    view.applyOffsetMargins(o, -1.0);
    EXPECT_EQ(o.x, 1);
    EXPECT_EQ(o.y, 0);
}

TEST_F(PlotSettingsInternalTest, MarginsLeaveTheOffsetAlone)
{
    CKvPlotSettingsInternal view(*settings);
    KvKernelTest::setPlotOffsetSwitch(1);
    view.setOffset({3, 4});
    // Margins enter only when the relative offset is worked out, here 3 + 10 = 13. Changing them
    // must not rewrite the stored origin.
    view.setMargins(10, 10, 10, 10);
    EXPECT_EQ(view.offset().x, 3);
    EXPECT_EQ(view.offset().y, 4);
    EXPECT_EQ(view.relativeOffset().x, 13);
    EXPECT_EQ(view.leftMargin(), 10);
}

TEST_F(PlotSettingsInternalTest, WindowIsStoredAsMinimumAndMaximum)
{
    CKvPlotSettingsInternal view(*settings);
    // Each axis is sorted on its own: the corners (10, 0) and (0, 10) become (0, 0) and (10, 10),
    // neither of which was passed in.
    EXPECT_TRUE(view.setWindow({10, 0, 0, 10}));
    const CKvPlotSettingsBase::Window w = view.window();
    EXPECT_EQ(w.x1, 0);
    EXPECT_EQ(w.y1, 0);
    EXPECT_EQ(w.x2, 10);
    EXPECT_EQ(w.y2, 10);
}

TEST_F(PlotSettingsInternalTest, ViewNameNeedsADatabaseAndAKnownView)
{
    CKvPlotSettingsInternal view(*settings);
    // A view is found by name in the database, so without one the setter refuses.
    EXPECT_FALSE(view.setViewName(CKvString(L"Front")));
    EXPECT_TRUE(view.viewName().isEmpty());

    OdDbDatabasePtr db = OdDbDatabase::createObject();
    KvTest::addView(db, L"Front");
    view.setDatabase(db.get());
    EXPECT_EQ(view.database(), db.get());
    // The lookup ignores case, and the name read back is spelled as in the database.
    EXPECT_TRUE(view.setViewName(CKvString(L"front")));
    EXPECT_EQ(view.viewName(), CKvString(L"Front"));
    // With a database, an unknown name is accepted but leaves no view set, unlike the refusal
    // without a database above.
    EXPECT_TRUE(view.setViewName(CKvString(L"Missing")));
    EXPECT_TRUE(view.viewName().isEmpty());
}

TEST_F(PlotSettingsInternalTest, PlotTransparencyOfObjectsOutsideADrawing)
{
    CKvPlotSettingsInternal view(*settings);
    EXPECT_EQ(view.usePlotTransparency(), -1);
    // Written on an object without a database, but not read back from it.
    view.setUsePlotTransparency(true);
    EXPECT_EQ(view.usePlotTransparency(), -1);

    // An object that records a database reads its own data, and the application gets
    // registered there.
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    // Recording a database does not register the application by itself; the first write of the
    // setting does.
    view.setDatabase(db.get());
    EXPECT_FALSE(KvTest::hasRegApp(db, L"PLOTTRANSPARENCY"));
    view.setUsePlotTransparency(true);
    EXPECT_TRUE(KvTest::hasRegApp(db, L"PLOTTRANSPARENCY"));
    EXPECT_EQ(view.usePlotTransparency(), 1);
    view.setUsePlotTransparency(false);
    EXPECT_EQ(view.usePlotTransparency(), 0);
}

TEST_F(PlotSettingsInternalTest, PlotTransparencyInADrawing)
{
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    const OdDbObjectId id = KvTest::addPageSetup(db, L"Setup1");
    // Opened for write because the test changes the extended data, both through the view and
    // directly.
    OdDbPlotSettingsPtr resident = id.safeOpenObject(OdDb::kForWrite);
    CKvPlotSettingsInternal view(*resident);

    EXPECT_EQ(view.usePlotTransparency(), -1);
    view.setUsePlotTransparency(true);
    EXPECT_TRUE(KvTest::hasRegApp(db, L"PLOTTRANSPARENCY"));

    // The chain holds the application name under code 1001, followed by a 32-bit integer under
    // code 1071 that carries the setting.
    OdResBufPtr chain = resident->xData(L"PLOTTRANSPARENCY");
    ASSERT_FALSE(chain.isNull());
    EXPECT_EQ(chain->restype(), 1001);
    EXPECT_EQ(chain->getString(), OdString(L"PLOTTRANSPARENCY"));
    ASSERT_FALSE(chain->next().isNull());
    EXPECT_EQ(chain->next()->restype(), 1071);
    EXPECT_EQ(chain->next()->getInt32(), 1);
    EXPECT_EQ(view.usePlotTransparency(), 1);

    // Any value other than 1 reads as off; the application name alone as not recorded.
    OdResBufPtr two = OdResBuf::newRb(1001, OdString(L"PLOTTRANSPARENCY"));
    two->setNext(OdResBuf::newRb(1071, static_cast<OdInt32>(2)));
    // Replaces the data written by the view, so the getter meets a value that its own setter does
    // not write.
    resident->setXData(two.get());
    EXPECT_EQ(view.usePlotTransparency(), 0);
    resident->setXData(OdResBuf::newRb(1001, OdString(L"PLOTTRANSPARENCY")).get());
    EXPECT_EQ(view.usePlotTransparency(), -1);
}

TEST_F(PlotSettingsInternalTest, ValuesAreStoredWithoutValidation)
{
    CKvPlotSettingsInternal view(*settings);
    EXPECT_TRUE(view.setPaperSize(210, 297));
    EXPECT_TRUE(view.setSystemPaperName(CKvString(L"ISO_A4_(210.00_x_297.00_MM)")));
    EXPECT_TRUE(view.setPaperUnits(OdDbPlotSettings::kMillimeters));
    EXPECT_TRUE(view.setCustomPrintScale(1, 50));
    // Disagrees with the custom scale of 1 to 50 set just before. Both must survive, as the checks
    // below find 1 and 50 next to k1_100.
    EXPECT_TRUE(view.setScaleType(OdDbPlotSettings::k1_100));
    EXPECT_TRUE(view.setScaleFactor(0.01));
    EXPECT_TRUE(view.setPlotType(OdDbPlotSettings::kWindow));
    EXPECT_TRUE(view.setCurrentStylesheet(CKvString(L"monochrome.ctb")));
    EXPECT_TRUE(view.setName(CKvString(L"Setup")));
    EXPECT_TRUE(view.setPaperImageOrigin(OdGePoint2d(1, 2)));

    double w = 0, h = 0, num = 0, den = 0;
    // Read through the SDK's own getters, which shows that the values reached the object and not
    // just the view.
    settings->getPlotPaperSize(w, h);
    settings->getCustomPrintScale(num, den);
    EXPECT_EQ(w, 210);
    EXPECT_EQ(h, 297);
    EXPECT_EQ(num, 1);
    EXPECT_EQ(den, 50);
    EXPECT_EQ(settings->getCanonicalMediaName(), OdString(L"ISO_A4_(210.00_x_297.00_MM)"));
    EXPECT_EQ(settings->plotPaperUnits(), OdDbPlotSettings::kMillimeters);
    EXPECT_EQ(settings->stdScaleType(), OdDbPlotSettings::k1_100);
    EXPECT_EQ(settings->plotType(), OdDbPlotSettings::kWindow);
    EXPECT_EQ(settings->getCurrentStyleSheet(), OdString(L"monochrome.ctb"));
    EXPECT_EQ(settings->getPlotSettingsName(), OdString(L"Setup"));
    EXPECT_EQ(view.scaleFactor(), 0.01);
    EXPECT_EQ(view.storageType(), CKvPlotSettingsBase::kSdkView);
    // ref() hands out the very object the view was built on, not a copy.
    EXPECT_EQ(view.ref().get(), settings.get());
}
} // namespace

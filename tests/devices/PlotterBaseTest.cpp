// The plotter base: its protocol's slot order, its vector flag and its hairline device.
#include "KvBuiltInPlotters.h"
#include "KvPlotterBase.h"
#include "KvSystemPrinter.h"

#include "KvKernelTestSupport.h"

#include "../common/VirtualSlots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
using KvSlotsTest::slotOf;

// Slots count from 0, and under the Itanium C++ ABI a virtual destructor takes two entries, 0 and
// 1, so the first protocol method sits at 2. The checks pin a sample of the table: a virtual
// method inserted or moved ahead of one of them shifts its index and fails here.
TEST(PlotterBaseProtocol, SlotsFollowTheProtocolOrderAfterTheDestructors)
{
    // BeginGenerateGraphics is overloaded, so its plain name has no single address. Casting to one
    // of these two types picks the overload, and the pair must stay in this order, 18 and then 19.
    typedef int (CKvPlotterBase::*Graphics)();
    typedef int (CKvPlotterBase::*ViewportGraphics)(CKvPlViewport*&);
    EXPECT_EQ(slotOf(&CKvPlotterBase::PlotterCreate), 2);
    EXPECT_EQ(slotOf(&CKvPlotterBase::PlotterDestroy), 3);
    EXPECT_EQ(slotOf(&CKvPlotterBase::Prepare), 6);
    EXPECT_EQ(slotOf(&CKvPlotterBase::BeginPlot), 12);
    EXPECT_EQ(slotOf(static_cast<Graphics>(&CKvPlotterBase::BeginGenerateGraphics)), 18);
    EXPECT_EQ(slotOf(static_cast<ViewportGraphics>(&CKvPlotterBase::BeginGenerateGraphics)), 19);
    EXPECT_EQ(slotOf(&CKvPlotterBase::GetCustomPropertiesDialog), 22);
    EXPECT_EQ(slotOf(&CKvPlotterBase::IsVectorPlotter), 23);
    EXPECT_EQ(slotOf(&CKvPlotterBase::CreatePlotDevice), 24);
    EXPECT_EQ(slotOf(&CKvPlotterBase::LoadPlotter), 25);
    EXPECT_EQ(slotOf(&CKvPlotterBase::initialPaper), 32);
    EXPECT_EQ(slotOf(&CKvPlotterBase::CreateMediaMap), 33);
    // A system printer's own operations come after the base's last.
    EXPECT_EQ(slotOf(&CKvSystemPrinter::ChangeDriver), 34);
    // The base ends at slot 33, so a virtual method added even at the very end of the base pushes
    // this one from 35 to 36.
    EXPECT_EQ(slotOf(&CKvSystemPrinter::ReInitialize), 35);
}

TEST(PlotterBaseProtocol, OnlyDevicesThatDrawVectorsAreVectorPlotters)
{
    // The flag is false in the base with or without a name and type, so a plotter that draws
    // vectors has to override it.
    CKvPlotterBase none;
    CKvPlotterBase plain(L"Plain", kKvFileDevice);
    EXPECT_FALSE(none.IsVectorPlotter());
    EXPECT_FALSE(plain.IsVectorPlotter());
    CKvPlotterDWF dwf;
    CKvPlotterPDF pdf;
    CKvPlotterSVG svg;
    CKvPlotterJPG jpg;
    CKvPlotterPNG png;
    EXPECT_TRUE(dwf.IsVectorPlotter());
    EXPECT_TRUE(pdf.IsVectorPlotter());
    EXPECT_TRUE(svg.IsVectorPlotter());
    EXPECT_FALSE(jpg.IsVectorPlotter());
    EXPECT_FALSE(png.IsVectorPlotter());
}

// The device answer, the module's availability and the recorded requests live in the host support
// and not in the fixture, so they are reset on both sides of each test.
class PlotterBaseHairline : public ::testing::Test
{
protected:
    void SetUp() override { KvKernelTest::resetHost(); }
    void TearDown() override { KvKernelTest::resetHost(); }

    // Any address stands for the module's device: the base hands it on untouched.
    CKvVectorizeDevice* fakeDevice() { return reinterpret_cast<CKvVectorizeDevice*>(&m_deviceStandIn); }

    CKvPlotterBase plotter{L"Plotter", kKvFileDevice};

private:
    int m_deviceStandIn = 0;
};

TEST_F(PlotterBaseHairline, OptionsCarryTheHairlineDataThatTheModuleIsAskedFor)
{
    KvKernelTest::setHairlineDevice(fakeDevice());
    CKvPlotterBase::Options options(&plotter);
    EXPECT_EQ(options.reserved, 0);
    EXPECT_EQ(options.hairline, CKvHairlineModule::HairlineData());
    options.hairline.enabled = true;
    // A width other than the default shows, at the comparison below, that the caller's own values
    // reach the module.
    options.hairline.width = 0.25;

    EXPECT_EQ(plotter.CreatePlotDevice(options), fakeDevice());
    const std::vector<KvKernelTest::HairlineRequest> requests = KvKernelTest::hairlineRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].data, options.hairline);
    EXPECT_EQ(requests[0].plotter, &plotter);
    // CreatePlotDevice must give back the module reference it takes, or this count stays above 0.
    EXPECT_EQ(KvKernelTest::hairlineModuleReferences(), 0);
}

TEST_F(PlotterBaseHairline, NoDeviceWithHairlinesOffOrWithoutTheModule)
{
    KvKernelTest::setHairlineDevice(fakeDevice());
    CKvPlotterBase::Options off(&plotter);
    EXPECT_EQ(plotter.CreatePlotDevice(off), nullptr);
    // A device was on offer, yet the switched-off options stop the call before the module is
    // asked.
    EXPECT_TRUE(KvKernelTest::hairlineRequests().empty());

    CKvPlotterBase::Options on(&plotter);
    on.hairline.enabled = true;
    KvKernelTest::setHairlineModuleAvailable(false);
    EXPECT_EQ(plotter.CreatePlotDevice(on), nullptr);

    // The module itself answers per the data: a module that makes no device gives null.
    KvKernelTest::setHairlineModuleAvailable(true);
    KvKernelTest::setHairlineDevice(nullptr);
    EXPECT_EQ(plotter.CreatePlotDevice(on), nullptr);
    // Of the three calls only the last got as far as the module: the first had hairlines off and
    // the second found no module.
    EXPECT_EQ(KvKernelTest::hairlineRequests().size(), 1u);
    EXPECT_EQ(KvKernelTest::hairlineModuleReferences(), 0);
}
} // namespace

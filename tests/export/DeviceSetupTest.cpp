/*
 * Checks what an export job sets on a raster device before plotting: view, plot area, lineweight
 * scale, shading, plot styles and rotation. Most tests build a drawing in memory, take a page
 * setup from fittedA4, alter it through its implementation object and pass both to a
 * CKvExportSettings job or one of its static functions. The outcome is then read back from the
 * device or its painter, and no output file is compared. Devices live on the stack, and a test
 * that sets one up calls DestroyLayout before the device goes out of scope.
 */
#include "KvBitmapDevices.h"
#include "KvExportSettings.h"

#include "ExportPageSetups.h"
#include "NullDrawContext.h"

#include "DbCurves.h"
#include "DbLayout.h"
#include "DbSymbolTable.h"
#include "DbViewport.h"
#include "KvDatabase.h"
#include "KvKernelTestSupport.h"
#include "KvViewDrawContext.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace
{
using KvExportTest::fittedA4;
using KvExportTest::impl;

// A raster device that paints on its own image.
class TestBitmapDevice : public CKvGDIBitmapDevice
{
public:
    // Both stay empty because the tests keep the device on the stack: a smart pointer that takes
    // and drops a reference must not end up deleting it.
    void addRef() override {}
    void release() override {}
};

// A drawing with a line from (0, 0) to (100, 50) in model space and a model view of it.
CKvDatabasePtr lineDrawing()
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    OdDbViewportTablePtr table = db->getViewportTableId().safeOpenObject(OdDb::kForRead);
    // The record is changed below and so is opened for write, while the table is only searched and
    // needs read access.
    OdDbViewportTableRecordPtr active = table->getAt(OD_T("*Active")).safeOpenObject(OdDb::kForWrite);
    active->setWidth(100);
    active->setHeight(100);
    OdDbLinePtr line = OdDbLine::createObject();
    // Only the end point is set, the start stays at the origin. The extents of 100 by 50 units are
    // what the expected numbers in the tests are worked out from.
    line->setEndPoint(OdGePoint3d(100, 50, 0));
    OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    model->appendOdDbEntity(line.get());
    // The smart pointers to the opened objects are released on return, so the caller gets a
    // drawing with none of them still open for write.
    return db;
}

} // namespace

TEST(DeviceSetupTest, SetsTheModelViewAtThePlotAreaAndTheClipRegionToThePage)
{
    CKvDatabasePtr db = lineDrawing();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    // With kExtents the plotted area comes from the line's box and not from the 100 by 100 view
    // set in lineDrawing.
    const OdDbPlotSettingsPtr settings = fittedA4(OdDbPlotSettings::kExtents);
    for (bool clipping : {false, true})
    {
        SCOPED_TRACE(clipping ? "clipping" : "no clipping");
        CKvExportSettings job(model, settings.get(), "out", true, nullptr);
        // An inch is 25.4 mm, so 254 DPI gives exactly 10 pixels per mm and page measures turn
        // into pixels by a factor of ten.
        job.SetDPI(254, 254);
        job.EnableClipping(clipping);
        TestBitmapDevice device;
        OdGiContextForDbDatabasePtr context;
        // The context goes in as a null pointer and has to come back filled.
        job.SetupDeviceForPrinting(&device, context);
        ASSERT_FALSE(context.isNull());
        EXPECT_EQ(device.GetLayoutId(), model);
        ASSERT_EQ(device.numViews(), 1);
        CKvView* view = device.GetActiveKvView();
        ASSERT_NE(view, nullptr);
        // The field may take the paper's proportions: if 190 mm show 100 units, the full paper
        // width of 210 mm shows 100 * 210 / 190, about 110.53 units.
        EXPECT_FALSE(view->IsFieldAspectMaintained());
        // The line's box, 100 by 50, fills the page's width of 190 mm.
        EXPECT_NEAR(view->fieldWidth(), 100 * 210 / 190.0, 1e-6);

        // Page (5, 20, 190, 267) mm at 254 DPI; with clipping the area of the line's box.
        OdGsDCRectDouble area;
        ASSERT_TRUE(device.GetPlotArea(&area));
        // The left edge is 5 mm * 10 = 50 and the right edge (5 + 190) * 10 = 1950, the same in
        // both passes because the line's box fills the width.
        EXPECT_NEAR(area.m_min.x, 50, 1e-6);
        EXPECT_NEAR(area.m_max.x, 1950, 1e-6);
        if (clipping)
        {
            // At 1.9 mm per unit the box is 50 * 1.9 = 95 mm high, or 950 pixels. Centred on the
            // page at 200 + 1335 = 1535, it reaches from 1060 to 2010.
            EXPECT_NEAR(area.m_max.y - area.m_min.y, 950, 1e-6);
            EXPECT_NEAR((area.m_max.y + area.m_min.y) / 2, 200 + 2670 / 2.0, 1e-6);
        }
        else
        {
            // Without clipping the height is the page's own: from 20 mm * 10 = 200 to (20 + 267) *
            // 10 = 2870.
            EXPECT_NEAR(area.m_min.y, 200, 1e-6);
            EXPECT_NEAR(area.m_max.y, 2870, 1e-6);
        }
        device.DestroyLayout();
    }
}

// Lineweights follow the page setup: drawn at the job's resolution, scaled with the plot
// scale when it scales them, hairlines when it does not print them.
TEST(DeviceSetupTest, LineweightsFollowThePageSetup)
{
    CKvDatabasePtr db = lineDrawing();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    struct Case
    {
        const char* what;
        bool print, scale;
        double numerator; // of a custom scale over 1
        double pixelsPerMm;
    };
    // The first case keeps 10 pixels per mm although the plot scale is 2, since scaling is off.
    // The second doubles it to 20. The third has scaling on but printing off, and printing
    // decides: the result is 0.
    const Case cases[] = {
        {"printed at 254 DPI", true, false, 2.0, 10.0},
        {"scaled with the plot scale 2 : 1", true, true, 2.0, 20.0},
        {"not printed", false, true, 2.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OdDbPlotSettingsPtr settings = fittedA4(OdDbPlotSettings::kExtents);
        // The numerator belongs to the custom scale, which counts only while the standard scale is
        // switched off.
        impl(settings)->setFlag(OdDbPlotSettings::kUseStandardScale, false);
        impl(settings)->m_customNumerator = c.numerator;
        impl(settings)->setFlag(OdDbPlotSettings::kPrintLineweights, c.print);
        impl(settings)->setFlag(OdDbPlotSettings::kScaleLineweights, c.scale);
        CKvExportSettings job(model, settings.get(), "out", true, nullptr);
        job.SetDPI(254, 254);
        TestBitmapDevice device;
        OdGiContextForDbDatabasePtr context;
        job.SetupDeviceForPrinting(&device, context);
        EXPECT_NEAR(device.GetPixelPerMM(), c.pixelsPerMm, 1e-9);
        device.DestroyLayout();
    }
    // A device that knows its own output scale keeps it.
    CKvExportSettings job(model, fittedA4(OdDbPlotSettings::kExtents).get(), "out", true, nullptr);
    job.SetDPI(254, 254);
    TestBitmapDevice device;
    // This has to come before the setup, which must then leave 3.0 alone instead of deriving a
    // value from the resolution. The value is not computed, so it can be compared exactly.
    device.SetPixelPerMM(3.0);
    OdGiContextForDbDatabasePtr context;
    job.SetupDeviceForPrinting(&device, context);
    EXPECT_EQ(device.GetPixelPerMM(), 3.0);
    device.DestroyLayout();
}

TEST(DeviceSetupTest, ClippingToAPlotAreaLargerThanThePageKeepsThePage)
{
    CKvDatabasePtr db = lineDrawing();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    OdDbPlotSettingsPtr settings = fittedA4(OdDbPlotSettings::kExtents);
    // At 1 : 1 the 100 mm line's box is narrower than the page, at 10 : 1 far wider.
    impl(settings)->setFlag(OdDbPlotSettings::kUseStandardScale, false);
    // Ten to one makes the 100 by 50 box 1000 by 500 mm on paper, beyond the page's 190 by 267 mm
    // in both directions.
    impl(settings)->m_customNumerator = 10;
    CKvExportSettings job(model, settings.get(), "out", true, nullptr);
    job.SetDPI(254, 254);
    TestBitmapDevice device;
    OdGiContextForDbDatabasePtr context;
    job.SetupDeviceForPrinting(&device, context);
    OdGsDCRectDouble area;
    ASSERT_TRUE(device.GetPlotArea(&area));
    // These are the page's own edges in pixels; the box alone would be 10000 by 5000.
    EXPECT_NEAR(area.m_min.x, 50, 1e-6);
    EXPECT_NEAR(area.m_max.x, 1950, 1e-6);
    EXPECT_NEAR(area.m_min.y, 200, 1e-6);
    EXPECT_NEAR(area.m_max.y, 2870, 1e-6);
    device.DestroyLayout();
}

TEST(DeviceSetupTest, ShadePlotSetsTheRenderModesOfTheModelViews)
{
    CKvDatabasePtr db = lineDrawing();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    struct Case
    {
        int shadePlot;
        OdGsView::RenderMode mode;
    };
    // Values 1 to 3 each select a mode of their own, while 0, 4 and 5 all end at k2DOptimized.
    const Case cases[] = {{0, OdGsView::k2DOptimized}, {1, OdGsView::kWireframe},
                          {2, OdGsView::kHiddenLine},  {3, OdGsView::kGouraudShaded},
                          {4, OdGsView::k2DOptimized}, {5, OdGsView::k2DOptimized}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "shade plot " << c.shadePlot);
        TestBitmapDevice device;
        // SetupShadePlotType works on the device's existing views, so the layout has to be
        // initialized first.
        ASSERT_TRUE(device.InitializeLayout(model));
        const OdDbPlotSettingsPtr settings = fittedA4(OdDbPlotSettings::kDisplay, c.shadePlot);
        CKvExportSettings::SetupShadePlotType(&device, model, settings.get());
        EXPECT_EQ(device.viewAt(0)->mode(), c.mode);
        device.DestroyLayout();
    }
}

TEST(DeviceSetupTest, PaperViewportsTakeTheirOwnShadingAndTheOverallViewportThePageSetups)
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    const OdDbObjectId sheet = db->findLayoutNamed(OD_T("Layout1"));
    OdDbObjectId overall;
    {
        OdDbLayoutPtr layout = sheet.safeOpenObject(OdDb::kForWrite);
        OdDbPlotSettingsImpl* own = OdDbPlotSettingsImpl::getImpl(layout.get());
        own->m_paperWidth = 297;
        own->m_paperHeight = 210;
        OdDbBlockTableRecordPtr block = layout->getBlockTableRecordId().safeOpenObject(OdDb::kForWrite);
        for (int i = 0; i < 2; ++i)
        {
            OdDbViewportPtr viewport = OdDbViewport::createObject();
            viewport->setCenterPoint(OdGePoint3d(150, 100, 0));
            // The first viewport covers 0 to 300 by 0 to 200, about the whole sheet, and the
            // second 100 to 200 by 60 to 140 inside it. The order matters: the first one appended
            // serves as the layout's overall viewport.
            viewport->setWidth(i == 0 ? 300 : 100);
            viewport->setHeight(i == 0 ? 200 : 80);
            viewport->setViewHeight(80);
            // Both viewports ask for rendering, so a different mode on the overall one can only
            // come from the page setup.
            viewport->setShadePlot(OdDbViewport::kRendered);
            const OdDbObjectId id = block->appendOdDbEntity(viewport.get());
            if (i == 0)
                overall = id;
        }
    }
    // The layout and its block were closed at the end of the scope above, before the sheet becomes
    // current and a device opens it.
    db->setCurrentLayout(sheet);
    struct Case
    {
        bool plotHidden;
        OdGsView::RenderMode overallMode;
    };
    for (const Case& c : {Case{false, OdGsView::k2DOptimized}, Case{true, OdGsView::kHiddenLine}})
    {
        SCOPED_TRACE(c.plotHidden ? "plot hidden" : "as displayed");
        TestBitmapDevice device;
        ASSERT_TRUE(device.InitializeLayout(sheet));
        OdDbPlotSettingsPtr settings = fittedA4(OdDbPlotSettings::kLayout);
        impl(settings)->setFlag(OdDbPlotSettings::kPlotHidden, c.plotHidden);
        CKvExportSettings::SetupShadePlotType(&device, sheet, settings.get());
        int viewports = 0;
        for (int i = 0; i < device.numViews(); ++i)
        {
            OdGsView* view = device.viewAt(i);
            OdGsClientViewInfo info;
            // The info carries the object id of the viewport entity, which links a device view
            // back to the drawing.
            view->clientViewInfo(info);
            if (CKvView::cast(view)->IsOverall())
                continue;
            ++viewports;
            if (info.viewportObjectId == overall)
                EXPECT_EQ(view->mode(), c.overallMode);
            else
                EXPECT_EQ(view->mode(), OdGsView::kGouraudShaded);
        }
        // Guards against a pass in which the loop found no viewport to compare.
        EXPECT_GE(viewports, 1);
        device.DestroyLayout();
    }
}

TEST(DeviceSetupTest, OnlyBarePlotStyleTableNamesAreLookedFor)
{
    struct Case
    {
        const char* name;
        bool accepted;
    };
    // An accepted name has text before a final .ctb or .stb, in either case, and no folder or
    // drive part. Only the last extension counts, so table.ctb.exe is refused.
    const Case cases[] = {
        {"monochrome.ctb", true}, {"Named.STB", true},      {"", false},          {"../secret.ctb", false},
        {"/etc/passwd", false},   {"sub/table.ctb", false}, {"C:\\t.ctb", false}, {"table.ctb.exe", false},
        {".ctb", false},          {"table.pdf", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKvExportSettings::IsPlotStyleTableFileName(c.name), c.accepted) << c.name;
}

TEST(DeviceSetupTest, PlotStylesAreLoadedThroughTheHostsFileLookup)
{
    QTemporaryDir dir;
    const QString table = dir.filePath("monochrome.ctb");
    {
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A header line without style data is enough, as the test asks only whether a table was
        // attached. Leaving the scope closes the file, so its content is on disk before the
        // lookup.
        file.write("PIAFILEVERSION_2.0,CTBVER1,compress\r\n");
    }
    CKvDatabasePtr db = lineDrawing();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    for (const char* name : {"monochrome.ctb", "../monochrome.ctb"})
    {
        SCOPED_TRACE(name);
        OdDbPlotSettingsPtr settings = fittedA4(OdDbPlotSettings::kDisplay);
        impl(settings)->m_styleSheet = OdString(CKvString(name).toOdString());
        impl(settings)->setFlag(OdDbPlotSettings::kPlotPlotStyles, true);
        // The lookup knows both names and would find the file for either, so a missing table in
        // the second pass shows that the name itself was refused.
        KvKernelTest::setSupportFiles({{CKvString(name), CKvString(table)}});
        const CKvExportSettings job(model, settings.get(), "out", true, nullptr);
        TestBitmapDevice device;
        ASSERT_TRUE(device.InitializeLayout(model));
        OdGiContextForDbDatabasePtr context = OdGiContextForDbDatabase::cast(device.userGiContext());
        job.SetupPlotstyles(context.get());
        EXPECT_EQ(context->hasPlotStyleTable(), std::string(name) == "monochrome.ctb");
        device.DestroyLayout();
    }
    // The lookup is shared by the tests and would otherwise keep pointing into the temporary
    // folder, which is deleted with dir.
    KvKernelTest::setSupportFiles({});
}

TEST(DeviceSetupTest, UpsideDownPlotsTurnTheRasterPainterAboutTheCentre)
{
    CKvDatabasePtr db = lineDrawing();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    for (int rotation : {0, 1, 2, 3})
    {
        SCOPED_TRACE(testing::Message() << "rotation " << rotation);
        {
            OdDbLayoutPtr layout = model.safeOpenObject(OdDb::kForWrite);
            // The rotation is stored in the layout itself, and the scope closes the layout before
            // the device is initialized from it.
            OdDbPlotSettingsImpl::getImpl(layout.get())->m_rotation = static_cast<OdInt16>(rotation);
        }
        TestBitmapDevice device;
        ASSERT_TRUE(device.InitializeLayout(model));
        // The rectangle runs from y = 500 down to 0, giving a 1000 by 500 surface that matches the
        // image below.
        device.onSize(OdGsDCRectDouble(OdGePoint2d(0, 500), OdGePoint2d(1000, 0)));
        QImage image(1000, 500, QImage::Format_RGB32);
        QPainter painter(&image);
        device.SetPainter(&painter);
        KvExportTest::NullDrawContext context;
        adjustBmDeviceRotation(device, context);
        // A half turn about the centre (500, 250) takes (0, 0) to (1000, 500). Rotations 2 and 3
        // get it; 0 and 1 leave the origin in place.
        const QPointF origin = painter.transform().map(QPointF(0, 0));
        if (rotation >= 2)
            EXPECT_EQ(origin, QPointF(1000, 500));
        else
            EXPECT_EQ(origin, QPointF(0, 0));
        // The device holds a plain pointer to the painter, which is destroyed before the device,
        // so it is detached first.
        device.SetPainter(nullptr);
        device.DestroyLayout();
    }
}

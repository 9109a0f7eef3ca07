// The preview plotter's arithmetic: the size cap and the DPI it hands the plot engine, the
// tallest screen, the preview file names, pages of no size, the effect drawn around an
// image (also from another thread), the line-weight scaling of the preview contexts and
// the display-painting lock.

#include "KvPlPlotInfo.h"
#include "KvPlPreviewEngine.h"
#include "KvPreviewDrawContexts.h"
#include "KvPreviewPlotter.h"
#include "KvStoppablePreviewPlotter.h"

#include "KvDisplayDeviceBase.h"
#include "KvKernelTestSupport.h"

#include "DbPlotSettingsValidator.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QElapsedTimer>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace
{
// A compatible device that answers a fixed DPI for any paper.
class FixedDpiDevice : public CKvPlotterBase
{
public:
    // Hands the paper back unchanged and ignores the rotation, name, level and DPI it is asked
    // with, so any scaling a test sees comes from the plotter under test.
    void AdjustPaper(const CKvExportSettings::Paper& paper, OdDbPlotSettings::PlotRotation, const CKvString&,
                     OdDbPlotSettings::ShadePlotResLevel, const DPI&, CKvExportSettings::Paper& adjustedPaper,
                     DPI& adjustedDpi) override
    {
        adjustedPaper = paper;
        adjustedDpi = dpi;
    }
    DPI dpi;
};

// Gives both rectangles the same extent from the origin, so the paper has no margins; units takes
// the codes listed in the Row below.
CKvExportSettings::Paper paper(double width, double height, int units)
{
    return CKvExportSettings::Paper(QRectF(0, 0, width, height), QRectF(0, 0, width, height), units);
}

// Sets both axes alike; the tests check x and y apart where the plotter hands a DPI back.
DPI dpiOf(double value)
{
    DPI dpi;
    dpi.x = dpi.y = value;
    return dpi;
}
} // namespace

TEST(PreviewPlotterTest, AdjustPaperScalesTheDeviceDpiAndCapsThePage)
{
    struct Row
    {
        const char* name;
        double width, height; // in the paper's units
        int units;            // 1 millimetres, 2 pixels
        // deviceDpi is what the device answers, dpiScale the plotter's third constructor argument.
        // The two fields after them are the DPI handed back and the render's preview scale.
        double deviceDpi, dpiScale;
        double dpiOut, renderScale;
    };
    // The rows fit a cap of 10000 pixels on the width and 15000 on the height, s being the smaller
    // ratio. 5080 x 10160 mm at 100 DPI is 20000 x 40000 pixels, so s = min(0.5, 0.375) = 0.375
    // and the DPI becomes 37.5. A paper given in pixels keeps its pixel count whatever the DPI, so
    // there s has to go into the render scale. An s of 1 or more leaves both alone.
    const Row rows[] = {
        {"1000 x 1000 pixels: s = 10, unchanged", 254, 254, 1, 100, 1, 100, 1},
        {"the DPI scale multiplies the device's DPI", 254, 254, 1, 100, 2, 200, 1},
        {"20000 x 40000 pixels in millimetres: the DPI takes s = 0.375", 5080, 10160, 1, 100, 1, 37.5, 1},
        {"the same in pixels: the render's preview scale takes s", 20000, 40000, 2, 100, 1, 100, 0.375},
        {"s exactly 1 changes nothing", 2540, 2540, 1, 100, 1, 100, 1},
        {"a paper of no width: no cap, no NaN", 0, 297, 1, 100, 1, 100, 1},
        {"a device of no resolution: no cap, no NaN", 210, 297, 1, 0, 1, 0, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        FixedDpiDevice device;
        device.dpi = dpiOf(row.deviceDpi);
        CKvPreviewPlotter plotter(&device, 1.0, row.dpiScale);
        CKvExportSettings::Paper out;
        DPI dpiOut;
        // A plotter reused for another render caps each render anew.
        for (int render = 0; render < 2; ++render)
        {
            // The 300 DPI asked for here appears in no expected value: the result has to come from
            // the device's answer, not from the request.
            plotter.AdjustPaper(paper(row.width, row.height, row.units), OdDbPlotSettings::k0degrees,
                                CKvString(L"Paper"), OdDbPlotSettings::kNormal, dpiOf(300), out, dpiOut);
            EXPECT_DOUBLE_EQ(dpiOut.x, row.dpiOut);
            EXPECT_DOUBLE_EQ(dpiOut.y, row.dpiOut);
            EXPECT_DOUBLE_EQ(plotter.GetRenderPreviewScale(), row.renderScale);
            // The cap must not leak into the preview scale the plotter was made with; it shows in
            // the render's own scale, which the second pass expects at the same value and not
            // multiplied again.
            EXPECT_DOUBLE_EQ(plotter.GetPreviewScale(), 1.0);
            // The device's DPI is kept as answered, before the DPI scale and the cap.
            EXPECT_DOUBLE_EQ(plotter.GetCompatibleDeviceDPI().x, row.deviceDpi);
            // Even a capped page keeps its paper size; the cap changes the resolution or the
            // render scale.
            EXPECT_EQ(out.size(), QSizeF(row.width, row.height));
        }
    }
}

TEST(PreviewPlotterTest, ComputeCompatibleDpiAsksWithThePageSetupsCustomDpi)
{
    // The device records what it is asked and answers 600 DPI.
    class AskedDevice : public FixedDpiDevice
    {
    public:
        void Prepare(const CKvString&, bool) override { ++prepared; }
        void AdjustPaper(const CKvExportSettings::Paper& paper, OdDbPlotSettings::PlotRotation rotation,
                         const CKvString& name, OdDbPlotSettings::ShadePlotResLevel level, const DPI& in,
                         CKvExportSettings::Paper& adjustedPaper, DPI& adjustedDpi) override
        {
            // Records the request before the base class answers, so the test can tell the DPI the
            // plotter asked with from the 600 it got.
            asked = in;
            askedName = name;
            FixedDpiDevice::AdjustPaper(paper, rotation, name, level, in, adjustedPaper, adjustedDpi);
        }
        DPI asked;
        CKvString askedName;
        int prepared = 0;
    } device;
    device.dpi = dpiOf(600);
    OdDbPlotSettingsPtr setup = OdDbPlotSettings::createObject();
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    validator->setPlotCfgName(setup.get(), OD_T("PDF"), OD_T("ISO_A4_(210.00_x_297.00_MM)"));
    validator->setPlotPaperUnits(setup.get(), OdDbPlotSettings::kMillimeters);
    validator->setPlotPaperSize(setup.get(), 210.0, 297.0);
    // The custom DPI is the value the plotter has to pass on to the device as its request.
    setup->setShadePlotCustomDPI(300);
    CKvPlPlotInfo info;
    info.setValidatedSettings(setup.get());

    // With a DPI scale of 0.5 the device's 600 DPI comes back as 600 * 0.5 = 300.
    CKvPreviewPlotter plotter(&device, 1.0, 0.5);
    const DPI dpi = plotter.ComputeCompatibleDPI(info);
    EXPECT_DOUBLE_EQ(device.asked.x, 300.0);
    EXPECT_DOUBLE_EQ(device.asked.y, 300.0);
    EXPECT_EQ(device.askedName, CKvString(L"ISO_A4_(210.00_x_297.00_MM)"));
    EXPECT_EQ(device.prepared, 1);
    // The device's DPI times the DPI scale.
    EXPECT_DOUBLE_EQ(dpi.x, 300.0);
    // The query must leave the page setup as it was: neither the device's answer nor the scaled
    // result is written back to it.
    EXPECT_EQ(setup->shadePlotCustomDPI(), 300);
}

TEST(PreviewPlotterTest, TheSmallPreviewKeepsTheGivenDpiOnTheDevicesPaper)
{
    FixedDpiDevice device;
    device.dpi = dpiOf(600);
    // The plotter is given the address of the flag, so the flag is declared first and outlives it.
    std::atomic<bool> stop{false};
    CKvStoppableSmallPreviewPlotter plotter(&device, &stop);
    CKvExportSettings::Paper out;
    DPI dpiOut;
    // Asks for 150 DPI of a device that answers 600: the small preview keeps the 150, unlike the
    // plain plotter, which takes the device's value.
    plotter.AdjustPaper(paper(210, 297, 1), OdDbPlotSettings::k0degrees, CKvString(L"A4"),
                        OdDbPlotSettings::kCustom, dpiOf(150), out, dpiOut);
    EXPECT_DOUBLE_EQ(dpiOut.x, 150.0);
    EXPECT_DOUBLE_EQ(dpiOut.y, 150.0);

    // The stop flag is the stoppable plotters' only; the plain plotter has none.
    EXPECT_EQ(plotter.GetAbortFlag(), &stop);
    // A second flag shows that SetStopFlag replaces the one given to the constructor.
    std::atomic<bool> other{false};
    plotter.SetStopFlag(&other);
    EXPECT_EQ(plotter.GetAbortFlag(), &other);
    CKvPreviewPlotter plain(&device, 1.0, 1.0);
    plain.SetStopFlag(&other);
    EXPECT_EQ(plain.GetAbortFlag(), nullptr);
}

TEST(PreviewPlotterTest, TheTallestScreenWinsAndTiesKeepTheEarlier)
{
    using Screen = CKvPreviewPlotter::ScreenParameters;
    struct Row
    {
        const char* name;
        QVector<Screen> screens; // the default screen first
        Screen expected;
    };
    const Screen laptop{96, 96, 1440, 900};
    // Taller but narrower than the laptop, so a choice by width would fail. Its two DPI values
    // differ, so swapping them or mixing fields of two screens would show.
    const Screen tall{110, 109, 1080, 1920};
    // Wider than the laptop at the same height of 900: a tie must not be settled by width, nor let
    // the later screen win.
    const Screen sameHeight{72, 72, 2000, 900};
    const Row rows[] = {
        {"one screen", {laptop, laptop}, laptop},
        {"equal heights keep the first", {laptop, laptop, sameHeight}, laptop},
        {"a taller second screen replaces all four", {laptop, laptop, tall}, tall},
        {"the default screen is taller than the rest", {tall, laptop, sameHeight}, tall},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const Screen s = CKvPreviewPlotter::TallestScreen(row.screens);
        EXPECT_EQ(s.dpiX, row.expected.dpiX);
        EXPECT_EQ(s.dpiY, row.expected.dpiY);
        EXPECT_EQ(s.width, row.expected.width);
        EXPECT_EQ(s.height, row.expected.height);
    }

    unsigned dpiX = 0, dpiY = 0, width = 0, height = 0;
    CKvPreviewPlotter::GetScreenParameters(dpiX, dpiY, width, height);
    // Expects the tallest screen to be as large as the primary one, which holds where the primary
    // is the only screen or no other is taller. It needs a running QApplication.
    const QRect primary = QApplication::primaryScreen()->geometry();
    EXPECT_EQ(width, unsigned(primary.width()));
    EXPECT_EQ(height, unsigned(primary.height()));
    EXPECT_GT(dpiX, 0u);
}

TEST(PreviewPlotterTest, PreviewFileNames)
{
    struct Row
    {
        const char* fileName;
        const char* device;
        const char* expected;
    };
    // On the PNG device, matched in either case, a .png ending is dropped and "_preview.png"
    // added, which keeps the preview apart from a PNG plot of the same base name. For the PDF
    // device ".png" is added unless the name already ends so in either case; another ending such
    // as .jpg stays.
    const Row rows[] = {
        {"/tmp/out", "PDF", "/tmp/out.png"},
        {"/tmp/out.PNG", "PDF", "/tmp/out.PNG"},
        {"/tmp/shot.jpg", "PDF", "/tmp/shot.jpg.png"},
        {"/tmp/a.b.png", "png", "/tmp/a.b_preview.png"},
        {"/tmp/a", "PNG", "/tmp/a_preview.png"},
        // Every page of one engine is named from the engine's own name.
        {"/tmp/a.png", "PNG", "/tmp/a_preview.png"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CKvPlPreviewEngine::PreviewFileName(row.fileName, row.device), QString(row.expected))
            << row.fileName;
}

TEST(PreviewPlotterTest, APageOfNoSizeIsACleanFailure)
{
    // The device's DPI is left unset, since the job below carries its paper and DPI directly and
    // AdjustPaper is not called by the test.
    FixedDpiDevice device;
    struct Row
    {
        const char* name;
        double width, height, dpi;
    };
    // The rows cover a zero pixel count, a count that is not finite, and one too large to
    // allocate: 210000 mm at 1000 DPI is about 8.3 million pixels across, by 11.7 million down.
    const Row rows[] = {
        {"no width", 0, 297, 100},
        {"no height", 210, 0, 100},
        {"no resolution", 210, 297, 0},
        {"an infinite resolution", 210, 297, std::numeric_limits<double>::infinity()},
        {"a NaN resolution", 210, 297, std::numeric_limits<double>::quiet_NaN()},
        {"beyond any image", 210000, 297000, 1000},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CKvPreviewPlotter plotter(&device, 1.0, 1.0);
        CKvExportSettings job(OdDbObjectId::kNull, nullptr, CKvString(), true, nullptr);
        job.SetPaper(paper(row.width, row.height, 1));
        job.SetDPI(dpiOf(row.dpi));
        // The settings are set before BeginDocument and cleared after it, because job is destroyed
        // before the plotter and must not stay referenced.
        plotter.SetExportSettings(&job);
        EXPECT_EQ(plotter.BeginDocument(job, CKvString(), 1, false, CKvString()), 4);
        plotter.SetExportSettings(nullptr);
        // The failure sticks: EndDocument repeats the code 4 that BeginDocument gave, where a
        // render that works gives 0.
        EXPECT_EQ(plotter.EndDocument(), 4);
        EXPECT_TRUE(plotter.GetImage()->isNull());
    }
}

TEST(PreviewPlotterTest, ReleaseImageHandsThePageOverOnce)
{
    FixedDpiDevice device;
    CKvPreviewPlotter plotter(&device, 1.0, 1.0);
    *plotter.GetImage() = QImage(4, 3, QImage::Format_RGB32);
    QImage out;
    plotter.ReleaseImage(&out);
    EXPECT_EQ(out.size(), QSize(4, 3));
    // A second release overwrites the caller's image with a null one, so an old page cannot be
    // mistaken for a new one.
    plotter.ReleaseImage(&out);
    EXPECT_TRUE(out.isNull());
}

TEST(PreviewPlotterTest, AnEffectIsDrawnAroundTheImage)
{
    struct Row
    {
        int extent;
        QSize expected; // of a 100 x 50 image
    };
    // The growth fits 2.25 times the extent, rounded with halves up: 40 gives 90, 1 gives 2.25 and
    // so 2, 2 gives 4.5 and so 5, the same on both sides.
    const Row rows[] = {{40, {190, 140}}, {1, {102, 52}}, {2, {105, 55}}};
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The call takes every effect it is given.
    int effectsEnded = 0;
    // Makes a parentless effect whose destroyed signal raises the counter, which is how the test
    // sees that the call deleted it.
    auto effect = [&effectsEnded]()
    {
        QGraphicsDropShadowEffect* e = new QGraphicsDropShadowEffect;
        QObject::connect(e, &QObject::destroyed, [&effectsEnded]() { ++effectsEnded; });
        return e;
    };
    for (const Row& row : rows)
    {
        const QImage result = CKvPreviewPlotter::applyEffectToImage(image, effect(), row.extent);
        EXPECT_EQ(result.size(), row.expected) << row.extent;
        // The source is RGB32, which has no alpha; the result needs an alpha channel for the
        // transparent room.
        EXPECT_EQ(result.format(), QImage::Format_ARGB32);
        // The image sits in the middle; the room around it starts transparent.
        EXPECT_EQ(qAlpha(result.pixel(result.width() / 2, result.height() / 2)), 255);
    }
    EXPECT_TRUE(CKvPreviewPlotter::applyEffectToImage(QImage(), effect(), 4).isNull());
    // Three rows and the null image make four: the effect is deleted even when there is nothing to
    // draw it on.
    EXPECT_EQ(effectsEnded, 4);
    // Without an effect no room is added, although an extent of 4 is given.
    EXPECT_EQ(CKvPreviewPlotter::applyEffectToImage(image, nullptr, 4).size(), image.size());
}

TEST(PreviewPlotterTest, AnEffectAskedForOnAnotherThreadIsDrawnOnTheApplicationsThread)
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QImage result;
    // Set after result is written; the main thread reads result once it has seen the flag and
    // joined the worker.
    std::atomic<bool> done{false};
    std::thread worker(
        [&]()
        {
            result = CKvPreviewPlotter::applyEffectToImage(image, new QGraphicsDropShadowEffect, 8);
            done = true;
        });
    // The drawing step runs in this thread's event loop; the worker waits for it (at most
    // a minute here).
    QElapsedTimer waited;
    waited.start();
    // A plain join here would deadlock: the worker waits for a drawing step that runs when this
    // thread processes events. The time limit turns a lost step into a failed test.
    while (!done && waited.elapsed() < 60000)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done.load());
    worker.join();
    // An extent of 8 adds 2.25 * 8 = 18 pixels to each dimension, as in the test above.
    EXPECT_EQ(result.size(), QSize(60 + 18, 40 + 18));
}

TEST(PreviewPlotterTest, PreviewContextsScaleLineWeightsUnlessTheViewDoes)
{
    for (const bool viewScales : {false, true})
    {
        SCOPED_TRACE(viewScales ? "the view scales line weights" : "the view does not");
        CKvViewDrawInfo info;
        // When the view scales line weights itself, the override must give way to a scale of 1, or
        // the weights would be scaled twice.
        info.SetFlag(CKvViewDrawInfo::kScaleLineweights, viewScales);
        CKvPreviewGDIFullScreenContext gdi;
        // The override is set before BeginUpdate, and the scale is read while the update is open.
        gdi.setLwScaleOverride(0.25);
        gdi.BeginUpdate(info);
        EXPECT_DOUBLE_EQ(gdi.GetLineWeightScale(), viewScales ? 1.0 : 0.25);
        gdi.EndUpdate();

        QImage image(10, 10, QImage::Format_RGB32);
        // Image, painter and context are declared in this order so that they are destroyed in
        // reverse: the painter ends before the image it paints on.
        QPainter painter(&image);
        CKvPreviewGLPrintContext gl(&painter);
        gl.setLwScaleOverride(0.5);
        gl.BeginUpdate(info);
        // The GL context passes its override on to its metafile context, so the scale is read
        // there.
        EXPECT_DOUBLE_EQ(gl.GetMetafileContext()->GetLineWeightScale(), viewScales ? 1.0 : 0.5);
        gl.EndUpdate();
    }
}

TEST(PreviewPlotterTest, TheDisplayPaintingLockIsHeldUntilTheLockerEnds)
{
    // The question has to be put from another thread, since it asks whether some thread other than
    // the caller holds the lock. The join comes before locked is read.
    auto lockedElsewhere = []()
    {
        bool locked = false;
        std::thread other([&]() { locked = CKvDisplayDeviceBase::IsDisplayDevicePaintingLockedElsewhere(); });
        other.join();
        return locked;
    };
    EXPECT_FALSE(lockedElsewhere());
    {
        CKvMutex::Locker locker = CKvDisplayDeviceBase::lockDisplayDevicePainting();
        // The lock is recursive for its holder.
        CKvMutex::Locker again = CKvDisplayDeviceBase::lockDisplayDevicePainting();
        EXPECT_TRUE(lockedElsewhere());
    }
    // Both lockers ended with the block, so the recursive lock has been released as often as it
    // was taken.
    EXPECT_FALSE(lockedElsewhere());
    // The graphics-scene mutex the host locks through the plotter.
    CKvMutex::Locker scene = CKvPreviewPlotter::LockQGraphicsScene();
    EXPECT_TRUE(scene.isLocked());
}

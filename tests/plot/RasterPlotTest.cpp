// The raster built-ins plotted through the plot command: the image files they write are
// read back with ImageMagick's identify.

#include "PlotRunFixture.h"

#include "KvCommandPlotBase.h"
#include "KvPrintStampSettings.h"

#include "DbPlotSettingsValidator.h"

#include <QImage>

#include <QProcess>
#include <QTemporaryDir>

namespace
{
using KvPlotTest::pageSetup;

// identify's "format width height" of the file; empty when it cannot read it.
QString identify(const QString& path)
{
    // waitForFinished also returns false when the program cannot be started, so a machine without
    // identify gives the same empty answer as an unreadable file, and the caller's comparison
    // fails with an empty actual value.
    QProcess process;
    process.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"), path});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

// The unit is switched on the implementation object after pageSetup has filled in the rest, so
// width and height count pixels: 640 by 480 gives an image of exactly that size, whatever the
// resolution.
OdDbPlotSettingsPtr pixelSetup(const wchar_t* device, const wchar_t* media, double width, double height)
{
    OdDbPlotSettingsPtr settings = pageSetup(device, media, width, height);
    OdDbPlotSettingsImpl::getImpl(settings.get())->m_paperUnits = OdDbPlotSettings::kPixels;
    return settings;
}
} // namespace

// Adds nothing to its base; the manager, context, db and layout members that the tests use come
// from PlotRunTest.
class RasterPlotTest : public KvPlotTest::PlotRunTest
{
};

TEST_F(RasterPlotTest, PngAndJpgRunsWriteImagesOfThePaperSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row
    {
        const wchar_t* device;
        const wchar_t* media;
        double width, height;
        // What identify should answer. Its format name is not the device name: the JPG device's
        // file reports as JPEG.
        const char* expected;
    };
    const Row rows[] = {
        {L"PNG", L"VGA_(640.00_x_480.00_Pixels)", 640, 480, "PNG 640 480"},
        {L"JPG", L"Super_VGA_(600.00_x_800.00_Pixels)", 600, 800, "JPEG 600 800"},
    };
    for (const Row& row : rows)
    {
        const CKvString device(row.device);
        SCOPED_TRACE(device.toQString().toStdString());
        manager->setCurrentConfig(device);
        OdDbPlotSettingsPtr setup = pixelSetup(row.device, row.media, row.width, row.height);
        // The name goes in without an ending. The plot appends the device's name in lower case, so
        // PNG becomes PNG.png, and the file looked up below is built the same way.
        const QString base = dir.filePath(device.toQString());
        CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, CKvString(base), 1, false, 0, false,
                                   true, false, nullptr, nullptr);
        const QString file = base + QLatin1Char('.') + device.toQString().toLower();
        EXPECT_EQ(identify(file), QString::fromLatin1(row.expected));
    }
}

// Talks to the plotter directly instead of going through DoPlot. The job's own file name is empty,
// and the name passed as the last argument of BeginDocument does not stand in for it: the call
// answers 4. EndDocument still answers 0 after the refused start.
TEST_F(RasterPlotTest, AJobWithoutAFileNameWritesNothingAndFails)
{
    CKvPlotterBase* png = manager->GetPlotDevice(L"PNG");
    ASSERT_NE(png, nullptr);
    OdDbPlotSettingsPtr setup = pixelSetup(L"PNG", L"VGA_(640.00_x_480.00_Pixels)", 640, 480);
    CKvExportSettings job(layout1, setup.get(), CKvString(), true, nullptr);
    // The device gets the address of a local object, so it is given null again before the job goes
    // out of scope.
    png->SetExportSettings(&job);
    EXPECT_EQ(png->BeginDocument(job, L"doc", 1, true, L"ignored.png"), 4);
    png->SetExportSettings(nullptr);
    EXPECT_EQ(png->EndDocument(), 0);
}

// A page setup of a 10 m sheet at 100 dpi: refused with a message that names the size,
// before the image is made.
TEST_F(RasterPlotTest, AnImageBeyondTheLimitIsRefusedNamingItsSize)
{
    QTemporaryDir dir;
    CKvPlotterBase* png = manager->GetPlotDevice(L"PNG");
    ASSERT_NE(png, nullptr);
    // Taken from pageSetup directly, so the paper stays in millimetres and the resolution counts:
    // 10000 mm / 25.4 * 100 dpi is 39370.08, hence the 39370 pixels a side in the message.
    OdDbPlotSettingsPtr setup = pageSetup(L"PNG", L"VGA_(640.00_x_480.00_Pixels)", 10000, 10000);
    const QString path = dir.filePath("huge.png");
    CKvExportSettings job(layout1, setup.get(), CKvString(path), true, nullptr);
    job.SetDPI(100, 100);
    // Emptied first so that the count of one below covers this job's message and nothing reported
    // earlier.
    KvKernelTest::clearMessages();
    png->SetExportSettings(&job);
    EXPECT_EQ(png->BeginDocument(job, L"doc", 1, true, CKvString(path)), 4);
    png->SetExportSettings(nullptr);
    EXPECT_FALSE(QFile::exists(path));
    // A fatal check, because the next line indexes the first message.
    ASSERT_EQ(KvKernelTest::messages().size(), 1u);
    EXPECT_TRUE(KvKernelTest::messages()[0].text.toQString().contains("39370 by 39370 pixels"))
        << KvKernelTest::messages()[0].text.toQString().toStdString();
}

TEST_F(RasterPlotTest, TheStampIsPaintedOverTheDrawing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    KvPrintStampSettings stamp;
    stamp.stampOn = true;
    stamp.userText = L"WWWW";
    stamp.units = 2;
    stamp.heightPx = 40;
    stamp.location = 0;
    // The stamp settings are not an argument of DoPlot; they have to be in place before the plot
    // starts.
    KvKernelTest::setPrintStampSettings(stamp);
    manager->setCurrentConfig(L"PNG");
    OdDbPlotSettingsPtr setup = pixelSetup(L"PNG", L"VGA_(640.00_x_480.00_Pixels)", 640, 480);
    const QString base = dir.filePath(QStringLiteral("stamped"));
    CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, CKvString(base), 1, false, 0, false, true,
                               false, nullptr, nullptr);
    QImage image(base + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    // Counts pixels darker than mid-grey in the 320 by 60 block at the top left, 19200 in all. The
    // threshold of 50 only asks that text is there, so it does not depend on the exact font or its
    // smoothing.
    int darkTopLeft = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 320; ++x)
            darkTopLeft += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(darkTopLeft, 50);
}

// A paper layout that is not the drawing's current one is plotted with its own views: the
// sheet of the sample plan (its viewport onto the model, the title block) is on the page.
TEST_F(RasterPlotTest, APaperLayoutThatIsNotCurrentIsDrawn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db->LoadFile(KV_SAMPLE_PLAN);
    const OdDbObjectId plan = db->findLayoutNamed(L"Plan");
    const OdDbObjectId model = db->findLayoutNamed(L"Model");
    ASSERT_FALSE(plan.isNull());
    // Makes the model the current layout, so that the plan is plotted while another one is active.
    // The check after the plot requires the model to be current still.
    db->setCurrentLayout(model);

    OdDbPlotSettingsPtr setup = OdDbPlotSettings::createObject();
    // Works on a copy, so selecting the PNG device below changes this setup and not the plan's
    // own.
    setup->copyFrom(plan.safeOpenObject(OdDb::kForRead).get());
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    validator->setPlotCfgName(setup.get(), L"PNG");
    manager->setCurrentConfig(L"PNG");
    const QString base = dir.filePath(QStringLiteral("plan"));
    EXPECT_EQ(CKvCommandPlotBase::DoPlot(context.get(), setup.get(), plan, CKvString(base), 1, false, 0,
                                         false, true, false, nullptr, nullptr),
              CKvCommandPlotBase::kSuccess);
    EXPECT_EQ(db->currentLayoutId(), model);

    const QString file = base + QStringLiteral(".png");
    // Only the format is compared, since the image size follows from the sheet's own setup.
    ASSERT_TRUE(identify(file).startsWith(QStringLiteral("PNG ")));
    QImage image(file);
    ASSERT_FALSE(image.isNull());
    // Dark pixels: the sheet's lines and the filled column squares (a blank page has none).
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 128;
    // The loops visit every second pixel in both directions, about a quarter of the image, so
    // width * height / 4 is the number of samples and the division by 200 asks for more than half
    // a percent of them to be dark. An image of 640 by 480 would have 76800 samples and need more
    // than 384 dark ones.
    EXPECT_GT(dark, image.width() * image.height() / 4 / 200);
}

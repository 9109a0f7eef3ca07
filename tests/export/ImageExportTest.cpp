/*
 * Runs the raster, in-memory image and metafile exports and checks what comes back: file facts,
 * single pixels, return values and the messages raised. A ModelJob ties a sheet set-up, a target
 * path and a resolution together, and its settings are what the CKvExport functions take. Files go
 * into a temporary folder made by the test that needs them. The message list is shared state
 * outside the tests, so a test that looks at it clears it first, then exports, then reads it.
 */
#include "KvExport.h"
#include "KvExportSettings.h"
#include "KvExportWMFDevice.h"

#include "ExportDrawings.h"
#include "ExportReaders.h"

#include "KvKernelTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>

#include <thread>

using namespace KvExportTest;

namespace
{
} // namespace

TEST(ImageExportTest, EachRasterFormatWritesTheSheetAtTheJobsResolution)
{
    // A4 at 100 DPI is 827 by 1169 pixels, whatever the format.
    struct Case
    {
        CKvExport::_ExportFormat format;
        const char* file;
        // The format name that identify puts before the width and height.
        const char* magick;
    };
    const Case cases[] = {{CKvExport::kBMP, "a4.bmp", "BMP"},
                          {CKvExport::kJPEG, "a4.jpg", "JPEG"},
                          {CKvExport::kPNG, "a4.png", "PNG"},
                          {CKvExport::kTIFF, "a4.tif", "TIFF"}};
    QTemporaryDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(c.file);
        // 210 / 25.4 * 100 = 826.8 and 297 / 25.4 * 100 = 1169.3, so the pixel counts are rounded
        // to the nearest, not cut off.
        ModelJob job(sheetSetup(210, 297), path, 100.0);
        ASSERT_TRUE(CKvExport::Export(c.format, *job.settings));
        const QString facts = identify(path);
        // A bitmap may be reported under either of two names, so both pass for kBMP; the size must
        // match in each case.
        EXPECT_TRUE(facts == QString("%1 827 1169").arg(c.magick) ||
                    (c.format == CKvExport::kBMP && facts == "BMP3 827 1169"))
            << facts.toStdString();
    }
}

TEST(ImageExportTest, TheImageShowsTheDrawingOnTheHostsBackground)
{
    // 220 by 120 mm at 25.4 DPI: one pixel a millimetre, the 200 by 100 frame centred.
    ModelJob job(sheetSetup(), QString(), 25.4);
    QImage image;
    ASSERT_TRUE(CKvExport::ExportToImage(*job.settings, image));
    ASSERT_EQ(image.size(), QSize(220, 120));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // Model space is drawn on the host's model background (black here).
    EXPECT_EQ(image.pixel(3, 3) & 0xFFFFFFu, 0u);
    // The green square around (150, 50) in drawing units lands at (160, 60) in the image.
    EXPECT_EQ(image.pixel(160, 60) & 0xFFFFFFu, 0x00FF00u);
    // The frame's left edge runs along x = 10.
    int lit = 0;
    // The 80 rows from 20 to 99 stay clear of the frame's corners at y = 10 and 110. A row counts
    // once if column 10 or 11 is lit, so the line may round to either side, and more than 70
    // leaves room for a few gaps.
    for (int y = 20; y < 100; ++y)
        lit += (image.pixel(10, y) & 0xFFFFFFu) != 0u || (image.pixel(11, y) & 0xFFFFFFu) != 0u;
    EXPECT_GT(lit, 70);

    // Through the job's full device set-up the same view is drawn.
    QImage extended;
    ASSERT_TRUE(CKvExport::ExportToImageExtended(*job.settings, extended));
    ASSERT_EQ(extended.size(), image.size());
    EXPECT_EQ(extended.pixel(160, 60) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(extended.pixel(3, 3) & 0xFFFFFFu, 0u);
}

TEST(ImageExportTest, ImageSizeRoundsTheSheetInPixels)
{
    OdDbPlotSettingsPtr setup = sheetSetup(800.5, 600.4);
    // With the paper measured in pixels the 100 dpi does not scale the sheet: 800.5 rounds up to
    // 801 and 600.4 down to 600.
    impl(setup)->m_paperUnits = OdDbPlotSettings::kPixels;
    impl(setup)->m_marginLeft = impl(setup)->m_marginRight = 0;
    impl(setup)->m_marginTop = impl(setup)->m_marginBottom = 0;
    ModelJob job(setup, QString(), 100.0);
    QImage image;
    ASSERT_TRUE(CKvExport::ExportToImage(*job.settings, image));
    EXPECT_EQ(image.size(), QSize(801, 600));

    QImage extended;
    ASSERT_TRUE(CKvExport::ExportToImageExtended(*job.settings, extended));
    EXPECT_EQ(extended.size(), QSize(801, 600));
}

TEST(ImageExportTest, ExportsThatCannotBeWrittenFailAndKeepTheExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.png");
    ASSERT_TRUE(writeFile(path, "the user's file"));
    {
        // No raster format: no file.
        ModelJob job(sheetSetup(), dir.filePath("none.png"), 100.0);
        EXPECT_FALSE(CKvExport::ExportToRaster(CKvExport::kPDF, *job.settings));
        EXPECT_FALSE(QFile::exists(dir.filePath("none.png")));
    }
    {
        // No resolution: an empty image, which the writer refuses.
        KvKernelTest::clearMessages();
        // The target already holds the user's bytes, so this shows that a failed export neither
        // truncates nor replaces the file, and that the user is told.
        ModelJob job(sheetSetup(), path, 0.0);
        EXPECT_FALSE(CKvExport::Export(CKvExport::kPNG, *job.settings));
        EXPECT_EQ(fileBytes(path), QByteArray("the user's file"));
        EXPECT_FALSE(KvKernelTest::messages().empty());
    }
    {
        // A folder where the file should be.
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
        ModelJob job(sheetSetup(), dir.filePath("folder.png"), 25.4);
        EXPECT_FALSE(CKvExport::Export(CKvExport::kPNG, *job.settings));
    }
}

// Images beyond the stated size are refused before anything is drawn, with a message that
// names the size, and resolutions beyond what an int holds do not wrap around.
TEST(ImageExportTest, ImagesBeyondTheLimitAreRefusedNamingTheirSize)
{
    struct Case
    {
        const char* name;
        double width, height; // mm
        double dpi;
        const char* says;
    };
    // The first two give the exact size: 420 / 25.4 * 5000 = 82677.2 and 297 / 25.4 * 5000 =
    // 58464.6. The last dpi is picked for wrap-around: it gives about 601295422937 by 425201763363
    // pixels, which modulo 2^32 would be a harmless-looking 1497 by 1059 and slip under the limit.
    const Case cases[] = {
        {"A3 at 5000 dpi", 420, 297, 5000, "82677 by 58465 pixels"},
        {"10 m square at 100 dpi", 10000, 10000, 100, "39370 by 39370 pixels"},
        {"A3 at 1e9 dpi", 420, 297, 1e9, "pixels"},
        {"A3 at 36364056530 dpi", 420, 297, 36364056530.0, "pixels"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KvKernelTest::clearMessages();
        const QString path = dir.filePath("large.png");
        ModelJob job(sheetSetup(c.width, c.height), path, c.dpi);
        EXPECT_FALSE(CKvExport::Export(CKvExport::kPNG, *job.settings));
        EXPECT_FALSE(QFile::exists(path));
        // Exactly one message per refused export; the assertion also guards the index below. It
        // has to come before the two in-memory exports, which might add messages of their own.
        ASSERT_EQ(KvKernelTest::messages().size(), 1u);
        const QString text = KvKernelTest::messages()[0].text.toQString();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        EXPECT_TRUE(text.contains("at most 500000000 pixels")) << text.toStdString();
        // Starts as a real 1 by 1 image, so a null image afterwards proves that the call replaced
        // it.
        QImage image(1, 1, QImage::Format_RGB32);
        // The in-memory exports return true even for a refused size; the null image is the only
        // sign, so callers must test isNull() as well as the result.
        EXPECT_TRUE(CKvExport::ExportToImage(*job.settings, image));
        EXPECT_TRUE(image.isNull());
        EXPECT_TRUE(CKvExport::ExportToImageExtended(*job.settings, image));
        EXPECT_TRUE(image.isNull());
    }
}

TEST(ImageExportTest, SupportedFormatsAnswerOnlyWhereAsked)
{
    bool read = false, write = false;
    CKvExport::SupportsImageFormat("png", &read, &write);
    EXPECT_TRUE(read);
    EXPECT_TRUE(write);
    // Reset so that the true left by the png query cannot pass for an answer; the null pointer
    // shows that an unwanted answer may be left out.
    read = false;
    CKvExport::SupportsImageFormat("tif", &read, nullptr);
    EXPECT_TRUE(read); // the image-format plug-ins are installed
    // Both start true, so the call must write false itself for an unknown format.
    read = write = true;
    CKvExport::SupportsImageFormat("no-such-format", &read, &write);
    EXPECT_FALSE(read);
    EXPECT_FALSE(write);
}

TEST(ImageExportTest, ScreenSizeFollowsTheWidestScreen)
{
    double widthMM = -1, heightMM = -1;
    int dpiX = -1, dpiY = -1;
    CKvExport::GetScreen(&widthMM, &heightMM, &dpiX, &dpiY);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(dpiX, static_cast<int>(screen->physicalDotsPerInchX()));
    EXPECT_EQ(dpiY, static_cast<int>(screen->physicalDotsPerInchY()));
    ASSERT_GT(dpiX, 0);
    // The size is derived from the dpi after it was cut to a whole number, not from the screen's
    // own millimetres: 1920 pixels at 96 dpi give 508 mm.
    EXPECT_DOUBLE_EQ(widthMM, screen->geometry().width() * 25.4 / dpiX);
    EXPECT_DOUBLE_EQ(heightMM, screen->geometry().height() * 25.4 / dpiY);
    double onlyWidth = -1;
    CKvExport::GetScreen(&onlyWidth, nullptr, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(onlyWidth, widthMM);
}

TEST(ImageExportTest, MetafileExportFailsAndLeavesAnExistingFileAlone)
{
    for (CKvExport::_ExportFormat format : {CKvExport::kWMF, CKvExport::kEMF})
    {
        SCOPED_TRACE(format);
        // A new folder for each format, otherwise fresh.wmf from the first pass would already
        // exist in the second.
        QTemporaryDir dir;
        const QString existing = dir.filePath("drawing.emf");
        ASSERT_TRUE(writeFile(existing, "the user's metafile"));
        ModelJob job(sheetSetup(), existing, 100.0);
        EXPECT_FALSE(CKvExport::ExportToEMF(format, *job.settings));
        EXPECT_EQ(fileBytes(existing), QByteArray("the user's metafile"));

        // Without a file of that name an empty one is left, as before.
        const QString fresh = dir.filePath("fresh.wmf");
        ModelJob second(sheetSetup(), fresh, 100.0);
        EXPECT_FALSE(CKvExport::ExportToEMF(format, *second.settings));
        EXPECT_TRUE(QFile::exists(fresh));
        EXPECT_EQ(QFileInfo(fresh).size(), 0);
    }
}

TEST(ImageExportTest, MetafileDeviceKeepsItsTypeAndPen)
{
    CKvDatabasePtr db = knownDrawing();
    CKvExportWMFDevice device(db.get(), CKvExportWMFDevice::kWindowsMetafile);
    EXPECT_EQ(device.GetBackground(), ODRGB(255, 255, 255));
    EXPECT_EQ(device.GetMetafileType(), CKvExportWMFDevice::kWindowsMetafile);
    EXPECT_EQ(device.GetDrawDC(), nullptr);
    device.SetExtraScaling(2.0f);
    EXPECT_FLOAT_EQ(device.GetExtraScaling(), 2.0f);
}

TEST(ImageExportTest, MessagesOffTheGuiThreadAreNotShownAsBoxes)
{
    // A modal box from a worker thread would abort under the GUI toolkit: the export reports
    // to the log instead and still fails.
    QTemporaryDir dir;
    ModelJob job(sheetSetup(), dir.filePath("beta.emf"), 100.0);
    KvKernelTest::clearMessages();
    // Both start true, so false after the join proves that each export ran and failed.
    bool metafile = true, unwritable = true;
    // The parent folders do not exist, so the image file cannot be opened for writing.
    ModelJob bad(sheetSetup(), dir.filePath("nowhere/at/all.png"), 25.4);
    std::thread worker(
        [&]
        {
            metafile = CKvExport::Export(CKvExport::kEMF, *job.settings);
            unwritable = CKvExport::Export(CKvExport::kPNG, *bad.settings);
        });
    // The lambda holds the jobs and flags by reference, so the join must come before the flags are
    // read and before the jobs go out of scope.
    worker.join();
    EXPECT_FALSE(metafile);
    EXPECT_FALSE(unwritable);
    EXPECT_TRUE(KvKernelTest::messages().empty());

    // On the GUI thread the user sees the notice.
    EXPECT_FALSE(CKvExport::Export(CKvExport::kEMF, *job.settings));
    EXPECT_FALSE(KvKernelTest::messages().empty());
}

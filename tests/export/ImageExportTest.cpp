#include "KvExport.h"
#include "KvExportSettings.h"
#include "KvExportImage.h"
#include "KvExportWMFDevice.h"
#include "KvPlotterBitmapDevice.h"

#include "ExportDrawings.h"
#include "ExportReaders.h"

#include "DbObjectIterator.h"
#include "DbSymbolTable.h"
#include "KvBitmapDevices.h"
#include "KvKernelTestSupport.h"
#include "KvSelectionSet.h"
#include "KvSystemServices.h"
#include "ColorMapping.h"
#include "RxObjectImpl.h"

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
// A raster device of the export, on the test's stack.
class StackDevice : public CKvPlotterBitmapDevice
{
public:
    void addRef() override {}
    void release() override {}
};

// A raster device as the host makes it, counting its updates.
class HostRasterDevice : public CKvGDIBitmapDevice
{
public:
    void BeginDeviceUpdate() override
    {
        ++updates;
        CKvGDIBitmapDevice::BeginDeviceUpdate();
    }
    static int updates;
};
int HostRasterDevice::updates = 0;

// The model-space entities of the known drawing, in drawing order (the circle is the sixth).
std::vector<OdDbObjectId> modelEntities(OdDbDatabase* db)
{
    OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject();
    std::vector<OdDbObjectId> ids;
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step())
        ids.push_back(it->objectId());
    return ids;
}
} // namespace

TEST(ImageExportTest, EachRasterFormatWritesTheSheetAtTheJobsResolution)
{
    // A4 at 100 DPI is 827 by 1169 pixels, whatever the format.
    struct Case
    {
        CKvExport::_ExportFormat format;
        const char* file;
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
        ModelJob job(sheetSetup(210, 297), path, 100.0);
        ASSERT_TRUE(CKvExport::Export(c.format, *job.settings));
        const QString facts = identify(path);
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
        ASSERT_EQ(KvKernelTest::messages().size(), 1u);
        const QString text = KvKernelTest::messages()[0].text.toQString();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        EXPECT_TRUE(text.contains("at most 500000000 pixels")) << text.toStdString();
        QImage image(1, 1, QImage::Format_RGB32);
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
    read = false;
    CKvExport::SupportsImageFormat("tif", &read, nullptr);
    EXPECT_TRUE(read); // the image-format plug-ins are installed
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
    bool metafile = true, unwritable = true;
    ModelJob bad(sheetSetup(), dir.filePath("nowhere/at/all.png"), 25.4);
    std::thread worker(
        [&]
        {
            metafile = CKvExport::Export(CKvExport::kEMF, *job.settings);
            unwritable = CKvExport::Export(CKvExport::kPNG, *bad.settings);
        });
    worker.join();
    EXPECT_FALSE(metafile);
    EXPECT_FALSE(unwritable);
    EXPECT_TRUE(KvKernelTest::messages().empty());

    // On the GUI thread the user sees the notice.
    EXPECT_FALSE(CKvExport::Export(CKvExport::kEMF, *job.settings));
    EXPECT_FALSE(KvKernelTest::messages().empty());
}

TEST(ImageExportTest, GetImageDrawsOnlyASelectionThatHoldsObjects)
{
    ModelJob job(sheetSetup(), QString(), 25.4);
    const OdDbObjectId model = job.settings->GetLayoutId();
    const std::vector<OdDbObjectId> ids = modelEntities(job.db.get());
    ASSERT_GT(ids.size(), 5u);
    // Whether the image shows the green square and the red circle.
    auto shows = [&](const CKvSelectionSet* selection)
    {
        StackDevice device;
        const QImage image = GetImage(220, 120, &device, model, selection);
        bool red = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red = red || (image.pixel(x, y) & 0xFFFFFFu) == 0xFF0000u;
        return std::make_pair((image.pixel(160, 60) & 0xFFFFFFu) == 0x00FF00u, red);
    };
    EXPECT_EQ(shows(nullptr), std::make_pair(true, true));
    CKvSelectionSet empty;
    EXPECT_EQ(shows(&empty), std::make_pair(true, true));
    CKvSelectionSet circle({ids[5]});
    EXPECT_EQ(shows(&circle), std::make_pair(false, true));
}

TEST(ImageExportTest, TheExtendedImageIsDrawnByTheHostsRasterDevice)
{
    KvKernelTest::resetHost();
    KvKernelTest::setRasterRenderDeviceFactory(
        [] { return OdSmartPtr<CKvBitmapDevice>(OdRxObjectImpl<HostRasterDevice>::createObject()); });
    HostRasterDevice::updates = 0;
    ModelJob job(sheetSetup(), QString(), 25.4);
    QImage extended;
    ASSERT_TRUE(CKvExport::ExportToImageExtended(*job.settings, extended));
    EXPECT_EQ(HostRasterDevice::updates, 1);
    ASSERT_EQ(extended.size(), QSize(220, 120));
    EXPECT_EQ(extended.pixel(160, 60) & 0xFFFFFFu, 0x00FF00u);
    KvKernelTest::resetHost();
}

namespace
{
// A metafile context that counts the objects handed to it.
class CountingMetafileContext : public CKvExportWMFViewDrawContext
{
public:
    CountingMetafileContext(const CKvExportWMFDevice* device, int& drawn)
        : CKvExportWMFViewDrawContext(device), m_drawn(drawn)
    {
    }
    void DrawObject(const OdGiDrawable* drawable) override
    {
        ++m_drawn;
        CKvExportWMFViewDrawContext::DrawObject(drawable);
    }

private:
    int& m_drawn;
};

class CountingMetafileDevice : public CKvExportWMFDevice
{
public:
    using CKvExportWMFDevice::CKvExportWMFDevice;
    CKvViewDrawContext* CreateDrawContext(int, void*, int) const override
    {
        return new CountingMetafileContext(this, drawn);
    }
    mutable int drawn = 0;
};
} // namespace

TEST(ImageExportTest, AMetafileOfASelectionDrawsOnlyItsObjectsAndStillFails)
{
    QTemporaryDir dir;
    ModelJob job(sheetSetup(), dir.filePath("selection.emf"), 100.0);
    const std::vector<OdDbObjectId> ids = modelEntities(job.db.get());
    ASSERT_GT(ids.size(), 5u);
    CKvSelectionSet selection({ids[5], ids[0]});
    job.settings->SetSelectionSet(&selection);
    CountingMetafileDevice device(job.db.get(), CKvExportWMFDevice::kEnhancedMetafile);
    EXPECT_FALSE(device.Save(job.settings.get(), CKvExport::kEMF));
    EXPECT_EQ(device.drawn, 2);
    EXPECT_EQ(device.numViews(), 0); // no layout was set up
    EXPECT_EQ(device.userGiContext(), nullptr);
    EXPECT_EQ(QFileInfo(dir.filePath("selection.emf")).size(), 0);
}

TEST(ImageExportTest, TheMetafileContextClipsToTheOutputRectangleWhileItUpdates)
{
    ModelJob job(sheetSetup(), QString(), 100.0);
    CKvExportWMFDevice device(job.db.get(), CKvExportWMFDevice::kWindowsMetafile);
    const CKvViewDrawInfo info = device.CreateDrawInfo(400, 300, *job.settings, nullptr);
    EXPECT_TRUE(info.HasFlag(CKvViewDrawInfo::kUnboundedExtents));
    EXPECT_EQ(info.GetPlotTransparency(), job.settings->UsePlotTransparency());
    EXPECT_EQ(info.GetPalette()[0], odcmAcadPalette(GetKvSystemServices()->modelBackgroundColor())[0]);

    CKvExportWMFViewDrawContext context(&device);
    EXPECT_EQ(context.GetCounts().size(), 8u);
    context.BeginUpdate(info);
    ASSERT_EQ(context.NumClipBoundaries(), 1);
    // The boundary, taken back into output coordinates, is the output rectangle.
    const OdGeExtents3d box = context.GetClipBox();
    const OdGsDCRectDouble& rect = info.GetOutputRect();
    EXPECT_NEAR(box.minPoint().x, std::min(rect.m_min.x, rect.m_max.x), 1e-6);
    EXPECT_NEAR(box.maxPoint().x, std::max(rect.m_min.x, rect.m_max.x), 1e-6);
    EXPECT_NEAR(box.minPoint().y, std::min(rect.m_min.y, rect.m_max.y), 1e-6);
    EXPECT_NEAR(box.maxPoint().y, std::max(rect.m_min.y, rect.m_max.y), 1e-6);
    context.EndUpdate();
    EXPECT_EQ(context.NumClipBoundaries(), 0);
}

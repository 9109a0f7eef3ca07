/*
 * Exports small drawings to slide files and checks the results from outside, as pixels drawn by
 * sldtoppm and as raw words of the file. A SlideJob goes through modelSettings, which makes the
 * model layout current, sets the resolution and aims the view, and then to CKvExport::Export or
 * straight to a device's Save. Failed and cancelled exports must leave an earlier file as it was.
 * The byte checks rest on a 31-byte header followed by records made of 16-bit words.
 */
#include "KvExport.h"
#include "KvExportSLDDevice.h"
#include "KvExportSettings.h"

#include "ExportDrawings.h"
#include "ExportPageSetups.h"
#include "SlideImage.h"

#include "DbCurves.h"
#include "DbLayout.h"
#include "DbPlanarEntities.h"
#include "DbSymbolTable.h"
#include "EdCancel.h"
#include "KvDatabase.h"
#include "KvKernelTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace KvSlideTest;

namespace
{
using namespace KvExportTest;

// The export settings are handed a raw pointer to the page setup, so the tests keep the job in
// scope as long as the settings made from it.
struct SlideJob
{
    CKvDatabasePtr db;
    OdDbPlotSettingsPtr settings;
    QString path;
};

// The export job of the drawing's model layout at the resolution (25.4 DPI: one pixel a
// millimetre), its view first aimed at the page setup's plot area as the host does; aimed
// tells whether the view could be aimed.
std::unique_ptr<CKvExportSettings> modelSettings(const SlideJob& job, double dpi = 25.4, bool* aimed = nullptr)
{
    const OdDbObjectId model = job.db->findLayoutNamed(OD_T("Model"));
    job.db->setCurrentLayout(model);
    std::unique_ptr<CKvExportSettings> settings(
        new CKvExportSettings(model, job.settings.get(), CKvString(job.path), false, nullptr));
    settings->SetDPI(dpi, dpi);
    const bool viewAimed = settings->AimLayoutView();
    if (aimed)
        *aimed = viewAimed;
    return settings;
}

// The settings are a temporary that lives until Export has returned. Whether the view could be
// aimed is ignored here, so a setup without paper still reaches Export, whose own result is what
// the tests look at.
bool exportModel(const SlideJob& job, double dpi = 25.4)
{
    return CKvExport::Export(CKvExport::kSLD, *modelSettings(job, dpi));
}
} // namespace

TEST(SlideExportTest, KnownGeometryIsWhereTheDrawingPutsIt)
{
    QTemporaryDir dir;
    const SlideJob job{knownDrawing(), sheetSetup(), dir.filePath("known.sld")};
    ASSERT_TRUE(exportModel(job));

    QString messages;
    const QImage image = readSlide(job.path, &messages);
    ASSERT_FALSE(image.isNull()) << messages.toStdString();
    // At 25.4 DPI a sheet of 220 by 120 mm gives 220 by 120 pixels, a margin of 10 around the 200
    // by 100 frame.
    ASSERT_EQ(image.width(), 220);
    ASSERT_EQ(image.height(), 120);

    // The frame sits centred: drawing (0, 0) at slide (10, 10), one unit a pixel.
    for (auto p :
         {std::pair<int, int>{10, 10}, {210, 10}, {210, 110}, {10, 110}, {110, 10}, {10, 60}, {210, 60}})
        EXPECT_TRUE(litNear(image, p.first, p.second)) << "frame at " << p.first << "," << p.second;
    // Drawing (100, 50) plus the margin of 10 is slide (110, 60); litNear allows a pixel either
    // way for rounding.
    EXPECT_TRUE(litNear(image, 110, 60)); // the diagonal's middle
    EXPECT_TRUE(litNear(image, 60, 35));  // and a quarter along it
    // Outside the frame, nothing.
    EXPECT_FALSE(lit(image, 3, 3));
    EXPECT_FALSE(lit(image, 215, 115));
    // The circle, red, through its extreme points; its centre clear of it.
    for (auto p : {std::pair<int, int>{80, 60}, {40, 60}, {60, 80}, {60, 40}})
        EXPECT_TRUE(litNear(image, p.first, p.second)) << "circle at " << p.first << "," << p.second;
    // Only the red byte is compared, so green or blue in the pixel would not fail this line.
    EXPECT_EQ(colorAt(image, 80, 60) & 0xFF0000u, 0xFF0000u);
    EXPECT_FALSE(lit(image, 60, 66));
    // The solid square, filled green.
    EXPECT_EQ(colorAt(image, 160, 60), 0x00FF00u);
    EXPECT_EQ(colorAt(image, 155, 55), 0x00FF00u);
}

TEST(SlideExportTest, AnEmptyDrawingGivesHeaderAndEndWord)
{
    QTemporaryDir dir;
    const SlideJob job{CKvDatabase::createObject(), sheetSetup(100, 50, OdDbPlotSettings::kDisplay),
                       dir.filePath("empty.sld")};
    // 254 DPI is ten pixels a millimetre, so the 100 by 50 mm sheet becomes 1000 by 500 pixels.
    ASSERT_TRUE(exportModel(job, 254.0));
    const QByteArray bytes = fileBytes(job.path);
    // 31 bytes of header and the two-byte end word: not even a colour record may stand between
    // them.
    ASSERT_EQ(bytes.size(), 33);
    EXPECT_EQ(word(bytes, 19), 999);
    EXPECT_EQ(word(bytes, 21), 499);
    // The aspect ratio is stored times 10,000,000 in two words, the low one first: 1000 / 500
    // gives 20000000.
    EXPECT_EQ(word(bytes, 23) | (word(bytes, 25) << 16), 20000000);
    EXPECT_EQ(word(bytes, 31), 0xFC00);
}

TEST(SlideExportTest, SlidesThatCannotBeSizedOrWrittenFailAndKeepTheExistingFile)
{
    struct Case
    {
        const char* name;
        double width, height, dpi;
        bool folderInTheWay;
    };
    // The third case is 2000 / 25.4 * 600, about 47244 pixels wide, beyond the 32767 that a signed
    // 16-bit coordinate can hold.
    const Case cases[] = {
        {"no paper", 0, 0, 25.4, false},
        {"no resolution", 220, 120, 0, false},
        {"larger than a slide holds", 2000, 1000, 600, false},
        {"a folder where the file should be", 220, 120, 25.4, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.sld");
        if (c.folderInTheWay)
        {
            ASSERT_TRUE(QDir(dir.path()).mkdir("kept.sld"));
        }
        else
        {
            // The file object closes at the end of this block, so its bytes are on disk before the
            // export runs.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the user's file");
        }
        // Messages outlast a case, so without this a message from the case before could satisfy
        // the check below.
        KvKernelTest::clearMessages();
        const SlideJob job{knownDrawing(), sheetSetup(c.width, c.height), path};
        EXPECT_FALSE(exportModel(job, c.dpi));
        EXPECT_FALSE(KvKernelTest::messages().empty()); // the user is told why
        if (!c.folderInTheWay)
        {
            EXPECT_EQ(fileBytes(path), QByteArray("the user's file"));
        }
    }
}

TEST(SlideExportTest, ACancelWhileDrawingGoesToTheCallerAndKeepsTheExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.sld");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's file");
    }
    SlideJob slide{knownDrawing(), sheetSetup(), path};
    bool aimed = false;
    const std::unique_ptr<CKvExportSettings> job = modelSettings(slide, 25.4, &aimed);
    ASSERT_TRUE(aimed);
    CKvExportSettings& settings = *job;

    {
        // Cancelled through the plot's flag on the device.
        CKvExportSLDDevice device;
        // The flag is raised before drawing starts, and it is declared before the setter so that
        // it outlives the object holding its address.
        volatile bool abort = true;
        CKvDevicePlotFlagSetter plotting(&device, true, &abort);
        EXPECT_THROW(device.Save(&settings), OdEdCancel);
        // The exception must not leave the device in its updating state.
        EXPECT_FALSE(device.IsUpdating());
        EXPECT_EQ(fileBytes(path), QByteArray("the user's file"));
    }
    {
        // Cancelled through the job's abort flag.
        volatile bool abort = true;
        // The settings take the flag's address, so lowering the flag later is enough to let the
        // same job run again.
        settings.SetAbortFlag(&abort);
        EXPECT_THROW(CKvExport::Export(CKvExport::kSLD, settings), OdEdCancel);
        EXPECT_EQ(fileBytes(path), QByteArray("the user's file"));
        abort = false;
        // The same settings now succeed and replace the file, which shows that the cancel, and not
        // some other failure, kept the old bytes.
        EXPECT_TRUE(CKvExport::Export(CKvExport::kSLD, settings));
        EXPECT_NE(fileBytes(path), QByteArray("the user's file"));
    }
}

TEST(SlideExportTest, GeometryBeyondTheSlideIsClippedToItsRange)
{
    // Lines and a solid far larger than the sheet, centred on the plot area: every record
    // must stay on the slide, or its words would read as other records.
    CKvDatabasePtr db = knownDrawing();
    addLine(db.get(), -1e6, -5e5, 1e6, 5e5, 2);
    addLine(db.get(), -1e6, 50, 1e6, 50, 3);
    QTemporaryDir dir;
    OdDbPlotSettingsPtr settings = sheetSetup();
    // A plot window holds the plot area to the 200 by 100 frame, so the far ends of the added
    // lines cannot change the scale.
    impl(settings)->m_plotType = OdDbPlotSettings::kWindow;
    impl(settings)->m_windowXmax = 200;
    impl(settings)->m_windowYmax = 100;
    const SlideJob job{db, settings, dir.filePath("clipped.sld")};
    ASSERT_TRUE(exportModel(job));

    const QByteArray bytes = fileBytes(job.path);
    int vectors = 0;
    int offset = 31;
    while (offset + 2 <= bytes.size())
    {
        const int first = word(bytes, offset);
        // The high byte tells the records apart. A vector has no code of its own: it starts with
        // its x, which is below 220 here and so has a high byte of 0.
        const int kind = first >> 8;
        if (kind == 0xFC)
            break;
        if (kind == 0xFF)
        {
            offset += 2;
            continue;
        }
        if (kind == 0xFD)
        {
            // The words that open and close a polygon carry a negative y, such as 0xFFFE for -2,
            // so only records with y of 0 or more are vertices to check.
            const int y = static_cast<qint16>(word(bytes, offset + 4));
            if (y >= 0)
            {
                EXPECT_LT(word(bytes, offset + 2), 220);
                EXPECT_LT(y, 120);
            }
            offset += 6;
            continue;
        }
        // Whatever is left is read as a vector of four words. A record of an unexpected kind with
        // its top bit set also lands here and fails below as a negative x.
        ASSERT_LE(offset + 8, bytes.size());
        for (int i = 0; i < 4; ++i)
        {
            const int value = static_cast<qint16>(word(bytes, offset + 2 * i));
            EXPECT_GE(value, 0);
            // Even words are x and must stay below the width, odd ones are y and must stay below
            // the height.
            EXPECT_LT(value, i % 2 == 0 ? 220 : 120);
        }
        ++vectors;
        offset += 8;
    }
    // The frame's four sides, its diagonal and the two added lines make seven, so the loop cannot
    // pass by finding nothing to check.
    EXPECT_GE(vectors, 7);
    const QImage image = readSlide(job.path);
    ASSERT_FALSE(image.isNull());
    // The horizontal line crosses the whole slide at drawing y = 50.
    EXPECT_TRUE(litNear(image, 1, 60));
    // Columns 1 and 218 lie in the margin outside the frame's 10 to 210, so it takes the line
    // running past the plot area to light them.
    EXPECT_TRUE(litNear(image, 218, 60));
}

TEST(SlideExportTest, DrawContextWritesToTheDevicesOpenFile)
{
    // A device that notes, for each context it makes, the file that context writes to.
    class RecordingDevice : public CKvExportSLDDevice
    {
    public:
        CKvViewDrawContext* CreateDrawContext(int type, void* data, int flags) const override
        {
            CKvViewDrawContext* context = CKvExportSLDDevice::CreateDrawContext(type, data, flags);
            QFileDevice* file = static_cast<CKvExportSLDViewDrawContext*>(context)->GetFile();
            // A missing or closed file is noted as text that differs from the path, so the
            // comparison after the save fails and shows which it was.
            files.push_back(file ? file->fileName() + (file->isWritable() ? "" : " closed") : QString("none"));
            return context;
        }
        // Mutable because CreateDrawContext is const and still has to add to the list.
        mutable std::vector<QString> files;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("files.sld");
    SlideJob slide{knownDrawing(), sheetSetup(), path};
    bool aimed = false;
    const std::unique_ptr<CKvExportSettings> job = modelSettings(slide, 25.4, &aimed);
    ASSERT_TRUE(aimed);
    CKvExportSettings& settings = *job;
    RecordingDevice device;
    ASSERT_TRUE(device.Save(&settings));
    // Without this check the loop below would pass if no context had been made.
    ASSERT_FALSE(device.files.empty());
    for (const QString& file : device.files)
        EXPECT_EQ(file, path);
    // Outside a save there is no file to write to.
    std::unique_ptr<CKvViewDrawContext> idle(device.CKvExportSLDDevice::CreateDrawContext(0, nullptr, 0));
    // The context came from a call qualified with the base class, which goes round the recorder;
    // with Save finished, it must hold no file.
    EXPECT_EQ(static_cast<CKvExportSLDViewDrawContext*>(idle.get())->GetFile(), nullptr);
}

/*
 * Exports small sample drawings to SVG and EPS, then judges the files from outside: by their text,
 * and by what xmllint, rsvg-convert and Ghostscript make of them, so those tools must be runnable.
 * A test goes through CKvExport::Export when only the file matters, and calls Save on a device of
 * its own when it must read the device's state or error text afterwards. Files are written to
 * temporary folders that go away with their scope. The failure tests first put something at the
 * target path and check that it survives.
 */
#include "KvExport.h"
#include "KvExportEPSDevice.h"
#include "KvExportSVGDevice.h"
#include "KvExportSettings.h"

#include "ExportDrawings.h"
#include "ExportReaders.h"

#include "DbObjectIterator.h"
#include "DbSymbolTable.h"
#include "KvKernelTestSupport.h"
#include "KvSelectionSet.h"
#include "KvThreadUtils.h"
#include "KvWorkerTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

using namespace KvExportTest;

namespace
{

// The four numbers after a DSC comment such as "%%BoundingBox:".
QList<double> dscBox(const QString& text, const QString& comment)
{
    // Stays empty when the comment is missing or no four numbers follow it, so callers check for a
    // size of 4 before they index it.
    QList<double> box;
    // The comment is escaped to match literally. With its leading "%%" it can't match inside
    // "%%HiResBoundingBox:", which Ghostscript prints as well.
    const QRegularExpression re(QRegularExpression::escape(comment) +
                                R"(\s*(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+))");
    const QRegularExpressionMatch m = re.match(text);
    if (m.hasMatch())
    {
        for (int i = 1; i <= 4; ++i)
            box << m.captured(i).toDouble();
    }
    return box;
}

// Pixels whose colour differs by more than the tolerance in any channel.
int differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    // The loops run over a's size, so b must be at least as large. A difference equal to the
    // tolerance still passes: with 96, a channel that is off by 97 counts.
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++count;
        }
    }
    return count;
}
} // namespace

TEST(SvgExportTest, TheSvgIsValidAndRendersLikeThePngOfTheSameView)
{
    QTemporaryDir dir;
    const QString svg = dir.filePath("known.svg");
    const QString png = dir.filePath("known.png");
    // The temporary ModelJob lives until the end of the full statement, so its settings stay valid
    // for the whole Export call.
    ASSERT_TRUE(CKvExport::Export(CKvExport::kSVG, *ModelJob(sheetSetup(), svg, 100.0).settings));
    ASSERT_TRUE(CKvExport::Export(CKvExport::kPNG, *ModelJob(sheetSetup(), png, 100.0).settings));

    // With --noout xmllint only parses and reports errors. A failure here doesn't stop the test,
    // so the rendering is still compared.
    const ToolResult lint = runTool("xmllint", {"--noout", svg});
    EXPECT_TRUE(lint.ok) << lint.err.toStdString();

    const QString rendered = dir.filePath("rendered.png");
    // The resolution must equal the job's 100 DPI for millimetres to become the same pixels as in
    // the PNG. Black fills whatever the SVG leaves transparent, to match the PNG's background.
    const ToolResult rsvg =
        runTool("rsvg-convert", {"--dpi-x", "100", "--dpi-y", "100", "-b", "black", "-o", rendered, svg});
    ASSERT_TRUE(rsvg.ok) << rsvg.err.toStdString();
    const QImage b = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(b.size(), QSize(866, 472)); // 220 by 120 mm at 100 DPI
    // The SVG's size is written in millimetres, which may round up to one more pixel.
    const QImage whole = QImage(rendered).convertToFormat(QImage::Format_RGB32);
    // 220 / 25.4 * 100 is 866.1 and 120 / 25.4 * 100 is 472.4, so a renderer that rounds up gives
    // 867 by 473.
    EXPECT_NEAR(whole.width(), b.width(), 1);
    EXPECT_NEAR(whole.height(), b.height(), 1);
    // Cropping from the top left corner keeps the pixel positions and gives both images one size,
    // as differingPixels needs. The square's centre is then at 160 / 25.4 * 100 = 630 and 60 /
    // 25.4 * 100 = 236.
    const QImage a = whole.copy(0, 0, b.width(), b.height());
    // The green square around (150, 50) in drawing units, 160 by 60 mm on the sheet.
    EXPECT_EQ(a.pixel(630, 236) & 0xFFFFFFu, 0x00FF00u);
    // Antialiased edges may differ a little; the picture may not.
    const int differing = differingPixels(a, b, 96);
    // The limit is half a per cent of the picture: 866 * 472 / 200 = 2043 pixels.
    EXPECT_LT(differing, a.width() * a.height() / 200) << differing << " pixels differ";
}

TEST(SvgExportTest, SizeViewBoxAndResolutionComeFromTheJob)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sized.svg");
    // The two resolutions differ on purpose: the generator must report the last one, 150, while
    // the size given in pixels is scaled by neither.
    ModelJob job(pixelSheet(1000.9, 500.2), path, 96.0, 150.0);
    CKvExportSVGDevice device;
    ASSERT_TRUE(device.Save(job.settings.get()));
    EXPECT_EQ(device.Generator().resolution(), 150);
    // The size is cut down, not rounded: 1000.9 would otherwise give 1001.
    EXPECT_EQ(device.Generator().size(), QSize(1000, 500));
    EXPECT_EQ(device.Generator().viewBox(), QRect(0, 0, 1000, 500));
    // The device itself was drawn at the unrounded size.
    EXPECT_DOUBLE_EQ(device.GetDeviceWidth(), 1000.9);
    EXPECT_DOUBLE_EQ(device.GetDeviceHeight(), 500.2);
    // The generator's values could be right and the file still wrong, so the written text is
    // checked too.
    const QByteArray text = fileBytes(path);
    EXPECT_TRUE(text.contains("viewBox=\"0 0 1000 500\"")) << text.left(600).toStdString();
}

TEST(SvgExportTest, AnSvgThatCannotBeWrittenFailsAndKeepsTheExistingFile)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.svg");
    ASSERT_TRUE(writeFile(kept, "the user's drawing"));
    // Emptied first, so that a message found below can only come from this failed export.
    KvKernelTest::clearMessages();
    EXPECT_FALSE(CKvExport::Export(CKvExport::kSVG, *ModelJob(sheetSetup(), kept, 0.0).settings)); // no size
    EXPECT_EQ(fileBytes(kept), QByteArray("the user's drawing"));
    EXPECT_FALSE(KvKernelTest::messages().empty());

    const QString missingFolder = dir.filePath("no/such/folder/a.svg");
    CKvExportSVGDevice device;
    // Save is called directly because the error text is read from the device.
    EXPECT_FALSE(device.Save(ModelJob(sheetSetup(), missingFolder, 100.0).settings.get()));
    EXPECT_FALSE(device.ErrorText().isEmpty());
    EXPECT_FALSE(QFile::exists(missingFolder));
}

TEST(EpsExportTest, TheEpsPageIsThePaperInPointsWithABoundingBoxGhostscriptAgreesWith)
{
    // 1000 by 500 pixels give a page of 1000 by 500 points at any resolution.
    for (double dpi : {72.0, 300.0})
    {
        SCOPED_TRACE(dpi);
        QTemporaryDir dir;
        const QString path = dir.filePath("known.eps");
        ASSERT_TRUE(CKvExport::Export(CKvExport::kEPS, *ModelJob(pixelSheet(1000, 500), path, dpi).settings));
        // Latin-1 turns each byte into one character, so binary data in the file can't upset the
        // decoding.
        const QString text = QString::fromLatin1(fileBytes(path));
        EXPECT_TRUE(text.startsWith("%!PS-Adobe-3.0 EPSF-3.0")) << text.left(60).toStdString();
        const QList<double> box = dscBox(text, "%%BoundingBox:");
        ASSERT_EQ(box.size(), 4);
        EXPECT_EQ(box, QList<double>({0, 0, 1000, 500}));

        // The bbox device draws no page; it measures the marks painted and prints the box around
        // them. This checks the declared box against the real content.
        const ToolResult bbox =
            runTool("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", path});
        ASSERT_TRUE(bbox.ok) << bbox.err.toStdString();
        // Ghostscript writes this box to the error stream, so that is searched first. Only the
        // first match is taken.
        const QList<double> measured = dscBox(bbox.err + bbox.out, "%%BoundingBox:");
        ASSERT_EQ(measured.size(), 4) << bbox.err.toStdString();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(measured[i], box[i], 1.0) << "corner value " << i;

        // The page renders: the background fills it and the drawing is on it.
        const QString page = dir.filePath("page.png");
        // -dEPSCrop makes the page as large as the bounding box and -r72 gives one pixel per
        // point, hence an image of exactly 1000 by 500.
        const ToolResult render = runTool("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                                                 "-sDEVICE=png16m", "-r72", "-sOutputFile=" + page, path});
        ASSERT_TRUE(render.ok) << render.err.toStdString();
        const QImage image(page);
        ASSERT_EQ(image.size(), QSize(1000, 500));
        // Unpainted paper comes out white, so black near the corner shows that the background was
        // really filled.
        EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFFu, 0u); // model space's black background
        // Every second pixel in both directions is sampled, 500 * 250 = 125000 in all, and more
        // than 500 of them must differ from black.
        int drawn = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                drawn += (image.pixel(x, y) & 0xFFFFFFu) != 0u;
        EXPECT_GT(drawn, 500);
    }
}

TEST(EpsExportTest, TheDeviceSetsThePrinterToThePaper)
{
    QTemporaryDir dir;
    CKvExportEPSDevice device;
    ASSERT_TRUE(device.Save(ModelJob(pixelSheet(1000, 500), dir.filePath("p.eps"), 150.0).settings.get()));
    // The printer works at 72 DPI although the job asks for 150: one device unit is then one
    // point, which keeps the page size independent of the job's resolution.
    EXPECT_EQ(device.Printer().resolution(), 72);
    EXPECT_TRUE(device.Printer().fullPage());
    const QSizeF points = device.Printer().pageLayout().pageSize().size(QPageSize::Point);
    EXPECT_NEAR(points.width(), 1000.0, 0.5);
    EXPECT_NEAR(points.height(), 500.0, 0.5);
    // Set to a distinct value beforehand, to show that a false return leaves the argument
    // untouched.
    OdDbPlotSettings::PlotRotation rotation = OdDbPlotSettings::k270degrees;
    EXPECT_FALSE(device.GetPlotRotation(&rotation));
    EXPECT_EQ(rotation, OdDbPlotSettings::k270degrees);
}

TEST(EpsExportTest, AnEpsThatCannotBeWrittenFailsAndKeepsTheExistingFile)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.eps");
    ASSERT_TRUE(writeFile(kept, "the user's drawing"));
    KvKernelTest::clearMessages();
    EXPECT_FALSE(CKvExport::Export(CKvExport::kEPS, *ModelJob(sheetSetup(), kept, 0.0).settings));
    EXPECT_EQ(fileBytes(kept), QByteArray("the user's drawing"));
    EXPECT_FALSE(KvKernelTest::messages().empty());

    // A folder with the target's name can't be opened as a file, so the write must fail, and the
    // folder must still be there afterwards.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.eps"));
    CKvExportEPSDevice device;
    EXPECT_FALSE(device.Save(ModelJob(sheetSetup(), dir.filePath("folder.eps"), 25.4).settings.get()));
    EXPECT_FALSE(device.ErrorText().isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.eps")).isDir());

    // A file name with a per-cent sign is a name, not a page template.
    const QString percent = dir.filePath("100%_%d.eps");
    // At 25.4 DPI a pixel is one millimetre, so this sheet is just 220 by 120 pixels.
    EXPECT_TRUE(CKvExport::Export(CKvExport::kEPS, *ModelJob(sheetSetup(), percent, 25.4).settings));
    EXPECT_TRUE(QFile::exists(percent));
}

TEST(EpsExportTest, ASelectionSetDrawsOnlyItsObjects)
{
    // The rendered page's pixels: red of the circle, green of the solid, white of the frame.
    struct Ink
    {
        int red = 0, green = 0, white = 0;
    };
    // The limits of 200 and 80 leave room for antialiasing and keep the three counts apart: no
    // pixel can be both red and white. An image that failed to load has no rows and gives zeros.
    auto inkOf = [](const QImage& image)
    {
        Ink ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                const QRgb p = image.pixel(x, y);
                ink.red += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
                ink.green += qGreen(p) > 200 && qRed(p) < 80 && qBlue(p) < 80;
                ink.white += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
            }
        return ink;
    };
    // Returns a value, so it can only use EXPECT checks; the ASSERT macros need a void function.
    // Each call has its own folder and can't pick up an earlier page.
    auto exportAndRender = [&](CKvSelectionSet* selection, bool pickCircle)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("selection.eps");
        ModelJob job(sheetSetup(), path, 72);
        // The circle (the sixth entity of the drawing) alone, when a selection is asked for.
        OdDbBlockTableRecordPtr model = job.db->getModelSpaceId().safeOpenObject();
        std::vector<OdDbObjectId> ids;
        for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step())
            ids.push_back(it->objectId());
        // In a drawing with fewer than six entities nothing is appended; the check on numEntities
        // below then reports it.
        if (pickCircle && ids.size() > 5)
            selection->append(ids[5]);
        // The selection belongs to the caller and outlives the job. Null means that no selection
        // is set.
        job.settings->SetSelectionSet(selection);
        EXPECT_TRUE(CKvExport::Export(CKvExport::kEPS, *job.settings));
        const QString page = dir.filePath("page.png");
        const ToolResult render = runTool("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                                                 "-sDEVICE=png16m", "-r72", "-sOutputFile=" + page, path});
        EXPECT_TRUE(render.ok) << render.err.toStdString();
        return inkOf(QImage(page));
    };
    const Ink layout = exportAndRender(nullptr, false);
    EXPECT_GT(layout.red, 20);
    EXPECT_GT(layout.green, 20);
    EXPECT_GT(layout.white, 20);
    CKvSelectionSet empty;
    const Ink emptySelection = exportAndRender(&empty, false);
    EXPECT_GT(emptySelection.white, 20); // an empty selection draws the layout
    CKvSelectionSet circle;
    const Ink selected = exportAndRender(&circle, true);
    ASSERT_EQ(circle.numEntities(), 1u);
    // Some red must be there before the two zeros below mean anything, since a page that failed to
    // render would have no green or white either.
    EXPECT_GT(selected.red, 20);
    EXPECT_EQ(selected.green, 0);
    EXPECT_EQ(selected.white, 0);
}

TEST(SvgExportTest, TheDeviceReportsToTheTaskItIsMadeIn)
{
    // Made outside the inline task below, a device must still have a progressor.
    EXPECT_NE(CKvExportSVGDevice().GetProgressor(), nullptr);
    KvKernelTest::clearInlineTasks();
    KvThreadUtils::RunInlineTask(CKvString("Exporting"),
                                 [](CKvWorkerTask& task)
                                 {
                                     // The device is constructed inside the task's function,
                                     // because the test is about the task that is current at that
                                     // moment.
                                     CKvExportSVGDevice device;
                                     EXPECT_EQ(device.GetProgressor(), task.progressor());
                                 });
}

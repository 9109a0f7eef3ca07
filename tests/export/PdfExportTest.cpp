// The PDF road and the PDF export module behind it, checked with qpdf and poppler.
#include "KvExport.h"
#include "KvExportPdfParams.h"
#include "KvExportSettings.h"

#include "ExportDrawings.h"

#include "DbLayout.h"
#include "DbPlotSettingsValidator.h"
#include "DbSymbolTable.h"
#include "KvDatabase.h"
#include "KvKernelTestSupport.h"
#include "OdTestSupport.h"
#include "PdfExport.h"
#include "PdfExportParams.h"
#include "EdCancel.h"
#include "KvPageDrawing.h"
#include "KvPdfExportTestSupport.h"
#include "OdStreamBuf.h"
#include "RxDynamicLinker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
// Runs a reader of Debian's; its standard output, empty when it fails.
QString run(const QString& program, const QStringList& args)
{
    // A program that is not installed, runs longer than a minute, crashes or exits with an error
    // gives an empty string, so the callers' searches in the output fail rather than pass
    // unnoticed.
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The MediaBox of each page as pdfinfo reads it: width and height in points.
std::vector<QSizeF> mediaBoxes(const QString& pdf)
{
    std::vector<QSizeF> boxes;
    // Given a page range, pdfinfo prints the boxes page by page with the page number in front,
    // which is why the lines are searched for the label and not matched from their start. Pages
    // beyond 99 are not read.
    const QString info = run("pdfinfo", {"-box", "-f", "1", "-l", "99", pdf});
    for (const QString& line : info.split('\n'))
    {
        if (!line.contains("MediaBox:"))
            continue;
        // The four numbers are two opposite corners. For "0.00 0.00 1190.55 841.89" the result is
        // 1190.55 by 841.89 points; a line with another number of values is dropped, which the
        // callers notice by the count of boxes.
        const QStringList v = line.section("MediaBox:", 1).simplified().split(' ');
        if (v.size() == 4)
            boxes.emplace_back(v[2].toDouble() - v[0].toDouble(), v[3].toDouble() - v[1].toDouble());
    }
    return boxes;
}

// Loads the sample drawing afresh for each test that needs it, so that a change such as making a
// layer plottable stays within that test.
struct Plan
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    OdDbObjectId model, sheet;
    Plan()
    {
        db->LoadFile(KV_SAMPLE_PLAN);
        // The layouts are looked up by name after loading, because the ids belong to the loaded
        // content.
        model = db->findLayoutNamed(L"Model");
        sheet = db->findLayoutNamed(L"Plan");
    }
    OdDbPlotSettingsPtr pageSetup(const OdDbObjectId& layoutId) const
    {
        // The layout's settings are copied into an object of their own, so the caller can hold
        // them after the layout is closed, and changes to them do not reach the drawing.
        OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
        settings->copyFrom(OdDbLayout::cast(layoutId.openObject(OdDb::kForRead)).get());
        return settings;
    }
};

// Host messages and the availability of the export module are state shared by the whole test
// program. The fixture resets the host on both sides of a test and makes the module available
// again afterwards, even when an assertion ended the test early.
class PdfExportTest : public ::testing::Test
{
protected:
    void SetUp() override { KvKernelTest::resetHost(); }
    void TearDown() override
    {
        OdTestSupport::setModuleUnavailable("TD_PdfExport", false);
        KvKernelTest::resetHost();
    }
    QTemporaryDir dir;
};
} // namespace

TEST_F(PdfExportTest, TheSheetBecomesOneA3PageWithItsGeometryAndText)
{
    Plan plan;
    const QString path = dir.filePath("plan.pdf");
    // The job is given a raw pointer to the settings, so they are kept in a variable that lasts
    // through the export.
    const OdDbPlotSettingsPtr settings = plan.pageSetup(plan.sheet);
    CKvExportSettings job(plan.sheet, settings.get(), CKvString(path), true, nullptr);
    // The document information reaches the written file through these attached parameters and is
    // looked for in the output of pdfinfo below.
    TD_PDF_2D_EXPORT::PDFExportParams params;
    params.m_title = OdString("Ground floor");
    params.m_author = OdString("KV");
    job.SetPDFParameters(&params);
    ASSERT_TRUE(CKvExport::Export(CKvExport::kPDF, job));
    // A successful export must not have shown the user anything.
    EXPECT_TRUE(KvKernelTest::messages().empty());

    EXPECT_TRUE(run("qpdf", {"--check", path}).contains("No syntax or stream encoding errors"));
    const QString info = run("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QRegExp("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegExp("Title:\\s+Ground floor"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegExp("Author:\\s+KV"))) << info.toStdString();
    // A3 landscape: 420 by 297 mm.
    const std::vector<QSizeF> boxes = mediaBoxes(path);
    ASSERT_EQ(boxes.size(), 1u);
    // Points are 1/72 inch and an inch is 25.4 mm, so 420 mm make about 1190.55 points and 297 mm
    // about 841.89.
    EXPECT_NEAR(boxes[0].width(), 420 * 72 / 25.4, 0.1);
    EXPECT_NEAR(boxes[0].height(), 297 * 72 / 25.4, 0.1);
    // The title block's text (a line font) and the room names (an outline font).
    const QString text = run("pdftotext", {path, "-"});
    EXPECT_TRUE(text.contains("OFFICE BUILDING")) << text.toStdString();
    EXPECT_TRUE(text.contains("Corridor")) << text.toStdString();
    // Rendered, the sheet shows its drawing.
    run("pdftoppm", {"-r", "20", "-png", "-singlefile", path, dir.filePath("page")});
    // The converter's output is not looked at; a failed conversion shows as an image that cannot
    // be loaded.
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    // At 20 dots per inch an A3 page has roughly 331 by 234 pixels, about 77 000 in all. The
    // threshold of 1000 dark ones tells a drawing from an empty page without depending on exact
    // rendering.
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
    EXPECT_GT(inked, 1000);
}

// A page is a plot: the viewport entity of the sheet lies on "VIEWPORTS", a layer that does
// not plot, so its magenta frame is left out; once the layer plots, the frame is there.
TEST_F(PdfExportTest, LayersThatDoNotPlotAreLeftOutOfThePage)
{
    Plan plan;
    const OdDbPlotSettingsPtr settings = plan.pageSetup(plan.sheet);
    // Exports the sheet, renders it at 40 dots per inch and counts the magenta pixels. The name
    // goes into both the PDF and the image, so the second call cannot pick up the picture of the
    // first.
    auto magentaPixels = [&](const QString& name)
    {
        const QString path = dir.filePath(name + ".pdf");
        CKvExportSettings job(plan.sheet, settings.get(), CKvString(path), true, nullptr);
        EXPECT_TRUE(CKvExport::Export(CKvExport::kPDF, job));
        run("pdftoppm", {"-r", "40", "-png", "-singlefile", path, dir.filePath(name)});
        const QImage page(dir.filePath(name + ".png"));
        EXPECT_FALSE(page.isNull());
        int magenta = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
            {
                // The wide limits on the channels still accept pixels blended slightly with the
                // white paper at the edges of a line.
                const QColor c = page.pixelColor(x, y);
                magenta += c.red() > 200 && c.green() < 100 && c.blue() > 200 ? 1 : 0;
            }
        return magenta;
    };
    EXPECT_EQ(magentaPixels("unplotted"), 0);

    OdDbLayerTablePtr layers = plan.db->getLayerTableId().safeOpenObject(OdDb::kForRead);
    OdDbLayerTableRecordPtr viewports = layers->getAt(L"VIEWPORTS").safeOpenObject(OdDb::kForWrite);
    // The zero counted above means something only if the layer really was set not to plot, so the
    // test stops if the sample drawing says otherwise.
    ASSERT_FALSE(viewports->isPlottable());
    viewports->setIsPlottable(true);
    EXPECT_GT(magentaPixels("plotted"), 500);
}

TEST_F(PdfExportTest, SeveralLayoutsGiveAPageEachOnTheirOwnPapers)
{
    Plan plan;
    const QString path = dir.filePath("both.pdf");
    // The order of the ids is the order of the pages, and the page setups below have to follow it
    // index by index.
    OdArray<OdDbObjectId> ids;
    ids.push_back(plan.sheet);
    ids.push_back(plan.model);
    OdArray<OdDbPlotSettingsPtr> pageSetups;
    pageSetups.push_back(plan.pageSetup(plan.sheet));
    pageSetups.push_back(plan.pageSetup(plan.model));
    // Exporting several layouts may have to switch between them, so the current one is noted for
    // the comparison at the end.
    const OdDbObjectId current = plan.db->currentLayoutId();
    CKvExportSettings job(plan.sheet, pageSetups[0].get(), CKvString(path), false, nullptr);
    job.SetLayoutIdArray(ids);
    job.SetPlotSettingsArray(pageSetups);
    ASSERT_TRUE(CKvExport::Export(CKvExport::kPDF, job));
    const std::vector<QSizeF> boxes = mediaBoxes(path);
    ASSERT_EQ(boxes.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        // The expected size is worked out from the page setup at the same index, so pages in the
        // wrong order, or all on the first paper, would fail wherever the papers differ.
        const CKvExportSettings::Paper paper(*pageSetups[i]);
        EXPECT_NEAR(boxes[i].width(), paper.width() * 72 / 25.4, 0.1) << i;
        EXPECT_NEAR(boxes[i].height(), paper.height() * 72 / 25.4, 0.1) << i;
    }
    // The drawing's current layout is what it was.
    EXPECT_EQ(plan.db->currentLayoutId(), current);
}

// A failed export is reported as a failure with the module's message, and leaves no file of
// its own and a file that was there before as it was.
TEST_F(PdfExportTest, AFailedExportReportsItAndKeepsAFileThatWasThere)
{
    struct Case
    {
        const char* name;
        bool moduleMissing;
        const char* message;
    };
    const Case cases[] = {
        {"missing module", true, "Error (10000): PDF export module cannot be loaded."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Messages are cleared and the journal restarted for each case, so the counts below cover
        // the two exports of this case alone.
        KvKernelTest::clearMessages();
        OdTestSupport::setModuleUnavailable("TD_PdfExport", c.moduleMissing);
        // The road loads the module without the linker's own report of a failure.
        OdTestSupport::startJournal();
        Plan plan;
        // A page setup without paper, plotted as it is (not zoomed to extents).
        OdDbPlotSettingsPtr noPaper = OdDbPlotSettings::createObject();
        // The first turn exports to a new path and the second over a file that is already there;
        // each must fail and report it.
        for (const bool existing : {false, true})
        {
            const QString path = dir.filePath(existing ? "kept.pdf" : "new.pdf");
            if (existing)
            {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("the user's file");
            }
            CKvExportSettings job(plan.model, noPaper.get(), CKvString(path), true, nullptr);
            // The page setup has no paper, which is a failure of its own with another message.
            // Giving the job an A4 paper with 5 mm margins leaves the missing module as the reason
            // for the failure.
            if (c.moduleMissing)
                job.SetPaper(CKvExportSettings::Paper(QRectF(0, 0, 210, 297), QRectF(5, 5, 200, 287),
                                                      OdDbPlotSettings::kMillimeters));
            EXPECT_FALSE(CKvExport::Export(CKvExport::kPDF, job));
            if (existing)
            {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), QByteArray("the user's file"));
            }
            else
            {
                EXPECT_FALSE(QFile::exists(path));
            }
        }
        OdTestSupport::stopJournal();
        const std::vector<std::string> loads = OdTestSupport::journal();
        // One silent load is expected for each of the two exports, and none that lets the linker
        // show its own report.
        EXPECT_EQ(std::count(loads.begin(), loads.end(), "loadModule TD_PdfExport silent"), 2);
        EXPECT_EQ(std::count(loads.begin(), loads.end(), "loadModule TD_PdfExport shown"), 0);
        const std::vector<KvKernelTest::MessageRecord> messages = KvKernelTest::messages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].title.toQString(), "PDF error");
        EXPECT_EQ(messages[0].flags, 0x10);
        // Just the start of the text is compared, so whatever the message adds after it does not
        // matter.
        EXPECT_TRUE(messages[0].text.toQString().startsWith(c.message))
            << messages[0].text.toQString().toStdString();
    }
}

TEST_F(PdfExportTest, AFileThatCannotBeCreatedIsAFailureWithoutAMessage)
{
    Plan plan;
    const OdDbPlotSettingsPtr settings = plan.pageSetup(plan.sheet);
    // The parent folders do not exist, so the output file cannot be opened. Unlike a missing
    // module, this ends in a plain false with no message to the user.
    CKvExportSettings job(plan.sheet, settings.get(), CKvString(dir.filePath("no/such/folder/x.pdf")), true,
                          nullptr);
    EXPECT_FALSE(CKvExport::Export(CKvExport::kPDF, job));
    EXPECT_TRUE(KvKernelTest::messages().empty());
}

TEST(PdfExportParamsTest, FlagsAndResolutionsFromTheJobAndItsPdfParameters)
{
    using TD_PDF_2D_EXPORT::PDFExportParams;
    // Asks for more than is allowed: every flag bit, and three resolutions above the limit of
    // 40000 that the table expects. The first resolution, 123, is within the limits and must pass
    // unchanged.
    PDFExportParams withLimits;
    withLimits.m_flags = 0xFFFFFFFFu; // every flag asked for, 512 among them
    withLimits.m_flags2 = 7;
    withLimits.m_geomDPI = 123;
    withLimits.m_vectorDPI = 50000;
    withLimits.m_colorImagesDPI = 45000;
    withLimits.m_bwImagesDPI = 45000;
    withLimits.m_subject = OdString("subject");
    // The opposite end: no flags, and resolutions below 72 that must be raised to it. The bits in
    // "always" have to appear all the same.
    PDFExportParams lowDpi;
    lowDpi.m_flags = 0;
    lowDpi.m_vectorDPI = 50;
    lowDpi.m_colorImagesDPI = 60;
    lowDpi.m_bwImagesDPI = 100;
    // A case sets what goes into the job and the two switches of the call, then lists the
    // resulting flag word and the resolutions in the order geometry, vector, colour images,
    // black-and-white images.
    struct Case
    {
        const char* name;
        const PDFExportParams* attached;
        double dpiX, dpiY;
        bool isPlot, layers, tiff;
        OdUInt32 flags;
        OdUInt16 dpi[4];
    };
    // These four bits are expected in every case, including the one whose parameters ask for none.
    const OdUInt32 always = 8 + 128 + 256 + 16384;
    // The sums show where each bit comes from. 2048 appears exactly in the cases that are not
    // plots. 16 follows the layers switch when no parameters are attached, but follows the
    // parameters' own flags otherwise: the last case has layers on and still lacks it. Of all the
    // bits asked for in the fourth case, 512, 2048 and 0x10000000 do not get through. At 50 DPI
    // the first resolution stays 50 without parameters, while the other three rise to 72.
    const Case cases[] = {
        {"no parameters, not a plot",
         nullptr,
         300,
         600,
         false,
         false,
         false,
         always + 1 + 4 + 64 + 2048,
         {600, 600, 600, 600}},
        {"no parameters, layers, tiff",
         nullptr,
         300,
         600,
         false,
         true,
         true,
         always + 1 + 4 + 64 + 16 + 2048 + 0x10000000u,
         {600, 600, 600, 600}},
        {"no parameters, a plot at 50 DPI",
         nullptr,
         50,
         50,
         true,
         false,
         false,
         always + 1 + 4 + 64,
         {50, 72, 72, 72}},
        {"every flag asked for",
         &withLimits,
         300,
         300,
         true,
         false,
         false,
         always + 1 + 2 + 4 + 16 + 32 + 64 + 1024 + 8192,
         {123, 40000, 40000, 40000}},
        {"no flags, low resolutions", &lowDpi, 300, 300, false, true, false, always + 2048, {72, 72, 72, 72}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No layout or page setup is needed, because the job is never exported; it merely carries
        // the values that SetFlagsAndResolutions reads.
        CKvExportSettings job(OdDbObjectId::kNull, nullptr, "out.pdf", c.isPlot, nullptr);
        job.SetDPI(c.dpiX, c.dpiY);
        if (c.attached)
            job.SetPDFParameters(c.attached);
        // A fresh block for each case keeps values of the previous one from hiding a field that
        // was not set.
        PDFExportParams block;
        KvExportPdf::SetFlagsAndResolutions(block, job, c.layers, c.tiff);
        EXPECT_EQ(block.m_flags, c.flags);
        EXPECT_EQ(block.m_geomDPI, c.dpi[0]);
        EXPECT_EQ(block.m_vectorDPI, c.dpi[1]);
        EXPECT_EQ(block.m_colorImagesDPI, c.dpi[2]);
        EXPECT_EQ(block.m_bwImagesDPI, c.dpi[3]);
        // These three modes do not depend on the case.
        EXPECT_EQ(block.m_colorPolicy, 2u);
        EXPECT_EQ(block.m_searchableTextType, 0u);
        EXPECT_EQ(block.m_hatchMode, 1u);
        // The second flag word and the subject are taken over from attached parameters as they
        // are, here 7 and "subject"; without parameters they are 0 and empty.
        EXPECT_EQ(block.m_flags2, c.attached ? c.attached->m_flags2 : 0u);
        EXPECT_EQ(block.m_subject, c.attached ? c.attached->m_subject : OdString());
    }

    // Under the host's test framework every resolution is 72, with parameters or without.
    KvKernelTest::setATFMode(true);
    // The casts give both entries the same pointer type, without which the type of the list could
    // not be deduced.
    for (const PDFExportParams* attached : {static_cast<const PDFExportParams*>(nullptr), static_cast<const PDFExportParams*>(&withLimits)})
    {
        CKvExportSettings job(OdDbObjectId::kNull, nullptr, "out.pdf", false, nullptr);
        job.SetDPI(300, 600);
        if (attached)
            job.SetPDFParameters(attached);
        PDFExportParams block;
        KvExportPdf::SetFlagsAndResolutions(block, job, false, false);
        EXPECT_EQ(block.m_geomDPI, 72);
        EXPECT_EQ(block.m_vectorDPI, 72);
        EXPECT_EQ(block.m_colorImagesDPI, 72);
        EXPECT_EQ(block.m_bwImagesDPI, 72);
        // The mode changes the resolutions but not the flags: 2048 is there because neither job is
        // a plot, and the rest matches the cases of the table.
        EXPECT_EQ(block.m_flags, always + (attached ? 1 + 2 + 4 + 16 + 32 + 64 + 1024 + 8192 : 1 + 4 + 64) + 2048);
    }
    // This test has no fixture to reset the host, so the mode is switched off here before other
    // tests run.
    KvKernelTest::setATFMode(false);
}

TEST(PdfExportParamsTest, TheBlocksFieldsLieInTheModulesOrder)
{
    using TD_PDF_2D_EXPORT::PDFExportParams;
    struct Field
    {
        const char* name;
        size_t offset;
    };
    // The list is written in the order the module expects. Moving a member in the structure, or
    // adding a row out of place, breaks the comparison of neighbours below.
    const Field fields[] = {
        {"database", offsetof(PDFExportParams, m_database)},
        {"version", offsetof(PDFExportParams, m_version)},
        {"output stream", offsetof(PDFExportParams, m_outputStream)},
        {"layouts", offsetof(PDFExportParams, m_layouts)},
        {"page parameters", offsetof(PDFExportParams, m_pageParams)},
        {"background", offsetof(PDFExportParams, m_background)},
        {"palette", offsetof(PDFExportParams, m_palette)},
        {"first resolution", offsetof(PDFExportParams, m_geomDPI)},
        {"second resolution", offsetof(PDFExportParams, m_vectorDPI)},
        {"third resolution", offsetof(PDFExportParams, m_colorImagesDPI)},
        {"fourth resolution", offsetof(PDFExportParams, m_bwImagesDPI)},
        {"first mode word", offsetof(PDFExportParams, m_colorPolicy)},
        {"second mode word", offsetof(PDFExportParams, m_searchableTextType)},
        {"third mode word", offsetof(PDFExportParams, m_hatchMode)},
        {"export flags", offsetof(PDFExportParams, m_flags)},
        {"second flag word", offsetof(PDFExportParams, m_flags2)},
        {"title", offsetof(PDFExportParams, m_title)},
        {"author", offsetof(PDFExportParams, m_author)},
        {"subject", offsetof(PDFExportParams, m_subject)},
        {"keywords", offsetof(PDFExportParams, m_keywords)},
        {"creator", offsetof(PDFExportParams, m_creator)},
        {"producer", offsetof(PDFExportParams, m_producer)},
        {"first flag byte", offsetof(PDFExportParams, m_keepViews)},
        {"second flag byte", offsetof(PDFExportParams, m_simplifyGeometry)},
        {"16-bit value", offsetof(PDFExportParams, m_simplifyThreshold)},
        {"last word", offsetof(PDFExportParams, m_exportOptions)},
        {"page drawing", offsetof(PDFExportParams, m_pageDrawing)},
    };
    // Starts at the second row, as each offset is compared with the one before it; the message
    // names the pair that is out of order.
    for (size_t i = 1; i < sizeof(fields) / sizeof(fields[0]); ++i)
        EXPECT_GT(fields[i].offset, fields[i - 1].offset) << fields[i].name << " after " << fields[i - 1].name;
    // After the module's last word only the drawing of the pages follows, and it ends the block.
    EXPECT_EQ(offsetof(PDFExportParams, m_pageDrawing),
              (offsetof(PDFExportParams, m_exportOptions) + sizeof(OdUInt32) + alignof(const void*) - 1) /
                  alignof(const void*) * alignof(const void*));
    // The check above rounds the end of the last word up to a pointer's alignment: with 8-byte
    // pointers a word at 296 ends at 300 and the pointer lies at 304. Here the pointer's end must
    // be the end of the block, so a member added after it would be noticed.
    EXPECT_EQ(offsetof(PDFExportParams, m_pageDrawing) + sizeof(const void*), sizeof(PDFExportParams));
}

TEST(PdfExportParamsTest, PagesComeFromEachPageSetupOnlyWhenEveryLayoutHasOne)
{
    Plan plan;
    OdDbPlotSettingsPtr inches = OdDbPlotSettings::createObject();
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    validator->setPlotPaperUnits(inches.get(), OdDbPlotSettings::kInches);
    // The size is passed in millimetres although the paper units are inches: 8.5 by 11 inches
    // become 215.9 by 279.4.
    validator->setPlotPaperSize(inches.get(), 8.5 * 25.4, 11 * 25.4);
    const OdDbPlotSettingsPtr sheet = plan.pageSetup(plan.sheet);
    OdArray<OdDbObjectId> ids;
    ids.push_back(plan.sheet);
    ids.push_back(plan.model);
    // The sheet is listed twice, so three pages are expected from two different layouts.
    ids.push_back(plan.sheet);
    // The first turn gives as many page setups as layouts, the second just one for the three.
    for (const bool own : {true, false})
    {
        SCOPED_TRACE(own ? "a page setup each" : "one page setup");
        CKvExportSettings job(plan.sheet, sheet.get(), "out.pdf", true, nullptr);
        job.SetLayoutIdArray(ids);
        OdArray<OdDbPlotSettingsPtr> pageSetups;
        pageSetups.push_back(sheet);
        if (own)
        {
            pageSetups.push_back(inches);
            pageSetups.push_back(sheet);
        }
        job.SetPlotSettingsArray(pageSetups);
        TD_PDF_2D_EXPORT::PDFExportParams block;
        KvExportPdf::SetLayoutsAndPages(block, job);
        ASSERT_EQ(block.m_layouts.size(), 3u);
        EXPECT_EQ(block.m_layouts[0], OdString("Plan"));
        EXPECT_EQ(block.m_layouts[1], OdString("Model"));
        ASSERT_EQ(block.m_pageParams.size(), 3u);
        for (unsigned i = 0; i < 3; ++i)
        {
            // With a page setup each, the middle page alone is letter size. With a single setup,
            // the second and third pages fall back to the sheet's 420 by 297 mm instead of being
            // left out or sized by their own layouts.
            const bool letter = own && i == 1;
            EXPECT_NEAR(block.m_pageParams[i].getPaperWidth(), letter ? 215.9 : 420.0, 0.5) << i;
            EXPECT_NEAR(block.m_pageParams[i].getPaperHeight(), letter ? 279.4 : 297.0, 0.5) << i;
        }
    }
}

TEST_F(PdfExportTest, ALayoutWithoutPaperPlottedAsItIsHasNoPage)
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    const OdDbObjectId model = db->findLayoutNamed(L"Model");
    const QString path = dir.filePath("nopaper.pdf");
    // New plot settings that were never given a paper; together with the plot flag below they
    // describe no page.
    OdDbPlotSettingsPtr noPaper = OdDbPlotSettings::createObject();
    CKvExportSettings job(model, noPaper.get(), CKvString(path), true, nullptr);
    EXPECT_FALSE(CKvExport::Export(CKvExport::kPDF, job));
    // The path must still be free here, so the file found after the second export can come from
    // that one alone.
    EXPECT_FALSE(QFile::exists(path));
    const auto messages = KvKernelTest::messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.toQString().startsWith(
        "Error (10008): The page parameters describe no page.\nEnable \"Zoom to extents\" option or\n"))
        << messages[0].text;
    // Zoomed to extents (not a plot) the same layout is exported.
    CKvExportSettings zoomed(model, noPaper.get(), CKvString(path), false, nullptr);
    // The second job gets its paper directly, 210 by 297 mm with a printable area of 200 by 287,
    // and leaves the page setup without one.
    zoomed.SetPaper(CKvExportSettings::Paper(QRectF(0, 0, 210, 297), QRectF(5, 5, 200, 287),
                                             OdDbPlotSettings::kMillimeters));
    EXPECT_TRUE(CKvExport::Export(CKvExport::kPDF, zoomed));
    EXPECT_TRUE(QFile::exists(path));
}

// A page of many primitives is one page, read without an error, that shows what was drawn
// first and last.
TEST_F(PdfExportTest, APageOfManyPrimitivesIsOnePageShowingAllOfThem)
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    // 50 000 short lines in bands of red, green and blue, drawn in that order.
    const int colours[] = {1, 3, 5};
    // Each colour gets a third of the lines: i * 3 / 50000 turns to 1 at 16667 and to 2 at 33334,
    // the same places where i % 16667 starts again at 0.
    for (int i = 0; i < 50000; ++i)
    {
        const int band = i * 3 / 50000;
        // A row holds 200 lines, 2 units apart. The integer division gives rows 0 to 83, so a band
        // is at most 124.5 + 1 units high and does not reach the next one, which starts 150
        // higher.
        const double x = (i % 200) * 2.0, y = band * 150.0 + (i % 16667) / 200 * 1.5;
        KvExportTest::addLine(db.get(), x, y, x + 1.5, y + 1.0, colours[band]);
    }
    const QString path = dir.filePath("large.pdf");
    const OdDbObjectId model = db->findLayoutNamed(L"Model");
    const OdDbPlotSettingsPtr settings = KvExportTest::fittedA4(OdDbPlotSettings::kExtents);
    CKvExportSettings job(model, settings.get(), CKvString(path), false, nullptr);
    // On a failure the last message shown by the host is printed, if there is one, to give the
    // reason.
    ASSERT_TRUE(CKvExport::Export(CKvExport::kPDF, job)) << (KvKernelTest::messages().empty() ? std::string() : KvKernelTest::messages().back().text.toQString().toStdString());
    EXPECT_TRUE(run("qpdf", {"--check", path}).contains("No syntax or stream encoding errors"));
    EXPECT_TRUE(run("pdfinfo", {path}).contains(QRegExp("Pages:\\s+1\\n")));
    ASSERT_EQ(mediaBoxes(path).size(), 1u);
    run("pdftoppm", {"-r", "50", "-png", "-singlefile", path, dir.filePath("large")});
    const QImage page(dir.filePath("large.png"));
    ASSERT_FALSE(page.isNull());
    int red = 0, green = 0, blue = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
        {
            const QColor c = page.pixelColor(x, y);
            // A pixel counts for a colour when that channel is strong and the other two are weak,
            // so white paper and grey or black pixels count for none.
            red += c.red() > 150 && c.green() < 100 && c.blue() < 100 ? 1 : 0;
            green += c.green() > 150 && c.red() < 100 && c.blue() < 100 ? 1 : 0;
            blue += c.blue() > 150 && c.red() < 100 && c.green() < 100 ? 1 : 0;
        }
    // Red was drawn first and blue last, so losing the start or the end of the page's content
    // would pull one of these counts down.
    EXPECT_GT(red, 500);
    EXPECT_GT(green, 500);
    EXPECT_GT(blue, 500);
}

namespace
{
// The output stream of the module: keeps what it takes, or takes nothing (a full disk).
class OutputStream : public OdStreamBuf
{
public:
    // Set before the export to make every write fail.
    bool full = false;
    QByteArray bytes;
    OdUInt64 length() override { return OdUInt64(bytes.size()); }
    // Writing always appends, so the position is the length; a seek is ignored and there is
    // nothing to read back.
    OdUInt64 tell() override { return OdUInt64(bytes.size()); }
    void seek(OdUInt64) override {}
    bool isEof() override { return true; }
    OdUInt32 getBytes(void*, OdUInt32) override { return 0; }
    OdUInt32 putBytes(const void* data, OdUInt32 n) override
    {
        // Reporting 0 bytes taken is how the stream signals the failure, and the bytes stay empty.
        if (full)
            return 0;
        bytes.append(static_cast<const char*>(data), int(n));
        return n;
    }
};

// Draws many lines on the page, then is cancelled in the middle of it when asked to.
class LinesDrawing : public CKvPageDrawing
{
public:
    bool cancel = false;
    bool concurrent = false;
    bool drawsPagesConcurrently() const override { return concurrent; }
    // Pages may be drawn on several threads at once. The method is constant and reads just the
    // members set before the export, so the threads share nothing that changes; the request is
    // ignored and all pages look alike.
    void drawPage(QPainter& painter, const CKvPageRequest&, const ContextMaker&) const override
    {
        painter.setPen(QPen(Qt::black, 0));
        for (int i = 0; i < 120000; ++i)
        {
            painter.drawLine(QPointF(i % 4000, i % 3000), QPointF(i % 4000 + 50, i % 3000 + 20));
            // The exception comes after 100 000 of the 120 000 lines, when much of the page has
            // already been handed on, and not at a page boundary where stopping would be easy.
            if (cancel && i == 100000)
                throw OdEdCancel();
        }
    }
};
} // namespace

// The module's own results: a cancel in the middle of a page (after chunks of it went to be
// compressed) and an output stream that takes no bytes leave nothing written and no
// temporary file of the pages behind.
TEST_F(PdfExportTest, ACancelledOrUnwritableExportLeavesNoOutputAndNoPagesFile)
{
    // The old value is kept for the end of the test, since the environment belongs to the whole
    // process.
    const QByteArray tmp = qgetenv("TMPDIR");
    QTemporaryDir temporary;
    // Temporary files now go to a folder of this test's own, which starts empty, so anything found
    // in it later was left by the export.
    qputenv("TMPDIR", temporary.path().toUtf8());
    Plan plan;
    // The module is loaded and called directly, without CKvExport, to see its own result codes.
    // The smart pointer stays in scope because the plain pointer taken from it below depends on
    // the loaded module.
    OdRxModulePtr module = odrxDynamicLinker()->loadModule(OdString("TD_PdfExport"), true);
    TD_PDF_2D_EXPORT::PdfExportModule* pdf = TD_PDF_2D_EXPORT::PdfExportModule::fromModule(module.get());
    ASSERT_NE(pdf, nullptr);
    struct Case
    {
        const char* name;
        bool cancel, full;
        OdUInt32 result;
        int sheets; // pages, drawn side by side when more than one
    };
    // The same three outcomes are run with one page and with two, as pages drawn side by side take
    // another path through the module.
    const Case cases[] = {
        {"written", false, false, TD_PDF_2D_EXPORT::exOk, 1},
        {"cancelled", true, false, TD_PDF_2D_EXPORT::exCancelled, 1},
        {"full disk", false, true, TD_PDF_2D_EXPORT::exWriteFailed, 1},
        {"sheets written", false, false, TD_PDF_2D_EXPORT::exOk, 2},
        {"sheets cancelled", true, false, TD_PDF_2D_EXPORT::exCancelled, 2},
        {"sheets on a full disk", false, true, TD_PDF_2D_EXPORT::exWriteFailed, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // As many threads as sheets, so that two sheets can really be drawn at the same time.
        KvPdfExportTestSupport::UseSheetThreads(c.sheets);
        LinesDrawing drawing;
        drawing.cancel = c.cancel;
        drawing.concurrent = c.sheets > 1;
        // OdRxObjectImpl adds the reference counting that the abstract stream class lacks. The
        // test keeps its own pointer to look at the bytes after the export.
        OdSmartPtr<OdRxObjectImpl<OutputStream>> stream = OdRxObjectImpl<OutputStream>::createObject();
        stream->full = c.full;
        TD_PDF_2D_EXPORT::PDFExportParams params;
        params.m_database = plan.db.get();
        for (int i = 0; i < c.sheets; ++i)
            params.m_layouts.push_back(OdString(L"Plan"));
        // One page entry is added even when there are two layouts; the two-sheet cases still
        // expect to be written.
        OdGsPageParams page;
        page.set(420.0, 297.0);
        params.m_pageParams.push_back(page);
        params.m_pageDrawing = &drawing;
        params.m_outputStream = OdStreamBufPtr(stream.get());
        TD_PDF_2D_EXPORT::PdfExportPtr exporter = pdf->create();
        EXPECT_EQ(exporter->exportPdf(params), c.result);
        // Drops the parameters' reference to the stream; the test's own pointer keeps it alive for
        // the checks.
        params.m_outputStream.release();
        // A cancelled export must not have sent a single byte. The full stream is left out of that
        // check, because it cannot hold any bytes and would pass whatever the module did.
        if (c.result == TD_PDF_2D_EXPORT::exOk)
            EXPECT_TRUE(stream->bytes.startsWith("%PDF-"));
        else if (!c.full)
            EXPECT_TRUE(stream->bytes.isEmpty());
        // Hidden files are listed as well, since a temporary file's name may begin with a dot.
        EXPECT_TRUE(QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    }
    KvPdfExportTestSupport::UseSheetThreads(0);
    // A null value means that the variable was not set at all, which differs from being set to an
    // empty string, so it is removed again in that case.
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
}

namespace
{
// Draws a frame and a line of outline-font text naming the page ("Sheet 1", ...); a page
// given a delay waits that long before it ends, so that sheets drawn side by side end in the
// order a test wants.
class NamedSheetsDrawing : public CKvPageDrawing
{
public:
    // May be shorter than the number of pages, or empty; pages without an entry do not wait.
    std::vector<int> delaysMs; // by page
    void drawPage(QPainter& painter, const CKvPageRequest& request, const ContextMaker&) const override
    {
        painter.setPen(QPen(Qt::black, 8));
        painter.drawRect(QRectF(300, 300, 3000, 2000));
        QFont font("DejaVu Sans");
        font.setPixelSize(240);
        painter.setFont(font);
        // The index counts from 0 and the text from 1, so the first page reads "Sheet 1". The
        // tests look for this text to see that each page has its own content.
        painter.drawText(QPointF(600, 1200), QString("Sheet %1").arg(request.index + 1));
        // The wait comes after the drawing, so it delays the end of the sheet and not its start.
        if (request.index < delaysMs.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(delaysMs[request.index]));
    }
    // Concurrency is allowed here at all times; the thread count passed to exportNamedSheets
    // decides between the two roads.
    bool drawsPagesConcurrently() const override { return true; }
};

// Three pages of their own papers (A3 landscape, A4 portrait, A1 landscape) with the
// document information, exported by the module on `threads` sheet threads; the file's bytes.
QByteArray exportNamedSheets(OdDbDatabase* db, const NamedSheetsDrawing& drawing, int threads,
                             const TD_PDF_2D_EXPORT::PDFExportParams& info)
{
    KvPdfExportTestSupport::UseSheetThreads(threads);
    OdRxModulePtr module = odrxDynamicLinker()->loadModule(OdString("TD_PdfExport"), true);
    TD_PDF_2D_EXPORT::PdfExportModule* pdf = TD_PDF_2D_EXPORT::PdfExportModule::fromModule(module.get());
    EXPECT_NE(pdf, nullptr);
    // A function with a return value cannot stop with ASSERT_NE, so it leaves by hand and the
    // empty result fails the caller's checks.
    if (!pdf)
        return QByteArray();
    OdSmartPtr<OdRxObjectImpl<OutputStream>> stream = OdRxObjectImpl<OutputStream>::createObject();
    // Works on a copy, so the layouts and pages added below do not pile up in the caller's
    // parameters when it exports more than once.
    TD_PDF_2D_EXPORT::PDFExportParams params = info;
    params.m_database = db;
    const double papers[][2] = {{420.0, 297.0}, {210.0, 297.0}, {841.0, 594.0}};
    for (const auto& paper : papers)
    {
        // All three pages name the same layout; their content comes from the page drawing and
        // their sizes from the page parameters.
        params.m_layouts.push_back(OdString(L"Plan"));
        OdGsPageParams page;
        page.set(paper[0], paper[1]);
        params.m_pageParams.push_back(page);
    }
    params.m_pageDrawing = &drawing;
    params.m_outputStream = OdStreamBufPtr(stream.get());
    TD_PDF_2D_EXPORT::PdfExportPtr exporter = pdf->create();
    EXPECT_EQ(exporter->exportPdf(params), TD_PDF_2D_EXPORT::exOk);
    params.m_outputStream.release();
    KvPdfExportTestSupport::UseSheetThreads(0);
    return stream->bytes;
}

// The value of a line of pdfinfo ("Title:   ...").
QString infoField(const QString& info, const QString& field)
{
    // The colon is part of the match, so a longer label with the same beginning is not taken.
    // "Pages:   3" gives "3", and a label that is not there gives an empty string.
    for (const QString& line : info.split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed();
    return QString();
}
} // namespace

// On each road (pages drawn one after the other, sheets drawn side by side and joined) the
// module's own document is sound to qpdf, and poppler reads its pages on their papers, their
// text and the document information in any script.
TEST_F(PdfExportTest, TheWrittenDocumentReadsBackWholeOnEveryRoad)
{
    Plan plan;
    TD_PDF_2D_EXPORT::PDFExportParams info;
    // Each row ties a pdfinfo label and its expected value to the member of the parameters that
    // must produce it. The pointers lead into the variable above, which has to stay in place while
    // they are used.
    const struct
    {
        const char* field;
        const char* value;
        OdString* entry;
    } fields[] = {
        {"Title", "Grundriss \u2013 Ebene 2 (Ost) \u20ac", &info.m_title},       // PDFDocEncoding
        {"Author", "\u017b\u00f3\u0142\u0107 \u03a9\u03bc\u03ad\u03b3\u03b1 \u6771\u4eac", &info.m_author}, // UTF-16
        {"Subject", "a\\b (c) ((", &info.m_subject},                          // escaped
        {"Keywords", "plan \U0001F3E0", &info.m_keywords},                      // surrogates
        {"Creator", "KV", &info.m_creator},
        {"Producer", "Caf\u00e9", &info.m_producer},
    };
    // The values are written through the pointers before the first export, and both roads then use
    // the same parameters.
    for (const auto& f : fields)
        *f.entry = CKvString(QString::fromUtf8(f.value)).toOdString();
    // One thread draws the three pages in turn, while three threads give each sheet its own.
    for (const int threads : {1, 3})
    {
        SCOPED_TRACE(threads == 1 ? "one after the other" : "side by side");
        NamedSheetsDrawing drawing;
        const QByteArray bytes = exportNamedSheets(plan.db.get(), drawing, threads, info);
        const QString path = dir.filePath(QString("sheets-%1.pdf").arg(threads));
        {
            // The inner scope closes the file, and so writes out its buffer, before the outside
            // programs read it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        EXPECT_TRUE(run("qpdf", {"--check", path}).contains("No syntax or stream encoding errors"));
        const QString pdfinfo = run("pdfinfo", {path});
        EXPECT_EQ(infoField(pdfinfo, "Pages"), "3") << pdfinfo.toStdString();
        for (const auto& f : fields)
            EXPECT_EQ(infoField(pdfinfo, f.field), QString::fromUtf8(f.value)) << f.field;
        const std::vector<QSizeF> boxes = mediaBoxes(path);
        ASSERT_EQ(boxes.size(), 3u);
        // The same sizes as in exportNamedSheets and in the same order; the two lists have to be
        // changed together.
        const double papers[][2] = {{420.0, 297.0}, {210.0, 297.0}, {841.0, 594.0}};
        for (size_t i = 0; i < 3; ++i)
        {
            // The tolerance fits the two decimals that pdfinfo prints: 420 mm are 1190.551 points
            // and read back as 1190.55.
            EXPECT_NEAR(boxes[i].width(), papers[i][0] * 72 / 25.4, 0.01) << i;
            EXPECT_NEAR(boxes[i].height(), papers[i][1] * 72 / 25.4, 0.01) << i;
            const QString page = QString::number(i + 1);
            // Each page is extracted alone, so a page in the wrong place shows. The simplification
            // removes the line ends and the form feed that pdftotext adds.
            EXPECT_EQ(run("pdftotext", {"-f", page, "-l", page, path, "-"}).simplified(), "Sheet " + page);
        }
    }
}

// Sheets drawn side by side give the same bytes whichever of them ends first.
TEST_F(PdfExportTest, SheetsJoinToTheSameBytesWhicheverEndsFirst)
{
    Plan plan;
    TD_PDF_2D_EXPORT::PDFExportParams info;
    info.m_title = OdString("Sheets");
    NamedSheetsDrawing firstLast, lastLast;
    // With a wait of 300 ms on the first sheet the other two are expected to end before it; in the
    // second drawing the last sheet is the late one. The drawn content is the same in both.
    firstLast.delaysMs = {300, 0, 0};
    lastLast.delaysMs = {0, 0, 300};
    const QByteArray a = exportNamedSheets(plan.db.get(), firstLast, 3, info);
    const QByteArray b = exportNamedSheets(plan.db.get(), lastLast, 3, info);
    // Two empty results would also be equal, so the first must be a real document before the
    // comparison counts.
    ASSERT_TRUE(a.startsWith("%PDF-"));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both documents; the sizes are
    // enough for a first look.
    EXPECT_TRUE(a == b) << a.size() << " and " << b.size() << " bytes";
}

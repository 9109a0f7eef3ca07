// System printers over the tests' private CUPS daemon: descriptions, papers, custom papers, the
// plot protocol's adjustments, and printing a layout through the drawing layer into PDF files
// that poppler's tools read.
#include "KvCUPSSupport.h"
#include "KvCUPSTool.h"
#include "KvExportSettings.h"
#include "KvPlCustomProperties.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"
#include "KvQPrinter.h"
#include "KvProfile.h"
#include "KvSystemPrinter.h"

#include "../common/CupsTestServer.h"
#include "../common/TestGuiApplication.h"
#include "../export/ExportPageSetups.h"

#include "DbCurves.h"
#include "DbSymbolTable.h"
#include "DbText.h"
#include "KvDatabase.h"
#include "KvKernelTestSupport.h"
#include "KvSystemMacPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>
#include <cups/ppd.h>

#include <cstring>
#include <memory>

namespace
{
void app()
{
    KvTestGui::ensureApplication();
}

std::unique_ptr<CKvSystemPrinter> systemPrinter(const char* name)
{
    app();
    return std::make_unique<CKvSystemPrinter>(CKvString(name), kKvSystemPrinter, false,
                                              CKvPlotterBase::PCXImportStatus::kPlatformList);
}

// The first paper whose canonical name begins with the text (CUPS adds "_borderless" to
// papers without margins).
const MediaEntry* findMedia(const MediaList& list, const QString& canonical)
{
    for (const MediaEntry& entry : list)
        if (entry.first.toQString().startsWith(canonical))
            return &entry;
    return nullptr;
}

// A drawing whose model space holds one text in a TrueType style.
CKvDatabasePtr textDrawing(const wchar_t* text)
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    OdDbViewportTablePtr table = db->getViewportTableId().safeOpenObject(OdDb::kForRead);
    OdDbViewportTableRecordPtr active = table->getAt(OD_T("*Active")).safeOpenObject(OdDb::kForWrite);
    active->setWidth(200);
    active->setHeight(200);
    // A TrueType style, so that the label is printed as text.
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    style->setName(OD_T("Label"));
    style->setFileName(OD_T("DejaVuSans.ttf"));
    OdDbSymbolTablePtr styles = OdDbSymbolTable::cast(db->getTextStyleTableId().openObject(OdDb::kForWrite));
    styles->add(style.get());
    OdDbTextPtr label = OdDbText::createObject();
    label->setTextStyleName(OD_T("Label"));
    label->setPosition(OdGePoint3d(10, 10, 0));
    label->setHeight(8);
    label->setTextString(text);
    OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    model->appendOdDbEntity(label.get());
    return db;
}

// An A4 page setup of the drawing's extents, fitted and centred.
OdDbPlotSettingsPtr a4Extents()
{
    OdDbPlotSettingsPtr settings = KvExportTest::a4PageSetup(0, OdDbPlotSettings::kMillimeters);
    OdDbPlotSettingsImpl* s = KvExportTest::impl(settings);
    s->m_plotType = OdDbPlotSettings::kExtents;
    s->setFlag(OdDbPlotSettings::kUseStandardScale, true);
    s->m_stdScaleType = 0;
    s->setFlag(OdDbPlotSettings::kPlotCentered, true);
    return settings;
}

// Runs a poppler tool on the file; its output, or empty when it did not run.
QString poppler(const QString& tool, const QString& file)
{
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return QString();
    QStringList arguments{file};
    if (tool == QLatin1String("pdftotext"))
        arguments << QStringLiteral("-");
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A drawing whose model space holds the two diagonals of a 400 by 280 box.
CKvDatabasePtr crossDrawing()
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (const auto& ends : {std::make_pair(OdGePoint3d(0, 0, 0), OdGePoint3d(400, 280, 0)),
                             std::make_pair(OdGePoint3d(0, 280, 0), OdGePoint3d(400, 0, 0))})
    {
        OdDbLinePtr line = OdDbLine::createObject();
        line->setStartPoint(ends.first);
        line->setEndPoint(ends.second);
        model->appendOdDbEntity(line.get());
    }
    return db;
}

// The PDF's first page rendered by pdftoppm at the resolution; null when it did not run.
QImage renderedPage(const QString& file, int dpi)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        return QImage();
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), file, prefix});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".png"));
}

// Whether a square of the image around the point (as fractions of its size) holds a dark pixel.
bool inkNear(const QImage& image, double fx, double fy, int reach)
{
    const int cx = static_cast<int>(fx * (image.width() - 1));
    const int cy = static_cast<int>(fy * (image.height() - 1));
    for (int y = std::max(0, cy - reach); y <= std::min(image.height() - 1, cy + reach); ++y)
        for (int x = std::max(0, cx - reach); x <= std::min(image.width() - 1, cx + reach); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                return true;
    return false;
}

struct PrintJob
{
    CKvDatabasePtr db = textDrawing(L"KVPLAN LABEL");
    OdDbPlotSettingsPtr settings = a4Extents();
    std::unique_ptr<CKvExportSettings> job;
    volatile bool abort = false;

    PrintJob()
    {
        job.reset(new CKvExportSettings(db->findLayoutNamed(OD_T("Model")), settings.get(), CKvString("job"),
                                        true, &abort));
        job->SetDPI(150, 150);
    }
};

// Makes the printer ready for an A4 portrait job at the job's resolution.
void prepare(CKvSystemPrinter& printer, CKvExportSettings& job, const QString& file)
{
    printer.Prepare(CKvString(file), !file.isEmpty());
    CKvQPrinter* object = printer.getPrinter();
    object->setResolution(150);
    object->setFullPage(true);
    object->setPageSize(QPageSize(QPageSize::A4));
    object->setOrientation(QPrinter::Portrait);
    printer.SetExportSettings(&job);
}
} // namespace

class SystemPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KvKernelTest::resetHost();
        app();
    }
};

TEST_F(SystemPrinterTest, DescriptionOfTheQueueFoundByItsNameOrItsInfoText)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    CKvCUPSTool cups;
    cups_dest_s* byName = cups.getPrinterDest(CKvString(KvCupsTestServer::pdfQueue()));
    cups_dest_s* byInfo = cups.getPrinterDest(CKvString(KvCupsTestServer::pdfQueueDescription()));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName, byInfo);
    EXPECT_EQ(cups.getPrinterDest(CKvString("no such printer")), nullptr);
    EXPECT_EQ(cups.getPrinterLocation(byName), CKvString(KvCupsTestServer::pdfQueueLocation()));
    EXPECT_EQ(cups.getPrinterInfo(byName), CKvString(KvCupsTestServer::pdfQueueDescription()));
    EXPECT_EQ(cups.getPrinterModelName(byName), CKvString("Generic CUPS-PDF Printer (w/ options)"));
    EXPECT_EQ(cups.getPrinterLocation(nullptr), CKvString());

    // A device named by its queue gets its description as well as one named by its text.
    for (const char* name : {KvCupsTestServer::pdfQueue(), KvCupsTestServer::pdfQueueDescription()})
    {
        SCOPED_TRACE(name);
        std::unique_ptr<CKvSystemPrinter> printer = systemPrinter(name);
        CKvString driver, location, comment, port, server, tag;
        printer->GetPlotConfigImp()->getDescriptionFields(driver, location, comment, port, server, tag);
        EXPECT_EQ(driver, CKvString("Generic CUPS-PDF Printer (w/ options)"));
        EXPECT_EQ(location, CKvString(KvCupsTestServer::pdfQueueLocation()));
        EXPECT_EQ(comment, CKvString(KvCupsTestServer::pdfQueueDescription()));
        EXPECT_TRUE(tag.isEmpty());
    }
}

TEST_F(SystemPrinterTest, PPDOptionsInGroupOrderWithSubgroupsFirstAndNoPageRegion)
{
    // CUPS's own reader flattens subgroups, so the tree is built by hand.
    ppd_option_t inner[1] = {};
    std::strcpy(inner[0].keyword, "Inner");
    std::strcpy(inner[0].text, "Inner");
    ppd_group_t subgroups[1] = {};
    subgroups[0].num_options = 1;
    subgroups[0].options = inner;
    ppd_option_t own[3] = {};
    std::strcpy(own[0].keyword, "PageRegion");
    std::strcpy(own[0].text, "Region of the page"); // keyed PageRegion, other text: listed
    std::strcpy(own[1].keyword, "Region");
    std::strcpy(own[1].text, "PageRegion"); // the text is what leaves it out
    std::strcpy(own[2].keyword, "Own");
    std::strcpy(own[2].text, "Own");
    ppd_group_t groups[1] = {};
    groups[0].num_options = 3;
    groups[0].options = own;
    groups[0].num_subgroups = 1;
    groups[0].subgroups = subgroups;
    ppd_file_t ppd = {};
    ppd.num_groups = 1;
    ppd.groups = groups;

    QList<const ppd_option_s*> options;
    options.append(nullptr); // never cleared: appended to
    PPD_PARSING::parsePPD(&ppd, options);
    ASSERT_EQ(options.size(), 4);
    EXPECT_EQ(options[1], &inner[0]);
    EXPECT_EQ(options[2], &own[0]);
    EXPECT_EQ(options[3], &own[2]);
    PPD_PARSING::parsePPD(nullptr, options);
    PPD_PARSING::parsePPD_options(nullptr, options);
    EXPECT_EQ(options.size(), 4);
}

TEST_F(SystemPrinterTest, QueuePapersCustomPapersAndTheMediaList)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    MediaList papers;
    // The name is matched ignoring case.
    CKvSystemMacPrinter::paperSizesForPrinter(QStringLiteral("KVTEST-PDF"), papers);
    ASSERT_FALSE(papers.isEmpty());
    QStringList names;
    for (const MediaEntry& entry : papers)
        names << entry.first.toQString();
    const MediaEntry* a4 = findMedia(papers, QStringLiteral("iso_a4_210x297mm"));
    ASSERT_NE(a4, nullptr) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(a4->second.filled);
    EXPECT_FALSE(a4->second.custom);
    if (a4->second.units == OdDbPlotSettings::kMillimeters)
    {
        EXPECT_NEAR(a4->second.size.x, 210.0, 0.1);
        EXPECT_NEAR(a4->second.size.y, 297.0, 0.1);
    }
    else
    {
        EXPECT_NEAR(a4->second.size.x, 8.27, 0.01);
        EXPECT_NEAR(a4->second.size.y, 11.69, 0.01);
    }
    // An unknown printer leaves the list as it was.
    MediaList untouched = papers;
    CKvSystemMacPrinter::paperSizesForPrinter(QStringLiteral("no such printer"), untouched);
    EXPECT_EQ(untouched.size(), papers.size());

    // A custom paper of 100 x 150 mm is kept in points and comes back in millimetres.
    MediaInfo poster;
    poster.localName = CKvString("Poster");
    poster.size.set(100, 150);
    poster.margins = {5, 6, 7, 8};
    CKvSystemMacPrinter::setCustomMedia(CKvString("Custom.Poster"), poster);
    CKvProfile* profile = GetKvSystemServices()->profile();
    const OdResBufPtr width =
        profile->getValue(CKvString(L"print_system/custom_papers/Poster/width"), CKvProfile::kSelectReal);
    const OdResBufPtr height =
        profile->getValue(CKvString(L"print_system/custom_papers/Poster/height"), CKvProfile::kSelectReal);
    EXPECT_NEAR(width->getDouble(), 283.46, 0.01);
    EXPECT_NEAR(height->getDouble(), 425.20, 0.01);
    MediaList custom;
    CKvSystemMacPrinter::appendCustomMedia(custom);
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(custom[0].first, CKvString("Custom.Poster"));
    EXPECT_NEAR(custom[0].second.size.x, 100, 1e-6);
    EXPECT_NEAR(custom[0].second.size.y, 150, 1e-6);
    EXPECT_NEAR(custom[0].second.margins.bottom, 6, 1e-6);
    EXPECT_EQ(custom[0].second.units, OdDbPlotSettings::kMillimeters);
    EXPECT_TRUE(custom[0].second.custom);

    // The system printer lists the queue's papers, then the custom papers.
    std::unique_ptr<CKvSystemPrinter> printer = systemPrinter(KvCupsTestServer::pdfQueueDescription());
    MediaList list;
    printer->GetMediasList(list);
    EXPECT_EQ(list.size(), papers.size() + 1);
    EXPECT_NE(findMedia(list, QStringLiteral("Custom.Poster")), nullptr);

    CKvSystemMacPrinter::deleteCustomMedia(CKvString("Custom.Poster"));
    MediaList none;
    CKvSystemMacPrinter::appendCustomMedia(none);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(CKvSystemMacPrinter::hasRealPrinter());
}

TEST_F(SystemPrinterTest, PaperSourceDuplexAndResolutionAdjustments)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    // The fixture queue offers two trays, cups-pdf none.
    std::unique_ptr<CKvSystemPrinter> trays = systemPrinter("KV Test Fixture");
    ASSERT_EQ(trays->getPrinter()->printerName(), QString::fromLatin1(KvCupsTestServer::fixtureQueue()));
    trays->AdjustPaperSource(QPrinter::Lower);
    EXPECT_EQ(trays->getPrinter()->paperSource(), QPrinter::Lower);
    std::unique_ptr<CKvSystemPrinter> pdf = systemPrinter(KvCupsTestServer::pdfQueueDescription());
    pdf->AdjustPaperSource(QPrinter::Lower);
    EXPECT_EQ(pdf->getPrinter()->paperSource(), QPrinter::Auto);

    // The fixture queue prints on both sides; 0 changes nothing.
    trays->AdjustDuplexMode(2);
    EXPECT_EQ(trays->getPrinter()->duplex(), QPrinter::DuplexLongSide);
    trays->AdjustDuplexMode(0);
    EXPECT_EQ(trays->getPrinter()->duplex(), QPrinter::DuplexLongSide);
    trays->AdjustDuplexMode(1);
    EXPECT_EQ(trays->getPrinter()->duplex(), QPrinter::DuplexNone);

    // The fixture lists 300 and 600 DPI: the smallest at or above the wanted one, else the largest.
    struct Case
    {
        int wanted;
        int used;
    };
    for (const Case& c : {Case{200, 300}, Case{500, 600}, Case{2400, 600}})
    {
        SCOPED_TRACE(c.wanted);
        static_cast<CKvPlCustomPropertiesImpl*>(trays->GetCustomProperties())->SetDPI(c.wanted);
        CKvExportSettings::Paper paper, adjusted;
        DPI dpi, adjustedDpi;
        trays->AdjustPaper(paper, OdDbPlotSettings::k90degrees, CKvString("A4"), OdDbPlotSettings::kNormal,
                           dpi, adjusted, adjustedDpi);
        EXPECT_EQ(static_cast<int>(adjustedDpi.x), c.used);
        EXPECT_EQ(static_cast<int>(adjustedDpi.y), c.used);
        EXPECT_EQ(trays->getPrinter()->pageLayout().orientation(), QPageLayout::Landscape);
    }
}

TEST_F(SystemPrinterTest, PrintsALayoutToAFileAndReportsFailures)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<CKvSystemPrinter> printer = systemPrinter(KvCupsTestServer::pdfQueueDescription());

    // Plotting to a file wants one copy and a file name.
    PrintJob job;
    EXPECT_EQ(printer->BeginDocument(*job.job, CKvString("doc"), 2, true, CKvString(dir.filePath("a.pdf"))),
              4);
    EXPECT_EQ(printer->BeginDocument(*job.job, CKvString("doc"), 1, true, CKvString()), 4);

    const QString file = dir.filePath("plan.pdf");
    prepare(*printer, *job.job, file);
    ASSERT_EQ(printer->BeginDocument(*job.job, CKvString("plan"), 1, true, CKvString(file)), 0);
    EXPECT_EQ(printer->lastJobId(), 0) << "a job to a file has no queue's id";
    ASSERT_TRUE(QFile::exists(file));
    const QString info = poppler(QStringLiteral("pdfinfo"), file);
    if (!info.isEmpty())
    {
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
        EXPECT_TRUE(poppler(QStringLiteral("pdftotext"), file).contains(QStringLiteral("KVPLAN LABEL")));
    }
    // No spool file is left next to the output.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("plan.pdf")}));

    // A job that does not start is a failure and leaves nothing.
    const QString missing = dir.filePath("no/such/folder/plan.pdf");
    prepare(*printer, *job.job, missing);
    EXPECT_EQ(printer->BeginDocument(*job.job, CKvString("plan"), 1, true, CKvString(missing)), 4);
    EXPECT_FALSE(QFile::exists(missing));

    // A cancelled job sends nothing and leaves the earlier output as it was.
    const QByteArray before = [&file]
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    job.abort = true;
    prepare(*printer, *job.job, file);
    EXPECT_EQ(printer->BeginDocument(*job.job, CKvString("plan"), 1, true, CKvString(file)), 4);
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("plan.pdf")}));
}

TEST_F(SystemPrinterTest, PrintsALayoutToTheCupsPdfQueue)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    QFile outputNote(QString::fromLocal8Bit(KvCupsTestServer::folder()) + QStringLiteral("/pdf-output"));
    if (!outputNote.exists())
        GTEST_SKIP() << "cups-pdf cannot be pointed at the test folder (no writable /etc/cups)";
    const QDir output(KvCupsTestServer::pdfOutputFolder());
    const QStringList before = output.entryList({QStringLiteral("*.pdf")}, QDir::Files);

    std::unique_ptr<CKvSystemPrinter> printer = systemPrinter(KvCupsTestServer::pdfQueueDescription());
    PrintJob job;
    prepare(*printer, *job.job, QString());
    ASSERT_EQ(printer->BeginDocument(*job.job, CKvString("kvplan"), 1, false, CKvString()), 0);
    EXPECT_GT(printer->lastJobId(), 0) << "the queue's id of the job, which kvplot reports";

    // cups-pdf writes the file when the job has gone through the queue.
    QString written;
    QElapsedTimer timer;
    timer.start();
    while (written.isEmpty() && timer.elapsed() < 60000)
    {
        for (const QString& name : output.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            if (!before.contains(name))
                written = output.filePath(name);
        if (written.isEmpty())
            QThread::msleep(200);
    }
    ASSERT_FALSE(written.isEmpty()) << "cups-pdf wrote no file into " << output.path().toStdString();
    QThread::msleep(500); // the backend may still be writing
    const QString info = poppler(QStringLiteral("pdfinfo"), written);
    if (info.isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed (poppler-utils)";
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    // cups-pdf runs the job through Ghostscript, which keeps the label as text in a font of
    // its own without the letters' code points: two words, the second of five letters, the
    // first and last alike (L...L).
    const QStringList words = poppler(QStringLiteral("pdftotext"), written)
                                  .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_EQ(words.size(), 2) << words.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(words[1].size(), 5);
    if (words[1].size() == 5)
    {
        EXPECT_EQ(words[1].at(0), words[1].at(4));
    }
    QFile::remove(written);
}

TEST_F(SystemPrinterTest, APaperTheQueueLacksIsReplacedByItsClosestPaperAndTheJobFitsOnIt)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<CKvSystemPrinter> printer = systemPrinter(KvCupsTestServer::pdfQueueDescription());

    // A landscape A3 sheet under a name the queue does not know: its A3 is a portrait paper
    // named "A3".
    CKvDatabasePtr db = crossDrawing();
    OdDbPlotSettingsPtr settings = KvExportTest::fittedSheet(420.0, 297.0);
    KvExportTest::impl(settings)->m_canonicalMediaName = OD_T("ISO_full_bleed_A3_(420.00_x_297.00_MM)");
    volatile bool abort = false;
    CKvExportSettings job(db->findLayoutNamed(OD_T("Model")), settings.get(), CKvString("job"), true, &abort);

    // As the plot engine does before it begins the document.
    const QString file = dir.filePath(QStringLiteral("plan.pdf"));
    printer->Prepare(CKvString(file), true);
    static_cast<CKvPlCustomPropertiesImpl*>(printer->GetCustomProperties())->SetDPI(150);
    CKvExportSettings::Paper adjusted;
    DPI dpi, adjustedDpi;
    dpi.x = dpi.y = 150;
    adjustedDpi = dpi;
    printer->AdjustPaper(job.GetPaper(), OdDbPlotSettings::k0degrees,
                         CKvString(settings->getCanonicalMediaName()), OdDbPlotSettings::kNormal, dpi,
                         adjusted, adjustedDpi);
    EXPECT_EQ(printer->getPrinter()->pageLayout().pageSize().id(), QPageSize::A3);
    EXPECT_EQ(printer->getPrinter()->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(adjusted.sheet().width(), 420.0, 0.5);
    EXPECT_NEAR(adjusted.sheet().height(), 297.0, 0.5);
    job.SetDPI(adjustedDpi);
    job.SetPaper(adjusted);
    printer->SetExportSettings(&job);
    ASSERT_EQ(printer->BeginDocument(job, CKvString("plan"), 1, true, CKvString(file)), 0);
    printer->SetExportSettings(nullptr);

    const QString info = poppler(QStringLiteral("pdfinfo"), file);
    const QImage page = renderedPage(file, 20);
    if (info.isEmpty() || page.isNull())
        GTEST_SKIP() << "pdfinfo or pdftoppm is not installed (poppler-utils)";
    EXPECT_TRUE(info.contains(QStringLiteral("1191 x 842 pts (A3)"))) << info.toStdString();
    // The cross is fitted and centred: its middle is the page's, its ends near the corners.
    ASSERT_GT(page.width(), page.height());
    EXPECT_TRUE(inkNear(page, 0.5, 0.5, 2));
    for (const auto& corner : {std::make_pair(0.05, 0.05), std::make_pair(0.95, 0.05),
                               std::make_pair(0.05, 0.95), std::make_pair(0.95, 0.95)})
    {
        SCOPED_TRACE(corner.first * 100 + corner.second);
        EXPECT_TRUE(inkNear(page, corner.first, corner.second, 4));
    }
}

// The DWF and DWFx roads and the DWF export module behind them, checked with unzip,
// xmllint, libgxps's xpstopng and poppler's pdftoppm.
#include "KvExport.h"
#include "KvExportSettings.h"

#include "DbLayout.h"
#include "DbPlotSettingsValidator.h"
#include "KvDatabase.h"
#include "KvKernelTestSupport.h"
#include "OdTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace
{
struct Output
{
    int exitCode = -1;
    QString text;
};

Output run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    Output output;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
    {
        output.exitCode = process.exitCode();
        output.text = QString::fromUtf8(process.readAllStandardOutput());
    }
    return output;
}

// Ink: any colour away from the white paper.
bool inked(QRgb pixel)
{
    return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 240;
}

int inkOf(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += inked(image.pixel(x, y)) ? 1 : 0;
    return ink;
}

// The share of a's pixels that `counts` which have a pixel of b within one pixel that `matches`
// them (both images the same size).
double coveredBy(const QImage& a, const QImage& b, const std::function<bool(QRgb)>& counts,
                 const std::function<bool(QRgb, QRgb)>& matches)
{
    int counted = 0, covered = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb pixel = a.pixel(x, y);
            if (!counts(pixel))
                continue;
            ++counted;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.valid(x + dx, y + dy) && matches(pixel, b.pixel(x + dx, y + dy));
            covered += near ? 1 : 0;
        }
    return counted == 0 ? 1.0 : double(covered) / counted;
}

double inkCoveredBy(const QImage& a, const QImage& b)
{
    return coveredBy(a, b, inked, [](QRgb, QRgb other) { return inked(other); });
}

// How far a pixel's colour is from grey (0 to 255).
int saturationOf(QRgb pixel)
{
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) - std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
}

// The share of a's clearly coloured pixels that have a pixel of b of the same hue (within
// 45 degrees) within one pixel; thin lines drawn lighter still show their hue.
double colourCoveredBy(const QImage& a, const QImage& b)
{
    return coveredBy(
        a, b, [](QRgb pixel) { return saturationOf(pixel) >= 128; },
        [](QRgb pixel, QRgb other)
        {
            if (saturationOf(other) < 24)
                return false;
            const int d = std::abs(QColor(pixel).hsvHue() - QColor(other).hsvHue());
            return std::min(d, 360 - d) <= 45;
        });
}

// The first page of a DWFx file as xpstopng renders it.
QImage renderXps(const QString& path, int dpi)
{
    const QString prefix = path + "-page";
    if (run("xpstopng", {"-r", QString::number(dpi), "-f", "1", "-l", "1", path, prefix}).exitCode != 0)
        return QImage();
    return QImage(prefix + "-1.png").convertToFormat(QImage::Format_RGB32);
}

// The first page of a PDF file as pdftoppm renders it.
QImage renderPdf(const QString& path, int dpi)
{
    const QString prefix = path + "-page";
    if (run("pdftoppm",
            {"-r", QString::number(dpi), "-f", "1", "-l", "1", "-png", "-singlefile", path, prefix})
            .exitCode != 0)
        return QImage();
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

QByteArray unzipped(const QString& path, const QString& entry)
{
    QProcess process;
    process.start("unzip", {"-p", path, entry});
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

OdDbPlotSettingsPtr pageSetupOf(const OdDbObjectId& layoutId)
{
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    settings->copyFrom(OdDbLayout::cast(layoutId.openObject(OdDb::kForRead)).get());
    return settings;
}

class DwfExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KvKernelTest::resetHost();
        db->LoadFile(KV_SAMPLE_PLAN);
        model = db->findLayoutNamed(L"Model");
        sheet = db->findLayoutNamed(L"Plan");
    }
    void TearDown() override
    {
        OdTestSupport::setModuleUnavailable("TD_Dwf7Export", false);
        KvKernelTest::resetHost();
    }
    QTemporaryDir dir;
    CKvDatabasePtr db = CKvDatabase::createObject();
    OdDbObjectId model, sheet;
};
} // namespace

TEST_F(DwfExportTest, TheSheetAsDwfxIsAnXpsPackageThatXpstopngRenders)
{
    const QString path = dir.filePath("plan.dwfx");
    const OdDbPlotSettingsPtr settings = pageSetupOf(sheet);
    CKvExportSettings job(sheet, settings.get(), CKvString(path), true, nullptr);
    ASSERT_TRUE(CKvExport::Export(CKvExport::kDWFx, job));
    EXPECT_TRUE(KvKernelTest::messages().empty());
    EXPECT_EQ(run("unzip", {"-t", path}).exitCode, 0);
    ASSERT_EQ(run("xpstopng", {"-r", "20", path, dir.filePath("page")}).exitCode, 0);
    const QImage page(dir.filePath("page-1.png"));
    ASSERT_FALSE(page.isNull());
    // A3 landscape at 20 DPI, with the sheet's drawing on it.
    EXPECT_NEAR(page.width(), 420 / 25.4 * 20, 2);
    EXPECT_NEAR(page.height(), 297 / 25.4 * 20, 2);
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
    EXPECT_GT(inked, 500);
}

// The road exports the job's layouts, not the drawing's current one.
TEST_F(DwfExportTest, TheDwfPackageHoldsAManifestAndASectionPerLayoutOfTheJob)
{
    const QString path = dir.filePath("plan.dwf");
    OdArray<OdDbObjectId> ids;
    ids.push_back(sheet);
    ids.push_back(model);
    OdArray<OdDbPlotSettingsPtr> pageSetups;
    pageSetups.push_back(pageSetupOf(sheet));
    pageSetups.push_back(pageSetupOf(model));
    db->setCurrentLayout(model);
    CKvExportSettings job(sheet, pageSetups[0].get(), CKvString(path), true, nullptr);
    job.SetLayoutIdArray(ids);
    job.SetPlotSettingsArray(pageSetups);
    ASSERT_TRUE(CKvExport::Export(CKvExport::kDWF, job));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(12), QByteArray("(DWF V06.00)"));
    // The format's header comes before the zip, which unzip reads past with a warning.
    const Output test = run("unzip", {"-t", path});
    EXPECT_TRUE(test.text.contains("No errors detected")) << test.text.toStdString();
    const QString manifest = run("unzip", {"-p", path, "manifest.xml"}).text;
    EXPECT_TRUE(manifest.contains("xmlns:dwf=\"DWF-Manifest:6.0\"")) << manifest.toStdString();
    EXPECT_TRUE(manifest.contains("title=\"Plan\""));
    EXPECT_TRUE(manifest.contains("title=\"Model\""));
    EXPECT_EQ(db->currentLayoutId(), model);
}

TEST_F(DwfExportTest, AFailedExportIsReportedAndKeepsAFileThatWasThere)
{
    OdTestSupport::setModuleUnavailable("TD_Dwf7Export", true);
    const QString path = dir.filePath("kept.dwfx");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's file");
    }
    const OdDbPlotSettingsPtr settings = pageSetupOf(sheet);
    CKvExportSettings job(sheet, settings.get(), CKvString(path), true, nullptr);
    for (CKvExport::_ExportFormat format : {CKvExport::kDWF, CKvExport::kDWFx})
        EXPECT_FALSE(CKvExport::Export(format, job));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the user's file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.dwfx"});
    const auto messages = KvKernelTest::messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title.toQString(), "DWF error");
    EXPECT_EQ(messages[0].text.toQString(), "Error (10000): DWF export module cannot be loaded.");
}

// A DWFx sheet is a page of vector paths: Path elements with strokes, fills and clips and no
// image brush (the sample has no raster images), a quarter of the DWF 6 sheet's image in
// size, and its rendering agrees with the PDF export's page of the same job: at 100 DPI,
// at least 95 % of either page's ink lies within one pixel of the other's, and as much of
// either page's coloured ink within one pixel of ink of the same hue. The page box is
// the paper's: its edges are white, not a dark band.
TEST_F(DwfExportTest, ADwfxSheetIsVectorPathsThatAgreeWithThePdfPage)
{
    const OdDbPlotSettingsPtr settings = pageSetupOf(sheet);
    const QString dwfx = dir.filePath("plan.dwfx"), dwf = dir.filePath("plan.dwf"),
                  pdf = dir.filePath("plan.pdf");
    for (const auto& output : {std::make_pair(CKvExport::kDWFx, dwfx), std::make_pair(CKvExport::kDWF, dwf),
                               std::make_pair(CKvExport::kPDF, pdf)})
    {
        CKvExportSettings job(sheet, settings.get(), CKvString(output.second), true, nullptr);
        ASSERT_TRUE(CKvExport::Export(output.first, job)) << output.second.toStdString();
    }
    EXPECT_TRUE(KvKernelTest::messages().empty());

    const QString listing = run("unzip", {"-l", dwfx}).text;
    EXPECT_FALSE(listing.contains(".png")) << listing.toStdString();
    const QByteArray page = unzipped(dwfx, "Documents/1/Pages/1.fpage");
    const QString pagePath = dir.filePath("1.fpage");
    {
        QFile file(pagePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(page);
    }
    EXPECT_EQ(run("xmllint", {"--noout", pagePath}).exitCode, 0);
    EXPECT_GT(page.count("<Path "), 100);
    EXPECT_GT(page.count("M "), 500); // figures: strokes of one pen share a Path
    EXPECT_TRUE(page.contains("StrokeThickness=\""));
    EXPECT_TRUE(page.contains(" Fill=\"#"));
    EXPECT_TRUE(page.contains("<Canvas Clip=\"M "));
    EXPECT_FALSE(page.contains("ImageBrush"));
    EXPECT_LT(QFileInfo(dwfx).size() * 4, QFileInfo(dwf).size());

    const QImage xps = renderXps(dwfx, 100);
    const QImage reference = renderPdf(pdf, 100);
    ASSERT_FALSE(xps.isNull());
    ASSERT_FALSE(reference.isNull());
    ASSERT_NEAR(xps.width(), reference.width(), 1);
    ASSERT_NEAR(xps.height(), reference.height(), 1);
    EXPECT_GT(inkOf(reference), 20000);
    EXPECT_GE(inkCoveredBy(reference, xps), 0.95);
    EXPECT_GE(inkCoveredBy(xps, reference), 0.95);
    // In the same colours: the PDF page's coloured lines and text are there in their hue.
    EXPECT_GE(colourCoveredBy(reference, xps), 0.95);
    EXPECT_GE(colourCoveredBy(xps, reference), 0.95);
    const QImage right = xps.copy(xps.width() - 4, 0, 4, xps.height());
    const QImage bottom = xps.copy(0, xps.height() - 4, xps.width(), 4);
    EXPECT_EQ(inkOf(right), 0);
    EXPECT_EQ(inkOf(bottom), 0);
}

// The road plots the job's page setup, not the layout's stored one: a window over the lower
// left quarter of the sheet, fitted to the paper, is not the whole sheet.
TEST_F(DwfExportTest, TheJobsPageSetupDecidesWhatTheSheetShows)
{
    const OdDbPlotSettingsPtr whole = pageSetupOf(sheet);
    const OdDbPlotSettingsPtr window = pageSetupOf(sheet);
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    validator->setPlotWindowArea(window.get(), 0.0, 0.0, 210.0, 148.5);
    validator->setPlotType(window.get(), OdDbPlotSettings::kWindow);
    validator->setUseStandardScale(window.get(), true);
    validator->setStdScaleType(window.get(), OdDbPlotSettings::kScaleToFit);
    validator->setPlotCentered(window.get(), true);
    struct Case
    {
        CKvExport::_ExportFormat format;
        const char* extension;
    };
    for (const Case& c : {Case{CKvExport::kDWFx, "dwfx"}, Case{CKvExport::kDWF, "dwf"}})
    {
        SCOPED_TRACE(c.extension);
        QImage pages[2];
        for (int i = 0; i < 2; ++i)
        {
            const QString path = dir.filePath(QString("plan-%1.%2").arg(i).arg(c.extension));
            CKvExportSettings job(sheet, (i == 0 ? whole : window).get(), CKvString(path), true, nullptr);
            ASSERT_TRUE(CKvExport::Export(c.format, job));
            if (c.format == CKvExport::kDWFx)
                pages[i] = renderXps(path, 50);
            else
                pages[i] = QImage::fromData(unzipped(path, "sheet1/sheet.png"), "PNG")
                               .scaledToWidth(827, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(pages[i].isNull());
        }
        // Twice as large, the quarter's drawing leaves much of the whole sheet's ink uncovered.
        EXPECT_LT(inkCoveredBy(pages[0], pages[1]), 0.6);
        EXPECT_LT(inkCoveredBy(pages[1], pages[0]), 0.6);
    }
    EXPECT_TRUE(KvKernelTest::messages().empty());
}

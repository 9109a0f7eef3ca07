// The PDF export's pages against Qt's PDF writer, the reference: the page suite's drawings,
// the test drawings and the sample plan, every layout, plotted by kvplot through the
// module's own page writer and through QPdfWriter (the test-support switch), give files
// qpdf finds sound and pages that poppler draws alike.
#include "KvPdfExportTestSupport.h"
#include "PageRoads.h"
#include "PdfRenderComparison.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace
{
// 150 dpi, a quarter of the range per channel, one pixel around (PdfRenderComparison.h).
// Lines, fills, clips and line-font text agree to the pixel; text of outline fonts differs
// in its antialiasing, since poppler hints the TrueType font Qt's writer embeds and fills
// the Type 3 glyphs' outlines unhinted: a page may differ at 0.1 % of its pixels at most
// (the sample plan, the text-heaviest of these pages, differs at 0.01 %), where a glyph in a
// wrong place, a line missing or a clip lost makes far more.
const int kDpi = 150;
const int kTolerance = 64;
const double kLargestShare = 0.001;

struct Plotted
{
    bool ok = false;
    QString output;
};

Plotted plot(const QString& drawing, const QString& pdf, bool qtWriter)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (qtWriter)
        environment.insert(KvPdfExportTestSupport::QtWriterVariable(), "1");
    else
        environment.remove(KvPdfExportTestSupport::QtWriterVariable());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(KV_KVPLOT, {drawing, "-o", pdf, "--all-layouts", "--export", "pdf", "--quiet"});
    const bool done = process.waitForFinished(180000);
    return Plotted{done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                   QString::fromUtf8(process.readAll())};
}

int pageCount(const QString& pdf)
{
    const KvPagesTest::Run info = KvPagesTest::run("pdfinfo", {pdf});
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info.output);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
// The page's larger side in points, as pdfinfo gives its size.
double largestSidePoints(const QString& pdf, int page)
{
    const KvPagesTest::Run info =
        KvPagesTest::run("pdfinfo", {"-f", QString::number(page), "-l", QString::number(page), pdf});
    const QRegularExpressionMatch m = QRegularExpression("size:\\s+([\\d.]+) x ([\\d.]+)").match(info.output);
    return m.hasMatch() ? std::max(m.captured(1).toDouble(), m.captured(2).toDouble()) : 0.0;
}
} // namespace

TEST(PdfWriterComparisonTest, EveryPageLooksAsQtsWriterDrawsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString made = KvPagesTest::makeReferenceSheets(folder.path());
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    ASSERT_TRUE(KvPagesTest::run(KV_PYTHON, {KV_MAKE_LINE_TEXT, folder.path()}).ok);
    const QString textHatchSpline = folder.filePath("text-hatch-spline.dxf");
    ASSERT_TRUE(KvPagesTest::run(KV_PYTHON, {KV_TEST_DRAWINGS "/make-text-hatch-spline.py", textHatchSpline}).ok);
    QStringList drawings = QDir(folder.path()).entryList({"*.dxf"}, QDir::Files, QDir::Name);
    for (QString& name : drawings)
        name = folder.filePath(name);
    drawings << KV_SAMPLE_PLAN << KV_TEST_DRAWINGS "/entity-kinds.dxf";
    ASSERT_GE(drawings.size(), 6);

    for (const QString& drawing : drawings)
    {
        const QString name = QFileInfo(drawing).completeBaseName();
        SCOPED_TRACE(name.toStdString());
        const QString ours = folder.filePath(name + "-ours.pdf"), qts = folder.filePath(name + "-qt.pdf");
        const Plotted a = plot(drawing, ours, false);
        const Plotted b = plot(drawing, qts, true);
        ASSERT_TRUE(a.ok) << a.output.toStdString();
        ASSERT_TRUE(b.ok) << b.output.toStdString();
        for (const QString& pdf : {ours, qts})
            EXPECT_TRUE(KvPagesTest::run("qpdf", {"--check", pdf}).output.contains("No syntax or stream encoding errors"))
                << pdf.toStdString();
        const int pages = pageCount(ours);
        ASSERT_GE(pages, 1);
        ASSERT_EQ(pages, pageCount(qts));
        for (int page = 1; page <= pages; ++page)
        {
            SCOPED_TRACE(page);
            // A page of metres (the line text's huge one) is drawn at a lower resolution.
            const int dpi = largestSidePoints(ours, page) > 5000.0 ? 10 : kDpi;
            const QImage x = KvPdfRenderComparison::render(ours, page, dpi, folder.filePath("x"));
            const QImage y = KvPdfRenderComparison::render(qts, page, dpi, folder.filePath("y"));
            const KvPdfRenderComparison::Difference d = KvPdfRenderComparison::compare(x, y, kTolerance);
            ASSERT_TRUE(d.sameSize);
            EXPECT_LE(d.share(), kLargestShare) << d.pixels << " of " << d.total << " pixels differ";
        }
    }
}

// The text runs of QPdfWriter's pages, joined by libqpdf into one string each: poppler renders
// the joined page exactly as the page QPdfWriter wrote and reads the same text from it.

#include "PdfTextRuns.h"

#include "ExportReaders.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QColor>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace KvExportTest;

namespace
{
void joinTextRuns(const QString& from, const QString& to)
{
    QPDF pdf;
    pdf.processFile(from.toStdString().c_str());
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
        JoinPageTextRuns(page);
    QPDFWriter writer(pdf, to.toStdString().c_str());
    writer.write();
}

QString uncompressedContent(const QString& pdf, const QString& qdf)
{
    runTool("qpdf", {"--qdf", "--object-streams=disable", pdf, qdf});
    QFile file(qdf);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}
} // namespace

TEST(PdfTextRunsTest, EachRunBecomesOneStringThatRendersAndReadsAsTheGlyphsPlacedOneByOne)
{
    QTemporaryDir dir;
    const QString written = dir.filePath("written.pdf"), joined = dir.filePath("joined.pdf");
    const QStringList texts = {"Office hours 12:30", "Wavy AVAWA", "hidden coffee"};
    {
        QPdfWriter writer(written);
        writer.setResolution(600);
        QPainter painter(&writer);
        QFont font("DejaVu Sans");
        font.setPixelSize(180);
        font.setKerning(false);
        font.setStyleStrategy(QFont::PreferNoShaping); // as the library writes text: no ligatures
        painter.setFont(font);
        painter.drawText(QPointF(200, 400), texts[0]);
        painter.save();
        painter.translate(600, 900);
        painter.rotate(-20);
        painter.scale(1.6, 0.7); // squeezed as line-font text is under its strokes
        painter.drawText(QPointF(0, 0), texts[1]);
        painter.restore();
        painter.setPen(QColor(0, 0, 0, 0)); // invisible, only to be found
        painter.drawText(QPointF(200, 1800), texts[2]);
    }
    joinTextRuns(written, joined);

    const QString content = uncompressedContent(joined, dir.filePath("joined-qdf.pdf"));
    EXPECT_EQ(content.count(QRegularExpression(R"(\] TJ\n)")), texts.size());
    EXPECT_FALSE(content.contains(QRegularExpression(R"(Td <[0-9a-fA-F]+> Tj)")));
    EXPECT_TRUE(runTool("qpdf", {"--check", joined}).ok);

    for (const QString& name : {QString("written"), QString("joined")})
        ASSERT_TRUE(runTool("pdftoppm", {"-r", "150", "-png", "-singlefile", dir.filePath(name + ".pdf"),
                                         dir.filePath(name)})
                        .ok);
    const QImage before = QImage(dir.filePath("written.png")).convertToFormat(QImage::Format_RGB32);
    const QImage after = QImage(dir.filePath("joined.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(before == after) << "the joined page renders differently";

    // Poppler reads the same text from both; the straight runs whole.
    const ToolResult text = runTool("pdftotext", {"-raw", joined, "-"});
    ASSERT_TRUE(text.ok);
    EXPECT_EQ(text.out, runTool("pdftotext", {"-raw", written, "-"}).out);
    for (const QString& t : {texts[0], texts[2]})
        EXPECT_TRUE(text.out.contains(t)) << t.toStdString() << " not in " << text.out.toStdString();
}

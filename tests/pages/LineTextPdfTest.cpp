// Line-font text in the PDF export is written once, drawn and searchable from the same text
// (Type 3 fonts made from the stroke glyphs): the page keeps what strokes gave it (the
// lineweight across every stroke, colours, the viewport's clip, fills drawn later covering
// the text), every reader draws it, and the text reads back. The drawing is make-line-text.py's;
// positions below are sheet millimetres (x right, y up), paper plus the 10 mm margin.
#include "PageRoads.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace KvPagesTest;

namespace
{
const double kSheetWidth = 420.0, kSheetHeight = 297.0;

// The 300 different characters of the drawing's long text, as make-line-text.py makes them.
QString manyCharacters()
{
    QString s;
    auto add = [&](int from, int to, int skip = -1)
    {
        for (int c = from; c < to; ++c)
            if (c != skip)
                s += QChar(c);
    };
    add(0x410, 0x450);
    add(0x391, 0x3AA, 0x3A2);
    add(0x3B1, 0x3CA);
    add(0x531, 0x557);
    add(0x561, 0x587);
    add(0x400, 0x410);
    add(0x450, 0x460);
    add(0x460, 0x4A0);
    return s;
}

// Ink on the green solids: what is darker than their green.
int inkOnGreen(const PageImage& page, const QRectF& window)
{
    int n = 0;
    const QImage& image = page.image();
    const int x0 = int(window.left() * page.pixelsPerMmX()), x1 = int(window.right() * page.pixelsPerMmX());
    const int y0 = int((kSheetHeight - window.bottom()) * page.pixelsPerMmY());
    const int y1 = int((kSheetHeight - window.top()) * page.pixelsPerMmY());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += qGreen(image.pixel(x, y)) < 200 ? 1 : 0;
    return n;
}

class LineTextPdfTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        const KvPagesTest::Run made = KvPagesTest::run(KV_PYTHON, {KV_MAKE_LINE_TEXT, s_folder->path()});
        ASSERT_TRUE(made.ok) << made.output.toStdString();
        for (const char* layout : {"Sheet", "Plain", "Kinds", "Huge"})
        {
            const KvPagesTest::Run plot = KvPagesTest::run(KV_KVPLOT, {drawing(), "-o", pdf(layout), "--layout", layout, "--export", "pdf",
                                             "--quiet"});
            ASSERT_TRUE(plot.ok) << plot.output.toStdString();
        }
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(QFileInfo::exists(pdf("Plain"))) << "the pages were not made"; }

    static QString drawing() { return QDir(s_folder->path()).filePath("line-text.dxf"); }
    static QString pdf(const QString& layout) { return QDir(s_folder->path()).filePath(layout + ".pdf"); }

    // The sheet as pdftoppm and as Ghostscript draw it, at 300 dpi.
    static std::vector<std::pair<const char*, PageImage>> readSheet()
    {
        std::vector<std::pair<const char*, PageImage>> pages;
        const QString base = QDir(s_folder->path()).filePath("sheet");
        const KvPagesTest::Run poppler = KvPagesTest::run("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf("Sheet"), base + "-poppler"});
        EXPECT_TRUE(poppler.ok) << poppler.output.toStdString();
        pages.emplace_back("pdftoppm", PageImage(QImage(base + "-poppler.png"), kSheetWidth, kSheetHeight));
        const KvPagesTest::Run gs = KvPagesTest::run("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dPDFSTOPONERROR", "-sDEVICE=png16m",
                                  "-r300", "-dGraphicsAlphaBits=4", "-sOutputFile=" + base + "-gs.png", pdf("Sheet")});
        EXPECT_TRUE(gs.ok) << gs.output.toStdString();
        pages.emplace_back("Ghostscript", PageImage(QImage(base + "-gs.png"), kSheetWidth, kSheetHeight));
        return pages;
    }

    static QTemporaryDir* s_folder;
};
QTemporaryDir* LineTextPdfTest::s_folder = nullptr;

// Both files are sound PDF, and the page that has nothing over its text carries no second,
// invisible copy of it: its only fonts are the Type 3 fonts of the strokes.
TEST_F(LineTextPdfTest, TheFilesAreSoundAndTheTextIsWrittenOnce)
{
    for (const char* layout : {"Sheet", "Plain", "Kinds", "Huge"})
    {
        SCOPED_TRACE(layout);
        const KvPagesTest::Run check = KvPagesTest::run("qpdf", {"--check", pdf(layout)});
        EXPECT_TRUE(check.ok) << check.output.toStdString();
    }
    const KvPagesTest::Run fonts = KvPagesTest::run("pdffonts", {pdf("Plain")});
    ASSERT_TRUE(fonts.ok) << fonts.output.toStdString();
    const QStringList rows = fonts.output.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(rows.isEmpty());
    for (const QString& row : rows)
        EXPECT_TRUE(row.contains("Type 3")) << row.toStdString();
}

// pdftotext and Ghostscript read the text back as it was written: brackets and backslashes,
// Cyrillic and signs drawn from the fallback font, and a text of more characters than one
// font holds.
TEST_F(LineTextPdfTest, TheTextReadsBack)
{
    const KvPagesTest::Run poppler = KvPagesTest::run("pdftotext", {pdf("Sheet"), "-"});
    ASSERT_TRUE(poppler.ok) << poppler.output.toStdString();
    const KvPagesTest::Run gs = KvPagesTest::run("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-sOutputFile=-",
                              pdf("Sheet")});
    ASSERT_TRUE(gs.ok) << gs.output.toStdString();
    for (const QString& text : {QString("Office hours (x) a\\b"), QString::fromUtf8("Привет мир ±0.5"),
                                QString("CLIPPEDCLIPPED"), manyCharacters()})
    {
        EXPECT_TRUE(poppler.output.contains(text)) << text.toStdString() << " in\n" << poppler.output.toStdString();
        if (text != manyCharacters())
        {
            EXPECT_TRUE(gs.output.contains(text)) << text.toStdString() << " in\n" << gs.output.toStdString();
        }
    }
    const KvPagesTest::Run plain = KvPagesTest::run("pdftotext", {pdf("Plain"), "-"});
    EXPECT_TRUE(plain.output.contains("Office hours"));
    EXPECT_TRUE(plain.output.contains(QString::fromUtf8("Привет мир")));
}

// Text of more kinds than the fonts are made for (texts of very many heights, each drawing
// its lineweight) is still drawn and still reads back, every text of it.
TEST_F(LineTextPdfTest, TextOfVeryManyHeightsAndLineweightsIsAllThere)
{
    const KvPagesTest::Run text = KvPagesTest::run("pdftotext", {pdf("Kinds"), "-"});
    ASSERT_TRUE(text.ok) << text.output.toStdString();
    const QStringList words = text.output.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    for (int n = 0; n < 300; ++n)
        EXPECT_TRUE(words.contains(QString("K%1").arg(n))) << n;
    const QString base = QDir(s_folder->path()).filePath("kinds");
    ASSERT_TRUE(KvPagesTest::run("pdftoppm", {"-r", "150", "-png", "-singlefile", pdf("Kinds"), base}).ok);
    const PageImage page(QImage(base + ".png"), kSheetWidth, kSheetHeight);
    // The first text of the first row and the last of the last (sheet millimetres).
    EXPECT_GT(page.inkCount(QRectF(20, 275, 4, 2)), 0);
    EXPECT_GT(page.inkCount(QRectF(384, 47, 10, 5)), 0);
}

// A page larger than PDF's largest in points is written in a larger user unit: its box is
// given in that unit too, so the drawing and its text fill the paper where they belong,
// whether the reader applies the unit (Ghostscript) or not (pdftoppm).
TEST_F(LineTextPdfTest, APageBeyondTheLargestInPointsKeepsItsDrawingInPlace)
{
    const QString base = QDir(s_folder->path()).filePath("huge");
    ASSERT_TRUE(KvPagesTest::run("pdftoppm", {"-r", "5", "-png", "-singlefile", pdf("Huge"), base + "-poppler"}).ok);
    ASSERT_TRUE(KvPagesTest::run("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r5",
                                        "-sOutputFile=" + base + "-gs.png", pdf("Huge")})
                    .ok);
    for (const char* reader : {"poppler", "gs"})
    {
        SCOPED_TRACE(reader);
        const PageImage page(QImage(base + "-" + reader + ".png"), 8000.0, 1000.0);
        ASSERT_FALSE(page.isNull());
        const QRectF ink = page.inkBox(QRectF(0, 0, 8000, 1000));
        const double tol = 2.0 * page.pixelMm();
        EXPECT_NEAR(ink.left(), 7010.0, tol);
        EXPECT_NEAR(ink.right(), 7610.0, tol);
        EXPECT_NEAR(ink.top(), 490.0, tol); // the line, the lower edge (y up)
        EXPECT_NEAR(ink.bottom(), 610.0, tol); // the capitals' top
    }
    EXPECT_TRUE(KvPagesTest::run("pdftotext", {pdf("Huge"), "-"}).output.contains("FAR"));
}

// What strokes gave the page, in both readers: the 1.00 mm lineweight is 1.00 mm across the
// stem of a letter of width factor 0.5 (turned, so the stem lies across a column), in its
// red; the text seen through the viewport stops at the viewport's edge; a solid drawn after
// a text covers it, a text drawn after a solid lies on it.
TEST_F(LineTextPdfTest, ThePageKeepsLineweightsColoursClipsAndDrawOrder)
{
    for (const auto& [reader, page] : readSheet())
    {
        SCOPED_TRACE(reader);
        ASSERT_FALSE(page.isNull());
        EXPECT_NEAR(page.lineWidthAt(100, QRectF(100, 205, 0, 15)), 1.0, 1.5 * page.pixelMm());
        const QColor stem = page.darkest(QRectF(95, 211, 10, 2));
        EXPECT_GT(stem.red(), 150);
        EXPECT_LT(stem.green(), 90);

        EXPECT_GT(page.inkCount(QRectF(256, 245, 32, 11)), 0) << "the text inside the viewport";
        EXPECT_EQ(page.inkCount(QRectF(291, 235, 80, 25)), 0) << "the text beyond the viewport's edge";

        EXPECT_GT(page.inkCount(QRectF(30, 160, 13, 10)), 0) << "the text beside the later solid";
        EXPECT_EQ(inkOnGreen(page, QRectF(46, 161, 14, 8)), 0) << "the text under the later solid";
        EXPECT_GT(inkOnGreen(page, QRectF(116, 161, 19, 8)), 0) << "the text on the earlier solid";
    }
}
} // namespace

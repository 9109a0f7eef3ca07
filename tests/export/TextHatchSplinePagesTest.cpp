// Pages of text, paragraph text, a patterned hatch with a hole and a fit-point spline, from
// a drawing that ezdxf writes at test time, exported to PDF and SVG and read back by
// poppler, rsvg-convert and ImageMagick. The page is measured as a plot is: the drawing's
// extents (a 200 by 100 frame) fill the printable 200 by 100 mm, so a unit is a millimetre.
#include "KvExport.h"
#include "KvExportSettings.h"

#include "ExportDrawings.h"
#include "ExportReaders.h"

#include "KvKernelTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace KvExportTest;

namespace
{
// Pages are read at this many pixels per millimetre.
const double kPixelsPerMm = 10.0;

// Ink: a pixel far from the page's background, the colour of its corner (white paper for
// PDF, the display's model background for SVG).
bool inked(const QImage& page, int x, int y)
{
    return x >= 0 && y >= 0 && x < page.width() && y < page.height() &&
           std::abs(qGray(page.pixel(x, y)) - qGray(page.pixel(0, 0))) > 95;
}

// The exported page of the drawing, rendered by pdftoppm, with the frame found on it: the
// drawing's (x, y) in millimetres maps onto the image through the frame's corners.
struct Page
{
    QImage image;
    double left = 0, bottom = 0, pxPerUnitX = 0, pxPerUnitY = 0;

    bool locateFrame()
    {
        int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (inked(image, x, y))
                {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        if (x1 <= x0 || y1 <= y0)
            return false;
        left = x0;
        bottom = y1;
        pxPerUnitX = (x1 - x0) / 200.0;
        pxPerUnitY = (y1 - y0) / 100.0;
        return true;
    }
    QPointF toImage(double x, double y) const { return QPointF(left + x * pxPerUnitX, bottom - y * pxPerUnitY); }
    bool inkAt(double x, double y) const
    {
        const QPointF p = toImage(x, y);
        return inked(image, int(std::lround(p.x())), int(std::lround(p.y())));
    }
    // Whether there is ink within the radius (units) of the point.
    bool inkNear(double x, double y, double radius) const
    {
        const int steps = std::max(1, int(std::ceil(radius * pxPerUnitX)));
        for (int i = -steps; i <= steps; ++i)
            for (int j = -steps; j <= steps; ++j)
                if (std::hypot(i, j) <= steps && inkAt(x + i * radius / steps, y + j * radius / steps))
                    return true;
        return false;
    }
    // The bounding box of the ink inside a box of the drawing, in units: x0, y0, x1, y1.
    QRectF inkBox(const QJsonArray& box) const
    {
        const QPointF a = toImage(box[0].toDouble(), box[3].toDouble());
        const QPointF b = toImage(box[2].toDouble(), box[1].toDouble());
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (int y = int(a.y()); y <= int(b.y()); ++y)
            for (int x = int(a.x()); x <= int(b.x()); ++x)
                if (inked(image, x, y))
                {
                    x0 = std::min<double>(x0, x);
                    x1 = std::max<double>(x1, x);
                    y0 = std::min<double>(y0, y);
                    y1 = std::max<double>(y1, y);
                }
        if (x1 < x0)
            return QRectF();
        // One pixel of ink is a pixel wide: the box spans from the first pixel's start to the
        // last one's end, less the pen's own pixel.
        return QRectF(QPointF((x0 - left) / pxPerUnitX, (bottom - y1) / pxPerUnitY),
                      QSizeF((x1 - x0) / pxPerUnitX, (y1 - y0) / pxPerUnitY));
    }
    // The centres of the runs of ink along the line y = const between x0 and x1.
    std::vector<double> runsAlong(double y, double x0, double x1) const
    {
        std::vector<double> centres;
        const QPointF a = toImage(x0, y), b = toImage(x1, y);
        const int row = int(std::lround(a.y()));
        int start = -1;
        for (int x = int(a.x()); x <= int(b.x()) + 1; ++x)
        {
            const bool ink = x <= int(b.x()) && inked(image, x, row);
            if (ink && start < 0)
                start = x;
            else if (!ink && start >= 0)
            {
                centres.push_back(((start + x - 1) / 2.0 - left) / pxPerUnitX);
                start = -1;
            }
        }
        return centres;
    }
};

class TextHatchSplinePagesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir.reset(new QTemporaryDir);
        const QString dxf = s_dir->filePath("pages.dxf");
        const ToolResult made =
            runTool("/usr/bin/python3", {QString(KV_TEST_DRAWINGS_DIR) + "/make-text-hatch-spline.py", dxf});
        ASSERT_TRUE(made.ok) << made.err.toStdString();
        QFile json(s_dir->filePath("pages.json"));
        ASSERT_TRUE(json.open(QIODevice::ReadOnly));
        s_expect = new QJsonObject(QJsonDocument::fromJson(json.readAll()).object());

        KvKernelTest::resetHost();
        CKvDatabasePtr db = CKvDatabase::createObject();
        db->LoadFile(OdString(dxf.toStdWString().c_str()));
        const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
        db->setCurrentLayout(model);
        OdDbPlotSettingsPtr setup = sheetSetup(220, 120);
        for (const char* format : {"pdf", "svg"})
        {
            const QString path = s_dir->filePath(QString("pages.") + format);
            CKvExportSettings job(model, setup.get(), CKvString(path), false, nullptr);
            job.SetDPI(100.0, 100.0);
            job.AimLayoutView();
            ASSERT_TRUE(CKvExport::Export(format[0] == 'p' ? CKvExport::kPDF : CKvExport::kSVG, job)) << format;
        }
        const ToolResult rendered =
            runTool("pdftoppm", {"-r", QString::number(kPixelsPerMm * 25.4), "-png", "-singlefile",
                                 s_dir->filePath("pages.pdf"), s_dir->filePath("pages")});
        ASSERT_TRUE(rendered.ok) << rendered.err.toStdString();
        // The SVG as rsvg-convert renders it, at the same resolution (its size is in mm).
        const ToolResult svg = runTool("rsvg-convert", {"--dpi-x", QString::number(kPixelsPerMm * 25.4), "--dpi-y",
                                                        QString::number(kPixelsPerMm * 25.4), "-o",
                                                        s_dir->filePath("pages-svg.png"), s_dir->filePath("pages.svg")});
        ASSERT_TRUE(svg.ok) << svg.err.toStdString();
        s_page = new Page;
        s_page->image = QImage(s_dir->filePath("pages.png"));
        ASSERT_FALSE(s_page->image.isNull());
        ASSERT_TRUE(s_page->locateFrame());
        s_svgPage = new Page;
        s_svgPage->image = QImage(s_dir->filePath("pages-svg.png"));
        ASSERT_FALSE(s_svgPage->image.isNull());
        ASSERT_TRUE(s_svgPage->locateFrame());
        // The pages are left for a reviewer to look at.
        QDir().mkpath(KV_ARTIFACTS_DIR "/pages");
        for (const char* name : {"pages.png", "pages-svg.png"})
        {
            const QString to = QString(KV_ARTIFACTS_DIR "/pages/text-hatch-spline-") + (name[5] == '.' ? "pdf.png" : "svg.png");
            QFile::remove(to);
            QFile::copy(s_dir->filePath(name), to);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_page;
        s_page = nullptr;
        delete s_svgPage;
        s_svgPage = nullptr;
        delete s_expect;
        s_expect = nullptr;
        s_dir.reset();
        KvKernelTest::resetHost();
    }
    void SetUp() override
    {
        ASSERT_NE(s_page, nullptr) << "the page was not made";
        ASSERT_NE(s_svgPage, nullptr) << "the SVG page was not made";
    }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static QJsonObject* s_expect;
    static Page* s_page;    // the PDF, rendered by pdftoppm
    static Page* s_svgPage; // the SVG, rendered by rsvg-convert
};
std::unique_ptr<QTemporaryDir> TextHatchSplinePagesTest::s_dir;
QJsonObject* TextHatchSplinePagesTest::s_expect = nullptr;
Page* TextHatchSplinePagesTest::s_page = nullptr;
Page* TextHatchSplinePagesTest::s_svgPage = nullptr;

// The ink width of a line of text in DejaVu Sans against the height of its capitals, as
// ImageMagick (FreeType) renders the font: the width the line must have at a cap height of 1.
double imageMagickWidthPerCapHeight(const QString& text)
{
    const QString font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    auto trimmedSize = [&](const QString& s)
    {
        const ToolResult r =
            runTool("convert", {"-font", font, "-pointsize", "400", QString("label:") + s, "-format", "%@", "info:"});
        const QRegularExpressionMatch m = QRegularExpression("^(\\d+)x(\\d+)").match(r.out.trimmed());
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    };
    const QSizeF line = trimmedSize(text), caps = trimmedSize("HIH");
    return caps.height() > 0 ? line.width() / caps.height() : 0.0;
}
} // namespace

// 5 mm text is 5 mm from baseline to the top of its capitals, in a shape font (drawn with
// the Hershey simplex) and in a TrueType font; a line is as wide as the font makes it: the
// Hershey text as the font's own .jhf file gives its glyphs, the TrueType text as
// ImageMagick renders the same font, both within 5 %; in the PDF and in the SVG.
TEST_F(TextHatchSplinePagesTest, TextIsAsTallAndAsWideAsItsFontMakesIt)
{
    const double sansWidth = imageMagickWidthPerCapHeight("Office hours") * 5.0;
    ASSERT_GT(sansWidth, 0.0) << "ImageMagick gave no measure";
    for (const Page* page : {s_page, s_svgPage})
        for (const QJsonValue& v : (*s_expect)["texts"].toArray())
        {
            const QJsonObject t = v.toObject();
            SCOPED_TRACE(t["name"].toString().toStdString() + (page == s_page ? " in the PDF" : " in the SVG"));
            const QRectF caps = page->inkBox(t["capBox"].toArray());
            EXPECT_NEAR(caps.height(), 5.0, 0.15);
            const double expected = t.contains("inkWidth") ? t["inkWidth"].toDouble() : sansWidth;
            const QRectF line = page->inkBox(t["box"].toArray());
            EXPECT_NEAR(line.width(), expected, 0.05 * expected);
        }
}

// The text layer reads back as it was written: no ligature stands for "ffi", the codes
// give their characters, Cyrillic is text; the SVG keeps the same text as text, and
// rsvg-convert renders it.
TEST_F(TextHatchSplinePagesTest, TextReadsBackFromThePdfAndTheSvg)
{
    const ToolResult pdf = runTool("pdftotext", {s_dir->filePath("pages.pdf"), "-"});
    ASSERT_TRUE(pdf.ok);
    QFile svgFile(s_dir->filePath("pages.svg"));
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(svgFile.readAll());
    for (const QString& s : {QString("Office hours"), QString::fromUtf8("Привет мир"), QString::fromUtf8("±0.5"),
                             QString::fromUtf8("∅20"), QString::fromUtf8("90°"), QString("fallback")})
    {
        EXPECT_TRUE(pdf.out.contains(s)) << s.toStdString() << " in\n" << pdf.out.toStdString();
        EXPECT_TRUE(svg.contains(s)) << s.toStdString();
    }
    EXPECT_FALSE(pdf.out.contains(QChar(0xFB03))) << "a ligature in the text layer";
    EXPECT_FALSE(svg.contains(QChar(0xFB03)));
    const ToolResult png = runTool("rsvg-convert", {"-o", s_dir->filePath("svg.png"), s_dir->filePath("pages.svg")});
    EXPECT_TRUE(png.ok) << png.err.toStdString();
    EXPECT_FALSE(QImage(s_dir->filePath("svg.png")).isNull());
}

// Paragraph text: the colour code paints its word red, the words wrap within the 60 mm
// width, "\P" starts a line, and nothing runs out of the reference width.
TEST_F(TextHatchSplinePagesTest, ParagraphTextAppliesItsCodesAndWraps)
{
    const QJsonArray box = (*s_expect)["mtextBox"].toArray();
    int red = 0;
    const QPointF a = s_page->toImage(box[0].toDouble(), box[3].toDouble());
    const QPointF b = s_page->toImage(box[2].toDouble(), box[1].toDouble());
    for (int y = int(a.y()); y <= int(b.y()); ++y)
        for (int x = int(a.x()); x <= int(b.x()); ++x)
        {
            const QColor c = s_page->image.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 100 && c.blue() < 100 ? 1 : 0;
        }
    EXPECT_GT(red, 20);
    EXPECT_LE(s_page->inkBox(box).right(), 10.0 + 60.0 + 0.2);
    const ToolResult pdf = runTool("pdftotext", {s_dir->filePath("pages.pdf"), "-"});
    for (const QString& line : pdf.out.split('\n'))
        EXPECT_FALSE(line.contains("wrap") && line.contains("width")) << line.toStdString();
    EXPECT_TRUE(pdf.out.contains("next"));
}

// The hatch's pattern lines lie at 45 degrees, 3.175 mm apart across them, inside the
// square; its circular hole stays empty.
TEST_F(TextHatchSplinePagesTest, HatchPatternLinesAtTheirSpacingAndAngleAroundAnEmptyHole)
{
    const QJsonObject h = (*s_expect)["hatch"].toObject();
    const double spacing = h["spacing"].toDouble(), angle = h["angle"].toDouble() * M_PI / 180.0;
    // Along a horizontal line the lines are spacing / sin(angle) apart.
    const double along = spacing / std::sin(angle);
    const std::vector<double> low = s_page->runsAlong(58.0, 122.0, 178.0);
    const std::vector<double> high = s_page->runsAlong(60.0, 122.0, 178.0);
    ASSERT_GE(low.size(), 10u);
    for (size_t i = 1; i < low.size(); ++i)
        EXPECT_NEAR(low[i] - low[i - 1], along, 0.2) << i;
    // Two millimetres up, lines at 45 degrees are two millimetres to the right.
    const double shift = std::fmod(high[0] - low[0] + 10 * along, along);
    EXPECT_NEAR(shift, 2.0 / std::tan(angle), 0.25);

    const QJsonArray hole = h["hole"].toArray();
    const double cx = hole[0].toDouble(), cy = hole[1].toDouble(), r = hole[2].toDouble();
    int inside = 0, ring = 0;
    for (double dy = -r - 4; dy <= r + 4; dy += 0.25)
        for (double dx = -r - 4; dx <= r + 4; dx += 0.25)
        {
            const double d = std::hypot(dx, dy);
            if (d < r - 0.3)
                inside += s_page->inkAt(cx + dx, cy + dy) ? 1 : 0;
            else if (d > r + 0.5)
                ring += s_page->inkAt(cx + dx, cy + dy) ? 1 : 0;
        }
    EXPECT_EQ(inside, 0);
    EXPECT_GT(ring, 20);
}

// The spline given by fit points passes through each of them, and is a curve: it leaves its
// first point straight up as its tangent says, away from the chord to the second point.
TEST_F(TextHatchSplinePagesTest, FitPointSplinePassesThroughItsPoints)
{
    const QJsonObject s = (*s_expect)["spline"].toObject();
    for (const QJsonValue& v : s["fit"].toArray())
    {
        const QJsonArray p = v.toArray();
        EXPECT_TRUE(s_page->inkNear(p[0].toDouble(), p[1].toDouble(), 0.3)) << p[0].toDouble();
    }
    const QJsonArray chord = s["chordMiddle"].toArray();
    EXPECT_FALSE(s_page->inkNear(chord[0].toDouble(), chord[1].toDouble(), 1.0));
}

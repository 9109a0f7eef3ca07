// The module's PDF page writer against Qt's: the same painting on CKvPdfPageDevice and on
// QPdfWriter, both drawn by poppler, shows the same page; qpdf finds the module's document
// sound.
#include "KvPdfDocumentWriter.h"
#include "KvPdfPageDevice.h"
#include "PdfRenderComparison.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace
{
const int kDpi = 600;
// Pages of whole points (Qt's writer rounds a page to whole points): 360 by 288 points.
const double kWidthMm = 127.0, kHeightMm = 101.6;
// Renders at 150 dpi compared with a tolerance of a quarter of the range per channel: edges
// of the same geometry are antialiased alike to well within it, and where one lies a
// fraction of a pixel from the other its match is a pixel away (the comparison's
// neighbourhood). Lines, fills and clips agree to the pixel: at most 0.01 % of the page may
// differ (a point's cap). Glyphs differ in their antialiasing alone: poppler hints the
// TrueType font Qt embeds, snapping stems to whole pixels, and fills the outlines of the Type 3
// glyphs as they are: at 150 dpi about 6 % of the text's ink pixels differ beyond the
// tolerance, while a glyph moved by a pixel, another glyph or a missing one makes far more.
const int kCompareDpi = 150;
const int kTolerance = 64;
const double kLargestShareOfPage = 0.0001;
const double kLargestShareOfText = 0.10;

QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

using Painting = std::function<void(QPainter&)>;

struct PageSize
{
    double widthMm = kWidthMm, heightMm = kHeightMm;
};

// The pages painted by Qt's writer.
bool writeWithQt(const QString& path, const std::vector<PageSize>& sizes, const Painting& paint)
{
    QPdfWriter writer(path);
    writer.setResolution(kDpi);
    QPainter painter;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(sizes[i].widthMm, sizes[i].heightMm), QPageSize::Millimeter,
                                                   QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        if (i == 0 ? !painter.begin(&writer) : !writer.newPage())
            return false;
        painter.save();
        paint(painter);
        painter.restore();
    }
    return painter.end();
}

// The pages painted by the module's writer, and the document written with their fonts as
// the module writes it.
bool writeWithDevice(const QString& path, const std::vector<PageSize>& sizes, const Painting& paint)
{
    const QString drawn = path + ".drawn";
    {
        const int fd = ::open(QFile::encodeName(drawn).constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        CKvPdfPageDevice device(fd, kDpi);
        QPainter painter;
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            device.NewPage(sizes[i].widthMm, sizes[i].heightMm);
            if (i == 0 && !painter.begin(&device))
                return ::close(fd), false;
            painter.save();
            paint(painter);
            painter.restore();
        }
        QFile out(path);
        bool ok = painter.end() && device.Finish() && out.open(QIODevice::WriteOnly);
        if (ok)
        {
            CKvPdfDocumentWriter document([&](const char* data, size_t size)
                                          { return out.write(data, qint64(size)) == qint64(size); });
            ok = device.WritePages(document, nullptr) && document.Finish() && out.flush();
        }
        ::close(fd);
        if (!ok)
            return false;
    }
    return QFile::remove(drawn);
}

bool sound(const QString& path)
{
    return run("qpdf", {"--check", path}).contains("No syntax or stream encoding errors");
}

struct Scene
{
    const char* name;
    Painting paint;
    bool text = false;
};

QPen pen(const QColor& colour, double width, Qt::PenCapStyle cap = Qt::RoundCap)
{
    QPen p(colour, width);
    p.setCapStyle(cap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

const Scene kScenes[] = {
    {"thinnest and cosmetic pens, also under a scaling",
     [](QPainter& p)
     {
         p.setPen(QPen(Qt::black, 0));
         for (int i = 0; i < 20; ++i)
             p.drawLine(QPointF(100, 100 + i * 40), QPointF(2800, 300 + i * 40));
         QPen cosmetic(Qt::red, 6);
         cosmetic.setCosmetic(true);
         p.scale(4, 4);
         p.setPen(cosmetic);
         const QPointF zigzag[] = {{50, 300}, {150, 250}, {250, 300}, {350, 250}, {450, 300}};
         p.drawPolyline(zigzag, 5);
         p.setPen(QPen(Qt::blue, 0));
         p.drawLine(QPointF(50, 400), QPointF(650, 420));
     }},
    {"wide pens under turns and an unequal scaling",
     [](QPainter& p)
     {
         p.setPen(pen(Qt::darkGreen, 40));
         p.drawLine(QPointF(200, 200), QPointF(1500, 400));
         p.save();
         p.translate(1500, 1200);
         p.rotate(30);
         p.scale(2, 2);
         p.setPen(pen(Qt::blue, 15, Qt::FlatCap));
         const QPointF corner[] = {{0, 0}, {400, 0}, {400, 200}};
         p.drawPolyline(corner, 3);
         p.restore();
         p.save();
         p.translate(300, 1800);
         p.scale(6, 1);
         p.setPen(pen(Qt::magenta, 20));
         p.drawLine(QPointF(0, 0), QPointF(300, 200));
         p.restore();
     }},
    {"dashes of standard and own patterns",
     [](QPainter& p)
     {
         const Qt::PenStyle styles[] = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
         for (int i = 0; i < 4; ++i)
         {
             QPen dashed = pen(Qt::black, 12, Qt::FlatCap);
             dashed.setStyle(styles[i]);
             p.setPen(dashed);
             p.drawLine(QPointF(100, 200 + i * 150), QPointF(2800, 200 + i * 150));
         }
         QPen own = pen(Qt::red, 10, Qt::FlatCap);
         own.setDashPattern({6, 2, 1, 2});
         own.setDashOffset(3);
         p.setPen(own);
         p.drawLine(QPointF(100, 1000), QPointF(2800, 1400));
         QPainterPath curve(QPointF(100, 1800));
         curve.cubicTo(QPointF(900, 1200), QPointF(1800, 2400), QPointF(2800, 1700));
         p.setPen(own);
         p.drawPath(curve);
     }},
    {"clips set, replaced, intersected and removed, also by a restore",
     [](QPainter& p)
     {
         p.setPen(Qt::NoPen);
         p.setClipRect(QRectF(100, 100, 1000, 800));
         p.fillRect(QRectF(0, 0, 3000, 2400), Qt::red);
         p.setClipRect(QRectF(1300, 100, 600, 600), Qt::ReplaceClip);
         p.fillRect(QRectF(0, 0, 3000, 2400), Qt::green);
         p.setClipRect(QRectF(1500, 300, 1000, 1000), Qt::IntersectClip);
         p.fillRect(QRectF(0, 0, 3000, 2400), Qt::blue);
         p.setClipping(false);
         p.setPen(pen(Qt::black, 10));
         p.drawLine(QPointF(0, 1200), QPointF(3000, 1300));
         p.save();
         QPainterPath ellipse;
         ellipse.addEllipse(QRectF(300, 1400, 1200, 800));
         p.setClipPath(ellipse);
         p.fillRect(QRectF(0, 0, 3000, 2400), QColor(250, 150, 0));
         p.restore();
         p.drawLine(QPointF(0, 2300), QPointF(3000, 1500));
         p.save();
         p.setClipPath(QPainterPath(), Qt::IntersectClip); // shows nothing
         p.fillRect(QRectF(0, 0, 3000, 2400), Qt::black);
         p.restore();
     }},
    {"transparent pens, brushes and the painter's opacity",
     [](QPainter& p)
     {
         p.fillRect(QRectF(200, 200, 1200, 1200), Qt::blue);
         p.setPen(pen(QColor(255, 0, 0, 128), 120));
         p.drawLine(QPointF(0, 800), QPointF(3000, 900));
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0, 200, 0, 90));
         p.drawEllipse(QRectF(800, 600, 1400, 1200));
         p.setOpacity(0.4);
         p.setBrush(Qt::black);
         p.drawRect(QRectF(1900, 1500, 800, 600));
         p.setOpacity(1.0);
         p.setPen(pen(QColor(0, 0, 0, 0), 60)); // paints nothing
         p.drawLine(QPointF(0, 2200), QPointF(3000, 2200));
     }},
    {"odd-even and winding fills of overlapping and holed shapes",
     [](QPainter& p)
     {
         p.setPen(QPen(Qt::black, 0));
         p.setBrush(Qt::darkCyan);
         const QPointF star[] = {{700, 100}, {1000, 1100}, {200, 500}, {1200, 500}, {400, 1100}};
         p.drawPolygon(star, 5, Qt::OddEvenFill);
         p.translate(1400, 0);
         p.drawPolygon(star, 5, Qt::WindingFill);
         p.resetTransform();
         for (const Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill})
         {
             QPainterPath holed;
             holed.setFillRule(rule);
             holed.addRect(QRectF(200, 1300, 1000, 900));
             holed.addEllipse(QRectF(400, 1450, 600, 600)); // the same turn as the square
             p.drawPath(holed);
             p.translate(1400, 0);
         }
     }},
    {"points, rectangles and turned rectangles",
     [](QPainter& p)
     {
         p.setPen(pen(Qt::red, 50));
         for (int i = 0; i < 10; ++i)
             p.drawPoint(QPointF(200 + i * 250, 300));
         p.setPen(QPen(Qt::black, 0));
         for (int i = 0; i < 10; ++i)
             p.drawPoint(QPointF(200 + i * 250, 500));
         p.fillRect(QRectF(200, 700, 800, 500), QColor(10, 120, 200));
         p.setBrush(QColor(200, 120, 10));
         p.setPen(pen(Qt::black, 8));
         p.drawRect(QRectF(1200, 700, 800, 500));
         p.translate(1600, 1800);
         p.rotate(20);
         p.drawRect(QRectF(-500, -250, 1000, 500));
     }},
    {"outline-font text, turned and invisible",
     [](QPainter& p)
     {
         QFont font("DejaVu Sans");
         font.setPixelSize(160);
         font.setKerning(false);
         font.setStyleStrategy(QFont::PreferNoShaping);
         p.setFont(font);
         p.setPen(Qt::black);
         p.drawText(QPointF(150, 400), "Ground floor (A-B) 4000");
         p.setPen(Qt::red);
         p.save();
         p.translate(600, 2200);
         p.rotate(-30);
         p.drawText(QPointF(0, 0), "Stairs \u00e9\u00df");
         p.restore();
         p.setPen(QColor(0, 0, 0, 0));
         p.drawText(QPointF(150, 900), "HIDDEN");
     },
     true},
    {"text with characters its font lacks, spaced text and text set right to left",
     [](QPainter& p)
     {
         QFont font("Nimbus Sans"); // no snowmen, which DejaVu Sans has
         font.setPixelSize(200);
         p.setFont(font);
         p.setPen(Qt::darkBlue);
         p.drawText(QPointF(150, 600), QString::fromUtf8("Plan \u2603\u2603\u2603 Plan"));
         QFont spaced("DejaVu Sans");
         spaced.setPixelSize(150);
         spaced.setLetterSpacing(QFont::AbsoluteSpacing, 40);
         p.setFont(spaced);
         p.drawText(QPointF(150, 1200), "S P A C E D");
         QFont hebrew("DejaVu Sans");
         hebrew.setPixelSize(150);
         p.setFont(hebrew);
         p.drawText(QPointF(150, 1800), QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd 42"));
     },
     true},
};

class PdfPageDeviceTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
};
} // namespace

TEST_F(PdfPageDeviceTest, PaintsThePageAsQtsPdfWriterDoes)
{
    for (size_t i = 0; i < sizeof(kScenes) / sizeof(kScenes[0]); ++i)
    {
        const Scene& scene = kScenes[i];
        SCOPED_TRACE(scene.name);
        const QString ours = file(QString("ours-%1.pdf").arg(i)), qts = file(QString("qt-%1.pdf").arg(i));
        ASSERT_TRUE(writeWithDevice(ours, {PageSize()}, scene.paint));
        ASSERT_TRUE(writeWithQt(qts, {PageSize()}, scene.paint));
        EXPECT_TRUE(sound(ours));
        const QImage a = KvPdfRenderComparison::render(ours, 1, kCompareDpi, file("a"));
        const QImage b = KvPdfRenderComparison::render(qts, 1, kCompareDpi, file("b"));
        const KvPdfRenderComparison::Difference d = KvPdfRenderComparison::compare(a, b, kTolerance);
        ASSERT_TRUE(d.sameSize);
        EXPECT_GT(d.ink, d.total / 400) << "the scene paints something";
        const double share = scene.text ? double(d.pixels) / double(d.ink) : d.share();
        const double largest = scene.text ? kLargestShareOfText : kLargestShareOfPage;
        EXPECT_LE(share, largest) << d.pixels << " pixels differ";
        if (share > largest)
        {
            a.save(file(QString("ours-%1.png").arg(i)));
            b.save(file(QString("qt-%1.png").arg(i)));
            dir.setAutoRemove(false);
        }
    }
}

// Text stays text: poppler and Ghostscript read it back, poppler the invisible text too,
// from Type 3 fonts made of the glyphs' outlines.
TEST_F(PdfPageDeviceTest, OutlineTextReadsBack)
{
    const QString path = file("text.pdf");
    ASSERT_TRUE(writeWithDevice(path, {PageSize()}, kScenes[7].paint));
    const QString text = run("pdftotext", {path, "-"});
    // (Turned text comes back letter by letter, as from Qt's writer.)
    for (const char* words : {"Ground floor (A-B) 4000", "HIDDEN", "\u00e9", "\u00df"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << " in " << text.toStdString();
    EXPECT_TRUE(run("pdffonts", {path}).contains("Type 3"));
    const QString ghostscript =
        run("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
    EXPECT_TRUE(ghostscript.contains("Ground floor (A-B) 4000")) << ghostscript.toStdString();
}

// Pages of their own sizes, one of them empty and one beyond PDF's largest page in points,
// which is written in a larger user unit.
TEST_F(PdfPageDeviceTest, PagesKeepTheirSizesAnEmptyOneToo)
{
    const std::vector<PageSize> sizes = {{kWidthMm, kHeightMm}, {210.0, 297.0}, {8000.0, 1000.0}};
    int page = 0;
    const QString path = file("pages.pdf");
    ASSERT_TRUE(writeWithDevice(path, sizes,
                                [&](QPainter& p)
                                {
                                    if (page++ != 1)
                                        p.fillRect(QRectF(0, 0, 600, 600), Qt::black);
                                }));
    EXPECT_TRUE(sound(path));
    const QString info = run("pdfinfo", {"-f", "1", "-l", "3", path});
    EXPECT_TRUE(info.contains(QRegularExpression("Page    1 size:\\s+360 x 288 pts")));
    EXPECT_TRUE(info.contains(QRegularExpression("Page    2 size:\\s+595.27\\d* x 841.8\\d* pts")));
    EXPECT_TRUE(run("qpdf", {"--json", "--json-key=pages", path}).count("\"contents\"") == 3);
    const QImage empty = KvPdfRenderComparison::render(path, 2, 20, file("empty"));
    ASSERT_FALSE(empty.isNull());
    EXPECT_EQ(KvPdfRenderComparison::compare(empty, empty, 0).ink, 0);
    // The huge page: its first inch square is black where Ghostscript, which applies the
    // user unit, draws it: 600 device pixels are an inch of paper.
    const QString gsPage = file("huge.png");
    run("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r5", "-dFirstPage=3", "-dLastPage=3",
               "-sOutputFile=" + gsPage, path});
    const QImage huge(gsPage);
    ASSERT_FALSE(huge.isNull());
    EXPECT_NEAR(huge.width(), 8000 / 25.4 * 5, 2);
    EXPECT_LT(qGray(huge.pixel(2, 2)), 64);
    EXPECT_GT(qGray(huge.pixel(8, 8)), 192);
}

// A page of many primitives goes out in several content streams, each compressed on its
// own; the page shows what the first and the last of them painted.
TEST_F(PdfPageDeviceTest, APageOfManyPrimitivesIsWrittenInSeveralChunks)
{
    const QString path = file("many.pdf");
    const int lines = 150000;
    ASSERT_TRUE(writeWithDevice(path, {PageSize()},
                                [&](QPainter& p)
                                {
                                    p.setPen(QPen(Qt::red, 0));
                                    p.drawLine(QPointF(100, 100), QPointF(1000, 100));
                                    p.setPen(QPen(Qt::lightGray, 0));
                                    for (int i = 0; i < lines; ++i)
                                        p.drawLine(QPointF(100 + i % 2800, 300 + i % 1700),
                                                   QPointF(101 + i % 2800, 301 + i % 1700));
                                    p.setPen(QPen(Qt::blue, 0));
                                    p.drawLine(QPointF(100, 2300), QPointF(1000, 2300));
                                }));
    EXPECT_TRUE(sound(path));
    const QString json = run("qpdf", {"--json", "--json-key=pages", path});
    const QRegularExpressionMatch contents =
        QRegularExpression("\"contents\":\\s*\\[([^\\]]*)\\]").match(json);
    ASSERT_TRUE(contents.hasMatch());
    EXPECT_GE(contents.captured(1).count(" R"), 2) << contents.captured(1).toStdString();
    const QImage page = KvPdfRenderComparison::render(path, 1, 50, file("many"));
    ASSERT_FALSE(page.isNull());
    const double px = 50.0 / kDpi;
    const QRgb first = page.pixel(int(500 * px), int(100 * px)), last = page.pixel(int(500 * px), int(2300 * px));
    EXPECT_TRUE(qRed(first) > 150 && qBlue(first) < 120) << std::hex << first;
    EXPECT_TRUE(qBlue(last) > 150 && qRed(last) < 120) << std::hex << last;
}

// A file that takes no more bytes (a full disk) fails the device instead of leaving a
// broken document that looks finished.
TEST_F(PdfPageDeviceTest, AFullDiskFailsTheDevice)
{
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    {
        CKvPdfPageDevice device(fd, kDpi);
        device.NewPage(kWidthMm, kHeightMm);
        QPainter painter;
        bool ok = painter.begin(&device);
        if (ok)
        {
            painter.drawLine(QPointF(0, 0), QPointF(100, 100));
            ok = painter.end();
            ok = device.Finish() && ok;
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(device.Failed());
    }
    ::close(fd);
}

// Device pixels are written to a hundredth, halves away from zero, what rounds to nothing as
// "0" and lengths beyond the fixed-point range in full; qpdf reads the content back.
TEST_F(PdfPageDeviceTest, CoordinatesAreWrittenToAHundredth)
{
    const QString path = file("hundredths.pdf"), expanded = file("hundredths-qdf.pdf");
    ASSERT_TRUE(writeWithDevice(path, {PageSize()},
                                [&](QPainter& p)
                                {
                                    p.setPen(QPen(Qt::black, 0));
                                    const QPointF points[] = {{0.005, -0.005},  {0.004, -0.004}, {1.125, 2.5},
                                                              {-7.995, 12.0},   {1234.5678, 0.1}, {2e14, -3e14}};
                                    p.drawPolyline(points, int(sizeof(points) / sizeof(points[0])));
                                }));
    EXPECT_TRUE(sound(path));
    ASSERT_TRUE(run("qpdf", {"--qdf", "--object-streams=disable", path, expanded}).isEmpty() &&
                QFile::exists(expanded));
    QFile in(expanded);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray content = in.readAll();
    const char* const expected = "0.01 -0.01 m\n0 0 l\n1.13 2.5 l\n-8 12 l\n1234.57 0.1 l\n"
                                 "200000000000000 -300000000000000 l\nS\n";
    EXPECT_TRUE(content.contains(expected)) << content.toStdString().substr(0, 2000);
}

// The document fails when its output stops taking bytes, and when the file of the pages'
// content cannot be read back, which is told apart from the output failing.
TEST_F(PdfPageDeviceTest, TheDocumentFailsWhenItsOutputOrThePagesFileFails)
{
    struct Case
    {
        const char* name;
        bool outputStops, fileCut;
    };
    const Case cases[] = {{"output stops", true, false}, {"pages file cut short", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int fd = ::open(QFile::encodeName(file("drawn")).constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        {
            CKvPdfPageDevice device(fd, kDpi);
            device.NewPage(kWidthMm, kHeightMm);
            QPainter painter;
            ASSERT_TRUE(painter.begin(&device));
            painter.setPen(QPen(Qt::black, 0));
            for (int i = 0; i < 1000; ++i)
                painter.drawLine(QPointF(i, 0), QPointF(i * 2, 2000));
            ASSERT_TRUE(painter.end() && device.Finish());
            if (c.fileCut)
            {
                ASSERT_EQ(::ftruncate(fd, 10), 0);
            }
            size_t taken = 0;
            CKvPdfDocumentWriter document(
                [&](const char*, size_t size)
                {
                    if (c.outputStops && taken + size > 100)
                        return false;
                    taken += size;
                    return true;
                });
            const bool written = device.WritePages(document, nullptr);
            EXPECT_FALSE(written && document.Finish());
            EXPECT_TRUE(document.Failed());
            EXPECT_EQ(document.ReadFailed(), c.fileCut);
        }
        ::close(fd);
    }
}

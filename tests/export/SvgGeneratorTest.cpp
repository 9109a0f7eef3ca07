// The SVG generator that writes while it is painted: for what the library paints it writes the
// very bytes Qt's generator writes once painting ends, gradients are defined before they are
// used, winding fills stay winding, special characters come out escaped, and a device that does not take the bytes is
// reported.

#include "KvSvgGenerator.h"

#include "ExportReaders.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// Everything the library's painting contexts use: a background, strokes with cosmetic, wide,
// dashed and translucent pens, curves, fills, text of an outline font under a transform, and
// a picture.
void paintSheet(QPainter& painter)
{
    painter.fillRect(QRectF(0, 0, 400, 300), Qt::white);
    painter.setPen(QPen(Qt::red, 0));
    const QPointF line[] = {{10.5, 20.25}, {100, 20}, {100, 120.125}};
    painter.drawPolyline(line, 3);
    QPen wide(QColor(0, 128, 255), 3.5, Qt::DashDotLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(wide);
    QPainterPath curve(QPointF(50, 50));
    curve.cubicTo(60, 40, 80, 40, 90, 50);
    curve.lineTo(120, 80);
    curve.cubicTo(130, 90, 140, 90, 150, 80);
    painter.drawPath(curve);
    painter.setPen(QPen(QColor(0, 0, 0, 100), 0));
    painter.setBrush(QColor(20, 200, 20));
    const QPointF fill[] = {{200, 200}, {250, 200}, {225, 250}};
    painter.drawPolygon(fill, 3, Qt::OddEvenFill);
    painter.setBrush(Qt::NoBrush);
    painter.setOpacity(0.5);
    painter.drawEllipse(QRectF(300, 100, 40, 40));
    painter.drawEllipse(QRectF(300, 200, 60, 20));
    painter.setOpacity(1.0);
    painter.save();
    painter.setTransform(QTransform::fromScale(0.5, -0.5) * QTransform::fromTranslate(40, 280), true);
    painter.setPen(Qt::black);
    QFont font("DejaVu Sans");
    font.setPixelSize(24);
    painter.setFont(font);
    painter.drawText(QPointF(0, 0), "Plan <1> & \"2\"");
    font.setBold(true);
    font.setItalic(true);
    font.setPointSizeF(9.5);
    painter.setFont(font);
    painter.drawText(QPointF(0, 40), QString::fromUtf8("Grundri\xc3\x9f"));
    painter.restore();
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    painter.drawImage(QRectF(360, 260, 20, 15), picture);
}

// What compact markup writes differently: a gradient, a winding fill, a path of curves and
// lines, states that draw nothing or look alike, and coordinates under a strong scale.
void paintCompactCases(QPainter& painter)
{
    QLinearGradient gradient(0, 0, 60, 0);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    painter.fillRect(QRectF(10, 150, 60, 30), gradient);
    painter.setPen(QPen(Qt::darkGreen, 0));
    painter.setBrush(Qt::yellow);
    const QPointF star[] = {{150, 10}, {180, 90}, {110, 40}, {190, 40}, {120, 90}};
    painter.drawPolygon(star, 5, Qt::WindingFill);
    painter.setBrush(Qt::NoBrush);
    QPainterPath mixed(QPointF(210.3333, 20.6667));
    mixed.lineTo(230.1, 20.05);
    mixed.cubicTo(240, 10, 250, 30, 260.777, 20.001);
    mixed.lineTo(270.5, 60.25);
    mixed.lineTo(215.125, 60.0625);
    mixed.moveTo(215, 70);
    mixed.lineTo(265, 70);
    painter.drawPath(mixed);
    for (int i = 0; i < 3; ++i)
    {
        painter.save();
        const QPointF line[] = {{10, 200.0 + 5 * i}, {90.12345, 200.0 + 5 * i}};
        painter.drawPolyline(line, 2);
        painter.restore();
    }
    painter.save();
    painter.scale(0.01, 0.01);
    painter.setPen(QPen(Qt::magenta, 100));
    QPainterPath scaled(QPointF(12345.678, 23456.789));
    scaled.lineTo(18765.4321, 24000.5);
    scaled.lineTo(12345.678, 27000.25);
    painter.drawPath(scaled);
    painter.restore();
}

// The sheet (and more, when given) painted on the generator (Qt's or the library's), as the
// generator wrote it.
template <class Generator> QByteArray painted(Generator& generator, void (*more)(QPainter&) = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    generator.setOutputDevice(&buffer);
    generator.setResolution(150);
    generator.setSize(QSize(400, 300));
    generator.setViewBox(QRect(0, 0, 400, 300));
    QPainter painter(&generator);
    paintSheet(painter);
    if (more)
        more(painter);
    EXPECT_TRUE(painter.end());
    return bytes;
}

// Takes the first bytes it is given and fails every write after them.
class ShortDevice : public QIODevice
{
public:
    explicit ShortDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        if (length > m_room)
            return -1;
        m_room -= length;
        return length;
    }

private:
    qint64 m_room;
};
} // namespace

TEST(SvgGenerator, WritesTheBytesOfQtsGeneratorForWhatTheLibraryPaints)
{
    QSvgGenerator qtGenerator;
    const QByteArray qt = painted(qtGenerator);
    ASSERT_FALSE(qt.isEmpty());
    CKvSvgGenerator generator;
    EXPECT_EQ(painted(generator).toStdString(), qt.toStdString());
    EXPECT_FALSE(generator.writeFailed());
}

TEST(SvgGenerator, DefinesGradientsBeforeUseAndWritesAWellFormedDocument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("gradient.svg");
    {
        QFile file(path);
        CKvSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(QSize(100, 100));
        generator.setViewBox(QRect(0, 0, 100, 100));
        QPainter painter(&generator);
        QLinearGradient gradient(0, 0, 100, 0);
        gradient.setColorAt(0, Qt::red);
        gradient.setColorAt(1, Qt::blue);
        painter.fillRect(QRectF(0, 0, 100, 100), gradient);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(10, 50), "a < b & c");
        // Qt's generator writes a winding fill as an even-odd one.
        const QPointF star[] = {{50, 10}, {80, 90}, {10, 40}, {90, 40}, {20, 90}};
        painter.setBrush(Qt::green);
        painter.drawPolygon(star, 5, Qt::WindingFill);
        ASSERT_TRUE(painter.end());
        EXPECT_FALSE(generator.writeFailed());
    }
    const KvExportTest::ToolResult lint = KvExportTest::runTool("xmllint", {"--noout", path});
    EXPECT_TRUE(lint.ok) << lint.err.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    const int defined = svg.indexOf("<linearGradient ");
    const int used = svg.indexOf("fill=\"url(#gradient1)\"");
    EXPECT_GE(defined, 0);
    EXPECT_GT(used, defined);
    EXPECT_TRUE(svg.contains(">a &lt; b &amp; c</text>"));
    EXPECT_TRUE(svg.contains("fill-rule=\"nonzero\" d=\"M50,10 L80,90"));
    // An independent reader draws the gradient's red end at the left.
    const QString png = dir.filePath("gradient.png");
    ASSERT_TRUE(KvExportTest::runTool("rsvg-convert", {"-o", png, path}).ok);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    const QColor left = image.pixelColor(2, image.height() / 4);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 60);
}

// Compact markup is the same picture in fewer bytes: two readers draw it as they draw Qt's
// markup of the same painting, it is well formed, its text is there to be found, and it
// has no group that draws nothing.
TEST(SvgGenerator, CompactMarkupDrawsThePictureOfQtsMarkupInFewerBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray svg[2];
    for (bool compact : {false, true})
    {
        CKvSvgGenerator generator;
        generator.setCompactMarkup(compact);
        svg[compact] = painted(generator, paintCompactCases);
        QFile file(dir.filePath(compact ? "compact.svg" : "qt.svg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(svg[compact]);
    }
    EXPECT_LT(svg[1].size(), svg[0].size() * 3 / 4);
    const KvExportTest::ToolResult lint =
        KvExportTest::runTool("xmllint", {"--noout", dir.filePath("compact.svg")});
    EXPECT_TRUE(lint.ok) << lint.err.toStdString();
    EXPECT_TRUE(svg[1].contains(">Plan &lt;1&gt; &amp; &quot;2&quot;</text>"));
    const QRegularExpression emptyGroup("<g [^<>]*>\\s*</g>");
    EXPECT_TRUE(QString::fromUtf8(svg[0]).contains(emptyGroup)) << "the sheet has a state that draws nothing";
    EXPECT_FALSE(QString::fromUtf8(svg[1]).contains(emptyGroup));

    // The coordinates moved by a thousandth of an output unit at most: a pixel's ink by one
    // step of a reader's antialiasing at most (a sample of its grid), and only at a few.
    struct Difference
    {
        int largest = 0;
        int pixels = 0;
    };
    const auto difference = [](const QImage& a, const QImage& b)
    {
        Difference d;
        if (a.size() != b.size())
            return Difference{255, a.width() * a.height()};
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
            {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                           std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
                d.largest = std::max(d.largest, most);
                d.pixels += most > 2 ? 1 : 0;
            }
        return d;
    };
    QImage rsvg[2], qtsvg[2];
    for (int compact : {0, 1})
    {
        const QString name = compact ? "compact" : "qt";
        ASSERT_TRUE(KvExportTest::runTool("rsvg-convert", {"--dpi-x", "300", "--dpi-y", "300", "-o",
                                                           dir.filePath(name + ".png"), dir.filePath(name + ".svg")})
                        .ok);
        rsvg[compact] = QImage(dir.filePath(name + ".png")).convertToFormat(QImage::Format_ARGB32);
        QSvgRenderer renderer(svg[compact]);
        ASSERT_TRUE(renderer.isValid());
        qtsvg[compact] = QImage(800, 600, QImage::Format_ARGB32);
        qtsvg[compact].fill(Qt::transparent);
        QPainter painter(&qtsvg[compact]);
        renderer.render(&painter);
    }
    ASSERT_FALSE(rsvg[0].isNull());
    for (const Difference& d : {difference(rsvg[0], rsvg[1]), difference(qtsvg[0], qtsvg[1])})
    {
        EXPECT_LE(d.largest, 32);
        EXPECT_LT(d.pixels, 200);
    }
}

TEST(SvgGenerator, ReportsADeviceThatDoesNotTakeTheBytes)
{
    for (qint64 room : {qint64(0), qint64(100), qint64(1000)})
    {
        ShortDevice device(room);
        CKvSvgGenerator generator;
        generator.setOutputDevice(&device);
        generator.setSize(QSize(400, 300));
        QPainter painter(&generator);
        paintSheet(painter);
        EXPECT_FALSE(painter.end()) << room;
        EXPECT_TRUE(generator.writeFailed()) << room;
    }
}

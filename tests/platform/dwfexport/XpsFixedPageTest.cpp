// What QPainter draws on an XPS fixed page (the device of DWFx sheets), read back as XPS
// elements with Qt's XML reader and checked by xmllint for being well formed.
#define KV_TEST_LEAK_SUPPRESSIONS
#include "TestGuiApplication.h"

#include "XpsFixedPage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <functional>
#include <map>
#include <vector>

namespace
{
// An A4 page at 600 DPI: one device pixel is 96/600 = 0.16 XPS units.
const int kDpi = 600;
const double kPixelsPerMm = kDpi / 25.4;

struct Element
{
    QString name;
    std::map<QString, QString> attributes;
    int depth = 0;
};

// The page's painted elements in document order, with their depth below the page.
std::vector<Element> paint(const std::function<void(QPainter&)>& draw, XpsFixedPage* keep = nullptr)
{
    KvTestGui::ensureApplication();
    XpsFixedPage local(210.0, 297.0, kDpi, "/Documents/1/Resources/Images/1-");
    XpsFixedPage& page = keep ? *keep : local;
    QPainter painter(&page);
    draw(painter);
    painter.end();
    const QByteArray xml = "<FixedPage>" + page.markup() + "</FixedPage>";
    std::vector<Element> elements;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd())
    {
        reader.readNext();
        if (reader.isStartElement())
        {
            if (depth > 0)
            {
                Element element{reader.name().toString(), {}, depth};
                for (const QXmlStreamAttribute& a : reader.attributes())
                    element.attributes[a.name().toString()] = a.value().toString();
                elements.push_back(element);
            }
            ++depth;
        }
        else if (reader.isEndElement())
        {
            --depth;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml.toStdString();
    QTemporaryDir dir;
    QFile file(dir.filePath("page.xml"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    QProcess xmllint;
    xmllint.start("xmllint", {"--noout", file.fileName()});
    EXPECT_TRUE(xmllint.waitForFinished(60000));
    EXPECT_EQ(xmllint.exitCode(), 0);
    return elements;
}

QString attributeOf(const Element& element, const char* name)
{
    const auto it = element.attributes.find(name);
    return it == element.attributes.end() ? QString() : it->second;
}
} // namespace

// Pens and fills: each drawing is one Path whose attributes say what was drawn, in XPS units
// (1/96 inch) of the page.
TEST(XpsFixedPageTest, PensAndFillsBecomePathAttributes)
{
    struct Case
    {
        const char* name;
        std::function<void(QPainter&)> draw;
        std::map<QString, QString> expected; // an empty value: the attribute is absent
    };
    const double twoMm = 2.0 * kPixelsPerMm;
    const std::vector<Case> cases = {
        {"a 2 mm line",
         [&](QPainter& p)
         {
             QPen pen(Qt::black, twoMm);
             pen.setCapStyle(Qt::FlatCap);
             p.setPen(pen);
             p.drawLine(QPointF(600, 600), QPointF(1200, 600));
         },
         {{"Data", "M 96,96 L 192,96"},
          {"Stroke", "#000000"},
          {"StrokeThickness", "7.56"},
          {"Fill", ""},
          {"StrokeStartLineCap", ""}}},
        {"the thinnest pen is a hairline of 1/300 inch",
         [](QPainter& p)
         {
             p.setPen(QPen(QColor(0, 0, 255), 0));
             p.drawLine(QPointF(0, 0), QPointF(600, 0));
         },
         {{"Stroke", "#0000FF"}, {"StrokeThickness", "0.32"}}},
        {"a round pen scaled by the transform",
         [](QPainter& p)
         {
             QPen pen(QColor(255, 0, 0), 10);
             pen.setCapStyle(Qt::RoundCap);
             pen.setJoinStyle(Qt::RoundJoin);
             p.setPen(pen);
             p.scale(2, 2);
             p.drawPolyline(QPolygonF({QPointF(0, 0), QPointF(300, 0), QPointF(300, 300)}));
         },
         {{"Data", "M 0,0 L 96,0 96,96"},
          {"StrokeThickness", "3.2"},
          {"StrokeStartLineCap", "Round"},
          {"StrokeEndLineCap", "Round"},
          {"StrokeLineJoin", "Round"}}},
        {"a filled polygon is closed, even-odd",
         [](QPainter& p)
         {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0, 128, 0));
             p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(600, 0), QPointF(600, 600)}), Qt::OddEvenFill);
         },
         {{"Data", "M 0,0 L 96,0 96,96 Z"}, {"Fill", "#008000"}, {"Stroke", ""}}},
        {"a winding path with a half-transparent fill",
         [](QPainter& p)
         {
             QPainterPath path;
             path.setFillRule(Qt::WindingFill);
             path.addRect(0, 0, 600, 300);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0, 0, 0, 128));
             p.drawPath(path);
         },
         {{"Data", "F 1 M 0,0 L 96,0 96,48 0,48 0,0"}, {"Fill", "#80000000"}}},
        {"a dashed pen",
         [](QPainter& p)
         {
             QPen pen(Qt::black, 6, Qt::DashLine);
             p.setPen(pen);
             p.drawLine(QPointF(0, 0), QPointF(600, 0));
         },
         {{"StrokeDashArray", "4 2"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<Element> elements = paint(c.draw);
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0].name, "Path");
        for (const auto& expected : c.expected)
            EXPECT_EQ(attributeOf(elements[0], expected.first.toUtf8().constData()).toStdString(),
                      expected.second.toStdString())
                << expected.first.toStdString();
    }
}

// Runs of drawings under the same clip share a Canvas with that Clip; unclipped ones stand on
// the page itself; strokes of one pen in a row share a Path; what cannot be seen is left out.
TEST(XpsFixedPageTest, ClippedDrawingsShareACanvasAndInvisibleOnesAreLeftOut)
{
    const std::vector<Element> elements = paint(
        [](QPainter& p)
        {
            p.setPen(QPen(Qt::black, 0));
            p.drawLine(QPointF(0, 0), QPointF(600, 0));
            p.setClipRect(QRectF(600, 600, 600, 300));
            p.drawLine(QPointF(0, 700), QPointF(2000, 700));
            p.drawLine(QPointF(0, 800), QPointF(2000, 800));
            p.setPen(QPen(QColor(0, 0, 0, 0), 0));
            p.drawLine(QPointF(0, 850), QPointF(2000, 850));
            p.setClipping(false);
            p.setPen(QPen(Qt::black, 0));
            p.drawLine(QPointF(0, 900), QPointF(600, 900));
        });
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[0].name, "Path");
    EXPECT_EQ(elements[0].depth, 1);
    EXPECT_EQ(elements[1].name, "Canvas");
    EXPECT_EQ(attributeOf(elements[1], "Clip"), "M 96,96 L 192,96 192,144 96,144 96,96 Z");
    // Two strokes of one pen in a row are one Path of two figures.
    EXPECT_EQ(elements[2].depth, 2);
    EXPECT_EQ(attributeOf(elements[2], "Data"), "M 0,112 L 320,112 M 0,128 L 320,128");
    EXPECT_EQ(elements[3].name, "Path");
    EXPECT_EQ(elements[3].depth, 1);
}

// Text is its glyphs' outlines, filled in the pen's colour; invisible text (the searchable
// layer under stroked text) is left out.
TEST(XpsFixedPageTest, TextIsDrawnAsFilledGlyphOutlines)
{
    const std::vector<Element> elements = paint(
        [](QPainter& p)
        {
            QFont font("DejaVu Sans");
            font.setPixelSize(100);
            p.setFont(font);
            p.setPen(QColor(0, 0, 0, 0));
            p.drawText(QPointF(100, 1000), "hidden");
            p.setPen(QColor(200, 0, 0));
            p.drawText(QPointF(100, 1000), "Office");
        });
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(attributeOf(elements[0], "Fill"), "#C80000");
    EXPECT_EQ(attributeOf(elements[0], "Stroke"), "");
    // Curves of the glyphs, not a box per letter.
    EXPECT_GT(attributeOf(elements[0], "Data").count(" C "), 10);
}

// A picture is an image brush over a PNG resource stored at 96 DPI, so that its view box in
// the image's own units is its size in pixels (no band beyond the image's edge).
TEST(XpsFixedPageTest, APictureIsAnImageBrushWhoseViewBoxIsTheImage)
{
    KvTestGui::ensureApplication();
    XpsFixedPage page(210.0, 297.0, kDpi, "/Documents/1/Resources/Images/1-");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setDotsPerMeterX(23622); // 600 DPI: the brush must not use it
    image.setDotsPerMeterY(23622);
    const std::vector<Element> elements =
        paint([&](QPainter& p) { p.drawImage(QRectF(600, 600, 400, 200), image); }, &page);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].name, "Path");
    EXPECT_EQ(attributeOf(elements[0], "RenderTransform"), "0.16,0,0,0.16,0,0");
    EXPECT_EQ(elements[2].name, "ImageBrush");
    EXPECT_EQ(attributeOf(elements[2], "ImageSource"), "/Documents/1/Resources/Images/1-1.png");
    EXPECT_EQ(attributeOf(elements[2], "Viewbox"), "0,0,40,20");
    EXPECT_EQ(attributeOf(elements[2], "Viewport"), "600,600,400,200");
    ASSERT_EQ(page.images().size(), 1u);
    EXPECT_EQ(page.images()[0].name, "/Documents/1/Resources/Images/1-1.png");
    const QImage stored = QImage::fromData(page.images()[0].png, "PNG");
    EXPECT_EQ(stored.size(), QSize(40, 20));
    EXPECT_EQ(stored.dotsPerMeterX(), 3780);
}

// A page written to a device while it is painted holds the same elements as one kept in
// memory, however many there are; a long run of strokes of one pen is cut into Paths that
// draw the same; a device that does not take the elements is reported.
TEST(XpsFixedPageTest, APageWrittenWhileItIsPaintedKeepsItsElements)
{
    KvTestGui::ensureApplication();
    const auto draw = [](QPainter& p)
    {
        p.setPen(QPen(Qt::black, 0));
        for (int i = 0; i < 40000; ++i)
            p.drawLine(QPointF(i % 4000, i / 40), QPointF(i % 4000 + 30, i / 40 + 7));
        p.setPen(QPen(Qt::red, 3));
        p.drawEllipse(QRectF(100, 100, 600, 400));
    };
    XpsFixedPage kept(210.0, 297.0, kDpi, "/Documents/1/Resources/Images/1-");
    const std::vector<Element> elements = paint(draw, &kept);
    ASSERT_GE(elements.size(), 3u);
    QByteArray joined;
    for (size_t i = 0; i + 1 < elements.size(); ++i)
    {
        EXPECT_EQ(attributeOf(elements[i], "Stroke"), "#000000");
        joined += attributeOf(elements[i], "Data").toUtf8() + ' ';
    }
    EXPECT_EQ(joined.count('M'), 40000);
    EXPECT_EQ(attributeOf(elements.back(), "Stroke"), "#FF0000");

    // Painted onto a page writing to the device: whether every element was taken.
    const auto paintOnto = [&](QIODevice& device)
    {
        XpsFixedPage page(210.0, 297.0, kDpi, "/Documents/1/Resources/Images/1-");
        page.setOutputDevice(&device);
        QPainter painter(&page);
        draw(painter);
        const bool ended = painter.end();
        EXPECT_TRUE(page.markup().isEmpty());
        EXPECT_EQ(ended, !page.writeFailed());
        return ended;
    };
    QByteArray written;
    QBuffer device(&written);
    device.open(QIODevice::WriteOnly);
    EXPECT_TRUE(paintOnto(device));
    EXPECT_EQ(written, kept.markup());
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(paintOnto(readOnly));
}

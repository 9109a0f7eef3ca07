#ifndef KV_TESTS_PAGES_PAGE_IMAGE_H
#define KV_TESTS_PAGES_PAGE_IMAGE_H

// A plotted page read back as a picture, measured in millimetres of the sheet: x to the
// right and y up from the sheet's lower left corner, whatever the picture's resolution.
// Ink is every pixel that differs clearly from the paper, the colour most of the page has.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace KvPagesTest
{
class PageImage
{
public:
    PageImage() = default;
    PageImage(const QImage& image, double sheetWidthMm, double sheetHeightMm)
        : m_image(image.convertToFormat(QImage::Format_RGB32)), m_widthMm(sheetWidthMm),
          m_heightMm(sheetHeightMm)
    {
        if (m_image.isNull())
            return;
        QHash<QRgb, int> counts;
        for (int y = 0; y < m_image.height(); y += 7)
            for (int x = 0; x < m_image.width(); x += 7)
                ++counts[m_image.pixel(x, y) & 0xFFFFFF];
        int best = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > best)
            {
                best = it.value();
                m_paper = it.key();
            }
        // The outermost pixels, where a reader's anti-aliasing blends the page's own edge,
        // are paper.
        const int w = m_image.width(), h = m_image.height();
        for (int x = 0; x < w; ++x)
            m_image.setPixel(x, 0, m_paper), m_image.setPixel(x, h - 1, m_paper);
        for (int y = 0; y < h; ++y)
            m_image.setPixel(0, y, m_paper), m_image.setPixel(w - 1, y, m_paper);
    }

    bool isNull() const { return m_image.isNull(); }
    const QImage& image() const { return m_image; }
    QColor paper() const { return QColor(m_paper); }
    double pixelsPerMmX() const { return m_image.width() / m_widthMm; }
    double pixelsPerMmY() const { return m_image.height() / m_heightMm; }
    // One pixel, in millimetres (the coarser axis).
    double pixelMm() const { return std::max(1.0 / pixelsPerMmX(), 1.0 / pixelsPerMmY()); }

    bool inkAt(int px, int py) const { return difference(m_image.pixel(px, py)) > 60; }

    // The ink's bounding box within the window (sheet millimetres); empty when none.
    QRectF inkBox(const QRectF& window) const
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        pixels(window, x0, y0, x1, y1);
        int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (inkAt(x, y))
                {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        if (maxX < minX)
            return QRectF();
        return QRectF(minX / pixelsPerMmX(), m_heightMm - (maxY + 1) / pixelsPerMmY(),
                      (maxX + 1 - minX) / pixelsPerMmX(), (maxY + 1 - minY) / pixelsPerMmY());
    }

    // How many ink pixels the window holds.
    int inkCount(const QRectF& window) const
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        pixels(window, x0, y0, x1, y1);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += inkAt(x, y) ? 1 : 0;
        return n;
    }

    // The width of a horizontal line crossing the column at x (millimetres), within the
    // window's height: the ink of its longest run weighed by coverage, so that the
    // anti-aliased edges count for what they cover.
    double lineWidthAt(double x, const QRectF& window) const
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        pixels(QRectF(x, window.y(), 0.0, window.height()), x0, y0, x1, y1);
        int bestStart = 0, bestLength = 0;
        for (int y = y0, start = y0; y < y1; ++y)
        {
            if (!inkAt(x0, y))
                start = y + 1;
            else if (y + 1 - start > bestLength)
            {
                bestStart = start;
                bestLength = y + 1 - start;
            }
        }
        // One pixel beyond either end may be covered in part too.
        const int from = std::max(y0, bestStart - 1), to = std::min(y1, bestStart + bestLength + 1);
        int full = 1;
        for (int y = from; y < to; ++y)
            full = std::max(full, difference(m_image.pixel(x0, y)));
        double covered = 0.0;
        for (int y = from; y < to; ++y)
            covered += double(difference(m_image.pixel(x0, y))) / full;
        return bestLength ? covered / pixelsPerMmY() : 0.0;
    }

    // The darkest pixel of the window: ink drawn in colour 7 on white paper is black.
    QColor darkest(const QRectF& window) const
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        pixels(window, x0, y0, x1, y1);
        QColor best(Qt::white);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (qGray(m_image.pixel(x, y)) < qGray(best.rgb()))
                    best = QColor(m_image.pixel(x, y));
        return best;
    }

    // Cells of the given size (millimetres) that hold ink, as a mask of columns by rows.
    std::vector<std::vector<bool>> inkCells(double cellMm) const
    {
        const int columns = int(std::ceil(m_widthMm / cellMm)), rows = int(std::ceil(m_heightMm / cellMm));
        std::vector<std::vector<bool>> cells(columns, std::vector<bool>(rows, false));
        for (int y = 0; y < m_image.height(); ++y)
            for (int x = 0; x < m_image.width(); ++x)
                if (inkAt(x, y))
                {
                    const int c = std::min(columns - 1, int(x / pixelsPerMmX() / cellMm));
                    const int r = std::min(rows - 1, int((m_heightMm - y / pixelsPerMmY()) / cellMm));
                    cells[c][r] = true;
                }
        return cells;
    }

private:
    int difference(QRgb c) const
    {
        return std::abs(qRed(c) - qRed(m_paper)) + std::abs(qGreen(c) - qGreen(m_paper)) +
               std::abs(qBlue(c) - qBlue(m_paper));
    }

    // The window (sheet millimetres, y up) as a pixel range [x0, x1) by [y0, y1).
    void pixels(const QRectF& window, int& x0, int& y0, int& x1, int& y1) const
    {
        const QRectF w = window.normalized();
        x0 = std::clamp(int(std::floor(w.left() * pixelsPerMmX())), 0, m_image.width() - 1);
        x1 = std::clamp(int(std::ceil(w.right() * pixelsPerMmX())), x0 + 1, m_image.width());
        y0 = std::clamp(int(std::floor((m_heightMm - w.bottom()) * pixelsPerMmY())), 0, m_image.height() - 1);
        y1 = std::clamp(int(std::ceil((m_heightMm - w.top()) * pixelsPerMmY())), y0 + 1, m_image.height());
    }

    QImage m_image;
    double m_widthMm = 1.0;
    double m_heightMm = 1.0;
    QRgb m_paper = 0xFFFFFF;
};
} // namespace KvPagesTest

#endif

#pragma once

// The bare QPainter program the plot benchmarks measure the library against: it walks a
// loaded database through the drawings SDK's public classes and draws every entity itself
// with plain QPainter calls, without any part of the library or of the platform's renderer.
// Curves stay curves (QPainterPath arcs and cubic Béziers), text is drawn as text with an
// outline font, hatches as filled or clipped paths, block references and dimensions through
// their blocks, paper layouts with their viewports on the model. Whatever the paint device
// writes (QPdfWriter, QSvgGenerator, an image saved as PNG or JPEG) is Qt's own work.

#include "DbObjectId.h"

#include <QColor>
#include <QRectF>
#include <QString>

class OdDbDatabase;
class QPainter;

namespace KvBench
{
// Draws the model inside modelWindow (drawing units), fitted and centred into the page
// rectangle (device units of the painter), in the colours that suit a paper of that colour.
void drawModelBare(QPainter& painter, OdDbDatabase* db, const QRectF& modelWindow, const QRectF& page,
                   const QColor& paper = Qt::white);

// Draws a paper layout at 1:1 from paper millimetres onto the page (device units of the
// painter), its floating viewports showing the model within their rectangles.
void drawLayoutBare(QPainter& painter, OdDbDatabase* db, const OdDbObjectId& layoutId, const QRectF& page,
                    double paperWidthMm, double paperHeightMm);

// The page written by plain Qt: painted by paint (model or layout as above) into a PDF
// (QPdfWriter), an SVG (QSvgGenerator) or an image saved as PNG or JPEG, by the extension
// of path, on a paper of that colour (a PDF page's white is not painted). sizePx is the page
// in device pixels at dpi. False when the file is not written.
template <class Paint>
bool writeBarePage(const QString& path, const QSizeF& sizePx, int dpi, const QColor& paper, Paint paint);
} // namespace KvBench

#include "BenchBareDrawingPage.h"

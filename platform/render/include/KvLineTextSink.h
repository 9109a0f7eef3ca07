#pragma once

#include "OdString.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <vector>

// A run of line-font text as it lands on a page, in the pixels of the painter's device
// (y downward): the string, the style's font file, the matrix from the text frame (y up, one
// unit a capital's height, the first baseline starting at the origin) to the device, the
// pen (its colour and width in device pixels, below one pixel the thinnest line) and the
// clip the run was drawn in (none when the painter did not clip).
struct CKvLineTextRun
{
    OdString text;
    OdString fontFile;
    QTransform toDevice;
    QColor color;
    double penWidth = 0.0;
    std::shared_ptr<const QPainterPath> clip;
};

// Takes line-font text from a draw context in place of the strokes the context would paint,
// so that a file can write the text once: drawn and searchable from one object. Runs are
// taken for the page being painted. A context asks for the runs under each fill it is about
// to paint: those are handed back and painted by the context first, as strokes, so that the
// fill still covers them as it did.
class CKvLineTextSink
{
public:
    virtual ~CKvLineTextSink() = default;
    // True when the sink takes the run; false leaves it to the context.
    virtual bool TakeLineText(const CKvLineTextRun& run) = 0;
    // Appends to `out`, in the order they were taken, the runs whose ink may reach into the
    // box (device pixels), and forgets them.
    virtual void GiveBackLineText(const QRectF& deviceBox, std::vector<CKvLineTextRun>& out) = 0;
};

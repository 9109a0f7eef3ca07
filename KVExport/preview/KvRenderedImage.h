#ifndef KV_RENDERED_IMAGE_H
#define KV_RENDERED_IMAGE_H

#include "KvExportDefs.h"

#include <QImage>
#include <QMetaType>
#include <QRectF>
#include <QString>

// A page image with the geometry and texts that the print dialog shows with it. Copied by
// value; the image and the texts are shared, so copies are cheap.
class KVEXPORT_API CKvRenderedImage
{
public:
    CKvRenderedImage();
    CKvRenderedImage(QImage& image);
    CKvRenderedImage(QImage&& image);

    operator QImage&() { return image; }
    // Replace the image only; geometry, flags and texts stay.
    CKvRenderedImage& operator=(QImage& other);
    CKvRenderedImage& operator=(QImage&& other);

    // Drops the image and its pixels; geometry, flags and texts stay.
    void releaseImage();
    bool isNull() const { return image.isNull(); }

    QImage image;
    QRectF plotRect;        // the plot area scaled onto the paper image
    QRectF paintedPlotRect; // the same area as the quick preview's painter maps it
    int rotation = -1;      // 0 to 3 for 0, 90, 180, 270 degrees; -1 none
    bool leftInside = true; // the plot area stays inside the printable area at that edge
    bool topInside = true;
    bool rightInside = true;
    bool bottomInside = true;
    QString toolTip;
    QString paperSizeText;
};

Q_DECLARE_METATYPE(CKvRenderedImage)

#endif

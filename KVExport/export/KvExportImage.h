#ifndef KV_EXPORT_IMAGE_H
#define KV_EXPORT_IMAGE_H

#include "KvBitmapDevices.h"
#include "KvExportDefs.h"

#include "DbObjectId.h"

#include <QImage>
#include <QString>

class CKvSelectionSet;

// The layout drawn by the raster device into an image of width by height pixels (RGB32),
// filled with the device's background first. The device is sized to the image, its
// layout set up, drawn once and released. With a selection that holds objects, only
// those are drawn.
KVEXPORT_API QImage GetImage(int width, int height, CKvBitmapDeviceRender* device, OdDbObjectId layoutId,
                             const CKvSelectionSet* selection);

namespace KvRasterSize
{
// The most pixels of one raster image (at four bytes a pixel, a little below the 2 GiB that
// one image of the GUI toolkit holds): larger ones are refused before anything is drawn.
constexpr double kMaxPixels = 5e8;
// Empty when an image of width by height pixels (rounded half away from zero) can be made;
// otherwise why not, naming the size.
KVEXPORT_API QString problem(double width, double height);
} // namespace KvRasterSize

#endif

#ifndef KV_EXPORT_IMAGE_H
#define KV_EXPORT_IMAGE_H

#include "KvBitmapDevices.h"
#include "KvExportDefs.h"

#include "DbObjectId.h"

#include <QImage>

class CKvSelectionSet;

// The layout drawn by the raster device into an image of width by height pixels (RGB32),
// filled with the device's background first. The device is sized to the image, its
// layout set up, drawn once and released. With a selection that holds objects, only
// those are drawn.
KVEXPORT_API QImage GetImage(int width, int height, CKvBitmapDeviceRender* device, OdDbObjectId layoutId,
                             const CKvSelectionSet* selection);

#endif

#ifndef KV_BITMAP_DEVICES_H
#define KV_BITMAP_DEVICES_H

#include "KvExportDefs.h"
#include "KvVectorizeDeviceImpl.h"

#include "KvBitmapDeviceRender.h"

class CKvViewDrawContext;

// The render library's raster devices over the device template.
typedef CKvBitmapDeviceRenderT<CKvVectorizeDeviceImpl<CKvBitmapDevice>> CKvBitmapDeviceRender;
typedef CKvGDIBitmapDeviceT<CKvVectorizeDeviceImpl<CKvBitmapDevice>> CKvGDIBitmapDevice;

// Turns a raster device's painter by 180 degrees about the device's centre for layouts
// plotted at 180 or 270 degrees; the draw context is not read.
KVEXPORT_API void adjustBmDeviceRotation(CKvBitmapDeviceRender& device, CKvViewDrawContext& context);

#endif

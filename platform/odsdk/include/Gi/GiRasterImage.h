// OdGiRasterImage: a raster image as the graphics system hands it out (device snapshots).
#ifndef GI_RASTER_IMAGE_H
#define GI_RASTER_IMAGE_H

#include "RxObject.h"

class OdGiRasterImage : public OdRxObject
{
public:
    virtual OdUInt32 pixelWidth() const = 0;
    virtual OdUInt32 pixelHeight() const = 0;
};

typedef OdSmartPtr<OdGiRasterImage> OdGiRasterImagePtr;

#endif

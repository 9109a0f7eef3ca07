// Colour references and the standard 256-colour palettes of drawing colour indices.
// A colour reference holds red in the low byte, green in the next, blue in the third.
#ifndef COLOR_MAPPING_H
#define COLOR_MAPPING_H

#include "OdaCommon.h"

typedef OdUInt32 ODCOLORREF;

#define ODRGB(r, g, b)                                                                                       \
    ((ODCOLORREF)(((OdUInt8)(r)) | (((OdUInt32)(OdUInt8)(g)) << 8) | (((OdUInt32)(OdUInt8)(b)) << 16)))
#define ODRGBA(r, g, b, a) (ODRGB(r, g, b) | (((OdUInt32)(OdUInt8)(a)) << 24))
#define ODGETRED(rgb) ((OdUInt8)(rgb))
#define ODGETGREEN(rgb) ((OdUInt8)(((OdUInt32)(rgb)) >> 8))
#define ODGETBLUE(rgb) ((OdUInt8)(((OdUInt32)(rgb)) >> 16))
#define ODGETALPHA(rgb) ((OdUInt8)(((OdUInt32)(rgb)) >> 24))

// The palette for a dark background: entry 7 is white, entry 0 black.
const ODCOLORREF* odcmAcadDarkPalette();
// The palette for a light background: entry 7 is black, entry 0 white.
const ODCOLORREF* odcmAcadLightPalette();
// The palette that suits the background: the light one when the background is closer to
// white than to black (by its grey value), else the dark one.
const ODCOLORREF* odcmAcadPalette(ODCOLORREF backgroundColor);

// The index (1 to 255) of the palette colour nearest to the colour (by the sum of the
// squared differences of red, green and blue; the lowest index of equals).
int odcmNearestColorIndex(ODCOLORREF color, const ODCOLORREF* palette);

#endif

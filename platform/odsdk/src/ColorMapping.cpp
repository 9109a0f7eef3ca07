/*
 * Builds the 256-entry colour index tables for dark and light backgrounds, picks one by the
 * brightness of a background colour, and finds the index nearest to a given colour. Each table is
 * computed on first use and then kept, so the answered pointers stay good and no caller frees
 * them. The two tables differ only in entries 0 and 7, where black and white change places.
 */
#include "ColorMapping.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace
{

// The colour index table of the drawing format: 1-9 fixed colours; 10-249 24 hues of
// 15 degrees, each in five shades (values 255, 204, 153, 127, 76) at full and half
// saturation; 250-255 greys.
std::array<ODCOLORREF, 256> makePalette(bool light)
{
    std::array<ODCOLORREF, 256> p{};
    p[0] = light ? ODRGB(255, 255, 255) : ODRGB(0, 0, 0);
    p[1] = ODRGB(255, 0, 0);
    p[2] = ODRGB(255, 255, 0);
    p[3] = ODRGB(0, 255, 0);
    p[4] = ODRGB(0, 255, 255);
    p[5] = ODRGB(0, 0, 255);
    p[6] = ODRGB(255, 0, 255);
    p[7] = light ? ODRGB(0, 0, 0) : ODRGB(255, 255, 255);
    p[8] = ODRGB(65, 65, 65);
    p[9] = ODRGB(128, 128, 128);
    static const int values[5] = {255, 204, 153, 127, 76};
    for (int i = 10; i < 250; ++i)
    {
        // The tens give the hue, the last digit the shade and saturation. Index 32 has hue 30,
        // value 204 and full saturation, so c = 0.8, x = 0.4 and the colour is (204, 102, 0).
        const double hue = ((i / 10) - 1) * 15.0;
        const double v = values[(i % 10) / 2] / 255.0;
        const double s = (i % 2) ? 0.5 : 1.0;
        // HSV to RGB.
        const double c = v * s;
        const double hp = hue / 60.0;
        const double x = c * (1 - std::abs(std::fmod(hp, 2.0) - 1));
        double r = 0, g = 0, b = 0;
        if (hp < 1)
            r = c, g = x;
        else if (hp < 2)
            r = x, g = c;
        else if (hp < 3)
            g = c, b = x;
        else if (hp < 4)
            g = x, b = c;
        else if (hp < 5)
            r = x, b = c;
        else
            r = c, b = x;
        const double m = v - c;
        p[i] = ODRGB(int((r + m) * 255 + 0.5), int((g + m) * 255 + 0.5), int((b + m) * 255 + 0.5));
    }
    static const int greys[6] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i)
        p[250 + i] = ODRGB(greys[i], greys[i], greys[i]);
    return p;
}

} // namespace

const ODCOLORREF* odcmAcadDarkPalette()
{
    static const std::array<ODCOLORREF, 256> palette = makePalette(false);
    return palette.data();
}

const ODCOLORREF* odcmAcadLightPalette()
{
    static const std::array<ODCOLORREF, 256> palette = makePalette(true);
    return palette.data();
}

const ODCOLORREF* odcmAcadPalette(ODCOLORREF backgroundColor)
{
    // The weights add up to 100, so grey stays within 0 to 255. Pure green gives 150 and the light
    // table; pure red gives 76 and the dark one.
    const int grey = (ODGETRED(backgroundColor) * 30 + ODGETGREEN(backgroundColor) * 59 +
                      ODGETBLUE(backgroundColor) * 11) /
                     100;
    return grey > 127 ? odcmAcadLightPalette() : odcmAcadDarkPalette();
}

int odcmNearestColorIndex(ODCOLORREF color, const ODCOLORREF* palette)
{
    int best = 7;
    long bestDistance = -1;
    // Entry 0 is never answered. The strict comparison below keeps the lowest index on a tie: pure
    // red equals entries 1 and 10 and gives 1.
    for (int i = 1; i < 256; ++i)
    {
        const long dr = long(ODGETRED(palette[i])) - ODGETRED(color);
        const long dg = long(ODGETGREEN(palette[i])) - ODGETGREEN(color);
        const long db = long(ODGETBLUE(palette[i])) - ODGETBLUE(color);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

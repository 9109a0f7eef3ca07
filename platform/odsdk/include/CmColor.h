// Colours of entities and layers: a colour method with an index of the 256 standard colours
// (ACI) or a true colour, or a colour taken from the entity's layer or block reference.
#ifndef CM_COLOR_H
#define CM_COLOR_H

#include "OdaCommon.h"

// An entity colour in four bytes: the method in the top byte, then red, green, blue (true
// colour) or the colour index in the low bytes.
class OdCmEntityColor
{
public:
    enum ColorMethod
    {
        kByLayer = 0xC0,
        kByBlock = 0xC1,
        kByColor = 0xC2, // true colour, red/green/blue
        kByACI = 0xC3,   // an index of the standard colours 1..255
        kByPen = 0xC4,
        kForeground = 0xC5,
        kByDgnIndex = 0xC7,
        kNone = 0xC8
    };
    // Indices with a meaning of their own.
    enum ACIcolorMethod
    {
        kACIbyBlock = 0,
        kACIforeground = 7,
        kACIbyLayer = 256,
        kACInone = 257
    };

    OdCmEntityColor() : m_value(static_cast<OdUInt32>(kByLayer) << 24) {}
    OdCmEntityColor(OdUInt8 red, OdUInt8 green, OdUInt8 blue) { setRGB(red, green, blue); }
    explicit OdCmEntityColor(ColorMethod method) : m_value(static_cast<OdUInt32>(method) << 24) {}

    ColorMethod colorMethod() const { return static_cast<ColorMethod>(m_value >> 24); }
    void setColorMethod(ColorMethod method) { m_value = static_cast<OdUInt32>(method) << 24; }
    bool isByLayer() const { return colorMethod() == kByLayer; }
    bool isByBlock() const { return colorMethod() == kByBlock; }
    bool isByColor() const { return colorMethod() == kByColor; }
    bool isByACI() const { return colorMethod() == kByACI; }
    bool isNone() const { return colorMethod() == kNone; }

    // The index: 0 for ByBlock, 256 for ByLayer, 1..255 for an indexed colour, 7 for the
    // foreground colour, 257 for a true colour and the other methods. Setting an index sets
    // the method: 0 ByBlock, 256 ByLayer, 1..255 ACI, anything else none.
    OdInt16 colorIndex() const;
    void setColorIndex(OdInt16 colorIndex);

    void setRGB(OdUInt8 red, OdUInt8 green, OdUInt8 blue)
    {
        m_value = (static_cast<OdUInt32>(kByColor) << 24) | (static_cast<OdUInt32>(red) << 16) |
                  (static_cast<OdUInt32>(green) << 8) | blue;
    }
    // Red, green and blue of a true colour (0 for the other methods).
    OdUInt8 red() const { return isByColor() ? static_cast<OdUInt8>(m_value >> 16) : 0; }
    OdUInt8 green() const { return isByColor() ? static_cast<OdUInt8>(m_value >> 8) : 0; }
    OdUInt8 blue() const { return isByColor() ? static_cast<OdUInt8>(m_value) : 0; }

    // The whole value: method byte and colour bytes.
    OdUInt32 color() const { return m_value; }
    void setColor(OdUInt32 value) { m_value = value; }

    bool operator==(const OdCmEntityColor& other) const { return m_value == other.m_value; }
    bool operator!=(const OdCmEntityColor& other) const { return m_value != other.m_value; }

    static const OdCmEntityColor kByLayerColor;
    static const OdCmEntityColor kByBlockColor;

private:
    OdUInt32 m_value;
};

// The colour of an entity or layer as the drawing stores it.
class OdCmColor : public OdCmEntityColor
{
public:
    OdCmColor() = default;
    OdCmColor(const OdCmEntityColor& color) : OdCmEntityColor(color) {}
    explicit OdCmColor(ColorMethod method) : OdCmEntityColor(method) {}
    OdCmColor(OdUInt8 red, OdUInt8 green, OdUInt8 blue) : OdCmEntityColor(red, green, blue) {}

    // An indexed colour (1..255), or ByBlock (0) / ByLayer (256) / none (257).
    static OdCmColor fromIndex(OdInt16 colorIndex)
    {
        OdCmColor c;
        c.setColorIndex(colorIndex);
        return c;
    }
    OdCmEntityColor entityColor() const { return *this; }
};

#endif

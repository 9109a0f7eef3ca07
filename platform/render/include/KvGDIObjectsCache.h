#pragma once

#include "ColorMapping.h"

// The pen and brush a metafile context writes with, so that it only writes a new one when
// something changed.
class CKvGDIObjectsCache
{
public:
    static CKvGDIObjectsCache* Create();
    static void Destroy(CKvGDIObjectsCache* cache);

    // Sets the pen (colour, style, width) and the brush (style, hatch); true when anything
    // differs from what was set before.
    bool SetColor(ODCOLORREF color, int penStyle, int penWidth, int brushStyle, int brushHatch,
                  int reserved1 = 0, int reserved2 = 0, int reserved3 = 0, int reserved4 = 0);
    ODCOLORREF GetColor() const { return m_color; }
    int GetPenWidth() const { return m_penWidth; }

private:
    CKvGDIObjectsCache() = default;
    ODCOLORREF m_color = 0;
    int m_penStyle = -1;
    int m_penWidth = -1;
    int m_brushStyle = -1;
    int m_brushHatch = -1;
    bool m_set = false;
};

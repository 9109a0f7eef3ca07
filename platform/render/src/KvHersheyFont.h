#pragma once

#include "Ge/GePoint2d.h"

#include <memory>
#include <string>
#include <vector>

struct hershey_font;

// A Hershey stroke font (the .jhf files of Debian's hershey-fonts-data, read through
// libhersheyfont), in text units: the baseline at y = 0 and one unit the height of a capital.
// Shape fonts of drawings (txt, simplex, romans, ...) are drawn with the Hershey font
// nearest to them; ForShapeFont names that font.
class CKvHersheyFont
{
public:
    // The Hershey font for a shape font file of a text style ("txt", "romans.shx",
    // "C:\\Fonts\\isocp.shx"); unknown names get the simplex roman.
    static std::string ForShapeFont(const std::wstring& fontFile);
    // The loaded font of that Hershey name (cached for the process); null when its file is
    // not installed.
    static const CKvHersheyFont* Get(const std::string& hersheyName);

    ~CKvHersheyFont();
    CKvHersheyFont(const CKvHersheyFont&) = delete;
    CKvHersheyFont& operator=(const CKvHersheyFont&) = delete;

    // Whether the font has a glyph for the character (printable ASCII only).
    bool HasGlyph(wchar_t c) const;
    // The advance of the character in text units (0 when the font lacks it).
    double Advance(wchar_t c) const;
    // The strokes of the character, its left edge at x = 0, in text units.
    const std::vector<std::vector<OdGePoint2d>>& Strokes(wchar_t c) const;

private:
    explicit CKvHersheyFont(hershey_font* font);

    struct Glyph
    {
        double advance = 0.0;
        std::vector<std::vector<OdGePoint2d>> strokes;
    };
    std::vector<Glyph> m_glyphs; // by character code, 0 .. 127
};

#pragma once

#include "Ge/GePoint2d.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class CKvHersheyFont;
class CKvOutlineFont;

// The font of a text style as drawn: a shape font through the Hershey stroke font standing
// for it, an outline font through the system's TrueType fonts. Characters the style's font
// lacks come from the fallback outline font; what no font has is drawn as a box. Glyphs are
// in text units: baseline at y = 0, one unit the height of a capital.
class CKvTextFont
{
public:
    struct Glyph
    {
        double advance = 0.0;
        std::vector<std::vector<OdGePoint2d>> strokes; // open polylines, drawn with the pen
        std::vector<std::vector<OdGePoint2d>> fills;   // closed loops, filled by the even-odd rule
        // The corners of the convex hull of every point of the strokes and fills: the same
        // box as all of them under any affine map.
        std::vector<OdGePoint2d> hull;
    };

    // The font of a style's font file; cached for the process, safe from any thread. The
    // fonts a thread asked for last are found again without a lock.
    static const CKvTextFont& ForStyle(const wchar_t* fontFile, bool lineFont);
    static const CKvTextFont& ForStyle(const std::wstring& fontFile, bool lineFont)
    {
        return ForStyle(fontFile.c_str(), lineFont);
    }

    const Glyph& GlyphOf(wchar_t c) const;
    // The advance of the string in text units.
    double Advance(const wchar_t* text) const;
    double Advance(const std::wstring& text) const;
    // The outline font of a TrueType style (null for a shape font).
    const CKvOutlineFont* OutlineFont() const { return m_outline; }

private:
    CKvTextFont(const CKvHersheyFont* hershey, const CKvOutlineFont* outline);

    // The font of that style made or found in the process's cache, under its lock.
    static const CKvTextFont& lookUp(const std::wstring& fontFile, bool lineFont);
    Glyph makeGlyph(wchar_t c) const;

    const CKvHersheyFont* m_hershey;
    const CKvOutlineFont* m_outline;
    std::vector<Glyph> m_ascii; // printable ASCII, made up front and read without a lock
    mutable std::mutex m_mutex;
    mutable std::map<wchar_t, Glyph> m_glyphs; // the others, made on first use
};

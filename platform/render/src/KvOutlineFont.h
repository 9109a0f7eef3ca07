#pragma once

#include "Ge/GePoint2d.h"

#include <QFont>
#include <QRawFont>

#include <mutex>
#include <string>
#include <vector>

// A TrueType or OpenType font of a text style, found through the system's font folders by
// its file name ("arial.ttf") or, failing that, through fontconfig by the family the name
// suggests. Glyphs come in text units: the baseline at y = 0 and one unit the height of a
// capital of the font. Fonts need the GUI application's font database: without one
// (command-line tools that draw no text) no font is usable.
class CKvOutlineFont
{
public:
    // The font for that file name, cached for the process; the fallback when nothing is
    // found. Never null.
    static const CKvOutlineFont* ForFile(const std::wstring& fontFile);
    // The font that draws what the line fonts lack (DejaVu Sans).
    static const CKvOutlineFont* Fallback();

    bool IsUsable() const { return m_usable; }
    // The font as Qt writes text in it: family, weight, style and the pixel size the cap
    // height is measured at.
    QFont TextFont() const;
    // The height of a capital in the font's pixels, for text written as text.
    double PixelsPerCapHeight() const { return m_pixelsPerCap; }

    bool HasGlyph(uint codePoint) const;
    // The advance of the character in text units.
    double Advance(uint codePoint) const;
    // The glyph's outline as closed loops (filled by the even-odd rule), in text units with
    // its origin at x = 0.
    std::vector<std::vector<OdGePoint2d>> Outline(uint codePoint) const;

private:
    explicit CKvOutlineFont(const QRawFont& font);
    quint32 glyphOf(uint codePoint) const;

    // Plots draw from several threads: the font is used by one at a time.
    mutable std::mutex m_mutex;
    QRawFont m_font;
    double m_pixelsPerCap = 1.0;
    bool m_usable = false;
};

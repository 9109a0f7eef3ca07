// The text outputs of the metafile context: text drawn in its style's font (see
// CKvTextFont), glyph by glyph along the run's baseline.
#include "KvGsMetafileContext.h"

#include "KvPointTransform.h"
#include "KvTextFont.h"

namespace
{
// Passed to CKvTextFont::ForStyle with the line font flag set, both when text is measured without
// a font and when a run names none.
const wchar_t kDefaultLineFont[] = L"txt";
} // namespace

// No text height or transform enters, so the width comes back in the font's own units and the
// caller has to scale it.
double CKvGsMetafileContext::TextAdvance(const OdString& text)
{
    return CKvTextFont::ForStyle(kDefaultLineFont, true).Advance(text.c_str());
}

double CKvGsMetafileContext::TextAdvance(const OdString& text, const OdString& fontFile, bool lineFont)
{
    return CKvTextFont::ForStyle(fontFile.c_str(), lineFont).Advance(text.c_str());
}

namespace
{
// An empty font name picks the default line font whatever text.lineFont says. Hulls and drawn
// shapes both take their font here, so they agree on glyphs and advances.
const CKvTextFont& fontOf(const CKvTextRun& text)
{
    return text.fontFile.isEmpty() ? CKvTextFont::ForStyle(kDefaultLineFont, true)
                                   : CKvTextFont::ForStyle(text.fontFile.c_str(), text.lineFont);
}
} // namespace

// Points are appended, so out keeps what it held. They stay in the text's own plane, without the
// textToOutput that ShapeText applies. After glyphs with advances 0.8 and 0.5, the third glyph's
// hull is shifted by 1.3.
void CKvGsMetafileContext::TextHullPoints(const CKvTextRun& text, std::vector<OdGePoint2d>& out)
{
    const CKvTextFont& font = fontOf(text);
    double x = 0.0;
    const OdChar* s = text.text.c_str();
    for (int i = 0; s[i]; ++i)
    {
        const CKvTextFont::Glyph& glyph = font.GlyphOf(s[i]);
        for (const OdGePoint2d& p : glyph.hull)
            out.push_back(OdGePoint2d(x + p.x, p.y));
        x += glyph.advance;
    }
}

// Hands over each glyph's strokes first, then all its fill loops in one call. The pointers given
// to the callbacks lead into buffers refilled for the next shape, so a callback must copy the
// points it wants to keep.
void CKvGsMetafileContext::ShapeText(const CKvTextRun& text,
                                     const std::function<void(OdInt32, const OdGePoint3d*)>& stroke,
                                     const std::function<void(OdInt32, const OdInt32*, const OdGePoint3d*)>& fill)
{
    const CKvTextFont& font = fontOf(text);
    // The points of each glyph go through buffers of the thread kept from run to run; an
    // output that shapes text itself gets buffers of its own.
    struct Buffers
    {
        std::vector<OdGePoint3d> points;
        std::vector<OdInt32> counts;
        bool inUse = false;
    };
    static thread_local Buffers kept;
    Buffers local;
    Buffers& buffers = kept.inUse ? local : kept;
    // Clears the mark on every way out, also when a callback throws; otherwise later runs on this
    // thread would find kept in use and allocate afresh. Declared after local, it is destroyed
    // before it.
    struct Release
    {
        Buffers& b;
        ~Release() { b.inUse = false; }
    } release{buffers};
    buffers.inUse = true;
    std::vector<OdGePoint3d>& points = buffers.points;
    std::vector<OdInt32>& counts = buffers.counts;
    double x = 0.0;
    const OdChar* s = text.text.c_str();
    for (int i = 0; s[i]; ++i)
    {
        const CKvTextFont::Glyph& glyph = font.GlyphOf(s[i]);
        for (const std::vector<OdGePoint2d>& line : glyph.strokes)
        {
            points.clear();
            for (const OdGePoint2d& p : line)
                points.push_back(kvTransformPoint(text.textToOutput, x + p.x, p.y, 0.0));
            // A stroke of one point is doubled, so that the output gets a line of zero length with
            // two ends.
            if (points.size() == 1)
                points.push_back(points.front());
            stroke(OdInt32(points.size()), points.data());
        }
        if (!glyph.fills.empty())
        {
            points.clear();
            counts.clear();
            for (const std::vector<OdGePoint2d>& loop : glyph.fills)
            {
                // The loops lie one after another in points and counts tells them apart: counts of
                // 4 and 3 mean points 0 to 3 and 4 to 6.
                counts.push_back(OdInt32(loop.size()));
                for (const OdGePoint2d& p : loop)
                    points.push_back(kvTransformPoint(text.textToOutput, x + p.x, p.y, 0.0));
            }
            fill(OdInt32(counts.size()), counts.data(), points.data());
        }
        x += glyph.advance;
    }
}

void CKvGsMetafileContext::strokeText(const CKvTextRun& text, void (*out)(void*, int, const OdGePoint3d*),
                                      void* closure)
{
    ShapeText(
        text, [&](OdInt32 n, const OdGePoint3d* p) { out(closure, int(n), p); },
        [&](OdInt32 loops, const OdInt32* counts, const OdGePoint3d* p)
        {
            std::vector<OdGePoint3d> ring;
            for (OdInt32 l = 0; l < loops; ++l)
            {
                ring.assign(p, p + counts[l]);
                // Repeating the first point closes the outline: a loop of 4 points goes out as a
                // polyline of 5.
                ring.push_back(ring.front());
                out(closure, int(ring.size()), ring.data());
                p += counts[l];
            }
        });
}

void CKvGsMetafileContext::textOut(const CKvTextRun& text)
{
    ShapeText(
        text, [this](OdInt32 n, const OdGePoint3d* p) { polylineOut(n, p); },
        [this](OdInt32 loops, const OdInt32* counts, const OdGePoint3d* p) { shellOut(loops, counts, p); });
}

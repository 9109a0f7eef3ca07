/*
 * Turns a style's font file into ready-made glyphs and adds up their advances. A request goes
 * first to a small list kept per thread, then to the locked process-wide map, which builds the
 * font on a miss. A font makes its printable ASCII glyphs at once and the others when first asked
 * for, each from the first source that has the character. Fonts stay in the map for good, so
 * references to them and to their glyphs remain valid.
 */
#include "KvTextFont.h"

#include "KvConvexHull.h"
#include "KvHersheyFont.h"
#include "KvOutlineFont.h"

#include <cwchar>
#include <memory>

namespace
{
std::mutex g_stylesMutex;
std::map<std::pair<std::wstring, bool>, std::unique_ptr<CKvTextFont>> g_styles;

// The box drawn for a character no font has.
CKvTextFont::Glyph missingGlyph()
{
    CKvTextFont::Glyph g;
    g.advance = 0.8;
    // The first corner is repeated because strokes are open polylines; the box leaves 0.1 free on
    // either side within its advance of 0.8.
    g.strokes.push_back({OdGePoint2d(0.1, 0), OdGePoint2d(0.7, 0), OdGePoint2d(0.7, 1), OdGePoint2d(0.1, 1),
                         OdGePoint2d(0.1, 0)});
    return g;
}
} // namespace

const CKvTextFont& CKvTextFont::ForStyle(const wchar_t* fontFile, bool lineFont)
{
    // Fonts are never dropped, so a thread may keep pointers to those it used last: text
    // comes in runs of few fonts.
    struct Recent
    {
        std::wstring file;
        bool lineFont = false;
        const CKvTextFont* font = nullptr;
    };
    static thread_local Recent recent[4];
    static thread_local unsigned int nextRecent = 0;
    for (const Recent& r : recent)
        if (r.font && r.lineFont == lineFont && std::wcscmp(r.file.c_str(), fontFile) == 0)
            return *r.font;
    const CKvTextFont& font = lookUp(fontFile, lineFont);
    // The slots are overwritten in turn, so a fifth font replaces the one entered first, even if
    // that was just used.
    Recent& slot = recent[nextRecent++ % 4];
    slot.file = fontFile;
    slot.lineFont = lineFont;
    slot.font = &font;
    return font;
}

const CKvTextFont& CKvTextFont::lookUp(const std::wstring& fontFile, bool lineFont)
{
    // Held while the font is built as well, so that two threads asking for the same new style
    // cannot both make it.
    std::lock_guard<std::mutex> lock(g_stylesMutex);
    const auto key = std::make_pair(fontFile, lineFont);
    auto it = g_styles.find(key);
    if (it != g_styles.end())
        return *it->second;
    const CKvHersheyFont* hershey = nullptr;
    const CKvOutlineFont* outline = nullptr;
    if (lineFont)
    {
        hershey = CKvHersheyFont::Get(CKvHersheyFont::ForShapeFont(fontFile));
        if (!hershey)
            hershey = CKvHersheyFont::Get("futural");
    }
    else
    {
        outline = CKvOutlineFont::ForFile(fontFile);
        if (!outline->IsUsable())
        {
            // Without a usable outline font the text is still drawn, with the line font.
            outline = nullptr;
            hershey = CKvHersheyFont::Get("futural");
        }
    }
    return *g_styles.emplace(key, std::unique_ptr<CKvTextFont>(new CKvTextFont(hershey, outline)))
                .first->second;
}

CKvTextFont::CKvTextFont(const CKvHersheyFont* hershey, const CKvOutlineFont* outline)
    : m_hershey(hershey), m_outline(outline)
{
    // The empty entries below 32 and at 127 keep the character code usable as the index; GlyphOf
    // does not read them.
    for (wchar_t c = 0; c < 128; ++c)
        m_ascii.push_back(c >= 32 && c < 127 ? makeGlyph(c) : Glyph());
}

const CKvTextFont::Glyph& CKvTextFont::GlyphOf(wchar_t c) const
{
    if (c >= 32 && c < 127)
        return m_ascii[size_t(c)];
    // makeGlyph runs under this lock, which is not recursive, so it must not call GlyphOf. The
    // returned reference outlives the lock because inserting into a std::map moves no existing
    // element.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_glyphs.find(c);
    if (it == m_glyphs.end())
        it = m_glyphs.emplace(c, makeGlyph(c)).first;
    return it->second;
}

CKvTextFont::Glyph CKvTextFont::makeGlyph(wchar_t c) const
{
    Glyph g;
    const uint code = uint(c);
    // The order matters: the style's own font comes before the fallback, and blanks are tested
    // before the box, or a space that no font has would be drawn as one.
    if (m_outline && m_outline->HasGlyph(code))
    {
        g.advance = m_outline->Advance(code);
        g.fills = m_outline->Outline(code);
    }
    else if (m_hershey && m_hershey->HasGlyph(c))
    {
        g.advance = m_hershey->Advance(c);
        g.strokes = m_hershey->Strokes(c);
    }
    else if (CKvOutlineFont::Fallback()->HasGlyph(code))
    {
        const CKvOutlineFont* fallback = CKvOutlineFont::Fallback();
        g.advance = fallback->Advance(code);
        g.fills = fallback->Outline(code);
    }
    else if (c == L' ' || c == 0xA0)
        g.advance = m_hershey ? m_hershey->Advance(L' ') : 0.3;
    else
        g = missingGlyph();
    for (const auto* lines : {&g.strokes, &g.fills})
        for (const std::vector<OdGePoint2d>& line : *lines)
            g.hull.insert(g.hull.end(), line.begin(), line.end());
    KvConvexHull::Reduce(g.hull);
    return g;
}

double CKvTextFont::Advance(const wchar_t* text) const
{
    double advance = 0.0;
    for (; *text; ++text)
        advance += GlyphOf(*text).advance;
    return advance;
}

double CKvTextFont::Advance(const std::wstring& text) const
{
    double advance = 0.0;
    for (wchar_t c : text)
        advance += GlyphOf(c).advance;
    return advance;
}

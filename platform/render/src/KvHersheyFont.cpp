/*
 * Loads Hershey fonts through libhersheyfont and serves their glyphs as strokes scaled to a
 * capital height of 1. ForShapeFont turns a style's font file into a Hershey name, which Get loads
 * once and keeps in a map shared by all threads under a mutex. The constructor copies everything
 * it needs out of the library's font, so that the glyph queries work on the object's own table and
 * need no lock.
 */
#include "KvHersheyFont.h"

// The library's header declares C functions without saying so.
extern "C" {
#include <hersheyfont.h>
}

#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>

namespace
{
// The Hershey fonts' capitals stand 21 units above the baseline.
const double kHersheyCapHeight = 21.0;

// Shape fonts by their base name and the Hershey font drawn for each. The simplex roman
// serves for the common plain fonts (txt, simplex, romans, isocp and the like).
const struct
{
    const wchar_t* shape;
    const char* hershey;
} kShapeFonts[] = {
    {L"txt", "futural"},       {L"simplex", "futural"},  {L"romans", "futural"},
    {L"monotxt", "futural"},   {L"isocp", "futural"},    {L"isoct", "futural"},
    {L"isocpeur", "futural"},  {L"isocteur", "futural"}, {L"iso", "futural"},
    {L"complex", "rowmand"},   {L"romanc", "rowmand"},   {L"romand", "rowmand"},
    {L"isocp2", "rowmand"},    {L"isoct2", "rowmand"},   {L"isocp3", "rowmant"},
    {L"isoct3", "rowmant"},    {L"romant", "rowmant"},   {L"italic", "timesi"},
    {L"italicc", "timesi"},    {L"italict", "timesib"},  {L"scripts", "scripts"},
    {L"scriptc", "scriptc"},   {L"greeks", "greeks"},    {L"greekc", "greekc"},
    {L"gothice", "gothiceng"}, {L"gothicg", "gothicger"}, {L"gothici", "gothicita"},
    {L"cyrillic", "cyrillic"}, {L"cyriltlc", "cyrilc_1"}, {L"syastro", "astrology"},
    {L"symath", "mathupp"},    {L"symeteo", "meteorology"}, {L"symusic", "music"},
};

std::mutex g_fontsMutex;
std::map<std::string, std::unique_ptr<CKvHersheyFont>> g_fonts;

// Strokes returns a reference, so a missing glyph needs an empty list that outlives the call.
const std::vector<std::vector<OdGePoint2d>> kNoStrokes;
} // namespace

std::string CKvHersheyFont::ForShapeFont(const std::wstring& fontFile)
{
    std::wstring name = fontFile;
    const size_t slash = name.find_last_of(L"/\\");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    // The folders are gone by now, so a dot in a folder name cannot cut the name short. A path
    // ending in ISOCP.SHX becomes isocp and gives futural.
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    for (wchar_t& c : name)
        c = wchar_t(std::towlower(c));
    for (const auto& f : kShapeFonts)
        if (name == f.shape)
            return f.hershey;
    return "futural";
}

// The lock is held through the load, so two threads asking for one font load it once. Entries are
// not removed, which keeps the returned pointer valid after the lock is released.
const CKvHersheyFont* CKvHersheyFont::Get(const std::string& hersheyName)
{
    std::lock_guard<std::mutex> lock(g_fontsMutex);
    auto it = g_fonts.find(hersheyName);
    if (it != g_fonts.end())
        return it->second.get();
    hershey_font* font = hershey_font_load(hersheyName.c_str());
    // A failed load is stored as null too, so a missing font is not looked for again at each call.
    std::unique_ptr<CKvHersheyFont> loaded(font ? new CKvHersheyFont(font) : nullptr);
    if (font)
        hershey_font_free(font);
    return g_fonts.emplace(hersheyName, std::move(loaded)).first->second.get();
}

CKvHersheyFont::CKvHersheyFont(hershey_font* font) : m_glyphs(128)
{
    for (int c = 32; c < 127; ++c)
    {
        const hershey_glyph* g = hershey_font_glyph(font, static_cast<unsigned char>(c));
        // A skipped character keeps its advance of 0, which is how HasGlyph recognises a missing
        // one.
        if (!g || g->width == 0)
            continue;
        Glyph& glyph = m_glyphs[size_t(c)];
        // A width of 14 becomes an advance of 14 / 21, about 0.667.
        glyph.advance = g->width / kHersheyCapHeight;
        for (const hershey_path* p = g->paths; p; p = p->next)
        {
            std::vector<OdGePoint2d> stroke;
            stroke.reserve(p->nverts);
            for (unsigned short i = 0; i < p->nverts; ++i)
                stroke.emplace_back(p->verts[i].x / kHersheyCapHeight, p->verts[i].y / kHersheyCapHeight);
            if (!stroke.empty())
                glyph.strokes.push_back(std::move(stroke));
        }
    }
}

CKvHersheyFont::~CKvHersheyFont() = default;

bool CKvHersheyFont::HasGlyph(wchar_t c) const
{
    // wchar_t may be signed, so negative values are ruled out before the cast to an index.
    return c >= 0 && size_t(c) < m_glyphs.size() && m_glyphs[size_t(c)].advance > 0.0;
}

double CKvHersheyFont::Advance(wchar_t c) const
{
    return HasGlyph(c) ? m_glyphs[size_t(c)].advance : 0.0;
}

const std::vector<std::vector<OdGePoint2d>>& CKvHersheyFont::Strokes(wchar_t c) const
{
    return HasGlyph(c) ? m_glyphs[size_t(c)].strokes : kNoStrokes;
}

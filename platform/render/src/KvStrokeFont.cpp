// The built-in line font: every printable ASCII character as strokes on a grid 4 wide and
// 6 high (the cap height), advancing 5 grid units. Each stroke is a run of digit pairs
// "xy"; strokes are separated by spaces. Lower-case letters use the capitals, smaller.
#include "KvGsMetafileContext.h"

#include <cctype>

namespace
{
// Indexed by the character code minus 32, so the order is fixed: an entry left out would shift all
// that follow. 'A' is 65 and takes entry 33, "002640 1333": a stroke through (0,0), (2,6), (4,0)
// and a bar from (1,3) to (3,3). The table ends at the backquote, 96. A stroke may have at most 16
// points, the size of the buffer in strokeText; the longest here has 12.
const char* const kGlyphs[] = {
    "",                                     // space
    "2622 2021",                            // !
    "1615 3635",                            // "
    "1016 3036 0242 0444",                  // #
    "453616050413334241301001 2026",        // $
    "0046 05161505 31414031",               // %
    "40301202132625040342",                 // &
    "2625",                                 // '
    "36252130",                             // (
    "16252110",                             // )
    "1335 1533 2325",                       // *
    "1333 2224",                            // +
    "2110",                                 // ,
    "1333",                                 // -
    "2021",                                 // .
    "0046",                                 // /
    "103041453616050110 0145",              // 0
    "152620 1030",                          // 1
    "05163645440040",                       // 2
    "05163645443323 334241301001",          // 3
    "30360242",                             // 4
    "460603334241301001",                   // 5
    "36160501103041423303",                 // 6
    "064610",                               // 7
    "130405163645443313 1302011030414233",  // 8
    "10304145361605041343",                 // 9
    "2122 2425",                            // :
    "2110 2425",                            // ;
    "460340",                               // <
    "1232 1434",                            // =
    "064300",                               // >
    "05163645442322 2021",                  // ?
    "32221213243334 3441 4536160501103040", // @
    "002640 1333",                          // A
    "00063645443303 334241301000",          // B
    "4536160501103041",                     // C
    "00063645413000",                       // D
    "40000646 0333",                        // E
    "000646 0333",                          // F
    "45361605011030414323",                 // G
    "0006 4046 0343",                       // H
    "1636 2026 1030",                       // I
    "4641301001",                           // J
    "0006 4602 1340",                       // K
    "060040",                               // L
    "0006234640",                           // M
    "00064046",                             // N
    "103041453616050110",                   // O
    "00063645443303",                       // P
    "103041453616050110 2240",              // Q
    "00063645443303 2340",                  // R
    "453616050413334241301001",             // S
    "0646 2026",                            // T
    "060110304146",                         // U
    "062046",                               // V
    "0610234046",                           // W
    "0046 0640",                            // X
    "062346 2320",                          // Y
    "06464000",                             // Z
    "36262030",                             // [
    "0640",                                 // backslash
    "16262010",                             // ]
    "142634",                               // ^
    "0040",                                 // _
    "2635",                                 // `
};

// Returns a string literal, never null, so the caller frees nothing. small tells the caller to
// shrink the strokes, since a lower-case letter gets the very string of its capital.
const char* glyphFor(wchar_t c, bool& small)
{
    small = false;
    if (c >= L'a' && c <= L'z')
    {
        small = true;
        c = wchar_t(c - L'a' + L'A');
    }
    // The braces, the bar and the tilde have codes 123 to 126, past the end of the table; without
    // these tests they would come out as the box.
    if (c == L'{')
        return "36252423142221 2130";
    if (c == L'}')
        return "16252423342221 2110";
    if (c == L'|')
        return "2026";
    if (c == L'~')
        return "14253435 ";
    if (c == 0xB0) // degree
        return "25263635 25";
    if (c == 0xB2) // superscript two
        return "1526351333";
    if (c == 0xB3) // superscript three
        return "163625342313";
    if (c == 0xB1) // plus-minus
        return "1434 2325 1131";
    if (c == 0xD8 || c == 0x2205) // diameter
        return "103041453616050110 0046";
    // The lower bound keeps control characters from giving a negative index; they get the box too.
    if (c >= 32 && c - 32 < int(sizeof(kGlyphs) / sizeof(kGlyphs[0])))
        return kGlyphs[c - 32];
    return "0004440400"; // a box for what the font lacks
}
} // namespace

double CKvGsMetafileContext::TextAdvance(const OdString& text)
{
    // Small letters and spaces count as much as capitals: 5 grid units over a cap height of 6, so
    // three characters give 2.5. strokeText places its characters by the same step, and the two
    // must change together.
    return text.getLength() * (5.0 / 6.0);
}

// Walks the digit pairs of each glyph, maps every point through textToOutput and calls out once
// per finished stroke. The buffer is filled again for the next stroke, so out must use or copy the
// points before it returns.
void CKvGsMetafileContext::strokeText(const CKvTextRun& text, void (*out)(void*, int, const OdGePoint3d*),
                                      void* closure)
{
    OdGePoint3d stroke[16];
    const OdChar* s = text.text.c_str();
    for (int i = 0; s[i]; ++i)
    {
        bool small = false;
        const char* g = glyphFor(s[i], small);
        const double x0 = i * (5.0 / 6.0);
        const double scale = small ? 0.7 : 1.0;
        int n = 0;
        for (const char* p = g;; ++p)
        {
            // The end of the string closes a stroke just as a space does, or the last one would be
            // lost. Runs of fewer than two points are not handed on, which also makes a trailing
            // space harmless.
            if (*p == ' ' || *p == 0)
            {
                if (n > 1)
                    out(closure, n, stroke);
                n = 0;
                if (*p == 0)
                    break;
                continue;
            }
            // Testing the second character as well stops at the terminator after an odd digit, so
            // the extra step at the end of the loop cannot jump over it.
            if (!std::isdigit(static_cast<unsigned char>(p[0])) ||
                !std::isdigit(static_cast<unsigned char>(p[1])))
                break;
            // For 'a' as the second character the pair "26" gives x = 5/6 + 2/6 * 0.7, about 1.07,
            // and y = 0.7: the letter shrinks towards the baseline and the left edge of its cell.
            const double gx = (p[0] - '0') / 6.0 * scale;
            const double gy = (p[1] - '0') / 6.0 * scale;
            if (n < 16)
                stroke[n++] = text.textToOutput * OdGePoint3d(x0 + gx, gy, 0);
            ++p;
        }
    }
}

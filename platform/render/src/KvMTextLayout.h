#pragma once

#include "Ge/GePoint2d.h"

#include <string>
#include <vector>

// Lays out paragraph text (MTEXT contents with their inline format codes) into runs of one
// format each. Codes applied: \P paragraph, \~ non-breaking space, {} groups, \\ \{ \},
// \H height (absolute, or relative with x), \W width factor, \Q obliquing angle, \T
// tracking, \C colour index, \c true colour, \L \l underline, \O \o overline, \K \k
// strike-through, \f \F font (with |b1 bold and |i1 italic), \S stacked text (^ tolerance,
// / bar, # diagonal), \U+XXXX characters and the %%c %%d %%p %%% codes. Codes that change
// no drawing (\A, \p, \X and unknown ones) are skipped up to their ';'. Lines wrap at
// spaces within the reference width (0: no wrapping).
//
// Positions are in the text's frame: x along the text, y up, the origin at the insertion
// point after the attachment is applied.
class CKvMTextLayout
{
public:
    struct Format
    {
        double height = 1.0; // of the capitals
        double widthFactor = 1.0;
        double oblique = 0.0;  // radians
        double tracking = 1.0; // multiplies each character's advance
        std::wstring fontFile; // a style's file ("romans.shx") or a family ("Arial")
        bool lineFont = true;
        bool bold = false, italic = false;
        bool underline = false, overline = false, strike = false;
        int colorIndex = -1; // a colour index 0..256, or -1 for the entity's colour
        long rgb = -1;       // 0xRRGGBB, or -1 for none (a colour index rules then)
    };
    struct Run
    {
        std::wstring text;
        OdGePoint2d origin; // the run's baseline start
        Format format;
    };
    // A line drawn with the text: underline, overline, strike-through, fraction bars.
    struct Rule
    {
        OdGePoint2d from, to;
        Format format; // for its colour
    };
    struct Params
    {
        double height = 1.0;
        std::wstring fontFile;
        bool lineFont = true;
        double width = 0.0;       // reference width; 0 for none
        double lineSpacing = 1.0; // factor of the standard spacing
        int attachment = 1;       // 1..9: top/middle/bottom by left/centre/right
    };

    CKvMTextLayout();
    ~CKvMTextLayout();
    CKvMTextLayout(const CKvMTextLayout&) = delete;
    CKvMTextLayout& operator=(const CKvMTextLayout&) = delete;

    // The advance of a string in a format, in drawing units.
    static double Advance(const std::wstring& text, const Format& format);
    // The font file the drawing of a run is to use: the format's file, with bold and
    // italic named for outline fonts ("Arial|b1|i0").
    static std::wstring FontKey(const Format& format);
    // The same without a copy: the format's own file, or the key made in scratch.
    static const std::wstring& FontKey(const Format& format, std::wstring& scratch);

    // How far from the insertion point the ink of the laid-out contents may reach at most,
    // in drawing units and in any direction of the text's frame, judged from the contents
    // without laying them out: a generous bound (glyphs as wide and tall as those of any
    // font, the largest height and width codes applied to every character), never a tight
    // one. Infinite when the codes ask for sizes beyond any range.
    static double Reach(const std::wstring& contents, const Params& params);

    void Lay(const std::wstring& contents, const Params& params);
    const std::vector<Run>& Runs() const { return m_runs; }
    const std::vector<Rule>& Rules() const { return m_rules; }

private:
    struct Item; // a word, a space, a stack or a break, before lines are formed
    // The items, each with the index of its format in `formats` (a format kept once for the
    // items that follow it until it changes).
    void parse(const std::wstring& contents, const Params& params, std::vector<Item>& items,
               std::vector<Format>& formats) const;

    std::vector<Run> m_runs;
    std::vector<Rule> m_rules;
    // Scratch of Lay, kept from one layout to the next.
    struct Line
    {
        std::vector<const Item*> items;
        double width = 0.0, height = 0.0;
    };
    std::vector<Item> m_items;
    std::vector<Format> m_formats;
    std::vector<Line> m_lines; // the first m_lineCount in use
    size_t m_lineCount = 0;
    std::vector<const Item*> m_word;
    std::vector<double> m_baselines;
};

/*
 * Lays out multiline text with inline format codes as runs of text and rule lines placed around
 * the attachment point. Lay has parse split the contents into items that refer to a table of
 * formats, measures them, gathers them into lines, sets the baselines and then emits runs and
 * rules. The working vectors are members, cleared and refilled by each call to save allocations.
 * Lines point at elements of the item list, so that list must not change once they are built.
 * Reach scans the raw contents by itself and estimates the largest extent without a layout.
 */
#include "KvMTextLayout.h"

#include "KvTextFont.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <utility>

namespace
{
const double kPi = 3.14159265358979323846;
// Stacked text is this part of the height of the text around it.
const double kStackScale = 0.7;
// Lines are this many text heights apart at a line spacing factor of 1.
const double kLineSpacing = 5.0 / 3.0;

// Decides whether a word may join the run before it. Exact comparison of the numbers is enough,
// because formats are copied from one another and an untouched value stays identical.
bool sameFormat(const CKvMTextLayout::Format& a, const CKvMTextLayout::Format& b)
{
    return a.height == b.height && a.widthFactor == b.widthFactor && a.oblique == b.oblique &&
           a.tracking == b.tracking && a.fontFile == b.fontFile && a.lineFont == b.lineFont && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline && a.overline == b.overline && a.strike == b.strike &&
           a.colorIndex == b.colorIndex && a.rgb == b.rgb;
}

// Trailing characters are accepted, so "2.5abc" gives 2.5. std::stod throws when there is no
// number or it is out of range, and both end up as false here; infinities and NaN are refused as
// well.
bool parseNumber(const std::wstring& s, double& value)
{
    try
    {
        size_t used = 0;
        value = std::stod(s, &used);
        return used > 0 && std::isfinite(value);
    }
    catch (...)
    {
        return false;
    }
}
} // namespace

// The smallest piece the line breaking handles. A word whose format changes in the middle is
// several kText items in a row, which Lay keeps together.
struct CKvMTextLayout::Item
{
    enum Kind
    {
        kText,
        kSpace,
        kStack,
        kBreak
    } kind = kText;
    std::wstring text, down; // a stack's upper and lower parts
    wchar_t stackType = L'/';
    // An index rather than a pointer, since the vector of formats may move while parsing still
    // adds to it.
    size_t format = 0; // in the parse's formats
    double width = 0.0;
    // Kept from the measuring pass, so that placing the two parts does not measure them again.
    double upWidth = 0.0, downWidth = 0.0; // of a stack's parts
};

CKvMTextLayout::CKvMTextLayout() = default;
CKvMTextLayout::~CKvMTextLayout() = default;

// Returns a copy, because the other overload's result may refer to the local scratch.
std::wstring CKvMTextLayout::FontKey(const Format& format)
{
    std::wstring scratch;
    return FontKey(format, scratch);
}

// The result refers either to format.fontFile or to scratch, so both must outlive its use. Bold
// and italic become part of the name for outline fonts only: "Sans" in bold gives "Sans|b1|i0",
// while a line font keeps its plain name.
const std::wstring& CKvMTextLayout::FontKey(const Format& format, std::wstring& scratch)
{
    if (format.lineFont || (!format.bold && !format.italic))
        return format.fontFile;
    scratch = format.fontFile + (format.bold ? L"|b1" : L"|b0") + (format.italic ? L"|i1" : L"|i0");
    return scratch;
}

// The font measures at height 1 and the format scales that: an advance of 2 at height 3, width
// factor 0.8 and tracking 1 gives 4.8.
double CKvMTextLayout::Advance(const std::wstring& text, const Format& format)
{
    std::wstring scratch;
    const CKvTextFont& font = CKvTextFont::ForStyle(FontKey(format, scratch), format.lineFont);
    return font.Advance(text) * format.height * format.widthFactor * format.tracking;
}

// One pass over the contents. Plain characters gather in text until a space, break, brace or
// format code flushes them into an item. Both vectors are appended to, so the caller must clear
// them first.
void CKvMTextLayout::parse(const std::wstring& in, const Params& params, std::vector<Item>& items,
                           std::vector<Format>& formats) const
{
    Format base;
    base.height = params.height;
    base.fontFile = params.fontFile;
    base.lineFont = params.lineFont;
    // The formats of the enclosing groups, with their indexes in `formats`.
    std::vector<std::pair<Format, size_t>> groups;
    Format f = base;
    // The index of `f` in `formats`; none while `f` changes from the last one kept.
    const size_t kChanged = size_t(-1);
    // A format is stored only when an item first needs it, so several codes in a row before any
    // text add one entry, not one each.
    size_t fIndex = kChanged;
    auto formatIndex = [&]()
    {
        if (fIndex == kChanged)
        {
            formats.push_back(f);
            fIndex = formats.size() - 1;
        }
        return fIndex;
    };
    std::wstring text;
    // Has to run before f changes; otherwise characters already read would take on the format of
    // the code that follows them.
    auto flush = [&]()
    {
        if (text.empty())
            return;
        Item item;
        item.text = std::move(text);
        item.format = formatIndex();
        items.push_back(std::move(item));
        // A moved-from string has no guaranteed content, so it is emptied explicitly before more
        // characters are added.
        text.clear();
    };
    auto special = [&](Item::Kind kind)
    {
        flush();
        Item item;
        item.kind = kind;
        if (kind == Item::kSpace)
            item.text = L" ";
        item.format = formatIndex();
        items.push_back(std::move(item));
    };
    // The value of a code up to its ';' (or the end).
    auto value = [&](size_t& i)
    {
        // Moves i past the ';', so a value that turns out to be unusable is still consumed and not
        // shown as text.
        const size_t end = in.find(L';', i);
        const std::wstring v = in.substr(i, end == std::wstring::npos ? std::wstring::npos : end - i);
        i = end == std::wstring::npos ? in.size() : end + 1;
        return v;
    };
    size_t i = 0;
    while (i < in.size())
    {
        const wchar_t c = in[i];
        if (c == L'{')
        {
            flush();
            // The index is saved along with the format, so that text after the closing brace uses
            // the entry stored before the group, if there was one.
            groups.emplace_back(f, fIndex);
            ++i;
            continue;
        }
        if (c == L'}')
        {
            flush();
            // A closing brace without an opening one is dropped and leaves the format as it is.
            if (!groups.empty())
            {
                f = groups.back().first;
                fIndex = groups.back().second;
                groups.pop_back();
            }
            ++i;
            continue;
        }
        if (c == L' ')
        {
            special(Item::kSpace);
            ++i;
            continue;
        }
        if (c == L'\n')
        {
            special(Item::kBreak);
            ++i;
            continue;
        }
        if (c == L'%' && i + 2 < in.size() && in[i + 1] == L'%')
        {
            const wchar_t code = wchar_t(std::towlower(in[i + 2]));
            const wchar_t out = code == L'c' ? wchar_t(0x2205) : code == L'd' ? wchar_t(0xB0)
                                : code == L'p'                 ? wchar_t(0xB1)
                                : code == L'%'                 ? L'%'
                                                               : 0;
            // An unknown code falls through, and the percent sign is then taken as ordinary text.
            if (out)
            {
                text += out;
                i += 3;
                continue;
            }
        }
        // A backslash that ends the contents has no code after it and is kept as text.
        if (c != L'\\' || i + 1 >= in.size())
        {
            text += c;
            ++i;
            continue;
        }
        const wchar_t code = in[i + 1];
        i += 2;
        switch (code)
        {
        case L'P':
        case L'N':
            special(Item::kBreak);
            break;
        case L'~':
            // A no-break space goes into the word itself instead of becoming a kSpace item, so no
            // line is broken there.
            text += wchar_t(0xA0);
            break;
        case L'\\':
        case L'{':
        case L'}':
            text += code;
            break;
        case L'U':
            // \U+XXXX: a character by its code point.
            if (i + 5 <= in.size() && in[i] == L'+')
            {
                // Here i stands at the '+', so the four digits are at i + 1 to i + 4 and the step
                // of 5 passes them all: \U+00B0 gives the degree sign.
                const unsigned long cp = std::wcstoul(in.substr(i + 1, 4).c_str(), nullptr, 16);
                text += wchar_t(cp);
                i += 5;
            }
            break;
        case L'L':
        case L'l':
        case L'O':
        case L'o':
        case L'K':
        case L'k':
            // The capital letter switches the line on, the small one off.
            flush();
            fIndex = kChanged;
            if (code == L'L' || code == L'l')
                f.underline = code == L'L';
            else if (code == L'O' || code == L'o')
                f.overline = code == L'O';
            else
                f.strike = code == L'K';
            break;
        case L'H':
        case L'W':
        case L'Q':
        case L'T':
        case L'C':
        case L'c':
        {
            flush();
            fIndex = kChanged;
            std::wstring v = value(i);
            // A trailing x makes height and width multiply the current value: at height 10,
            // \H0.7x; gives 7 and \H0.7; gives 0.7. The other codes drop the x and take the number
            // as it is.
            const bool relative = !v.empty() && (v.back() == L'x' || v.back() == L'X');
            if (relative)
                v.pop_back();
            double d = 0.0;
            // Leaves the switch with the format unchanged; the value has been read past already.
            if (!parseNumber(v, d))
                break;
            if (code == L'H' && d > 0)
                f.height = relative ? f.height * d : d;
            else if (code == L'W' && d > 0)
                f.widthFactor = relative ? f.widthFactor * d : d;
            else if (code == L'Q' && std::fabs(d) < 85.0)
                f.oblique = d * kPi / 180.0;
            else if (code == L'T' && d > 0)
                f.tracking = std::max(0.75, std::min(4.0, d));
            else if (code == L'C' && d >= 0 && d <= 256)
            {
                // An indexed colour cancels a true colour set earlier, with -1 standing for none.
                f.colorIndex = int(d);
                f.rgb = -1;
            }
            else if (code == L'c' && d >= 0)
            {
                // Stored as blue, green, red from the high byte down.
                const long bgr = long(d) & 0xFFFFFF;
                // Swaps the outer bytes: the value 255 has only its low byte set, which is red,
                // and becomes 0xFF0000.
                f.rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
            }
            break;
        }
        case L'f':
        case L'F':
        {
            // \fFamily|b1|i0|c0|p34; an outline font; \Ffile.shx; (or a .ttf file).
            flush();
            fIndex = kChanged;
            const std::wstring v = value(i);
            const size_t bar = v.find(L'|');
            // Without a bar, find gives npos and substr then takes the whole value as the name.
            const std::wstring name = v.substr(0, bar);
            if (!name.empty())
            {
                std::wstring lower = name;
                for (wchar_t& ch : lower)
                    ch = wchar_t(std::towlower(ch));
                const bool outlineFile = lower.size() > 4 && (lower.compare(lower.size() - 4, 4, L".ttf") == 0 ||
                                                             lower.compare(lower.size() - 4, 4, L".otf") == 0 ||
                                                             lower.compare(lower.size() - 4, 4, L".ttc") == 0);
                f.fontFile = name;
                f.lineFont = code == L'F' && !outlineFile;
            }
            // Both flags are set anew by each font code, so a font given without |b1 or |i1 ends
            // bold or italic, even when its name is empty and the old font stays.
            f.bold = v.find(L"|b1") != std::wstring::npos;
            f.italic = v.find(L"|i1") != std::wstring::npos;
            break;
        }
        case L'S':
        {
            // \Sup^down; \Sup/down; \Sup#down;
            flush();
            const std::wstring v = value(i);
            // Finds the first separator without a backslash before it; later ones belong to the
            // lower part. With none, the whole value becomes the upper part and the lower one
            // stays empty.
            size_t at = std::wstring::npos;
            for (size_t k = 0; k < v.size(); ++k)
                if ((v[k] == L'^' || v[k] == L'/' || v[k] == L'#') && (k == 0 || v[k - 1] != L'\\'))
                {
                    at = k;
                    break;
                }
            Item item;
            item.kind = Item::kStack;
            item.format = formatIndex();
            if (at == std::wstring::npos)
                item.text = v;
            else
            {
                item.text = v.substr(0, at);
                item.down = v.substr(at + 1);
                item.stackType = v[at];
            }
            items.push_back(std::move(item));
            break;
        }
        default:
            // \A, \p, \X and codes not known here: their value up to ';' is skipped.
            if (code == L'A' || code == L'p' || code == L'X' || std::iswalpha(code))
                value(i);
            else
                text += code;
            break;
        }
    }
    // Text at the very end has no code after it that would flush it.
    flush();
}

// Looks at backslash codes only and ignores groups, so it needs no parse. Height 1 with \H2;\H3x;
// counts 3 as the absolute size and 6 as the factor, which makes 18, while the layout reaches 6.
double CKvMTextLayout::Reach(const std::wstring& in, const Params& params)
{
    // Each \H and \W value counts as an absolute size and as a factor both, so that the
    // bound holds however the codes nest; \T is held to at most 4 by the layout.
    double heightAbsolute = params.height, heightFactor = 1.0;
    double widthAbsolute = 1.0, widthFactor = 1.0;
    double tracking = 1.0;
    bool oblique = false;
    // Steps by one character even after a code, so the second half of an escaped backslash may be
    // read as the start of another code. That can only enlarge the result.
    for (size_t i = 0; i + 1 < in.size(); ++i)
    {
        if (in[i] != L'\\')
            continue;
        const wchar_t code = in[i + 1];
        if (code == L'T')
            tracking = 4.0;
        else if (code == L'Q')
            oblique = true;
        if (code != L'H' && code != L'W')
            continue;
        const wchar_t* from = in.c_str() + i + 2;
        wchar_t* end = nullptr;
        const double d = std::wcstod(from, &end);
        if (end == from || !(d > 0.0))
            continue; // no size the layout would take
        double& absolute = code == L'H' ? heightAbsolute : widthAbsolute;
        double& factor = code == L'H' ? heightFactor : widthFactor;
        absolute = std::max(absolute, d);
        // Factors below 1 are not counted, since a group may end and bring back the larger size.
        factor *= std::max(1.0, d);
    }
    const double height = heightAbsolute * heightFactor;
    const double width = widthAbsolute * widthFactor;
    const double spacing = params.lineSpacing > 0 ? params.lineSpacing : 1.0;
    const double n = double(in.size());
    // Every character a glyph advancing 6 heights (and a stack's gap); as many lines as
    // characters, each at the largest spacing; glyphs reaching 6 heights beyond their box and
    // leaning up to 85 degrees (tan 85 < 11.5, over 5 heights above the base line).
    const double along = n * (6.0 * height * width * tracking + height);
    const double across = (n + 2.0) * kLineSpacing * spacing * height;
    const double margin = (oblique ? 64.0 : 8.0) * height;
    const double reach = along + across + margin;
    // Sizes that overflow, or turn into NaN on the way, are reported as infinity, so the caller
    // never gets NaN.
    return std::isfinite(reach) ? reach : std::numeric_limits<double>::infinity();
}

// The steps depend on their order: widths must be known before lines are broken, line heights
// before baselines, and the last baseline before the block can be shifted to its attachment.
void CKvMTextLayout::Lay(const std::wstring& contents, const Params& params)
{
    m_runs.clear();
    m_rules.clear();
    std::vector<Item>& items = m_items;
    std::vector<Format>& formats = m_formats;
    items.clear();
    formats.clear();
    parse(contents, params, items, formats);
    for (Item& item : items)
    {
        if (item.kind == Item::kStack)
        {
            Format small = formats[item.format];
            small.height *= kStackScale;
            const double up = Advance(item.text, small), down = Advance(item.down, small);
            // A diagonal stack sets its parts side by side with a gap of half the small height: at
            // height 10 the parts are 7 high and the gap is 3.5. The other kinds put one part over
            // the other, so the wider one counts.
            item.width = item.stackType == L'#' ? up + down + small.height * 0.5 : std::max(up, down);
            item.upWidth = up;
            item.downWidth = down;
        }
        else if (item.kind != Item::kBreak)
            item.width = Advance(item.text, formats[item.format]);
    }

    // Lines: items broken at paragraph breaks and, within the reference width, at spaces.
    // The lines kept from the layout before are taken again, with their items' room.
    m_lineCount = 0;
    auto newLine = [this]()
    {
        // Growing the vector may move the lines, so a Line pointer or reference from before this
        // call must not be used after it.
        if (m_lineCount == m_lines.size())
            m_lines.emplace_back();
        Line& line = m_lines[m_lineCount++];
        line.items.clear();
        line.width = line.height = 0.0;
        return &line;
    };
    Line* last = newLine();
    // The items since the last space or break, possibly of several formats. They are held back
    // until the word is complete, so that it moves to the next line as a whole.
    std::vector<const Item*>& word = m_word;
    word.clear();
    double wordWidth = 0.0;
    auto placeWord = [&]()
    {
        Line& line = *last;
        // The spaces that end the line so far do not count against the width.
        double trimmed = line.width;
        for (auto it = line.items.rbegin(); it != line.items.rend() && (*it)->kind == Item::kSpace; ++it)
            trimmed -= (*it)->width;
        // A width of 0 or less turns wrapping off. A word too wide for any line stays on a line
        // that holds nothing but spaces, since a new line would not help it. The tiny tolerance
        // keeps rounding from breaking a line that just fits. At width 10, a line of 7 with its
        // space and a word of 4 make 11, so the word moves down.
        if (params.width > 0 && !word.empty() && trimmed > 0 && line.width + wordWidth > params.width * (1.0 + 1e-9))
        {
            while (!line.items.empty() && line.items.back()->kind == Item::kSpace)
                line.items.pop_back();
            last = newLine();
        }
        for (const Item* w : word)
        {
            // Goes through last and not line, which still refers to the line before the break.
            last->items.push_back(w);
            last->width += w->width;
        }
        word.clear();
        wordWidth = 0.0;
    };
    for (const Item& item : items)
    {
        if (item.kind == Item::kBreak)
        {
            // The pending word belongs to the line that ends here, so it is placed before the new
            // one is opened.
            placeWord();
            last = newLine();
            continue;
        }
        if (item.kind == Item::kSpace)
        {
            placeWord();
            last->items.push_back(&item);
            last->width += item.width;
            continue;
        }
        word.push_back(&item);
        wordWidth += item.width;
    }
    // The last word has no space or break after it and would be lost without this call.
    placeWord();
    const size_t lineCount = m_lineCount;
    // Taken only now that no more lines are added. The vector may hold lines left from a longer
    // text, so loops run to lineCount; there is at least one line even for empty contents.
    Line* const lines = m_lines.data();
    for (size_t l = 0; l < lineCount; ++l)
    {
        Line& line = lines[l];
        // Spaces at the end would push centred and right-aligned lines to the left. The width is
        // summed afresh below because the items removed here and while wrapping are still counted
        // in it.
        while (!line.items.empty() && line.items.back()->kind == Item::kSpace)
            line.items.pop_back();
        line.width = 0.0;
        line.height = 0.0;
        for (const Item* item : line.items)
        {
            line.width += item->width;
            line.height = std::max(line.height, formats[item->format].height);
        }
        // An empty line still takes up room, at the height of the text as a whole.
        if (!(line.height > 0))
            line.height = params.height;
    }

    // Baselines from the top, then the whole block moved to its attachment.
    const double factor = params.lineSpacing > 0 ? params.lineSpacing : 1.0;
    std::vector<double>& baselines = m_baselines;
    baselines.clear();
    // The top of the block is y = 0, so the first baseline lies one line height below it.
    double y = -lines[0].height;
    for (size_t l = 0; l < lineCount; ++l)
    {
        // The distance follows the taller of the base height and this line's own: at height 3 and
        // factor 1 lines are 5 apart, giving baselines of -3 and -8.
        if (l > 0)
            y -= kLineSpacing * factor * std::max(params.height, lines[l].height);
        baselines.push_back(y);
    }
    const int attach = std::max(1, std::min(9, params.attachment));
    // Attachments 1 to 9 run left to right, then top to bottom: 6 gives row 1 and column 2, the
    // middle right.
    const int row = (attach - 1) / 3, col = (attach - 1) % 3;
    const double blockHeight = -baselines.back();
    // Measured down to the last baseline, so bottom attachment puts that baseline at 0: -3 and -8
    // become 5 and 0, or 1 and -4 when attached in the middle.
    const double shiftY = row == 0 ? 0.0 : (row == 1 ? blockHeight / 2 : blockHeight);

    size_t lastRunLine = size_t(-1); // the line of the last run, which words may join
    for (size_t l = 0; l < lineCount; ++l)
    {
        const Line& line = lines[l];
        double x = col == 0 ? 0.0 : (col == 1 ? -line.width / 2 : -line.width);
        const double base = baselines[l] + shiftY;
        for (const Item* item : line.items)
        {
            const Format& f = formats[item->format];
            if (item->kind == Item::kStack)
            {
                // The last run is now a part of the stack, which the next word must not join.
                lastRunLine = size_t(-1);
                Format small = f;
                small.height *= kStackScale;
                const double up = item->upWidth, down = item->downWidth;
                const double h = f.height;
                if (item->stackType == L'#')
                {
                    // The upper part is raised by 0.45 of the height and the lower one stands on
                    // the baseline, with the slanted rule in the gap between them.
                    m_runs.push_back({item->text, OdGePoint2d(x, base + 0.45 * h), small});
                    m_runs.push_back({item->down, OdGePoint2d(x + up + small.height * 0.5, base), small});
                    m_rules.push_back({OdGePoint2d(x + up + small.height * 0.05, base - 0.1 * h),
                                       OdGePoint2d(x + up + small.height * 0.45, base + 1.1 * h), f});
                }
                else
                {
                    // Upper part above the bar, lower part below it, both centred.
                    const double bar = 0.5 * h;
                    m_runs.push_back({item->text, OdGePoint2d(x + (item->width - up) / 2, bar + 0.1 * h), small});
                    m_runs.push_back(
                        {item->down, OdGePoint2d(x + (item->width - down) / 2, bar - 0.1 * h - small.height), small});
                    if (item->stackType == L'/')
                        m_rules.push_back({OdGePoint2d(x, base + bar), OdGePoint2d(x + item->width, base + bar), f});
                    // The two runs were placed relative to the baseline, which is added here. Both
                    // exist even when a part is empty, as empty runs are removed only at the end,
                    // so counting back from the end finds them.
                    m_runs[m_runs.size() - 2].origin.y += base;
                    m_runs.back().origin.y += base;
                }
            }
            else
            {
                // A space may join a run too, but never starts one: at the start of a line or
                // after another format it only moves x on.
                if (f.tracking == 1.0 && !m_runs.empty() && lastRunLine == l && sameFormat(m_runs.back().format, f))
                    m_runs.back().text += item->text; // words of one format make one run
                else if (item->kind == Item::kText && f.tracking == 1.0)
                {
                    m_runs.push_back({item->text, OdGePoint2d(x, base), f});
                    lastRunLine = l;
                }
                else if (item->kind == Item::kText)
                {
                    // Tracked text: each character at its own place.
                    lastRunLine = size_t(-1);
                    double at = x;
                    for (wchar_t ch : item->text)
                    {
                        m_runs.push_back({std::wstring(1, ch), OdGePoint2d(at, base), f});
                        // The advance already contains the tracking factor, so it is the distance
                        // to the next character.
                        at += Advance(std::wstring(1, ch), f);
                    }
                }
                // Drawn for spaces as well as words, each piece starting where the one before
                // ended, so the line runs on under a whole phrase.
                if (f.underline)
                    m_rules.push_back({OdGePoint2d(x, base - 0.2 * f.height),
                                       OdGePoint2d(x + item->width, base - 0.2 * f.height), f});
                if (f.overline)
                    m_rules.push_back({OdGePoint2d(x, base + 1.2 * f.height),
                                       OdGePoint2d(x + item->width, base + 1.2 * f.height), f});
                if (f.strike)
                    m_rules.push_back({OdGePoint2d(x, base + 0.5 * f.height),
                                       OdGePoint2d(x + item->width, base + 0.5 * f.height), f});
            }
            // Uses the width measured before the lines were broken, so the placing adds up to the
            // line width used for alignment.
            x += item->width;
        }
    }
    // Empty runs (a stack's missing part) draw nothing.
    m_runs.erase(std::remove_if(m_runs.begin(), m_runs.end(), [](const Run& r) { return r.text.empty(); }),
                 m_runs.end());
}

#include "KvPdfType3Text.h"

#include "KvPdfChunkDeflater.h"

#include "KvGsMetafileContext.h"
#include "KvPdfFormat.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <QPageLayout>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <system_error>

namespace
{
// Glyph units in one text unit (a capital's height): the font matrix is 1/1000.
const double kGlyphUnits = 1000.0;
// Glyph shapes (width factor, obliquing) are told apart to this step.
const double kShapeStep = 1e-4;
// Beyond this many kinds of glyphs in a document (text seen in many directions in a 3D view,
// or of very many heights and lineweights), further ones are stroked by the draw context.
const size_t kMaxFamilies = 256;
// Matrix entries of text on a page stay below this (points).
const double kFarAway = 1e8;

// The line width rounded to three significant digits (within half a percent), so that runs
// whose widths differ only by rounding share their glyphs.
double roundedWidth(double width)
{
    if (!(width > 0.0))
        return 0.0;
    const double step = std::pow(10.0, std::floor(std::log10(width)) - 2.0);
    return std::round(width / step) * step;
}

using KvPdfFormat::appendNumber;
using KvPdfFormat::appendStringByte;

void appendColor(std::string& out, const QColor& c, const char* op)
{
    appendNumber(out, c.redF(), 4);
    out += ' ';
    appendNumber(out, c.greenF(), 4);
    out += ' ';
    appendNumber(out, c.blueF(), 4);
    out += op;
}

// The path in page space, closed subpaths closed.
void appendPath(std::string& out, const QPainterPath& path, const QTransform& toPage)
{
    for (int i = 0; i < path.elementCount(); ++i)
    {
        const QPainterPath::Element& e = path.elementAt(i);
        const QPointF p = toPage.map(QPointF(e.x, e.y));
        if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount())
        {
            const QPointF p2 = toPage.map(QPointF(path.elementAt(i + 1).x, path.elementAt(i + 1).y));
            const QPointF p3 = toPage.map(QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y));
            for (const QPointF& q : {p, p2, p3})
            {
                appendNumber(out, q.x(), 3);
                out += ' ';
                appendNumber(out, q.y(), 3);
                out += ' ';
            }
            out += "c\n";
            i += 2;
            continue;
        }
        appendNumber(out, p.x(), 3);
        out += ' ';
        appendNumber(out, p.y(), 3);
        out += e.type == QPainterPath::MoveToElement ? " m\n" : " l\n";
    }
}
} // namespace

struct CKvPdfType3Text::Font : KvPdfFormat::Type3Glyphs
{
    int number = 0;
    std::string name; // the resource name, with its slash
    std::array<QRectF, 256> inks; // each glyph's box; empty when it has no ink
    int freeFrom = 0;             // codes below are taken (or kept for ASCII)
};

struct CKvPdfType3Text::Family
{
    std::wstring fontFile;
    double widthFactor = 1.0, slant = 0.0; // the glyph shape: (x, y) drawn as (w x + s y, y)
    double lineWidth = 0.0;                // in glyph units; 0 the thinnest line
    std::vector<std::unique_ptr<Font>> fonts;
    std::map<wchar_t, std::pair<Font*, unsigned char>> glyphs;
    std::array<std::pair<Font*, unsigned char>, 128> ascii{}; // the same for ASCII, found at once
};

double KvPdfUserUnit(QPDFObjectHandle page)
{
    QPDFObjectHandle unit = page.getKey("/UserUnit");
    const double value = unit.isNumber() ? unit.getNumericValue() : 1.0;
    return value > 0.0 && std::isfinite(value) ? value : 1.0;
}

CKvPdfType3Text::CKvPdfType3Text() = default;
CKvPdfType3Text::~CKvPdfType3Text() = default;

size_t CKvPdfType3Text::FontCount() const
{
    return m_fonts.size();
}

void CKvPdfType3Text::BeginPage(const QTransform& deviceToPage, const QSizeF& deviceSize)
{
    if (m_inPage)
        EndPage();
    m_inPage = true;
    m_deviceToPage = deviceToPage;
    m_deviceToPageScale = std::sqrt(std::fabs(deviceToPage.determinant()));
    m_runs.clear();
    const double width = std::max(1.0, deviceSize.width()), height = std::max(1.0, deviceSize.height());
    // Cells a few text heights across: a fill asks only for the runs near it.
    m_cell = std::max(32.0, std::max(width, height) / 512.0);
    m_columns = std::max(1, int(std::ceil(width / m_cell)));
    m_rows = std::max(1, int(std::ceil(height / m_cell)));
    m_grid.assign(size_t(m_columns) * size_t(m_rows), std::vector<size_t>());
}

int CKvPdfType3Text::cellOf(double at, int cells) const
{
    const double cell = std::floor(at / m_cell);
    if (!(cell > 0.0)) // also not a number
        return 0;
    return cell < double(cells - 1) ? int(cell) : cells - 1;
}

void CKvPdfType3Text::BeginPage(const QPdfWriter& writer)
{
    // QPdfWriter's pages: device pixels at the writer's resolution from the top left corner
    // of the page, as tall as the page in whole points.
    const double scale = 72.0 / writer.resolution();
    const double height = writer.pageLayout().fullRectPoints().height();
    BeginPage(QTransform(scale, 0.0, 0.0, -scale, 0.0, height), QSizeF(writer.width(), writer.height()));
}

CKvPdfType3Text::Family* CKvPdfType3Text::familyFor(const std::wstring& fontFile, double widthFactor, double slant,
                                                    double lineWidth)
{
    // Runs come in long stretches of few kinds.
    for (Family* f : m_recentFamilies)
        if (f && f->widthFactor == widthFactor && f->slant == slant && f->lineWidth == lineWidth &&
            f->fontFile == fontFile)
            return f;
    Family* found = familyOfKind(fontFile, widthFactor, slant, lineWidth);
    if (found)
        m_recentFamilies[m_nextRecentFamily++ % m_recentFamilies.size()] = found;
    return found;
}

CKvPdfType3Text::Family* CKvPdfType3Text::familyOfKind(const std::wstring& fontFile, double widthFactor,
                                                       double slant, double lineWidth)
{
    const auto key = std::make_tuple(fontFile, widthFactor, slant, lineWidth);
    const auto found = m_familyByKind.find(key);
    if (found != m_familyByKind.end())
        return found->second;
    if (m_families.size() >= kMaxFamilies)
        return nullptr;
    m_families.emplace_back(new Family);
    Family* f = m_families.back().get();
    m_familyByKind.emplace(key, f);
    f->fontFile = fontFile;
    f->widthFactor = widthFactor;
    f->slant = slant;
    f->lineWidth = lineWidth;
    return f;
}

bool CKvPdfType3Text::TakeLineText(const CKvLineTextRun& source)
{
    if (!m_inPage)
        return false;
    if (source.text.isEmpty())
        return true;
    // The run's matrix onto the page, split into a similarity (rotation, mirroring, the
    // height) and the glyph shape that stays: x along the baseline scaled by the width
    // factor, y slanted by the obliquing.
    const QTransform t = source.toDevice * m_deviceToPage;
    // Far beyond any page (a broken drawing) the context draws what it can.
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        if (!(std::fabs(v) < kFarAway))
            return false;
    const double ax = t.m11(), ay = t.m12(), bx = t.m21(), by = t.m22();
    const double along = std::hypot(ax, ay);
    if (!(along > 0.0))
        return false;
    const double qx = ax / along, qy = ay / along;
    const double shear = qx * bx + qy * by;
    const double rx = bx - shear * qx, ry = by - shear * qy;
    const double height = std::hypot(rx, ry);
    if (!(height > 0.0) || along / height > 1e4 || height / along > 1e4)
        return false;
    const double widthFactor = std::round(along / height / kShapeStep) * kShapeStep;
    const double slant = std::round(shear / height / kShapeStep) * kShapeStep;
    if (!(widthFactor > 0.0))
        return false;
    const std::wstring fontFile = source.fontFile.isEmpty()
                                      ? std::wstring(L"txt")
                                      : std::wstring(source.fontFile.c_str(), size_t(source.fontFile.getLength()));
    // The pen's width in glyph units (readers give a glyph its own line width, so the
    // lineweight is drawn into the glyphs); below a device pixel, the thinnest line.
    const double lineWidth =
        source.penWidth >= 1.0 ? roundedWidth(source.penWidth * m_deviceToPageScale / height * kGlyphUnits) : 0.0;
    Family* family = familyFor(fontFile, widthFactor, slant, lineWidth);
    if (!family)
        return false;

    Run run;
    run.source = source;
    run.family = family;
    const QTransform shape(widthFactor, 0.0, slant, 1.0, 0.0, 0.0);
    // Where its ink may reach: its glyphs' boxes (in glyph units, along the run) and the pen.
    QRectF ink;
    double x = 0.0;
    const OdChar* s = source.text.c_str();
    for (int i = 0; s[i]; ++i)
    {
        const std::pair<Font*, unsigned char> glyph = glyphFor(*family, wchar_t(s[i]));
        const QRectF& box = glyph.first->inks[glyph.second];
        if (!box.isNull())
            ink = ink.isNull() ? box.translated(x, 0.0) : ink.united(box.translated(x, 0.0));
        x += glyph.first->widths[glyph.second];
    }
    if (ink.isNull())
        return true; // nothing to draw (spaces)
    const QTransform glyphsToDevice = QTransform::fromScale(1.0 / kGlyphUnits, 1.0 / kGlyphUnits) *
                                      shape.inverted() * source.toDevice;
    const double pen = std::max(1.0, source.penWidth) / 2.0 + 1.0;
    run.box = glyphsToDevice.mapRect(ink).adjusted(-pen, -pen, pen, pen);

    const size_t index = m_runs.size();
    const int c0 = cellOf(run.box.left(), m_columns), c1 = cellOf(run.box.right(), m_columns);
    const int r0 = cellOf(run.box.top(), m_rows), r1 = cellOf(run.box.bottom(), m_rows);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            m_grid[size_t(r) * size_t(m_columns) + size_t(c)].push_back(index);
    m_runs.push_back(std::move(run));
    return true;
}

void CKvPdfType3Text::GiveBackLineText(const QRectF& deviceBox, std::vector<CKvLineTextRun>& out)
{
    if (!m_inPage || m_runs.empty())
        return;
    const QRectF box = deviceBox.normalized();
    const int c0 = cellOf(box.left(), m_columns), c1 = cellOf(box.right(), m_columns);
    const int r0 = cellOf(box.top(), m_rows), r1 = cellOf(box.bottom(), m_rows);
    std::vector<size_t> hits;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            for (size_t i : m_grid[size_t(r) * size_t(m_columns) + size_t(c)])
            {
                Run& run = m_runs[i];
                if (!run.givenBack && run.box.intersects(box))
                {
                    run.givenBack = true;
                    hits.push_back(i);
                }
            }
    std::sort(hits.begin(), hits.end());
    for (size_t i : hits)
        out.push_back(m_runs[i].source);
}

CKvPdfType3Text::Font* CKvPdfType3Text::addFont(Family& family)
{
    family.fonts.emplace_back(new Font);
    Font* font = family.fonts.back().get();
    font->number = int(m_fonts.size());
    font->name = "/KvT3F" + std::to_string(font->number);
    m_fonts.push_back(font);
    return font;
}

std::pair<CKvPdfType3Text::Font*, unsigned char> CKvPdfType3Text::glyphFor(Family& family, wchar_t c)
{
    const bool small = c >= 0 && c < 128;
    if (small && family.ascii[size_t(c)].first)
        return family.ascii[size_t(c)];
    const auto found = family.glyphs.find(c);
    if (found != family.glyphs.end())
        return found->second;
    // Printable ASCII keeps its own code in the family's first font; other characters take
    // the free codes in turn.
    const bool ascii = c >= 32 && c < 127;
    Font* font = nullptr;
    int code = -1;
    if (ascii || family.fonts.empty())
    {
        if (family.fonts.empty())
            addFont(family);
        if (ascii)
        {
            font = family.fonts.front().get();
            code = int(c);
        }
    }
    if (code < 0)
    {
        for (const std::unique_ptr<Font>& f : family.fonts)
        {
            while (f->freeFrom < 256 && (f->used[size_t(f->freeFrom)] || (f.get() == family.fonts.front().get() &&
                                                                         f->freeFrom >= 32 && f->freeFrom < 127)))
                ++f->freeFrom;
            if (f->freeFrom < 256)
            {
                font = f.get();
                code = f->freeFrom;
                break;
            }
        }
        if (code < 0)
        {
            font = addFont(family);
            code = 0;
        }
    }

    // The glyph: the character drawn in the style's font at the origin, in glyph units and
    // the family's shape and line width. Strokes take the page's stroke colour, filled
    // outlines the fill colour, edged with the thinnest line as fills are.
    CKvTextRun one;
    const OdChar chars[2] = {OdChar(c), 0};
    one.text = OdString(chars);
    one.fontFile = OdString(family.fontFile);
    one.lineFont = true;
    one.textToOutput.setToIdentity();
    one.textToOutput.entry[0][0] = kGlyphUnits * family.widthFactor;
    one.textToOutput.entry[0][1] = kGlyphUnits * family.slant;
    one.textToOutput.entry[1][1] = kGlyphUnits;
    const double width = kGlyphUnits * family.widthFactor * CKvGsMetafileContext::TextAdvance(one.text, one.fontFile, true);
    std::string proc;
    appendNumber(proc, width, 2);
    proc += " 0 d0\n";
    appendNumber(proc, family.lineWidth, 3);
    proc += " w 1 J 1 j [] 0 d\n";
    bool empty = font->x0 == 0.0 && font->x1 == 0.0 && font->y0 == 0.0 && font->y1 == 0.0;
    double gx0 = 1e300, gy0 = 1e300, gx1 = -1e300, gy1 = -1e300;
    auto point = [&](const OdGePoint3d& p)
    {
        gx0 = std::min(gx0, p.x);
        gx1 = std::max(gx1, p.x);
        gy0 = std::min(gy0, p.y);
        gy1 = std::max(gy1, p.y);
        appendNumber(proc, p.x, 1);
        proc += ' ';
        appendNumber(proc, p.y, 1);
        if (empty)
        {
            font->x0 = font->x1 = p.x;
            font->y0 = font->y1 = p.y;
            empty = false;
        }
        font->x0 = std::min(font->x0, p.x);
        font->x1 = std::max(font->x1, p.x);
        font->y0 = std::min(font->y0, p.y);
        font->y1 = std::max(font->y1, p.y);
    };
    bool fills = false;
    std::string fillPath;
    CKvGsMetafileContext::ShapeText(
        one,
        [&](OdInt32 n, const OdGePoint3d* p)
        {
            for (OdInt32 i = 0; i < n; ++i)
            {
                point(p[i]);
                proc += i == 0 ? " m\n" : " l\n";
            }
            proc += "S\n";
        },
        [&](OdInt32 loops, const OdInt32* counts, const OdGePoint3d* p)
        {
            std::swap(proc, fillPath);
            for (OdInt32 l = 0; l < loops; ++l)
            {
                for (OdInt32 i = 0; i < counts[l]; ++i)
                {
                    point(p[i]);
                    proc += i == 0 ? " m\n" : " l\n";
                }
                proc += "h\n";
                p += counts[l];
            }
            std::swap(proc, fillPath);
            fills = true;
        });
    if (fills)
    {
        proc += "0 w\n";
        proc += fillPath;
        proc += "B*\n";
    }
    const size_t at = size_t(code);
    font->used[at] = true;
    font->chars[at] = c;
    font->widths[at] = width;
    font->inks[at] = gx1 >= gx0 ? QRectF(QPointF(gx0, gy0), QPointF(gx1, gy1)) : QRectF();
    font->procs[at] = std::move(proc);
    const std::pair<Font*, unsigned char> glyph(font, static_cast<unsigned char>(code));
    family.glyphs.emplace(c, glyph);
    if (small)
        family.ascii[size_t(c)] = glyph;
    return glyph;
}

void CKvPdfType3Text::writeRun(const Run& run, Page& page, int& currentFont)
{
    // Text space is the glyphs' shape: the text matrix is the run's matrix after it (made
    // here, not kept with every run while the page is drawn).
    const QTransform shape(run.family->widthFactor, 0.0, run.family->slant, 1.0, 0.0, 0.0);
    const QTransform m = shape.inverted() * (run.source.toDevice * m_deviceToPage);
    bool open = false;
    const OdChar* s = run.source.text.c_str();
    for (int i = 0; s[i]; ++i)
    {
        const std::pair<Font*, unsigned char> glyph = glyphFor(*run.family, wchar_t(s[i]));
        if (glyph.first->number != currentFont || !open)
        {
            if (open)
                page.content += ") Tj\n";
            if (glyph.first->number != currentFont)
            {
                page.content += glyph.first->name;
                page.content += " 1 Tf\n";
                currentFont = glyph.first->number;
                if (std::find(page.fonts.begin(), page.fonts.end(), currentFont) == page.fonts.end())
                    page.fonts.push_back(currentFont);
            }
            if (!open)
            {
                const double entries[6] = {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
                for (int k = 0; k < 6; ++k)
                {
                    appendNumber(page.content, entries[k], k < 4 ? 5 : 3);
                    page.content += ' ';
                }
                page.content += "Tm\n";
            }
            page.content += '(';
            open = true;
        }
        appendStringByte(page.content, glyph.second);
    }
    if (open)
        page.content += ") Tj\n";
}

namespace
{
// A page's text is deflated in pieces of about this size, each ending where a run ends.
const size_t kTextPiece = size_t(1) << 20;
const size_t kPiecesInFlight = 8;

// The pieces of a page's text, deflated side by side on threads of their own while the
// rest of the text is written, at most a few at once.
class TextPieces
{
public:
    using Piece = CKvPdfType3Text::TextPiece;

    // Takes the piece and leaves `piece` empty.
    void give(std::string& piece)
    {
        if (piece.empty())
            return;
        if (m_pieces.size() - m_waited >= kPiecesInFlight)
            m_pieces[m_waited++].wait();
        auto deflate = [raw = std::move(piece)]() mutable
        {
            Piece out;
            out.deflated = CKvPdfChunkDeflater::Deflate(raw, out.bytes);
            if (!out.deflated)
                out.bytes = std::move(raw); // kept as it is
            // Kept until the page ends: its own size, not the bound of the raw piece.
            out.bytes.shrink_to_fit();
            return out;
        };
        piece = std::string();
        try
        {
            m_pieces.push_back(std::async(std::launch::async, std::move(deflate)));
        }
        catch (const std::system_error&)
        {
            // No thread to be had: deflated when it is taken.
            m_pieces.push_back(std::async(std::launch::deferred, std::move(deflate)));
        }
    }

    std::vector<Piece> take()
    {
        std::vector<Piece> out;
        out.reserve(m_pieces.size());
        for (std::future<Piece>& piece : m_pieces)
            out.push_back(piece.get());
        m_pieces.clear();
        m_waited = 0;
        return out;
    }

private:
    std::vector<std::future<Piece>> m_pieces;
    size_t m_waited = 0;
};
} // namespace

void CKvPdfType3Text::EndPage()
{
    if (!m_inPage)
        return;
    m_inPage = false;
    Page page;
    const QPainterPath* clip = nullptr;
    bool inGroup = false;
    QColor color;
    int currentFont = -1;
    TextPieces pieces;
    // Each run goes once written: the page's text is in memory once, in pieces.
    while (!m_runs.empty())
    {
        const Run run = std::move(m_runs.front());
        m_runs.pop_front();
        if (run.givenBack)
            continue;
        // Runs in the same clip share a text object.
        if (!inGroup || run.source.clip.get() != clip)
        {
            if (inGroup)
                page.content += "ET Q\n";
            page.content += "q\n";
            clip = run.source.clip.get();
            if (clip)
            {
                appendPath(page.content, *clip, m_deviceToPage);
                page.content += clip->fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n";
            }
            page.content += "BT\n";
            inGroup = true;
            color = QColor();
            currentFont = -1;
        }
        if (!color.isValid() || run.source.color.rgb() != color.rgb())
        {
            color = run.source.color;
            appendColor(page.content, color, " RG ");
            appendColor(page.content, color, " rg\n");
        }
        writeRun(run, page, currentFont);
        ++m_runsWritten;
        if (page.content.size() >= kTextPiece)
        {
            pieces.give(page.content);
            // The next piece in room of its own size, not grown by doubling.
            page.content.reserve(kTextPiece + kTextPiece / 8);
        }
    }
    if (inGroup)
        page.content += "ET Q\n";
    pieces.give(page.content);
    page.pieces = pieces.take();
    m_pages.push_back(std::move(page));
    m_runs.clear();
    m_runs.shrink_to_fit();
    m_grid.clear();
}

std::vector<CKvPdfType3Text::TextPiece> CKvPdfType3Text::TakeText(size_t page)
{
    std::vector<TextPiece> text;
    if (page < m_pages.size())
        text.swap(m_pages[page].pieces);
    return text;
}

const std::vector<int>& CKvPdfType3Text::PageFonts(size_t page) const
{
    static const std::vector<int> kNone;
    return page < m_pages.size() ? m_pages[page].fonts : kNone;
}

const std::string& CKvPdfType3Text::FontName(int font) const
{
    return m_fonts[size_t(font)]->name;
}

std::vector<int> CKvPdfType3Text::WriteFonts(KvPdfFormat::ObjectSink& document) const
{
    // The fonts the pages' text is written in (a font only of runs given back is left out).
    std::vector<int> objects(m_fonts.size(), 0);
    for (const Page& page : m_pages)
        for (int font : page.fonts)
            objects[size_t(font)] = 1;
    for (size_t font = 0; font < objects.size(); ++font)
        if (objects[font])
            objects[font] = KvPdfFormat::writeType3Font(document, *m_fonts[font]);
    return objects;
}

void CKvPdfType3Text::AddToPages(QPDF& pdf, std::vector<QPDFPageObjectHelper>& pages) const
{
    std::vector<QPDFObjectHandle> fonts;
    for (const Font* font : m_fonts)
        fonts.push_back(KvPdfFormat::makeType3Font(pdf, *font));

    for (size_t i = 0; i < m_pages.size() && i < pages.size(); ++i)
    {
        const Page& page = m_pages[i];
        if (page.pieces.empty())
            continue;
        QPDFObjectHandle pageObject = pages[i].getObjectHandle();
        QPDFObjectHandle resources = pages[i].getAttribute("/Resources", true);
        if (!resources.isDictionary())
        {
            resources = QPDFObjectHandle::newDictionary();
            pageObject.replaceKey("/Resources", resources);
        }
        QPDFObjectHandle fontDict = resources.getKey("/Font");
        if (!fontDict.isDictionary())
        {
            fontDict = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/Font", fontDict);
        }
        for (int number : page.fonts)
            fontDict.replaceKey(m_fonts[size_t(number)]->name, fonts[size_t(number)]);
        // The page's own content is drawn in a saved state: the text starts from the page's
        // default user space (in user units, when the page has a larger one).
        std::string start = "Q\n";
        const double userUnit = KvPdfUserUnit(pageObject);
        if (std::fabs(userUnit - 1.0) > 1e-9)
        {
            appendNumber(start, 1.0 / userUnit, 6);
            start += " 0 0 ";
            appendNumber(start, 1.0 / userUnit, 6);
            start += " 0 0 cm\n";
        }
        pages[i].addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
        pages[i].addPageContents(QPDFObjectHandle::newStream(&pdf, start), false);
        for (const TextPiece& piece : page.pieces)
        {
            QPDFObjectHandle text = QPDFObjectHandle::newStream(&pdf);
            if (piece.deflated)
                text.replaceStreamData(piece.bytes, QPDFObjectHandle::newName("/FlateDecode"),
                                       QPDFObjectHandle::newNull());
            else
                text.replaceStreamData(piece.bytes, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
            pages[i].addPageContents(text, false);
        }
    }
}

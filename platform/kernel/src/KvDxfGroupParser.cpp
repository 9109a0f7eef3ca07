/*
 * Reads the code and value lines of a DXF file and reports the finished objects to a dxflib
 * creation interface. A group read here goes through handle to group, which keeps the current
 * object's values by code; the next 0 or 9 group makes nextObject report that object and start
 * another. Vertices, knots, hatch edges and other repeated values are collected as they arrive.
 * parseGroups reads a whole file and can hand the BLOCKS and ENTITIES sections to an
 * EntitiesReader. parsePiece reads part of a section with the same parser and marks it unusual
 * when it depends on objects before it.
 */
#include "KvDxfGroupParser.h"

#include "KvDxfFileBuffer.h"

#include "KvDxfNumbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <dxflib/dl_attributes.h>
#include <dxflib/dl_creationinterface.h>
#include <dxflib/dl_entities.h>

namespace KvDxf
{
namespace
{
// Groups of higher codes are not kept with their object (as dxflib does).
const int kMaxCode = 1100;

// What the current object is: it decides how the groups are collected and which report the object
// gets. A kind without a case in report is read over without one.
enum class Kind
{
    Unknown,
    Setting,
    Layer,
    Linetype,
    Block,
    EndBlock,
    Style,
    Point,
    Line,
    Polyline,
    LightPolyline,
    Vertex,
    Spline,
    Arc,
    Ellipse,
    Circle,
    Insert,
    Text,
    MText,
    Attribute,
    Dimension,
    Hatch,
    Trace,
    Solid,
    Face,
    SequenceEnd,
    XRecord,
    Leader, // nothing made of it here, its counts checked
    Other   // known to dxflib, nothing made of it here (rays, images, dictionaries)
};

Kind kindOf(std::string_view name)
{
    struct Entry
    {
        std::string_view name;
        Kind kind;
    };
    // Searched from the top, so the order matters only for speed and frequent entities stand
    // first. The comparison is exact: a name in lower case is Unknown.
    static const Entry kKinds[] = {
        {"LINE", Kind::Line},
        {"LWPOLYLINE", Kind::LightPolyline},
        {"ARC", Kind::Arc},
        {"CIRCLE", Kind::Circle},
        {"TEXT", Kind::Text},
        {"INSERT", Kind::Insert},
        {"VERTEX", Kind::Vertex},
        {"ATTRIB", Kind::Attribute},
        {"POLYLINE", Kind::Polyline},
        {"SEQEND", Kind::SequenceEnd},
        {"MTEXT", Kind::MText},
        {"HATCH", Kind::Hatch},
        {"SPLINE", Kind::Spline},
        {"ELLIPSE", Kind::Ellipse},
        {"DIMENSION", Kind::Dimension},
        {"POINT", Kind::Point},
        {"SOLID", Kind::Solid},
        {"TRACE", Kind::Trace},
        {"3DFACE", Kind::Face},
        {"LAYER", Kind::Layer},
        {"LTYPE", Kind::Linetype},
        {"BLOCK", Kind::Block},
        {"ENDBLK", Kind::EndBlock},
        {"STYLE", Kind::Style},
        {"XRECORD", Kind::XRecord},
        {"XLINE", Kind::Other},
        {"RAY", Kind::Other},
        {"LEADER", Kind::Leader},
        {"IMAGE", Kind::Other},
        {"IMAGEDEF", Kind::Other},
        {"DICTIONARY", Kind::Other},
    };
    if (!name.empty() && name[0] == '$')
        return Kind::Setting;
    for (const Entry& e : kKinds)
        if (name == e.name)
            return e.kind;
    return Kind::Unknown;
}

// A line of the file as dxflib reads it: up to its first NUL byte and without its line
// end; a code line without the blanks around it as well (values keep theirs).
std::string_view strippedLine(const char* b, const char* e, bool mayHoldNul, bool blanksToo)
{
    // Looking for a NUL costs a pass over the line, so it is done only when the data is known to
    // hold one.
    if (mayHoldNul)
        if (const void* nul = std::memchr(b, '\0', static_cast<size_t>(e - b)))
            e = static_cast<const char*>(nul);
    // A value of " A " before a carriage return stays " A ", while a code line of " 10 " becomes
    // "10".
    if (!blanksToo)
    {
        while (e > b && (e[-1] == '\n' || e[-1] == '\r'))
            --e;
        return std::string_view(b, static_cast<size_t>(e - b));
    }
    while (e > b && (e[-1] == '\n' || e[-1] == '\r' || e[-1] == ' ' || e[-1] == '\t'))
        --e;
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    return std::string_view(b, static_cast<size_t>(e - b));
}

// The common code line, read at once: blanks, at most nine digits and the line end (a
// carriage return before it allowed). The code is set and the start of the next line
// answered; null for any other line, which strippedLine and dxflibInt read.
const char* plainCodeLine(const char* p, const char* end, unsigned int& code)
{
    while (p < end && *p == ' ')
        ++p;
    const char* const first = p;
    unsigned int v = 0;
    // Nine digits always fit an unsigned int. A tenth digit ends the loop and then fails the test
    // for the line end, so a longer number is left to the slower reading instead of overflowing
    // here.
    while (p < end && *p >= '0' && *p <= '9' && p - first < 9)
        v = v * 10 + static_cast<unsigned int>(*p++ - '0');
    // An empty line, a tab or a minus sign leaves no digit read, and the line goes to the slower
    // reading.
    if (p == first)
        return nullptr;
    if (p < end && *p == '\r')
        ++p;
    if (p >= end || *p != '\n')
        return nullptr;
    code = v;
    return p + 1;
}

// The line end after p, null when the data ends first. Values are mostly short: they are
// looked through a byte at a time before memchr takes over.
const char* lineEnd(const char* p, const char* end)
{
    // The lengths are compared first, so that p + 32 is never formed beyond the end of the data.
    const char* const shortEnd = end - p > 32 ? p + 32 : end;
    for (; p < shortEnd; ++p)
        if (*p == '\n')
            return p;
    return p < end ? static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))) : nullptr;
}

// One reading of a run of groups, either a whole file or a piece. The kept values are views into
// the data, so the bytes of an object must stay readable until it has been reported. The counts,
// the generation and the known bits are never put back to their start, so each reading needs a
// parser of its own.
class GroupParser
{
public:
    GroupParser(DL_CreationInterface& creation, std::vector<std::vector<HatchPatternLine>>& patterns,
                std::uint64_t maxItems)
        : m_c(creation), m_sink(dynamic_cast<GroupValueSink*>(&creation)), m_patterns(patterns),
          m_maxItems(maxItems)
    {
        // The first generation is 1, so with stamps of 0 no code counts as present before its
        // first group.
        m_stamp.fill(0);
    }

    // False when a count is beyond reason.
    bool run(const char* data, size_t size, FileBuffer* buffer, EntitiesReader* entities)
    {
        const char* p = data;
        const char* const end = data + size;
        // One pass over the data settles how lines are read: without a NUL the quick code line
        // reading can be used, with one each line has to be cut at its first NUL.
        const bool mayHoldNul = std::memchr(data, '\0', size) != nullptr;
        while (p < end)
        {
            const char* const groupStart = p;
            unsigned int code = 0;
            std::string_view value;
            if (!readGroup(p, end, mayHoldNul, code, value))
                break; // a code without its value
            // The first 0 group after the name of a BLOCKS or ENTITIES section. The reader is
            // given the start of this group, since it has to read the group itself. If it answers
            // null the section is read here, going on with the group already in hand.
            if (code == 0 && m_entitiesNext)
            {
                // Cleared before the reader is asked, so that a section it declines is not offered
                // a second time.
                m_entitiesNext = false;
                std::uint64_t items = 0;
                const char* const resume =
                    entities ? entities->readEntities(groupStart, end, mayHoldNul, m_libVersion, m_items, m_maxItems,
                                                      items)
                             : nullptr;
                if (resume)
                {
                    // The items the reader counted join the total, so that the limit holds for the
                    // whole file and not for each section on its own.
                    m_items += items;
                    p = resume;
                    continue;
                }
            }
            handle(code, value);
            if (!m_sane)
                return false;
            // The object before has been reported: none of its bytes is looked at again.
            if (code == 0 && buffer)
                buffer->readPast(groupStart);
        }
        // An object still open when the data ends is not reported: only a following 0 or 9 group
        // does that, which in a complete file is 0 EOF.
        return true;
    }

    // The piece's groups to where it stops (see Piece).
    void runPiece(const char* data, const char* end, Piece& piece, FileBuffer* buffer, const char* releaseFrom,
                  std::size_t& released)
    {
        // While this is set, needsWhatCameBefore marks the piece. The dxflib version is handed in
        // because MTEXT angles depend on it and the comment that names it may stand ahead of the
        // piece.
        m_piece = &piece;
        m_libVersion = piece.libVersion;
        const char* p = data;
        while (p < end)
        {
            const char* const groupStart = p;
            // Set before any way out of the loop, so that after a break it holds the start of the
            // group at which the reading stopped.
            piece.stoppedAt = groupStart;
            // The next piece's bytes are not read beyond its first object's two lines.
            if (piece.stopAt && groupStart >= piece.stopAt)
            {
                unsigned int code = 0;
                std::string_view value;
                // The piece has landed only when a group starts exactly at stopAt and begins an
                // object that can start a piece. With stopAt at offset 5000, groups starting at
                // 4990 and 5000 land; groups starting at 4990 and 5004 do not, because the
                // boundary then lies inside a group.
                piece.landed = groupStart == piece.stopAt && readGroup(p, end, piece.mayHoldNul, code, value) &&
                               code == 0 && startsPiece(value);
                if (piece.landed)
                    handle(code, value); // reports the piece's last object
                break;
            }
            unsigned int code = 0;
            std::string_view value;
            if (!readGroup(p, end, piece.mayHoldNul, code, value))
                break;
            // Cancel and stop are looked at only where an object starts, which spares the test for
            // the other groups. The break comes before handle, so the object just read is not
            // reported.
            if (code == 0 && ((piece.cancel && piece.cancel->load(std::memory_order_relaxed)) ||
                              (piece.stop && *piece.stop)))
                break;
            handle(code, value);
            if (!m_sane || (code == 0 && value == "ENDSEC") || code == 9 || m_piece->unusual)
            {
                // ENDSEC is the regular end of a piece before stopAt. A 9 group, a count beyond
                // reason or a need for earlier objects makes the piece unusual. When the object
                // that ENDSEC reports has such a need, both flags end up set.
                piece.endOfSection = m_sane && code == 0 && value == "ENDSEC";
                if (!piece.endOfSection)
                    piece.unusual = true;
                break;
            }
            if (code == 0 && buffer)
                buffer->readPast(releaseFrom, groupStart, released);
        }
        // Looked at once more after the loop, so that a stop raised since the last object start
        // marks the piece too, even if its data was read to the end.
        if (piece.stop && *piece.stop)
            piece.unusual = true;
        piece.items = m_items;
        m_piece = nullptr;
    }

    // See sectionAfter.
    static const char* groupsAfter(const char* at, const char* end, bool mayHoldNul, std::string_view name)
    {
        // The groups must follow each other exactly as listed; even a 999 comment between them
        // gives null.
        const std::pair<unsigned int, std::string_view> expected[] = {{0, "ENDSEC"}, {0, "SECTION"}, {2, name}};
        const char* p = at;
        for (const auto& group : expected)
        {
            unsigned int code = 0;
            std::string_view value;
            if (!readGroup(p, end, mayHoldNul, code, value) || code != group.first || value != group.second)
                return nullptr;
        }
        // The answer is the start of the 0 group after the section name. That group is read only
        // as a check, so the caller finds it unread as the section's first object.
        const char* const next = p;
        unsigned int code = 1;
        std::string_view value;
        return readGroup(p, end, mayHoldNul, code, value) && code == 0 ? next : nullptr;
    }

private:
    // The group at p: its code and value, p set past it. False when the data ends before
    // the value.
    static bool readGroup(const char*& p, const char* end, bool mayHoldNul, unsigned int& code, std::string_view& value)
    {
        // The quick reading does not look for NULs, so data that holds one goes the slower way. A
        // line the quick reading refuses, such as "-1" or a code followed by a blank, is read
        // again from its start, as p has not moved.
        const char* afterCode = mayHoldNul ? nullptr : plainCodeLine(p, end, code);
        if (afterCode)
        {
            p = afterCode;
        }
        else
        {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const std::string_view codeText = strippedLine(p, nl ? nl : end, mayHoldNul, true);
            p = nl ? nl + 1 : end;
            // The cast keeps the bits of a negative code: -1 travels as 4294967295 and group turns
            // it back into -1.
            code = static_cast<unsigned int>(dxflibInt(codeText));
        }
        // A code line that ends the data has no value. A value line may lack its line end; it then
        // reaches to the end of the data.
        if (p >= end)
            return false;
        const char* nl = lineEnd(p, end);
        value = strippedLine(p, nl ? nl : end, mayHoldNul, false);
        p = nl ? nl + 1 : end;
        return true;
    }

    void handle(unsigned int code, std::string_view value)
    {
        // The interface sees a group before group acts on it: at a 0 group it is given the new
        // object's name first and the report of the old object afterwards. A sink takes the view
        // directly; dxflib's own call needs a string, for which m_text is reused so that its
        // memory serves group after group.
        if (m_sink)
        {
            m_sink->groupValue(code, value);
        }
        else
        {
            m_text.assign(value.data(), value.size());
            m_c.processCodeValuePair(code, m_text);
        }
        group(code, value);
    }

    // A piece's object that needs what the objects before the piece left.
    void needsWhatCameBefore()
    {
        // In the reading of a whole file there is no piece to mark: what the earlier objects left
        // is at hand and is used.
        if (m_piece)
            m_piece->unusual = true;
    }

    // --- the values of the object ---------------------------------------------------------

    bool has(int code) const { return code >= 0 && code < kMaxCode && m_stamp[code] == m_generation; }
    // Only to be called after has(code). The slot may still hold the view of an earlier object,
    // whose bytes may already have been given back to the system.
    std::string_view view(int code) const { return m_values[code]; }
    int intValue(int code, int def) const { return has(code) ? dxflibInt(view(code)) : def; }
    double realValue(int code, double def) const { return has(code) ? dxflibReal(view(code)) : def; }
    std::string stringValue(int code, const char* def) const
    {
        return has(code) ? std::string(view(code)) : std::string(def);
    }
    void keep(int code, std::string_view value)
    {
        // A code that comes twice in an object keeps its last value. That is why values meant to
        // repeat are collected separately.
        m_values[code] = value;
        m_stamp[code] = m_generation;
    }

    // --- the group stream -----------------------------------------------------------------

    void group(unsigned int code, std::string_view value)
    {
        const int signedCode = static_cast<int>(code);
        if (signedCode == 999)
        {
            // A comment; dxflib's own files say which release wrote them.
            if (value.substr(0, 6) == "dxflib" && value.size() > 7)
            {
                m_libVersion = libVersion(value.substr(7));
                needsWhatCameBefore();
            }
            return;
        }
        // A 9 group names a header variable. It ends the object before it just as a 0 group does,
        // but leaves the section flags and m_inPatternHatch as they are.
        if (signedCode == 0 || signedCode == 9)
        {
            nextObject(code, value);
            if (signedCode == 0)
            {
                m_entitiesNext = false;
                m_sectionNameNext = value == "SECTION";
            }
            return;
        }
        // Code 2 also names layers, blocks and patterns, so only the first one after 0 SECTION is
        // taken as the section's name.
        if (signedCode == 2 && m_sectionNameNext)
        {
            m_sectionNameNext = false;
            m_entitiesNext = value == "ENTITIES" || value == "BLOCKS";
        }
        // The value arrays have kMaxCode slots and keep indexes them by code, so no code outside
        // their range may get past this line.
        if (signedCode >= kMaxCode || signedCode < 0)
            return;
        // Tested before the switch, so that no count beyond reason becomes a limit for the lists.
        // The callers stop at m_sane.
        if (!countIsSane(code, value))
        {
            m_sane = false;
            return;
        }
        if (m_inPatternHatch)
            patternGroup(code, value);
        // Values that repeat within an object are used here as they come, before keep overwrites
        // the previous one of the same code.
        switch (m_kind)
        {
        case Kind::MText:
            // The chunks of a long text reach the interface ahead of addMText, which follows at
            // the object's end with the text under code 1.
            if (code == 3)
                m_c.addMTextChunk(std::string(value));
            break;
        case Kind::LightPolyline:
            lightPolylineGroup(code, value);
            break;
        case Kind::Spline:
            splineGroup(code, value);
            break;
        case Kind::Hatch:
            hatchGroup(code, value);
            break;
        case Kind::Linetype:
            // Dash lengths likewise go out one by one before addLinetype reports the name and the
            // number of dashes.
            if (code == 49)
                m_c.addLinetypeDash(dxflibReal(value));
            break;
        case Kind::XRecord:
            return; // its values are no object's data here
        default:
            break;
        }
        // Extended data goes to its own reports, not to the object's values.
        if (code >= 1000 && code <= 1071)
            return;
        keep(signedCode, value);
    }

    // The object whose groups came in is complete: it is reported with the attributes of
    // its groups, and the next one starts.
    void nextObject(unsigned int code, std::string_view value)
    {
        // Code 370 wins when both are present; with neither the width stays -1.
        int width = -1;
        if (has(39) && !has(370))
            width = intValue(39, -1); // as QCAD 1 wrote it
        else if (has(370))
            width = intValue(370, -1);
        DL_Attributes attributes(stringValue(8, "0"), intValue(62, 256), intValue(420, -1), width,
                                 stringValue(6, "BYLAYER"), intValue(5, -1));
        attributes.setInPaperSpace(static_cast<bool>(intValue(67, 0)));
        attributes.setLinetypeScale(realValue(48, 1.0));
        // The attributes and the extrusion are set before report, because the add calls carry only
        // the object's own data. addLayer even reads the attributes back to see the colour.
        m_c.setAttributes(attributes);
        // Without an extrusion direction the default is (0, 0, 1). The elevation of an LWPOLYLINE
        // stands under 38, that of other objects is taken from 30.
        m_c.setExtrusion(realValue(210, 0.0), realValue(220, 0.0), realValue(230, 1.0),
                         realValue(m_kind == Kind::LightPolyline ? 38 : 30, 0.0));

        report(code);

        // This drops all kept values at once without touching the arrays: a value stamped 5 is no
        // longer there when the generation is 6. It has to follow report, which still reads them.
        ++m_generation;
        m_firstHatchLoop = true;
        if (m_kind == Kind::Hatch) // only a hatch's groups fill in the edge
            m_edge = freshEdge();
        // Changed only now, since report and the test for a hatch above need the kind of the
        // object that has ended.
        m_kind = kindOf(value);
        if (code == 0)
        {
            m_inPatternHatch = value == "HATCH";
            // A HATCH gets its entry even when no pattern line follows, so the entries stay in
            // step with the hatches in reading order.
            if (m_inPatternHatch)
                m_patterns.emplace_back();
        }
    }

    // The counts that size items of an entity: none negative, all of them together at
    // most the items the file can hold.
    bool countIsSane(unsigned int code, std::string_view value)
    {
        // The codes mean counts only within these kinds: 90 sizes the vertices of an LWPOLYLINE,
        // 72 to 74 the knots, control points and fit points of a SPLINE, 73 the dashes of an
        // LTYPE.
        const bool counts = (m_kind == Kind::LightPolyline && code == 90) ||
                            (m_kind == Kind::Spline && code >= 72 && code <= 74) ||
                            (m_kind == Kind::Hatch && code >= 91 && code <= 98) ||
                            (m_kind == Kind::Leader && code == 76) ||
                            (m_kind == Kind::Linetype && code == 73);
        if (!counts)
            return true;
        const long count = cLong(value);
        if (count < 0)
            return false;
        // The path type of a hatch boundary (92) and the degree of its spline edges (94)
        // are no counts of items.
        if (m_kind == Kind::Hatch && (code == 92 || code == 94))
            return true;
        // The total runs over the whole reading. A file of 4000 bytes allows 1000 items: a
        // polyline that announces 600 vertices passes, and a later one with 500 brings the total
        // to 1100 and ends the reading.
        m_items += static_cast<std::uint64_t>(count);
        return m_items <= m_maxItems;
    }

    // The pattern definition lines of the hatch.
    void patternGroup(unsigned int code, std::string_view value)
    {
        // The last entry is the one nextObject added when this HATCH began. Pattern codes are
        // taken from any place in the hatch; addPatternGroup sorts them into lines.
        if (code == 53 || code == 43 || code == 44 || code == 45 || code == 46 || code == 49)
            addPatternGroup(m_patterns.back(), static_cast<int>(code), cReal(std::string(value)));
    }

    void report(unsigned int code)
    {
        // The values of the object are still valid here and its groups are complete, so an add
        // call can take defaults for the codes that did not come.
        switch (m_kind)
        {
        case Kind::Layer:
            addLayer();
            break;
        case Kind::Linetype:
            addLinetype();
            break;
        case Kind::Block:
            addBlock();
            break;
        case Kind::EndBlock:
            m_c.endBlock();
            break;
        case Kind::Style:
            addTextStyle();
            break;
        case Kind::Point:
            m_c.addPoint(DL_PointData(realValue(10, 0.0), realValue(20, 0.0), realValue(30, 0.0)));
            break;
        case Kind::Line:
            m_c.addLine(DL_LineData(realValue(10, 0.0), realValue(20, 0.0), realValue(30, 0.0),
                                    realValue(11, 0.0), realValue(21, 0.0), realValue(31, 0.0)));
            break;
        case Kind::Polyline:
        case Kind::LightPolyline:
            addPolyline();
            break;
        case Kind::Vertex:
            addVertex();
            break;
        case Kind::Spline:
            addSpline();
            break;
        case Kind::Arc:
            m_c.addArc(DL_ArcData(realValue(10, 0.0), realValue(20, 0.0), realValue(30, 0.0),
                                  realValue(40, 0.0), realValue(50, 0.0), realValue(51, 0.0)));
            break;
        case Kind::Circle:
            m_c.addCircle(DL_CircleData(realValue(10, 0.0), realValue(20, 0.0), realValue(30, 0.0),
                                        realValue(40, 0.0)));
            break;
        case Kind::Ellipse:
            // Without its parameters 41 and 42 the ellipse is a full one, from 0 to 2 pi.
            m_c.addEllipse(DL_EllipseData(realValue(10, 0.0), realValue(20, 0.0), realValue(30, 0.0),
                                          realValue(11, 0.0), realValue(21, 0.0), realValue(31, 0.0),
                                          realValue(40, 1.0), realValue(41, 0.0), realValue(42, 2 * M_PI)));
            break;
        case Kind::Insert:
            addInsert();
            break;
        case Kind::MText:
            addMText();
            break;
        case Kind::Text:
            m_c.addText(textData(73, true));
            break;
        case Kind::Attribute:
            // The vertical alignment of an ATTRIB stands under 74, that of a TEXT under 73.
            m_c.addAttribute(DL_AttributeData(textData(74, false), stringValue(2, "")));
            break;
        case Kind::Dimension:
            addDimension();
            break;
        case Kind::Hatch:
            // Handing on the code that ended the object lets a 0 group complete the open edge and
            // report the hatch in hatchGroup.
            hatchGroup(code, std::string_view());
            break;
        case Kind::Trace:
        {
            DL_TraceData d;
            quad(d);
            m_c.addTrace(d);
            break;
        }
        case Kind::Solid:
        {
            DL_SolidData d;
            quad(d);
            m_c.addSolid(d);
            break;
        }
        case Kind::Face:
        {
            DL_3dFaceData d;
            quad(d);
            m_c.add3dFace(d);
            break;
        }
        case Kind::SequenceEnd:
            m_c.endSequence();
            break;
        default:
            break;
        }
    }

    // "a.b.c.d" as one number, a byte each.
    static int libVersion(std::string_view text)
    {
        size_t dots[3];
        int found = 0;
        for (size_t i = 0; i < text.size() && found < 3; ++i)
            if (text[i] == '.')
                dots[found++] = i;
        if (found < 2)
            return 0;
        const std::string_view a = text.substr(0, dots[0]);
        const std::string_view b = text.substr(dots[0] + 1, dots[1] - dots[0] - 1);
        const std::string_view c =
            found == 3 ? text.substr(dots[1] + 1, dots[2] - dots[1] - 1) : text.substr(dots[1] + 1);
        const std::string_view d = found == 3 ? text.substr(dots[2] + 1) : std::string_view("0");
        return (dxflibInt(a) << 24) + (dxflibInt(b) << 16) + (dxflibInt(c) << 8) + dxflibInt(d);
    }

    // --- tables and blocks ----------------------------------------------------------------

    void addLayer()
    {
        const std::string name = stringValue(2, "");
        // A table entry without a name cannot be referred to and is dropped. The linetype, block,
        // text style and insert reports do the same.
        if (name.empty())
            return;
        // A negative colour number: the layer is off.
        DL_Attributes attributes = m_c.getAttributes();
        // Only the flag is derived here. A colour of -7 gives a layer that is off, and the
        // interface's attributes still hold -7.
        const bool off = attributes.getColor() < 0;
        m_c.addLayer(DL_LayerData(name, intValue(70, 0), off));
    }

    void addLinetype()
    {
        const std::string name = stringValue(2, "");
        if (name.empty())
            return;
        const DL_LinetypeData d(name, stringValue(3, ""), intValue(70, 0), intValue(73, 0),
                                realValue(40, 0.0));
        // These names mean that an object takes its linetype from its layer or block, so they are
        // no linetypes to add.
        if (name != "By Layer" && name != "By Block" && name != "BYLAYER" && name != "BYBLOCK")
            m_c.addLinetype(d);
    }

    void addBlock()
    {
        const std::string name = stringValue(2, "");
        if (name.empty())
            return;
        m_c.addBlock(
            DL_BlockData(name, intValue(70, 0), realValue(10, 0.0), realValue(20, 0.0), realValue(30, 0.0)));
    }

    void addTextStyle()
    {
        const std::string name = stringValue(2, "");
        if (name.empty())
            return;
        m_c.addTextStyle(DL_StyleData(name, intValue(70, 0), realValue(40, 0.0), realValue(41, 0.0),
                                      realValue(50, 0.0), intValue(71, 0), realValue(42, 0.0),
                                      stringValue(3, ""), stringValue(4, "")));
    }

    // --- entities -------------------------------------------------------------------------

    // A text's data; a TEXT tells no alignment point from one at the origin (not a number
    // where there is none), an ATTRIB does not.
    DL_TextData textData(int verticalCode, bool alignmentMayBeNone) const
    {
        const double none = alignmentMayBeNone ? std::numeric_limits<double>::quiet_NaN() : 0.0;
        // The rotation comes in degrees and goes out in radians: 90 becomes pi / 2. A text without
        // a height gets 2.5, one without a width factor gets 1.
        return DL_TextData(realValue(10, 0.0), realValue(20, 0.0), realValue(30, 0.0), realValue(11, none),
                           realValue(21, none), realValue(31, none), realValue(40, 2.5), realValue(41, 1.0),
                           intValue(71, 0), intValue(72, 0), intValue(verticalCode, 0), stringValue(1, ""),
                           stringValue(7, ""), (realValue(50, 0.0) * 2 * M_PI) / 360.0);
    }

    void addMText()
    {
        // Degrees, except from dxflib 2.0.2.0 and before (and from writers that do not
        // say who they are), which wrote radians.
        double angle = 0.0;
        if (has(50))
        {
            angle = m_libVersion <= 0x02000200 ? realValue(50, 0.0) : (realValue(50, 0.0) * 2 * M_PI) / 360.0;
        }
        else if (has(11) && has(21))
        {
            const double x = realValue(11, 0.0), y = realValue(21, 0.0);
            // A vertical direction cannot be divided by its x: (0, 1) gives pi / 2 and (0, -1)
            // gives 3 pi / 2.
            if (std::fabs(x) < 1.0e-6)
                angle = y > 0.0 ? M_PI / 2.0 : M_PI / 2.0 * 3.0;
            else
                angle = std::atan(y / x);
        }
        m_c.addMText(DL_MTextData(realValue(10, 0.0), realValue(20, 0.0), realValue(30, 0.0),
                                  realValue(11, 0.0), realValue(21, 0.0), realValue(31, 0.0),
                                  realValue(40, 2.5), realValue(41, 0.0), intValue(71, 1), intValue(72, 1),
                                  intValue(73, 1), realValue(44, 1.0), stringValue(1, ""), stringValue(7, ""),
                                  angle));
    }

    void addInsert()
    {
        const std::string name = stringValue(2, "");
        if (name.empty())
            return;
        // Missing scales and missing row and column counts are 1, so a plain INSERT places one
        // unscaled copy.
        m_c.addInsert(DL_InsertData(name, realValue(10, 0.0), realValue(20, 0.0), realValue(30, 0.0),
                                    realValue(41, 1.0), realValue(42, 1.0), realValue(43, 1.0),
                                    realValue(50, 0.0), intValue(70, 1), intValue(71, 1), realValue(44, 0.0),
                                    realValue(45, 0.0)));
    }

    template <class Quad> void quad(Quad& d) const
    {
        for (int k = 0; k < 4; ++k)
        {
            // Corner k uses the codes 10 + k, 20 + k and 30 + k: the third corner is read from 12,
            // 22 and 32. A missing coordinate is 0.
            d.x[k] = realValue(10 + k, 0.0);
            d.y[k] = realValue(20 + k, 0.0);
            d.z[k] = realValue(30 + k, 0.0);
        }
    }

    DL_DimensionData dimensionData() const
    {
        return DL_DimensionData(realValue(10, 0.0), realValue(20, 0.0), realValue(30, 0.0),
                                realValue(11, 0.0), realValue(21, 0.0), realValue(31, 0.0), intValue(70, 0),
                                intValue(71, 5), intValue(72, 1), realValue(41, 1.0), stringValue(1, ""),
                                stringValue(3, ""), realValue(53, 0.0));
    }

    void point(int code, double& x, double& y, double& z) const
    {
        // The coordinates of a DXF point lie ten codes apart: point(13, ...) reads 13, 23 and 33.
        x = realValue(code, 0.0);
        y = realValue(code + 10, 0.0);
        z = realValue(code + 20, 0.0);
    }

    void addDimension()
    {
        const DL_DimensionData d = dimensionData();
        double a[3], b[3], c[3];
        // The low three bits of 70 are the dimension's type, the others are flags. A value of 102
        // is 64 + 32 + 6: type 6, an ordinate dimension, whose 64 bit is passed on below. A
        // dimension without 70 is linear, and type 7 is not reported.
        switch (intValue(70, 0) & 0x07)
        {
        case 0:
            point(13, a[0], a[1], a[2]);
            point(14, b[0], b[1], b[2]);
            m_c.addDimLinear(d, DL_DimLinearData(a[0], a[1], a[2], b[0], b[1], b[2], realValue(50, 0.0),
                                                 realValue(52, 0.0)));
            break;
        case 1:
            point(13, a[0], a[1], a[2]);
            point(14, b[0], b[1], b[2]);
            m_c.addDimAlign(d, DL_DimAlignedData(a[0], a[1], a[2], b[0], b[1], b[2]));
            break;
        case 2:
        {
            double e[3];
            point(13, a[0], a[1], a[2]);
            point(14, b[0], b[1], b[2]);
            point(15, c[0], c[1], c[2]);
            point(16, e[0], e[1], e[2]);
            m_c.addDimAngular(d, DL_DimAngular2LData(a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2],
                                                     e[0], e[1], e[2]));
            break;
        }
        case 3:
            point(15, c[0], c[1], c[2]);
            m_c.addDimDiametric(d, DL_DimDiametricData(c[0], c[1], c[2], realValue(40, 0.0)));
            break;
        case 4:
            point(15, c[0], c[1], c[2]);
            m_c.addDimRadial(d, DL_DimRadialData(c[0], c[1], c[2], realValue(40, 0.0)));
            break;
        case 5:
            point(13, a[0], a[1], a[2]);
            point(14, b[0], b[1], b[2]);
            point(15, c[0], c[1], c[2]);
            m_c.addDimAngular3P(d, DL_DimAngular3PData(a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]));
            break;
        case 6:
            point(13, a[0], a[1], a[2]);
            point(14, b[0], b[1], b[2]);
            m_c.addDimOrdinate(
                d, DL_DimOrdinateData(a[0], a[1], a[2], b[0], b[1], b[2], (intValue(70, 0) & 64) == 64));
            break;
        default:
            break;
        }
    }

    // --- polylines ------------------------------------------------------------------------
    // As in dxflib, the counts and the items read stay from one polyline or spline to the
    // next: a polyline without a count of vertices takes the count of the one before. The
    // items are kept as they come (at most the count), never allocated by the count.

    // The item at index of a list whose items are `width` numbers, grown as items come.
    static double& itemAt(std::vector<double>& items, int index, int width, int part, double fill)
    {
        // The items lie one after another: with a width of 4, part 3 of item 2 is at 2 * 4 + 3 =
        // 11.
        const size_t at = static_cast<size_t>(index) * static_cast<size_t>(width) + static_cast<size_t>(part);
        if (items.size() <= at)
            items.resize(static_cast<size_t>(index + 1) * static_cast<size_t>(width), fill);
        return items[at];
    }
    static double itemOr(const std::vector<double>& items, int index, int width, int part, double fill)
    {
        const size_t at = static_cast<size_t>(index) * static_cast<size_t>(width) + static_cast<size_t>(part);
        // An item that was announced but never came reads as the fill value.
        return at < items.size() ? items[at] : fill;
    }

    void lightPolylineGroup(unsigned int code, std::string_view value)
    {
        if (code == 90)
        {
            // The count precedes the vertices and limits them. The index of -1 means that no
            // vertex has begun, so a 20 or 42 that comes before the first 10 is ignored below.
            m_maxVertices = dxflibInt(value);
            m_known |= kKnownVertices;
            if (m_maxVertices > 0)
                m_vertices.clear();
            m_vertexIndex = -1;
        }
        else if (code == 10 || code == 20 || code == 30 || code == 42)
        {
            // Code 10 begins the next vertex while the count has room, so the index never reaches
            // the count; the other codes fill in the vertex begun last.
            if (m_vertexIndex < m_maxVertices - 1 && code == 10)
                ++m_vertexIndex;
            if (m_vertexIndex < 0 || m_vertexIndex >= m_maxVertices)
                return;
            // Codes 10, 20 and 30 become parts 0, 1 and 2, and the bulge under 42 becomes part 3.
            const int part = code <= 30 ? static_cast<int>(code) / 10 - 1 : 3;
            itemAt(m_vertices, m_vertexIndex, 4, part, 0.0) = dxflibReal(value);
        }
    }

    void addPolyline()
    {
        // If no 90 has come since the piece began, the count used below would have to come from a
        // polyline ahead of the piece.
        if (m_kind == Kind::LightPolyline && !(m_known & kKnownVertices))
            needsWhatCameBefore();
        m_c.addPolyline(DL_PolylineData(m_maxVertices, intValue(71, 0), intValue(72, 0), intValue(70, 0)));
        // Lowered only after addPolyline was told the count as written. With 5 announced and 3
        // vertices read, the last index is 2: addPolyline gets 5, three vertices follow, and 3 is
        // the count left for the next polyline.
        m_maxVertices = std::min(m_maxVertices, m_vertexIndex + 1);
        // The points of a POLYLINE are VERTEX objects of their own, reported by addVertex until
        // SEQEND closes the line.
        if (m_kind != Kind::LightPolyline)
            return;
        for (int i = 0; i < m_maxVertices; ++i)
            m_c.addVertex(DL_VertexData(itemOr(m_vertices, i, 4, 0, 0.0), itemOr(m_vertices, i, 4, 1, 0.0),
                                        itemOr(m_vertices, i, 4, 2, 0.0), itemOr(m_vertices, i, 4, 3, 0.0)));
        m_c.endEntity();
    }

    void addVertex()
    {
        // A face of a polyface mesh, no point of the line.
        const int flags = intValue(70, 0);
        // A mesh's corner point has both bits, 128 + 64 = 192, and is added; a face record has 128
        // without 64.
        if ((flags & 128) && !(flags & 64))
            return;
        m_c.addVertex(
            DL_VertexData(realValue(10, 0.0), realValue(20, 0.0), realValue(30, 0.0), realValue(42, 0.0)));
    }

    // --- splines --------------------------------------------------------------------------

    void splineGroup(unsigned int code, std::string_view value)
    {
        switch (code)
        {
        case 72:
            m_maxKnots = dxflibInt(value);
            m_known |= kKnownKnots;
            if (m_maxKnots > 0)
                m_knots.clear();
            m_knotIndex = -1;
            break;
        case 73:
            m_maxControlPoints = dxflibInt(value);
            m_known |= kKnownControlPoints;
            // Weights belong to the control points and have no count of their own, so both lists
            // and both indexes start over together.
            if (m_maxControlPoints > 0)
            {
                m_controlPoints.clear();
                m_weights.clear();
            }
            m_controlPointIndex = -1;
            m_weightIndex = -1;
            break;
        case 74:
            m_maxFitPoints = dxflibInt(value);
            m_known |= kKnownFitPoints;
            if (m_maxFitPoints > 0)
                m_fitPoints.clear();
            m_fitPointIndex = -1;
            break;
        case 40:
            // Each 40 is the next knot. Those beyond the count are dropped, so the list cannot
            // outgrow what countIsSane accepted.
            if (m_knotIndex < m_maxKnots - 1)
                itemAt(m_knots, ++m_knotIndex, 1, 0, 0.0) = dxflibReal(value);
            break;
        case 10:
        case 20:
        case 30:
            if (m_controlPointIndex < m_maxControlPoints - 1 && code == 10)
                ++m_controlPointIndex;
            if (m_controlPointIndex >= 0 && m_controlPointIndex < m_maxControlPoints)
                itemAt(m_controlPoints, m_controlPointIndex, 3, static_cast<int>(code) / 10 - 1, 0.0) =
                    dxflibReal(value);
            break;
        case 11:
        case 21:
        case 31:
            if (m_fitPointIndex < m_maxFitPoints - 1 && code == 11)
                ++m_fitPointIndex;
            // Codes 11, 21 and 31 become the parts 0, 1 and 2 of the fit point that the last 11
            // began.
            if (m_fitPointIndex >= 0 && m_fitPointIndex < m_maxFitPoints)
                itemAt(m_fitPoints, m_fitPointIndex, 3, (static_cast<int>(code) - 1) / 10 - 1, 0.0) =
                    dxflibReal(value);
            break;
        case 41:
            // The weights come in the order of the control points, so each 41 is for the next one
            // and the control point count is the limit.
            if (m_weightIndex < m_maxControlPoints - 1)
                ++m_weightIndex;
            if (m_weightIndex >= 0 && m_weightIndex < m_maxControlPoints)
                itemAt(m_weights, m_weightIndex, 1, 0, 1.0) = dxflibReal(value);
            break;
        default:
            break;
        }
    }

    void addSpline()
    {
        const unsigned int counts = kKnownKnots | kKnownControlPoints | kKnownFitPoints;
        // A spline that leaves out one of its three counts uses that of a spline before it. All
        // three must therefore have been set within the piece, or its result could differ from a
        // reading of the whole file.
        if ((m_known & counts) != counts)
            needsWhatCameBefore();
        DL_SplineData d(intValue(71, 3), m_maxKnots, m_maxControlPoints, m_maxFitPoints, intValue(70, 4));
        d.tangentStartX = realValue(12, 0.0);
        d.tangentStartY = realValue(22, 0.0);
        d.tangentStartZ = realValue(32, 0.0);
        d.tangentEndX = realValue(13, 0.0);
        d.tangentEndY = realValue(23, 0.0);
        d.tangentEndZ = realValue(33, 0.0);
        m_c.addSpline(d);
        // The loops run to the counts, not to the length of the lists. With 4 control points
        // announced and 3 read, the fourth is reported at the origin, with weight 1 if it got
        // none.
        for (int i = 0; i < m_maxControlPoints; ++i)
            m_c.addControlPoint(DL_ControlPointData(
                itemOr(m_controlPoints, i, 3, 0, 0.0), itemOr(m_controlPoints, i, 3, 1, 0.0),
                itemOr(m_controlPoints, i, 3, 2, 0.0), itemOr(m_weights, i, 1, 0, 1.0)));
        for (int i = 0; i < m_maxFitPoints; ++i)
            m_c.addFitPoint(DL_FitPointData(itemOr(m_fitPoints, i, 3, 0, 0.0),
                                            itemOr(m_fitPoints, i, 3, 1, 0.0),
                                            itemOr(m_fitPoints, i, 3, 2, 0.0)));
        for (int i = 0; i < m_maxKnots; ++i)
            m_c.addKnot(DL_KnotData(itemOr(m_knots, i, 1, 0, 0.0)));
        m_c.endEntity();
    }

    // --- hatches --------------------------------------------------------------------------
    // The boundary of a hatch as dxflib collects it: loops start at each path (92 with the
    // polyline flag, 93), an edge is complete at the next edge type (72), the pattern or
    // seed counts (78, 98) or the end of the hatch. The loops stay until the next hatch with
    // a path.

    // An edge with every part set (dxflib's own constructor leaves most unset). Edges are
    // held by pointer and never copied: the copy of an edge made here would stand in for
    // dxflib's own, which copies its unset parts.
    static std::unique_ptr<DL_HatchEdgeData> freshEdge()
    {
        auto e = std::make_unique<DL_HatchEdgeData>();
        e->type = 0;
        e->cx = e->cy = e->radius = e->angle1 = e->angle2 = 0.0;
        e->ccw = false;
        e->mx = e->my = e->ratio = 0.0;
        e->degree = 0;
        e->rational = e->periodic = false;
        e->nKnots = e->nControl = e->nFit = 0;
        e->startTangentX = e->startTangentY = e->endTangentX = e->endTangentY = 0.0;
        return e;
    }

    void completeEdge()
    {
        // An edge without its closing value is not put into a loop; it stays the current edge and
        // goes on being filled.
        if (!m_edge->defined)
            return;
        // An edge completed while no loop is open is dropped by the replacement below.
        if (!m_loops.empty())
            m_loops.back().push_back(std::move(m_edge));
        // The move leaves m_edge null, and the rest of the hatch reading uses it without a test,
        // so a new edge must take its place at once.
        m_edge = freshEdge();
    }

    void startLoop()
    {
        // The open edge belongs to the loop before, so it has to be stored there before the new
        // loop becomes the last.
        completeEdge();
        m_loops.emplace_back();
    }

    void hatchGroup(unsigned int code, std::string_view value)
    {
        if (code == 92 || code == 93)
        {
            // nextObject raises this flag for each object, so only the first path of a hatch
            // clears the loops left by an earlier one.
            if (m_firstHatchLoop)
            {
                m_loops.clear();
                m_firstHatchLoop = false;
                m_known |= kKnownLoops;
            }
            if ((code == 92 && (dxflibInt(value) & 2) == 2) || code == 93)
                startLoop();
            return;
        }
        // group keeps 92 once this method has returned from it, so for the groups that follow this
        // is the type of the path they belong to.
        const bool polylinePath = (intValue(92, 0) & 2) == 2;
        if (code == 72 || code == 0 || code == 78 || code == 98)
        {
            // A polyline path gives its bulge flag under 72.
            if (code != 72 || !polylinePath)
                completeEdge();
            // Code 0 comes from report when the hatch is complete. The last edge has just been
            // moved into its loop, so addHatch finds them all.
            if (code == 0)
                addHatch();
            else
                m_edge->type = dxflibInt(value);
            return;
        }
        if (polylinePath)
        {
            switch (code)
            {
            case 10:
                // A polyline path is one edge with a list of vertices. A 10 begins a vertex with x
                // alone, a 20 adds y and a 42 the bulge, so a vertex holds two or three numbers.
                // The type is set back to 0 because the path's 72 has put its bulge flag there.
                m_edge->type = 0;
                m_edge->vertices.emplace_back(1, dxflibReal(value));
                break;
            case 20:
            case 42:
                if (!m_edge->vertices.empty())
                {
                    m_edge->vertices.back().push_back(dxflibReal(value));
                    m_edge->defined = true;
                }
                break;
            default:
                break;
            }
            return;
        }
        DL_HatchEdgeData& e = *m_edge;
        // Arc angles come in degrees and are kept in radians: 90 / 360 * 2 pi is pi / 2.
        const double angle = code == 50 || code == 51 ? dxflibReal(value) / 360.0 * 2 * M_PI : 0.0;
        switch (e.type)
        {
        // The second end's y is the last of the four numbers and makes the edge count as defined.
        case 1: // a line
            if (code == 10)
                e.x1 = dxflibReal(value);
            else if (code == 20)
                e.y1 = dxflibReal(value);
            else if (code == 11)
                e.x2 = dxflibReal(value);
            else if (code == 21)
            {
                e.y2 = dxflibReal(value);
                e.defined = true;
            }
            break;
        case 2: // an arc
        case 3: // an elliptic arc
            // Code 40 is the radius of an arc but the axis ratio of an elliptic arc. The test that
            // includes type 2 must stay ahead of the plain one, which then meets only the ellipse.
            // The direction under 73 closes both kinds of edge.
            if (code == 10)
                e.cx = dxflibReal(value);
            else if (code == 20)
                e.cy = dxflibReal(value);
            else if (code == 40 && e.type == 2)
                e.radius = dxflibReal(value);
            else if (code == 11 && e.type == 3)
                e.mx = dxflibReal(value);
            else if (code == 21 && e.type == 3)
                e.my = dxflibReal(value);
            else if (code == 40)
                e.ratio = dxflibReal(value);
            else if (code == 50)
                e.angle1 = angle;
            else if (code == 51)
                e.angle2 = angle;
            else if (code == 73)
            {
                e.ccw = static_cast<bool>(dxflibInt(value));
                e.defined = true;
            }
            break;
        case 4: // a spline
            splineEdgeGroup(code, value);
            break;
        default:
            break;
        }
    }

    void splineEdgeGroup(unsigned int code, std::string_view value)
    {
        DL_HatchEdgeData& e = *m_edge;
        switch (code)
        {
        case 94:
            e.degree = static_cast<unsigned int>(dxflibInt(value));
            break;
        case 73:
            e.rational = static_cast<bool>(dxflibInt(value));
            break;
        case 74:
            e.periodic = static_cast<bool>(dxflibInt(value));
            break;
        case 95:
            // The lists below grow only up to these counts, and nothing is allocated by them. A
            // knot or point ahead of its count is dropped, as the count is still 0.
            e.nKnots = static_cast<unsigned int>(dxflibInt(value));
            break;
        case 96:
            e.nControl = static_cast<unsigned int>(dxflibInt(value));
            break;
        case 97:
            e.nFit = static_cast<unsigned int>(dxflibInt(value));
            break;
        case 40:
            if (e.knots.size() < e.nKnots)
                e.knots.push_back(dxflibReal(value));
            break;
        case 10:
            if (e.controlPoints.size() < e.nControl)
                e.controlPoints.emplace_back(1, dxflibReal(value));
            break;
        case 20:
            // A control point waits with one number for its y. When the count is full, a further
            // 10 is dropped and its 20 finds a last point that already has two numbers, so the
            // list stays unchanged.
            if (!e.controlPoints.empty() && e.controlPoints.back().size() == 1)
                e.controlPoints.back().push_back(dxflibReal(value));
            // No fixed group closes a spline edge, so the first y of a control point or fit point
            // defines it. Later groups still fill it in until completeEdge moves it to its loop.
            e.defined = true;
            break;
        case 42:
            if (e.weights.size() < e.nControl)
                e.weights.push_back(dxflibReal(value));
            break;
        case 11:
            if (e.fitPoints.size() < e.nFit)
                e.fitPoints.emplace_back(1, dxflibReal(value));
            break;
        case 21:
            if (!e.fitPoints.empty() && e.fitPoints.back().size() == 1)
                e.fitPoints.back().push_back(dxflibReal(value));
            e.defined = true;
            break;
        case 12:
            e.startTangentX = dxflibReal(value);
            break;
        case 22:
            e.startTangentY = dxflibReal(value);
            break;
        case 13:
            e.endTangentX = dxflibReal(value);
            break;
        case 23:
            e.endTangentY = dxflibReal(value);
            break;
        default:
            break;
        }
    }

    void addHatch()
    {
        // Until a path has been read in this piece, the loops to report would be those of a hatch
        // ahead of it.
        if (!(m_known & kKnownLoops))
            needsWhatCameBefore();
        // The number of loops goes out as the file gives it under 91, while the loops and edges
        // below are counted from what was collected.
        m_c.addHatch(DL_HatchData(intValue(91, 1), intValue(70, 0), realValue(41, 1.0), realValue(52, 0.0),
                                  stringValue(2, "")));
        for (const std::vector<std::unique_ptr<DL_HatchEdgeData>>& loop : m_loops)
        {
            m_c.addHatchLoop(DL_HatchLoopData(static_cast<int>(loop.size())));
            for (const std::unique_ptr<DL_HatchEdgeData>& edge : loop)
                m_c.addHatchEdge(*edge);
        }
        m_c.endEntity();
    }

    // The counts and lists kept from one object to the next that this reading has set.
    enum : unsigned int
    {
        kKnownVertices = 1,
        kKnownKnots = 2,
        kKnownControlPoints = 4,
        kKnownFitPoints = 8,
        kKnownLoops = 16
    };
    // A bit stays set to the end of the reading: once the piece has a value of its own, later
    // objects in it no longer depend on what came before the piece.
    unsigned int m_known = 0;
    Piece* m_piece = nullptr;       // the piece read, if the reading is one
    bool m_sectionNameNext = false; // after 0 SECTION, until its name
    bool m_entitiesNext = false;    // the next 0 group is the BLOCKS or ENTITIES section's first

    DL_CreationInterface& m_c;
    GroupValueSink* const m_sink; // the interface's own reading of views, if it has one
    std::vector<std::vector<HatchPatternLine>>& m_patterns;
    const std::uint64_t m_maxItems;
    // All accepted counts together, including those of sections the EntitiesReader read; never
    // lowered.
    std::uint64_t m_items = 0;
    bool m_sane = true;
    bool m_inPatternHatch = false; // from a 0 group HATCH to the next 0 group
    std::string m_text;            // the value handed to processCodeValuePair (without a sink)
    Kind m_kind = Kind::Unknown;
    int m_libVersion = 0; // of the dxflib that wrote the file, 0 when none said so

    // Indexed by group code. A view counts only while its stamp equals m_generation.
    std::array<std::string_view, kMaxCode> m_values;
    std::array<std::uint32_t, kMaxCode> m_stamp; // a value is the object's when stamped with
    std::uint32_t m_generation = 1;              // the object's generation

    // An index names the item begun last; a new count sets it to -1, so the first item gets index
    // 0.
    int m_maxVertices = 0, m_vertexIndex = 0;
    std::vector<double> m_vertices; // x, y, z, bulge
    int m_maxKnots = 0, m_knotIndex = 0;
    std::vector<double> m_knots;
    int m_maxControlPoints = 0, m_controlPointIndex = 0, m_weightIndex = 0;
    std::vector<double> m_controlPoints; // x, y, z
    std::vector<double> m_weights;
    int m_maxFitPoints = 0, m_fitPointIndex = 0;
    std::vector<double> m_fitPoints; // x, y, z

    bool m_firstHatchLoop = true;
    // The edge being filled; never null between groups.
    std::unique_ptr<DL_HatchEdgeData> m_edge = freshEdge();
    // Finished edges by loop. They outlive their hatch, as a later one without a path reports them
    // again.
    std::vector<std::vector<std::unique_ptr<DL_HatchEdgeData>>> m_loops;
};
} // namespace

bool parseGroups(const char* data, std::size_t size, DL_CreationInterface& creation,
                 std::vector<std::vector<HatchPatternLine>>& patterns, FileBuffer* buffer, EntitiesReader* entities)
{
    // An empty file has no groups and counts as read.
    if (size == 0)
        return true;
    // An item takes two lines at least, four bytes.
    GroupParser parser(creation, patterns, static_cast<std::uint64_t>(size) / 4);
    return parser.run(data, size, buffer, entities);
}

const char* sectionAfter(const char* at, const char* end, bool mayHoldNul, std::string_view name)
{
    // No parser is made for this, so looking ahead reports nothing and changes no state.
    return GroupParser::groupsAfter(at, end, mayHoldNul, name);
}

bool startsPiece(std::string_view name)
{
    // Only entities that stand by themselves qualify. A VERTEX, ATTRIB or SEQEND belongs to the
    // object before it, so a cut there would part a POLYLINE or an INSERT from what follows it.
    switch (kindOf(name))
    {
    case Kind::Point:
    case Kind::Line:
    case Kind::Polyline:
    case Kind::LightPolyline:
    case Kind::Spline:
    case Kind::Arc:
    case Kind::Ellipse:
    case Kind::Circle:
    case Kind::Insert:
    case Kind::Text:
    case Kind::MText:
    case Kind::Dimension:
    case Kind::Hatch:
    case Kind::Trace:
    case Kind::Solid:
    case Kind::Face:
        return true;
    default:
        return false;
    }
}

void parsePiece(const char* data, const char* end, DL_CreationInterface& creation,
                std::vector<std::vector<HatchPatternLine>>& patterns, Piece& piece, FileBuffer* buffer,
                const char* releaseFrom, std::size_t& released)
{
    // A new parser for each piece: its counts, lists and known bits start empty, which is what
    // lets the piece notice that it needs something from before. The outcome goes back in piece
    // and released.
    GroupParser parser(creation, patterns, piece.maxItems);
    parser.runPiece(data, end, piece, buffer, releaseFrom, released);
}
} // namespace KvDxf

#include "KvDxfReader.h"

#include "KvDxfFileBuffer.h"
#include "KvDxfGroupParser.h"
#include "KvDxfHandleMap.h"
#include "KvDxfHatchPatterns.h"
#include "KvDxfNumbers.h"
#include "KvDxfPieces.h"
#include "KvDxfReaderTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include "DbBlockReference.h"
#include "DbCurves.h"
#include "DbDictionary.h"
#include "DbDimension.h"
#include "DbLayout.h"
#include "DbPlotSettingsImpl.h"
#include "DbPlanarEntities.h"
#include "DbSymbolTable.h"
#include "DbText.h"
#include "DbViewport.h"

namespace KvDxf
{
namespace
{
const double kPi = 3.14159265358979323846;
// Splines of a higher degree are passed over: drawings hold degrees up to about ten, and
// each point of a curve costs the square of its degree.
const int kMaxSplineDegree = 64;
// The work of the points taken along one spline edge of a hatch boundary at most: each
// point costs the square of the degree.
const int kMaxSplineEdgeWork = 1 << 22;

double radians(double degrees)
{
    // Angles of many turns (1e308 degrees) are taken within one turn first, so that the
    // conversion does not overflow.
    if (std::fabs(degrees) > 1e300)
        degrees = std::fmod(degrees, 360.0);
    return degrees * kPi / 180.0;
}

// The counter-clockwise sweep from one angle to the next in radians, in (0, 2 pi]; not a
// number when an angle is not finite.
double sweepBetween(double from, double to)
{
    const double sweep = std::fmod(to - from, 2.0 * kPi);
    return sweep <= 0.0 ? sweep + 2.0 * kPi : sweep;
}

std::string upper(const std::string& s)
{
    std::string u(s);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

double toDouble(std::string_view s)
{
    return cReal(s);
}

int toInt(std::string_view s)
{
    return dxflibInt(s); // strtol's reading, as an int
}

// Value lines too long for dxflib, read from a copy of the file in which each stands
// as a short mark: SOH, STX, its number, ETX. Set on the thread that reads a drawing while
// it reads one that has them; textFromDxf puts the values back.
struct LongValues
{
    std::vector<std::string> values;
    std::unordered_map<std::string, size_t> numbers; // one mark for equal values

    std::string markFor(const std::string& value)
    {
        const auto it = numbers.emplace(value, values.size()).first;
        if (it->second == values.size())
            values.push_back(value);
        return "\x01\x02" + std::to_string(it->second) + "\x03";
    }

    std::string expanded(const std::string& s) const
    {
        std::string out;
        size_t from = 0;
        for (size_t at = s.find("\x01\x02"); at != std::string::npos; at = s.find("\x01\x02", from))
        {
            const size_t end = s.find('\x03', at);
            if (end == std::string::npos)
                break;
            const size_t number = std::strtoul(s.c_str() + at + 2, nullptr, 10);
            out.append(s, from, at - from);
            out += number < values.size() ? values[number] : std::string();
            from = end + 1;
        }
        return from == 0 ? s : out + s.substr(from);
    }
};
thread_local const LongValues* t_longValues = nullptr;

// Text of the file: UTF-8 (drawings of 2007 and later), or single-byte text of older ones
// taken as Latin-1; "\U+XXXX" escapes give their character.
OdString textFromDxf(const std::string& text, bool singleByte)
{
    std::string withLongValues;
    if (t_longValues && text.find('\x01') != std::string::npos)
        withLongValues = t_longValues->expanded(text);
    const std::string& s = withLongValues.empty() ? text : withLongValues;
    std::wstring out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size())
    {
        if (s[i] == '\\' && i + 6 < s.size() + 1 && s.compare(i, 3, "\\U+") == 0 && i + 7 <= s.size() &&
            std::all_of(s.begin() + static_cast<long>(i) + 3, s.begin() + static_cast<long>(i) + 7,
                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        {
            out += static_cast<wchar_t>(std::strtol(s.substr(i + 3, 4).c_str(), nullptr, 16));
            i += 7;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80 || singleByte)
        {
            out += static_cast<wchar_t>(c);
            ++i;
            continue;
        }
        // One UTF-8 sequence.
        size_t j = i + 1;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80)
            ++j;
        out += OdString(s.substr(i, j - i).c_str()).str();
        i = j;
    }
    return OdString(out);
}

OdCmColor colorOf(int index, int color24)
{
    if (color24 >= 0)
        return OdCmColor(static_cast<OdUInt8>(color24 >> 16), static_cast<OdUInt8>(color24 >> 8),
                         static_cast<OdUInt8>(color24));
    if (index == 256)
        return OdCmColor(OdCmEntityColor::kByLayer);
    if (index == 0)
        return OdCmColor(OdCmEntityColor::kByBlock);
    return OdCmColor::fromIndex(static_cast<OdInt16>(std::abs(index) > 255 ? 7 : std::abs(index)));
}

// The DXF entity names this reader makes entities of, and the names that are part of them.
bool isKnownEntity(std::string_view name)
{
    static const std::string_view kKnown[] = {
        "LINE",   "CIRCLE", "ARC",    "ELLIPSE",   "LWPOLYLINE", "POLYLINE", "VERTEX", "SEQEND",
        "SPLINE", "POINT",  "TEXT",   "MTEXT",     "ATTRIB",     "ATTDEF",   "SOLID",  "TRACE",
        "3DFACE", "HATCH",  "INSERT", "DIMENSION", "VIEWPORT",   "BLOCK",    "ENDBLK", "ENDSEC"};
    for (const std::string_view k : kKnown)
        if (k == name)
            return true;
    return false;
}

// Whether s is the upper-case name given, in any case.
bool isNamed(std::string_view s, std::string_view upperName)
{
    if (s.size() != upperName.size())
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != upperName[i])
            return false;
    return true;
}

// The groups of one object of the file that dxflib does not hand over in its data.
struct Groups
{
    std::string kind;   // the name of its 0 group
    int visibility = 0; // 60
    int flags = 0;      // 70
    bool hasFlags = false;
    std::string name;      // 2
    std::string handle;    // 5
    double oblique = 0.0;  // 51
    double rotation = 0.0; // 50 (MTEXT), in degrees
    bool hasRotation = false;
    double thickness = 0.0;                        // 39
    double constantWidth = 0.0;                    // 43 (LWPOLYLINE)
    double startWidth = 0.0, endWidth = 0.0;       // 40, 41 (POLYLINE and VERTEX)
    int plotFlag = 1;                              // 290 (LAYER)
    std::vector<std::pair<double, double>> widths; // 40/41 per vertex (LWPOLYLINE)
    // Every group, for the kinds read from the groups alone (VIEWPORT, ATTDEF, DIMENSION):
    // the first allCount of all. The groups past them are kept from objects before, so
    // that their strings keep their room.
    std::vector<std::pair<int, std::string>> all;
    size_t allCount = 0;
    bool keepAll = false;
    // What the kind is, for the groups read at every value.
    bool isLightPolyline = false;       // LWPOLYLINE
    bool isPolylineOrVertex = false;    // POLYLINE, VERTEX
    bool isBlockRecord = false;         // BLOCK_RECORD
    bool isViewportRecord = false;      // VPORT
    bool isLayoutOrPageSetup = false;   // LAYOUT, PLOTSETTINGS
    bool isViewport = false;            // VIEWPORT
    bool isAttributeDefinition = false; // ATTDEF

    void reset(std::string_view k)
    {
        kind = k;
        const std::string_view kv = k;
        visibility = 0;
        flags = 0;
        hasFlags = false;
        name.clear();
        handle.clear();
        oblique = 0.0;
        rotation = 0.0;
        hasRotation = false;
        thickness = 0.0;
        constantWidth = 0.0;
        startWidth = endWidth = 0.0;
        plotFlag = 1;
        widths.clear();
        allCount = 0;
        keepAll = kv == "VIEWPORT" || kv == "ATTDEF" || kv == "DIMENSION";
        isLightPolyline = kv == "LWPOLYLINE";
        isPolylineOrVertex = kv == "POLYLINE" || kv == "VERTEX";
        isBlockRecord = kv == "BLOCK_RECORD";
        isViewportRecord = kv == "VPORT";
        isLayoutOrPageSetup = kv == "LAYOUT" || kv == "PLOTSETTINGS";
        isViewport = kv == "VIEWPORT";
        isAttributeDefinition = kv == "ATTDEF";
    }

    void keep(int code, std::string_view value)
    {
        if (allCount == all.size())
            all.emplace_back();
        all[allCount].first = code;
        all[allCount].second.assign(value.data(), value.size());
        ++allCount;
    }
    const std::string* find(int code) const
    {
        for (size_t i = 0; i < allCount; ++i)
            if (all[i].first == code)
                return &all[i].second;
        return nullptr;
    }
    double real(int code, double def = 0.0) const
    {
        const std::string* v = find(code);
        return v ? toDouble(*v) : def;
    }
    int integer(int code, int def = 0) const
    {
        const std::string* v = find(code);
        return v ? toInt(*v) : def;
    }
    OdGePoint3d point(int code) const { return OdGePoint3d(real(code), real(code + 10), real(code + 20)); }
};

struct LayoutRecord
{
    std::string name;
    int tabOrder = 0;
    std::string blockHandle;
    OdDbPlotSettingsImpl page; // the page setup of the layout
    std::string pageName, deviceName, mediaName, styleSheet;
};

enum class Section
{
    None,
    Header,
    Tables,
    Blocks,
    Entities,
    Objects,
    Other
};

struct ViewportLinks;

// What an entity a piece made has beside it, for the few that have more than the entity.
struct PieceExtra
{
    std::vector<OdDbAttributePtr> attributes;
    std::unique_ptr<ViewportLinks> links;
    std::unique_ptr<DL_BlockData> block; // of a block's start
    std::string blockName;               // the block the entity uses, found at the join
    std::string layerName;               // the layer the entity is on, found at the join
};

// An entity a piece of the BLOCKS or ENTITIES section made, appended to the drawing once every
// piece before it is (see Reader::readEntities): a piece's list holds one for each of its
// entities, small beside them.
struct PieceEntity
{
    OdDbEntity* entity = nullptr; // one reference, the list's
    std::uint32_t extra = kNone;  // in the piece's extras
    std::uint32_t handle = kNone; // in the piece's handles: kept (rememberHandle)
    std::uint8_t kind = kModel;   // where the entity goes, or a block's start or end
    static const std::uint32_t kNone = 0xFFFFFFFFu;
    enum : std::uint8_t
    {
        kModel,
        kPaper,
        kCurrentBlock, // the block being defined (BLOCKS)
        kBlockStart,
        kBlockEnd
    };
};

// A piece's entities, in the file's order; the list holds a reference to each.
struct PieceEntities
{
    std::vector<PieceEntity> entities;
    std::vector<PieceExtra> extras;
    std::vector<std::string> handles;
    PieceEntities() = default;
    PieceEntities(const PieceEntities&) = delete;
    PieceEntities& operator=(const PieceEntities&) = delete;
    ~PieceEntities() { clear(); }
    void clear()
    {
        for (PieceEntity& e : entities)
            if (e.entity)
                e.entity->release();
        entities.clear();
        extras.clear();
        handles.clear();
    }
};

// A viewport's links to other objects by handle, set once the whole drawing is read.
struct ViewportLinks
{
    OdDbObjectId viewport;
    bool clipOn = false;
    std::string clipEntity;                // handle
    std::vector<std::string> frozenLayers; // handles
};

thread_local KvDxfTest::PieceReport t_pieceReport;

using IdByName = std::unordered_map<std::string, OdDbObjectId>;

// What a reader of a piece finds in the drawing's tables without changing them, and what it
// needs of the reading before it.
struct PieceContext
{
    const IdByName* layers = nullptr; // by upper-case name
    const IdByName* layerByWrittenName = nullptr;
    const IdByName* blocks = nullptr;      // by upper-case name
    OdDbBlockTableRecord* model = nullptr; // told apart by address, never looked into
    OdDbBlockTableRecord* paper = nullptr;
    Section section = Section::None;
    std::string version; // $ACADVER
};

// What one piece's reading made.
struct PieceResult
{
    Piece piece;
    ReadReport report;
    PieceEntities entities;
    std::size_t released = 0; // bytes given back from one page past the start
    bool readerUnusual = false;
};

// A section read in pieces side by side.
struct SectionPieces
{
    const char* from = nullptr; // the section's first object
    std::vector<PieceResult> results;
    std::atomic<bool> cancel{false}; // a piece cannot be used: the others stop
    std::uint64_t items = 0;         // what the pieces' counts gave, together

    // Whether the pieces can be appended as they are: each ended where the next starts, the
    // last at the section's end, none unusual, and their counts within `budget`.
    bool usable(std::uint64_t budget) const { return !results.empty() && !cancel && items <= budget; }
};

// The ENTITIES section read in pieces while the BLOCKS section's entities are still being
// appended to the drawing. Its pieces find layers and blocks in copies of the tables' maps
// as the BLOCKS section's pieces found them: what the appending makes meanwhile (the blocks
// the section defines, layers its entities name that the table lacks) they leave for their
// own appending to find, as for blocks used before they are defined.
struct ReadAhead
{
    IdByName layers, layerByWrittenName, blocks;
    PieceContext context;
    SectionPieces pieces;
    int libVersion = 0;
    std::thread thread;

    void wait()
    {
        if (thread.joinable())
            thread.join();
    }
    ~ReadAhead()
    {
        pieces.cancel = true;
        wait();
    }
};

class Reader : public DL_CreationAdapter, public GroupValueSink, public EntitiesReader
{
public:
    // What a load's reading in pieces needs beside the reader: the file's bytes and the
    // file, to read them again.
    struct FileAccess
    {
        FileBuffer* buffer = nullptr;
        int fd = -1;
        std::string path;
    };

    // A reader of one piece of the BLOCKS or ENTITIES section: it makes the piece's entities
    // into `entities` without touching the drawing, and finds layers and blocks in the
    // context's maps without changing them; a layer or block they lack is named for the join
    // to find or make. What it cannot do so makes it unusual().
    Reader(const PieceContext& context, ReadReport& report, PieceEntities& entities)
        : m_pDb(nullptr), m_report(report), m_piece(&context), m_pieceEntities(&entities)
    {
        m_model = context.model;
        m_paper = context.paper;
        m_section = context.section;
        m_sawFirst = true;
        m_version = context.version;
        m_current.reset(std::string());
        m_previous.reset(std::string());
    }

    ~Reader() override { stopReadingAhead(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The ENTITIES section's reading ahead, if any, stopped and dropped (the file's bytes
    // are about to be given back).
    void stopReadingAhead() { m_readAhead.reset(); }

    bool unusual() const { return m_unusual; }
    const bool* unusualFlag() const { return &m_unusual; }

    void setFileAccess(const FileAccess& access) { m_file = access; }

    Reader(OdDbDatabase* pDb, ReadReport& report) : m_pDb(pDb), m_report(report)
    {
        m_pBlockTable = OdDbSymbolTable::cast(pDb->getBlockTableId().openObject(OdDb::kForWrite).get());
        m_pLayerTable = OdDbSymbolTable::cast(pDb->getLayerTableId().openObject(OdDb::kForWrite).get());
        m_pLinetypeTable = OdDbSymbolTable::cast(pDb->getLinetypeTableId().openObject(OdDb::kForWrite).get());
        m_pTextStyleTable =
            OdDbSymbolTable::cast(pDb->getTextStyleTableId().openObject(OdDb::kForWrite).get());
        m_pModel = openBlock(pDb->getModelSpaceId());
        m_pPaper = openBlock(pDb->getPaperSpaceId());
        m_model = m_pModel.get();
        m_paper = m_pPaper.get();
        m_blocks["*MODEL_SPACE"] = pDb->getModelSpaceId();
        m_blocks["*PAPER_SPACE"] = pDb->getPaperSpaceId();
        m_blocks["$MODEL_SPACE"] = pDb->getModelSpaceId();
        m_blocks["$PAPER_SPACE"] = pDb->getPaperSpaceId();
        m_layers["0"] = pDb->getLayerZeroId();
        m_current.reset(std::string());
        m_previous.reset(std::string());
    }

    // The pattern definition lines of the file's hatches, in the file's order (dxflib does
    // not hand them over); the list may grow while the file is read, each hatch's lines
    // there before the hatch is reported.
    void setHatchPatterns(const std::vector<std::vector<HatchPatternLine>>* patterns)
    {
        m_hatchPatterns = patterns;
    }

    bool sawSection() const { return m_sawSection; }
    bool sawEof() const { return m_sawEof; }
    bool notDxf() const { return m_notDxf; }
    const OdError* error() const { return m_error.get(); }

    // After the last group: what is still open, the layouts and the header.
    void finish()
    {
        guarded(
            [&]
            {
                closeGroups();
                flushPending();
                applyViewportLinks();
                applyHeader();
                applyLayouts();
            });
        m_pBlock.release();
        m_pModel.release();
        m_pPaper.release();
        m_pBlockTable.release();
        m_pLayerTable.release();
        m_pTextStyleTable.release();
        m_pLinetypeTable.release();
    }

    // --- the BLOCKS and ENTITIES sections in pieces ---------------------------------------

    // Reads the section's pieces side by side, each into entities of its own, then appends
    // them in the file's order, as a reading at once would have. When a piece does not end
    // exactly where the next starts, or cannot be read as part of a reading at once (see
    // Piece, Reader(context, ...)), the pieces are dropped and the section is read at once.
    // While the BLOCKS section's entities are appended, the ENTITIES section after it is
    // read ahead (see ReadAhead); it is taken when the section comes, or dropped and read
    // again as it would have been read without it.
    const char* readEntities(const char* from, const char* end, bool mayHoldNul, int libVersion,
                             std::uint64_t itemsBefore, std::uint64_t maxItems, std::uint64_t& items) override
    {
        // What is still open from the sections before stays for the reading at once.
        const bool atOnce = m_error || !m_pPending.isNull() || !m_mtextChunks.empty() || !inDrawingSection() ||
                            (m_section == Section::Blocks && !m_pBlock.isNull()) || itemsBefore > maxItems ||
                            !m_file.buffer;
        if (std::unique_ptr<ReadAhead> ahead = std::move(m_readAhead))
        {
            const bool same = !atOnce && m_section == Section::Entities && ahead->pieces.from == from &&
                              ahead->libVersion == libVersion;
            if (!same)
                ahead->pieces.cancel = true;
            ahead->wait();
            if (same && ahead->pieces.usable(maxItems - itemsBefore))
            {
                t_pieceReport.pieces += ahead->pieces.results.size();
                t_pieceReport.readAhead = true;
                return appendPieces(ahead->pieces, items);
            }
            // Bytes the pieces gave back are read again from the file.
            restoreBytes(ahead->pieces.from, end);
        }
        if (atOnce)
            return nullptr;
        const std::vector<const char*> starts = pieceStarts(from, end);
        if (starts.size() < 2)
            return nullptr;
        SectionPieces pieces;
        pieces.from = from;
        const PieceContext context{&m_layers, &m_layerByWrittenName, &m_blocks, m_model, m_paper, m_section,
                                   m_version};
        readPieces(pieces, starts, end, context, m_file.buffer, mayHoldNul, libVersion, maxItems - itemsBefore,
                   kMaxThreads);
        t_pieceReport.pieces += starts.size();
        if (!pieces.usable(maxItems - itemsBefore))
        {
            t_pieceReport.readAgain = true;
            restoreBytes(from, end);
            return nullptr;
        }
        if (m_section == Section::Blocks)
            readAhead(pieces.results.back().piece.stoppedAt, end, mayHoldNul, libVersion,
                      itemsBefore + pieces.items, maxItems);
        return appendPieces(pieces, items);
    }

    // Reads the pieces that start at `starts` (the last one up to the section's 0 ENDSEC
    // group) into `pieces`, on `threads` threads at most, the calling thread one of them. The
    // context and the file's bytes are all the pieces look at.
    static void readPieces(SectionPieces& pieces, const std::vector<const char*>& starts, const char* end,
                           const PieceContext& context, FileBuffer* buffer, bool mayHoldNul, int libVersion,
                           std::uint64_t budget, std::size_t threads)
    {
        const std::size_t count = starts.size();
        pieces.results = std::vector<PieceResult>(count);
        runSideBySide(
            count,
            [&](std::size_t i)
            {
                PieceResult& r = pieces.results[i];
                // What a piece throws (such as running out of memory) is met again
                // by the reading at once, which reports it as it always has.
                try
                {
                    Reader reader(context, r.report, r.entities);
                    // About one entity for every hundred bytes.
                    r.entities.entities.reserve(
                        static_cast<std::size_t>((i + 1 < count ? starts[i + 1] : end) - starts[i]) / 100);
                    std::vector<std::vector<HatchPatternLine>> patterns;
                    reader.setHatchPatterns(&patterns);
                    r.piece.stopAt = i + 1 < count ? starts[i + 1] : nullptr;
                    r.piece.mayHoldNul = mayHoldNul;
                    r.piece.libVersion = libVersion;
                    r.piece.maxItems = budget;
                    r.piece.stop = reader.unusualFlag();
                    r.piece.cancel = &pieces.cancel;
                    parsePiece(starts[i], end, reader, patterns, r.piece, buffer, starts[i], r.released);
                    if (!r.piece.unusual)
                        reader.flushPending();
                    r.readerUnusual = reader.unusual();
                    const bool ends = i + 1 < count ? r.piece.landed : r.piece.endOfSection;
                    if (r.piece.unusual || r.readerUnusual || !ends)
                        pieces.cancel = true;
                }
                catch (...)
                {
                    r.readerUnusual = true;
                    pieces.cancel = true;
                }
            },
            threads);
        for (const PieceResult& r : pieces.results)
            pieces.items += r.piece.items;
    }

    // Starts reading the ENTITIES section ahead when it follows the BLOCKS section that ends
    // at `blocksEnd` (its 0 ENDSEC group), with the maps of the tables as they are now.
    void readAhead(const char* blocksEnd, const char* end, bool mayHoldNul, int libVersion,
                   std::uint64_t itemsBefore, std::uint64_t maxItems)
    {
        // The appending takes a core: reading ahead pays when two more are left.
        const std::size_t threads = threadsFor(kMaxThreads);
        const char* const next = blocksEnd ? sectionAfter(blocksEnd, end, mayHoldNul, "ENTITIES") : nullptr;
        if (threads < 3 || !next || itemsBefore > maxItems)
            return;
        auto ahead = std::make_unique<ReadAhead>();
        ahead->layers = m_layers;
        ahead->layerByWrittenName = m_layerByWrittenName;
        ahead->blocks = m_blocks;
        ahead->context = PieceContext{&ahead->layers, &ahead->layerByWrittenName, &ahead->blocks, m_model,
                                      m_paper, Section::Entities, m_version};
        ahead->pieces.from = next;
        ahead->libVersion = libVersion;
        ReadAhead* const a = ahead.get();
        FileBuffer* const buffer = m_file.buffer;
        const std::uint64_t budget = maxItems - itemsBefore;
        try
        {
            ahead->thread = std::thread(
                [a, end, buffer, mayHoldNul, libVersion, budget, threads]
                {
                    const std::vector<const char*> starts = pieceStarts(a->pieces.from, end);
                    if (starts.size() >= 2)
                        readPieces(a->pieces, starts, end, a->context, buffer, mayHoldNul, libVersion, budget,
                                   threads - 1);
                });
        }
        catch (const std::system_error&)
        {
            return; // no thread: the section is read when it comes
        }
        m_readAhead = std::move(ahead);
    }

    // Puts back the bytes of [from, end) that pieces gave back, for the section's reading
    // at once or in pieces again.
    void restoreBytes(const char* from, const char* end)
    {
        const char* const data = m_file.buffer->data();
        if (!m_file.buffer->restore(static_cast<std::size_t>(from - data), static_cast<std::size_t>(end - data),
                                    m_file.fd))
            throw OdError(eFileAccessErr, OdString(OD_T("Cannot read the drawing ")) +
                                              OdString(m_file.path.c_str()) + OD_T(": the file cannot be read"));
    }

    // Appends the pieces' entities to the drawing in the file's order; answers where the
    // reading goes on (the section's 0 ENDSEC group), with the items of their counts.
    const char* appendPieces(SectionPieces& pieces, std::uint64_t& items)
    {
        static const std::string kNoHandle;
        for (PieceResult& r : pieces.results)
        {
            std::vector<PieceEntity>& list = r.entities.entities;
            for (std::size_t k = 0; k < list.size(); ++k)
            {
                // The entities were made on other cores: asked for a few ahead, so that they
                // are at hand when they are appended.
                const std::size_t kAhead = 8;
                if (k + kAhead < list.size() && list[k + kAhead].entity)
                    __builtin_prefetch(list[k + kAhead].entity, 1);
                PieceEntity& e = list[k];
                PieceExtra* x = e.extra == PieceEntity::kNone ? nullptr : &r.entities.extras[e.extra];
                if (e.kind == PieceEntity::kBlockStart)
                {
                    addBlock(*x->block);
                    continue;
                }
                if (e.kind == PieceEntity::kBlockEnd)
                {
                    endBlock();
                    continue;
                }
                OdDbBlockTableRecord* const block = e.kind == PieceEntity::kPaper   ? m_paper
                                                    : e.kind == PieceEntity::kModel ? m_model
                                                                                    : m_pBlock.get();
                if (x && !x->layerName.empty())
                    guarded([&] { e.entity->setLayer(layerId(x->layerName)); });
                if (x && !x->blockName.empty())
                    useBlock(e.entity, x->blockName);
                if (block) // none when no block is being defined, as a reading at once finds
                    place(block, e.entity, e.handle == PieceEntity::kNone ? kNoHandle : r.entities.handles[e.handle],
                          e.handle != PieceEntity::kNone, x ? &x->attributes : nullptr,
                          x ? x->links.get() : nullptr);
                // The list's reference, let go while the entity is at hand.
                e.entity->release();
                e.entity = nullptr;
            }
            r.entities.clear();
            m_report.skippedEntities += r.report.skippedEntities;
            for (const auto& kind : r.report.skippedByKind)
                m_report.skippedByKind[kind.first] += kind.second;
        }
        items = pieces.items;
        const char* const resume = pieces.results.back().piece.stoppedAt;
        pieces.results.clear();
        // The pieces' lists were made on threads of their own, in memory the allocator keeps
        // for those threads: given back, so that what comes after the load does not add to it
        // (once no section is read ahead any more).
        if (!m_readAhead)
            ::malloc_trim(0);
        return resume;
    }

    // --- the group stream ----------------------------------------------------------------

    void processCodeValuePair(unsigned int code, const std::string& value) override
    {
        groupValue(code, value);
    }

    void groupValue(unsigned int code, std::string_view value) override
    {
        if (m_error)
            return;
        if (!m_sawFirst && code != 999)
        {
            m_sawFirst = true;
            if (code != 0 || value != "SECTION")
                m_notDxf = true;
        }
        if (code == 0)
        {
            guarded([&] { startObject(value); });
            return;
        }
        Groups& g = m_current;
        if (g.keepAll)
            g.keep(static_cast<int>(code), value);
        switch (code)
        {
        case 2:
            g.name = value;
            if (m_wantSectionName)
                startSection(value);
            break;
        case 5:
            g.handle = value;
            if (m_section == Section::Tables && g.isBlockRecord)
                m_recordHandle = value;
            break;
        case 9:
            if (m_section == Section::Header)
            {
                applyHeaderVariable();
                m_headerName = value;
                m_headerPoint = OdGePoint3d();
                m_headerInt = 0;
            }
            break;
        case 10:
        case 20:
        case 30:
            if (m_section == Section::Header)
                (code == 10   ? m_headerPoint.x
                 : code == 20 ? m_headerPoint.y
                              : m_headerPoint.z) = toDouble(value);
            else if (g.isLightPolyline && code == 10)
                g.widths.emplace_back(0.0, 0.0);
            break;
        case 39:
            g.thickness = toDouble(value);
            break;
        case 40:
        case 41:
            if (g.isLightPolyline && !g.widths.empty())
                (code == 40 ? g.widths.back().first : g.widths.back().second) = toDouble(value);
            else if (g.isPolylineOrVertex)
                (code == 40 ? g.startWidth : g.endWidth) = toDouble(value);
            break;
        case 43:
            g.constantWidth = toDouble(value);
            break;
        case 50:
            if (std::string_view(g.kind) == "MTEXT")
            {
                g.rotation = toDouble(value);
                g.hasRotation = true;
            }
            break;
        case 51:
            g.oblique = radians(toDouble(value));
            break;
        case 60:
            g.visibility = toInt(value);
            break;
        case 70:
            if (m_section == Section::Header)
                m_headerInt = toInt(value);
            g.flags = toInt(value);
            g.hasFlags = true;
            break;
        case 290:
            if (m_section == Section::Header)
                m_headerInt = toInt(value);
            g.plotFlag = toInt(value);
            break;
        default:
            break;
        }
        if (m_section == Section::Tables && g.isViewportRecord)
            readActiveViewportGroup(static_cast<int>(code), value);
        else if (m_section == Section::Objects && g.isLayoutOrPageSetup)
            readLayoutGroup(static_cast<int>(code), value);
        else if (m_section == Section::Header && code == 3 && m_headerName == "$DWGCODEPAGE")
            m_codePage = value;
        else if (m_section == Section::Header && code == 1 && m_headerName == "$ACADVER")
            m_version = value;
    }

    // The groups of the object before are complete: dxflib reports it next, with them.
    void startObject(std::string_view kind)
    {
        const std::string_view name(kind);
        closeGroups();
        std::swap(m_previous, m_current); // the lists keep their room
        m_current.reset(kind);

        if ((name == "SECTION" || name == "EOF") && m_piece)
            m_unusual = true; // no end of the section before
        if (name == "SECTION" || name == "EOF")
            m_section = Section::None; // not at ENDSEC: dxflib reports the last entity after it
        if (name == "SECTION")
        {
            m_sawSection = true;
            m_wantSectionName = true;
            return;
        }
        if (name == "EOF")
        {
            m_sawEof = true;
            return;
        }
        if (name == "ENDSEC")
            applyHeaderVariable();
        if ((m_section == Section::Entities || m_section == Section::Blocks) && !isKnownEntity(kind))
            skip(kind);
    }

    // The groups of an object complete: the kinds dxflib does not report are made here.
    void closeGroups()
    {
        Groups& g = m_current;
        m_wantSectionName = false;
        if (g.isViewport && inDrawingSection())
        {
            flushPending();
            addViewportFromGroups(g);
        }
        else if (g.isAttributeDefinition && inDrawingSection())
        {
            flushPending();
            addAttributeDefinitionFromGroups(g);
        }
        else if (g.isBlockRecord && !m_recordHandle.empty())
        {
            m_blockRecordNames.set(m_recordHandle, g.name);
            m_recordHandle.clear();
        }
        else if (g.isLayoutOrPageSetup && g.kind == "LAYOUT" && !m_layout.name.empty())
        {
            m_layouts.push_back(m_layout);
            m_layout = LayoutRecord();
        }
        else if (g.isLayoutOrPageSetup && g.kind == "PLOTSETTINGS" && !m_layout.pageName.empty())
        {
            m_namedPageSetups.push_back(m_layout); // a named page setup of the drawing
            m_layout = LayoutRecord();
        }
        if (g.isLayoutOrPageSetup)
            m_inLayoutClass = m_inPlotSettingsClass = false;
    }

    void startSection(std::string_view name)
    {
        m_wantSectionName = false;
        m_section = name == "HEADER"     ? Section::Header
                    : name == "TABLES"   ? Section::Tables
                    : name == "BLOCKS"   ? Section::Blocks
                    : name == "ENTITIES" ? Section::Entities
                    : name == "OBJECTS"  ? Section::Objects
                                         : Section::Other;
    }

    bool inDrawingSection() const { return m_section == Section::Entities || m_section == Section::Blocks; }

    void skip(std::string_view kind)
    {
        ++m_report.skippedEntities;
        ++m_report.skippedByKind[std::string(kind)];
    }

    // --- tables ---------------------------------------------------------------------------

    void addLayer(const DL_LayerData& data) override
    {
        if (tableOrBlockInPiece())
            return;
        guarded(
            [&]
            {
                OdDbObjectId id = layerId(data.name);
                OdDbLayerTableRecordPtr pLayer =
                    OdDbLayerTableRecord::cast(id.openObject(OdDb::kForWrite).get());
                if (pLayer.isNull())
                    return;
                const int index = attributes.getColor();
                pLayer->setColor(colorOf(index == 0 || index == 256 ? 7 : index, attributes.getColor24()));
                pLayer->setIsOff(index < 0 || data.off);
                pLayer->setIsFrozen((data.flags & 1) != 0);
                pLayer->setIsPlottable(m_previous.plotFlag != 0);
                pLayer->setLineWeight(OdDb::lineWeightFromValue(attributes.getWidth()));
                if (!m_previous.handle.empty())
                    m_layerByHandle.set(m_previous.handle, id);
                if (!attributes.getLinetype().empty())
                    pLayer->setLinetypeName(textFromDxf(attributes.getLinetype(), singleByte()));
            });
    }

    // dxflib hands over the dashes of a linetype as it reads them, before the linetype.
    void addLinetypeDash(double length) override
    {
        if (!tableOrBlockInPiece())
            m_dashes.push_back(length);
    }

    void addLinetype(const DL_LinetypeData& data) override
    {
        if (tableOrBlockInPiece())
            return;
        guarded(
            [&]
            {
                const OdString name = textFromDxf(data.name, singleByte());
                OdDbObjectId id = m_pLinetypeTable->getAt(name);
                if (id.isNull())
                {
                    OdDbLinetypeTableRecordPtr pNew = OdDbLinetypeTableRecord::createObject();
                    pNew->setName(name);
                    id = m_pLinetypeTable->add(pNew.get());
                }
                OdDbLinetypeTableRecordPtr pLinetype =
                    OdDbLinetypeTableRecord::cast(id.openObject(OdDb::kForWrite).get());
                pLinetype->setComments(textFromDxf(data.description, singleByte()));
                pLinetype->setPatternLength(data.patternLength);
                pLinetype->setNumDashes(static_cast<int>(m_dashes.size()));
                for (size_t i = 0; i < m_dashes.size(); ++i)
                    pLinetype->setDashLengthAt(static_cast<int>(i), m_dashes[i]);
            });
        m_dashes.clear();
    }

    void addTextStyle(const DL_StyleData& data) override
    {
        if (tableOrBlockInPiece())
            return;
        guarded(
            [&]
            {
                if (data.name.empty())
                    return; // shapes loaded by a shape entity, without a name
                const OdString name = textFromDxf(data.name, singleByte());
                OdDbTextStyleTableRecordPtr pStyle =
                    OdDbTextStyleTableRecord::cast(m_pTextStyleTable->getAt(name, OdDb::kForWrite).get());
                const bool isNew = pStyle.isNull();
                if (isNew)
                {
                    pStyle = OdDbTextStyleTableRecord::createObject();
                    pStyle->setName(name);
                }
                pStyle->setFileName(textFromDxf(data.primaryFontFile, singleByte()));
                pStyle->setBigFontFileName(textFromDxf(data.bigFontFile, singleByte()));
                pStyle->setTextSize(data.fixedTextHeight);
                pStyle->setXScale(data.widthFactor > 0.0 ? data.widthFactor : 1.0);
                pStyle->setObliquingAngle(radians(data.obliqueAngle));
                pStyle->setIsShapeFile((data.flags & 1) != 0);
                pStyle->setIsVertical((data.flags & 4) != 0);
                if (isNew)
                    m_pTextStyleTable->add(pStyle.get());
            });
    }

    void readActiveViewportGroup(int code, std::string_view value)
    {
        if (code == 2)
            m_activeVport.isActive = isNamed(value, "*ACTIVE");
        if (!m_activeVport.isActive || m_activeVport.done)
            return;
        switch (code)
        {
        case 12:
            m_activeVport.center.x = toDouble(value);
            break;
        case 22:
            m_activeVport.center.y = toDouble(value);
            break;
        case 40:
            m_activeVport.height = toDouble(value);
            break;
        case 41:
            m_activeVport.aspect = toDouble(value);
            m_activeVport.seen = true;
            break;
        default:
            break;
        }
    }

    void readLayoutGroup(int code, std::string_view value)
    {
        if (code == 100)
        {
            m_inLayoutClass = value == "AcDbLayout";
            m_inPlotSettingsClass = value == "AcDbPlotSettings";
        }
        else if (m_inPlotSettingsClass)
            readPageSetupGroup(code, value);
        else if (m_inLayoutClass && code == 1)
            m_layout.name = value;
        else if (m_inLayoutClass && code == 71)
            m_layout.tabOrder = toInt(value);
        else if (m_inLayoutClass && code == 330 && m_layout.blockHandle.empty())
            m_layout.blockHandle = upper(std::string(value)); // the layout's block record
    }

    // The page setup part of a layout.
    void readPageSetupGroup(int code, std::string_view value)
    {
        OdDbPlotSettingsImpl& p = m_layout.page;
        const double real = toDouble(value);
        const OdInt16 small = static_cast<OdInt16>(toInt(value));
        switch (code)
        {
        case 1:
            m_layout.pageName = value;
            break;
        case 2:
            m_layout.deviceName = value;
            break;
        case 4:
            m_layout.mediaName = value;
            break;
        case 7:
            m_layout.styleSheet = value;
            break;
        case 40:
            p.m_marginLeft = real;
            break;
        case 41:
            p.m_marginBottom = real;
            break;
        case 42:
            p.m_marginRight = real;
            break;
        case 43:
            p.m_marginTop = real;
            break;
        case 44:
            p.m_paperWidth = real;
            break;
        case 45:
            p.m_paperHeight = real;
            break;
        case 46:
            p.m_plotOriginX = real;
            break;
        case 47:
            p.m_plotOriginY = real;
            break;
        case 48:
            p.m_windowXmin = real;
            break;
        case 49:
            p.m_windowYmin = real;
            break;
        case 140:
            p.m_windowXmax = real;
            break;
        case 141:
            p.m_windowYmax = real;
            break;
        case 142:
            p.m_customNumerator = real;
            break;
        case 143:
            p.m_customDenominator = real;
            break;
        case 147:
            p.m_stdScale = real;
            break;
        case 148:
            p.m_paperImageOrigin.x = real;
            break;
        case 149:
            p.m_paperImageOrigin.y = real;
            break;
        case 70:
            p.m_flags = static_cast<OdUInt16>(toInt(value));
            break;
        case 72:
            p.m_paperUnits = small;
            break;
        case 73:
            p.m_rotation = small;
            break;
        case 74:
            p.m_plotType = small;
            break;
        case 75:
            p.m_stdScaleType = small;
            break;
        case 76:
            p.m_shadePlot = small;
            break;
        case 77:
            p.m_shadePlotResLevel = small;
            break;
        case 78:
            p.m_shadePlotCustomDPI = small;
            break;
        default:
            break;
        }
    }

    // --- blocks ---------------------------------------------------------------------------

    void addBlock(const DL_BlockData& data) override
    {
        if (m_piece && m_section == Section::Blocks)
        {
            // A piece of the BLOCKS section: the block is made at the join, in its place.
            guarded(
                [&]
                {
                    flushPending();
                    PieceExtra x;
                    x.block = std::make_unique<DL_BlockData>(data);
                    pieceMark(PieceEntity::kBlockStart, std::move(x));
                });
            return;
        }
        if (tableOrBlockInPiece())
            return;
        guarded(
            [&]
            {
                flushPending();
                const OdDbObjectId id = blockId(data.name);
                m_pBlock = openBlock(id);
                if (m_pBlock.isNull())
                    return;
                m_pBlock->setOrigin(OdGePoint3d(data.bpx, data.bpy, data.bpz));
                m_pBlock->setIsFromExternalReference((data.flags & 4) != 0);
            });
    }

    void endBlock() override
    {
        if (m_piece && m_section == Section::Blocks)
        {
            guarded(
                [&]
                {
                    closeGroups();
                    flushPending();
                    pieceMark(PieceEntity::kBlockEnd, PieceExtra());
                });
            return;
        }
        if (tableOrBlockInPiece())
            return;
        guarded(
            [&]
            {
                closeGroups();
                flushPending();
                m_pBlock.release();
            });
    }

    // --- entities -------------------------------------------------------------------------

    void addLine(const DL_LineData& d) override
    {
        add<OdDbLine>(
            [&](OdDbLine* p)
            {
                p->setStartPoint(OdGePoint3d(d.x1, d.y1, d.z1));
                p->setEndPoint(OdGePoint3d(d.x2, d.y2, d.z2));
                p->setThickness(m_previous.thickness);
                p->setNormal(extrusion());
            });
    }

    void addCircle(const DL_CircleData& d) override
    {
        add<OdDbCircle>(
            [&](OdDbCircle* p)
            {
                p->setCenter(OdGePoint3d(d.cx, d.cy, d.cz));
                p->setRadius(d.radius);
                p->setThickness(m_previous.thickness);
                p->setNormal(extrusion());
            });
    }

    void addArc(const DL_ArcData& d) override
    {
        add<OdDbArc>(
            [&](OdDbArc* p)
            {
                p->setCenter(OdGePoint3d(d.cx, d.cy, d.cz));
                p->setRadius(d.radius);
                p->setStartAngle(radians(d.angle1));
                p->setEndAngle(radians(d.angle2));
                p->setThickness(m_previous.thickness);
                p->setNormal(extrusion());
            });
    }

    void addEllipse(const DL_EllipseData& d) override
    {
        add<OdDbEllipse>(
            [&](OdDbEllipse* p)
            {
                p->setCenter(OdGePoint3d(d.cx, d.cy, d.cz));
                p->setMajorAxis(OdGeVector3d(d.mx, d.my, d.mz));
                p->setRadiusRatio(d.ratio);
                p->setStartParam(d.angle1);
                p->setEndParam(d.angle2);
                p->setNormal(extrusion());
            });
    }

    void addPoint(const DL_PointData& d) override
    {
        add<OdDbPoint>(
            [&](OdDbPoint* p)
            {
                p->setPosition(OdGePoint3d(d.x, d.y, d.z));
                p->setThickness(m_previous.thickness);
                p->setNormal(extrusion());
            });
    }

    void addPolyline(const DL_PolylineData& d) override
    {
        guarded(
            [&]
            {
                flushPending();
                const bool light = m_previous.kind == "LWPOLYLINE";
                if (!light && (d.flags & (16 | 64)) != 0)
                {
                    skip("POLYLINE"); // polygon and polyface meshes
                    m_skipVertices = true;
                    return;
                }
                m_skipVertices = false;
                OdDbEntityPtr pEnt;
                if (light)
                {
                    OdDbPolylinePtr p = OdDbPolyline::createObject();
                    p->setClosed((d.flags & 1) != 0);
                    p->setElevation(d.elevation);
                    p->setConstantWidth(m_previous.constantWidth);
                    p->setThickness(m_previous.thickness);
                    p->setNormal(extrusion());
                    m_widths = m_previous.widths;
                    // One width pair came with each vertex: the vertices take exactly their room.
                    p->reset(static_cast<unsigned int>(m_widths.size()));
                    pEnt = p;
                }
                else if ((d.flags & 8) != 0)
                {
                    OdDb3dPolylinePtr p = OdDb3dPolyline::createObject();
                    p->setClosed((d.flags & 1) != 0);
                    pEnt = p;
                }
                else
                {
                    OdDb2dPolylinePtr p = OdDb2dPolyline::createObject();
                    p->setClosed((d.flags & 1) != 0);
                    p->setElevation(d.elevation);
                    p->setThickness(m_previous.thickness);
                    p->setNormal(extrusion());
                    p->setDefaultWidths(m_previous.startWidth, m_previous.endWidth);
                    if ((d.flags & 2) != 0)
                        p->setPolyType(OdDb::k2dFitCurvePoly);
                    else if ((d.flags & 4) != 0)
                        p->setPolyType(OdDb::k2dCubicSplinePoly);
                    pEnt = p;
                }
                setTraits(pEnt.get());
                startPending(pEnt);
            });
    }

    void addVertex(const DL_VertexData& d) override
    {
        guarded(
            [&]
            {
                if (m_skipVertices || m_pPending.isNull())
                    return;
                switch (m_pPending->entityKind())
                {
                case OdDb::kEntityPolyline:
                {
                    OdDbPolyline* p = static_cast<OdDbPolyline*>(m_pPending.get());
                    const unsigned int i = p->numVerts();
                    double sw = 0.0, ew = 0.0;
                    if (i < m_widths.size())
                    {
                        sw = m_widths[i].first;
                        ew = m_widths[i].second;
                    }
                    p->addVertexAt(i, OdGePoint2d(d.x, d.y), d.bulge, sw, ew);
                    break;
                }
                case OdDb::kEntity2dPolyline:
                {
                    // Spline frame control points (flag 16) are not part of the curve drawn.
                    if (m_previous.hasFlags && (m_previous.flags & 16) != 0)
                        break;
                    OdDb2dPolyline* p = static_cast<OdDb2dPolyline*>(m_pPending.get());
                    OdDbPolylineVertex v;
                    v.point.set(d.x, d.y);
                    v.bulge = d.bulge;
                    // A vertex without widths of its own takes the polyline's.
                    const bool own = m_previous.startWidth != 0.0 || m_previous.endWidth != 0.0;
                    v.startWidth = own ? m_previous.startWidth : p->defaultStartWidth();
                    v.endWidth = own ? m_previous.endWidth : p->defaultEndWidth();
                    p->appendVertex(v);
                    break;
                }
                case OdDb::kEntity3dPolyline:
                    if (m_previous.hasFlags && (m_previous.flags & 16) != 0)
                        break;
                    static_cast<OdDb3dPolyline*>(m_pPending.get())->appendVertex(OdGePoint3d(d.x, d.y, d.z));
                    break;
                default:
                    break;
                }
            });
    }

    void endSequence() override
    {
        guarded(
            [&]
            {
                m_skipVertices = false;
                flushPending();
            });
    }

    void addSpline(const DL_SplineData& d) override
    {
        guarded(
            [&]
            {
                flushPending();
                OdDbSplinePtr p = OdDbSpline::createObject();
                setTraits(p.get());
                p->setNormal(extrusion());
                m_spline = SplineParts();
                const bool tooHigh = d.degree > static_cast<unsigned int>(kMaxSplineDegree);
                m_spline.degree = tooHigh ? kMaxSplineDegree : static_cast<int>(d.degree);
                m_spline.flags = d.flags;
                m_spline.startTangent = OdGeVector3d(d.tangentStartX, d.tangentStartY, d.tangentStartZ);
                m_spline.endTangent = OdGeVector3d(d.tangentEndX, d.tangentEndY, d.tangentEndZ);
                startPending(p);
                m_pendingBroken = tooHigh;
            });
    }

    void addControlPoint(const DL_ControlPointData& d) override
    {
        if (pendingIs(OdDb::kEntitySpline))
        {
            m_spline.controlPoints.push_back(OdGePoint3d(d.x, d.y, d.z));
            m_spline.weights.push_back(d.w);
        }
    }

    void addFitPoint(const DL_FitPointData& d) override
    {
        if (pendingIs(OdDb::kEntitySpline))
            m_spline.fitPoints.push_back(OdGePoint3d(d.x, d.y, d.z));
    }

    void addKnot(const DL_KnotData& d) override
    {
        if (pendingIs(OdDb::kEntitySpline))
            m_spline.knots.push_back(d.k);
    }

    void addText(const DL_TextData& d) override
    {
        add<OdDbText>([&](OdDbText* p) { setText(p, d); });
    }

    void addMTextChunk(const std::string& text) override { m_mtextChunks += text; }

    void addMText(const DL_MTextData& d) override
    {
        add<OdDbMText>(
            [&](OdDbMText* p)
            {
                p->setLocation(OdGePoint3d(d.ipx, d.ipy, d.ipz));
                p->setNormal(extrusion());
                // Without a direction, the rotation in degrees (dxflib's own reading of it
                // takes it as degrees or radians depending on what it has not set).
                const double angle = m_previous.hasRotation ? radians(m_previous.rotation) : d.angle;
                if (d.dirx != 0.0 || d.diry != 0.0 || d.dirz != 0.0)
                    p->setDirection(OdGeVector3d(d.dirx, d.diry, d.dirz));
                else
                    p->setDirection(OdGeVector3d(std::cos(angle), std::sin(angle), 0.0));
                p->setTextHeight(d.height);
                p->setWidth(d.width);
                if (d.attachmentPoint >= 1 && d.attachmentPoint <= 9)
                    p->setAttachment(static_cast<OdDbMText::AttachmentPoint>(d.attachmentPoint));
                p->setLineSpacingFactor(d.lineSpacingFactor > 0.0 ? d.lineSpacingFactor : 1.0);
                p->setContents(textFromDxf(m_mtextChunks + d.text, singleByte()));
                p->setTextStyleName(styleName(d.style));
            });
        m_mtextChunks.clear();
    }

    void addAttribute(const DL_AttributeData& d) override
    {
        guarded(
            [&]
            {
                if (!pendingIs(OdDb::kEntityBlockReference))
                {
                    skip("ATTRIB"); // an attribute without its block reference
                    return;
                }
                OdDbAttributePtr p = OdDbAttribute::createObject();
                const bool layerBefore = !m_unresolvedLayer.empty();
                setTraits(p.get());
                if (m_piece && !layerBefore && !m_unresolvedLayer.empty())
                    m_unusual = true; // an attribute's layer not made yet: read at once
                setText(p.get(), d);
                p->setTag(textFromDxf(d.tag, singleByte()));
                p->setInvisible((m_previous.flags & 1) != 0);
                p->setConstant((m_previous.flags & 2) != 0);
                m_attributes.push_back(p);
            });
    }

    void addSolid(const DL_SolidData& d) override
    {
        add<OdDbSolid>([&](OdDbSolid* p) { setQuad(p, d); });
    }

    void addTrace(const DL_TraceData& d) override
    {
        add<OdDbTrace>([&](OdDbTrace* p) { setQuad(p, d); });
    }

    void add3dFace(const DL_3dFaceData& d) override
    {
        add<OdDbFace>(
            [&](OdDbFace* p)
            {
                for (int i = 0; i < 4; ++i)
                {
                    p->setVertexAt(i, OdGePoint3d(d.x[i], d.y[i], d.z[i]));
                    if ((m_previous.flags & (1 << i)) != 0)
                        p->makeEdgeInvisibleAt(i);
                }
            });
    }

    void addHatch(const DL_HatchData& d) override
    {
        guarded(
            [&]
            {
                flushPending();
                OdDbHatchPtr p = OdDbHatch::createObject();
                setTraits(p.get());
                p->setNormal(extrusion());
                p->setPattern(OdDbHatch::kPreDefined,
                              d.solid ? OdString(OD_T("SOLID")) : textFromDxf(d.pattern, true));
                p->setPatternScale(d.scale);
                p->setPatternAngle(radians(d.angle));
                if (!d.solid)
                    addPatternLines(p.get());
                m_loop.reset();
                startPending(p);
            });
        ++m_hatchesSeen;
    }

    void addHatchLoop(const DL_HatchLoopData&) override
    {
        guarded(
            [&]
            {
                if (!pendingIs(OdDb::kEntityHatch))
                    return;
                closeLoop();
                m_loop.open = true;
            });
    }

    void addHatchEdge(const DL_HatchEdgeData& e) override
    {
        guarded(
            [&]
            {
                if (!pendingIs(OdDb::kEntityHatch) || !m_loop.open)
                    return;
                addEdge(e);
            });
    }

    void addInsert(const DL_InsertData& d) override
    {
        guarded(
            [&]
            {
                flushPending();
                OdDbBlockReferencePtr p;
                if (d.cols > 1 || d.rows > 1)
                {
                    OdDbMInsertBlockPtr m = OdDbMInsertBlock::createObject();
                    m->setColumns(static_cast<OdUInt16>(std::min(d.cols, 32767)));
                    m->setRows(static_cast<OdUInt16>(std::min(d.rows, 32767)));
                    m->setColumnSpacing(d.colSp);
                    m->setRowSpacing(d.rowSp);
                    p = m;
                }
                else
                {
                    p = OdDbBlockReference::createObject();
                }
                setTraits(p.get());
                p->setBlockTableRecord(blockId(d.name));
                p->setPosition(OdGePoint3d(d.ipx, d.ipy, d.ipz));
                p->setScaleFactors(OdGeScale3d(d.sx, d.sy, d.sz));
                p->setRotation(radians(d.angle));
                p->setNormal(extrusion());
                startPending(p);
            });
    }

    void addDimLinear(const DL_DimensionData& d, const DL_DimLinearData& l) override
    {
        addDimension(d, OdGePoint3d(l.dpx1, l.dpy1, l.dpz1), OdGePoint3d(l.dpx2, l.dpy2, l.dpz2), nullptr);
    }
    void addDimAlign(const DL_DimensionData& d, const DL_DimAlignedData& a) override
    {
        addDimension(d, OdGePoint3d(a.epx1, a.epy1, a.epz1), OdGePoint3d(a.epx2, a.epy2, a.epz2), nullptr);
    }
    void addDimRadial(const DL_DimensionData& d, const DL_DimRadialData& r) override
    {
        const OdGePoint3d third(r.dpx, r.dpy, r.dpz);
        addDimension(d, OdGePoint3d(), OdGePoint3d(), &third);
    }
    void addDimDiametric(const DL_DimensionData& d, const DL_DimDiametricData& r) override
    {
        const OdGePoint3d third(r.dpx, r.dpy, r.dpz);
        addDimension(d, OdGePoint3d(), OdGePoint3d(), &third);
    }
    void addDimAngular(const DL_DimensionData& d, const DL_DimAngular2LData& a) override
    {
        const OdGePoint3d third(a.dpx3, a.dpy3, a.dpz3);
        addDimension(d, OdGePoint3d(a.dpx1, a.dpy1, a.dpz1), OdGePoint3d(a.dpx2, a.dpy2, a.dpz2), &third);
    }
    void addDimAngular3P(const DL_DimensionData& d, const DL_DimAngular3PData& a) override
    {
        const OdGePoint3d third(a.dpx3, a.dpy3, a.dpz3);
        addDimension(d, OdGePoint3d(a.dpx1, a.dpy1, a.dpz1), OdGePoint3d(a.dpx2, a.dpy2, a.dpz2), &third);
    }
    void addDimOrdinate(const DL_DimensionData& d, const DL_DimOrdinateData& o) override
    {
        addDimension(d, OdGePoint3d(o.dpx1, o.dpy1, o.dpz1), OdGePoint3d(o.dpx2, o.dpy2, o.dpz2), nullptr);
    }

private:
    struct SplineParts
    {
        int degree = 3;
        int flags = 0;
        OdGePoint3dArray controlPoints;
        OdGeDoubleArray weights;
        OdGeDoubleArray knots;
        OdGePoint3dArray fitPoints;
        OdGeVector3d startTangent, endTangent;
    };

    struct Loop
    {
        bool open = false;
        OdGePoint2dArray vertices;
        OdGeDoubleArray bulges;
        void reset()
        {
            open = false;
            vertices.clear();
            bulges.clear();
        }
    };

    struct ActiveVport
    {
        bool isActive = false;
        bool seen = false;
        bool done = false;
        OdGePoint2d center;
        double height = 0.0;
        double aspect = 0.0;
    };

    template <class F> void guarded(F f)
    {
        if (m_error)
            return;
        try
        {
            f();
        }
        catch (const OdError& e)
        {
            m_error = std::make_unique<OdError>(e);
        }
        catch (const std::exception& e)
        {
            m_error = std::make_unique<OdError>(eInvalidInput, OdString(e.what()));
        }
        if (m_error && m_piece)
            m_unusual = true; // the section read again at once gives the error
    }

    // The block a piece's entity uses, found or made now (see blockId).
    void useBlock(OdDbEntity* pEnt, const std::string& name)
    {
        guarded(
            [&]
            {
                const OdDbObjectId id = blockId(name);
                if (pEnt->entityKind() == OdDb::kEntityBlockReference)
                    static_cast<OdDbBlockReference*>(pEnt)->setBlockTableRecord(id);
                else if (pEnt->entityKind() == OdDb::kEntityDimension)
                    static_cast<OdDbDimension*>(pEnt)->setDimBlockId(id);
            });
    }

    // A mark of a piece of the BLOCKS section: a block starts or ends there.
    void pieceMark(std::uint8_t kind, PieceExtra extra)
    {
        PieceEntity e;
        e.kind = kind;
        e.extra = static_cast<std::uint32_t>(m_pieceEntities->extras.size());
        m_pieceEntities->extras.push_back(std::move(extra));
        m_pieceEntities->entities.push_back(e);
    }

    // A table's record or a block in a piece of the ENTITIES section: the piece cannot add
    // it to the drawing, the section is read again at once.
    bool tableOrBlockInPiece()
    {
        if (m_piece)
            m_unusual = true;
        return m_piece != nullptr;
    }

    bool singleByte() const
    {
        // Drawings before 2007 (AC1021) store text in their code page.
        return !m_version.empty() && m_version < "AC1021";
    }

    OdString styleName(const std::string& style) const
    {
        return style.empty() ? OdString(OD_T("Standard")) : textFromDxf(style, singleByte());
    }

    OdGeVector3d extrusion()
    {
        const DL_Extrusion* e = getExtrusion();
        if (!e)
            return OdGeVector3d::kZAxis;
        const double* dir = e->getDirection();
        const OdGeVector3d n(dir[0], dir[1], dir[2]);
        return n.length() > 0.0 ? n : OdGeVector3d::kZAxis;
    }

    static OdDbBlockTableRecordPtr openBlock(const OdDbObjectId& id)
    {
        return OdDbBlockTableRecord::cast(id.openObject(OdDb::kForWrite).get());
    }

    OdDbObjectId layerId(const std::string& name)
    {
        if (name == m_lastLayerName && !m_lastLayerId.isNull())
            return m_lastLayerId;
        // A name once found keeps its layer: by the name as written first.
        const auto written = m_layerByWrittenName.find(name);
        if (written != m_layerByWrittenName.end())
        {
            m_lastLayerName = name;
            m_lastLayerId = written->second;
            return written->second;
        }
        const std::string key = upper(name.empty() ? std::string("0") : name);
        if (m_piece)
        {
            // A piece finds the layers in the tables without adding any.
            const auto main = m_piece->layerByWrittenName->find(name);
            const auto byKey = main == m_piece->layerByWrittenName->end() ? m_piece->layers->find(key)
                                                                          : m_piece->layers->end();
            if (main == m_piece->layerByWrittenName->end() && byKey == m_piece->layers->end())
            {
                // A layer the table does not list: made at the join, as the entity is
                // appended (one such layer an entity at most).
                if (!m_unresolvedLayer.empty())
                    m_unusual = true;
                m_unresolvedLayer = name;
                return OdDbObjectId();
            }
            const OdDbObjectId id = main != m_piece->layerByWrittenName->end() ? main->second : byKey->second;
            m_layerByWrittenName[name] = id;
            m_lastLayerName = name;
            m_lastLayerId = id;
            return id;
        }
        auto it = m_layers.find(key);
        OdDbObjectId id;
        if (it != m_layers.end())
        {
            id = it->second;
        }
        else
        {
            // Layers the table does not list are made with the defaults.
            OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
            pLayer->setName(textFromDxf(name, singleByte()));
            id = m_pLayerTable->add(pLayer);
            m_layers[key] = id;
        }
        m_layerByWrittenName[name] = id;
        m_lastLayerName = name;
        m_lastLayerId = id;
        return id;
    }

    OdDbObjectId blockId(const std::string& name)
    {
        const std::string key = upper(name);
        const IdByName& blocks = m_piece ? *m_piece->blocks : m_blocks;
        auto it = blocks.find(key);
        if (it != blocks.end())
            return it->second;
        if (m_piece)
        {
            // A block not defined yet: its record is found or made at the join, as the
            // entity that uses it is appended.
            if (!m_unresolvedBlock.empty())
                m_unusual = true; // one such block an entity at most
            m_unresolvedBlock = name;
            return OdDbObjectId();
        }
        // Blocks may be used before they are defined: the record is made at the first use.
        OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
        pBlock->setName(textFromDxf(name, singleByte()));
        const OdDbObjectId id = m_pBlockTable->add(pBlock);
        m_blocks[key] = id;
        return id;
    }

    // The block the next entity goes to: the block being defined, else model or paper space.
    // In a piece of the BLOCKS section: the block being defined when the piece is joined
    // (never looked into).
    static OdDbBlockTableRecord* currentBlockMark()
    {
        static char mark;
        return reinterpret_cast<OdDbBlockTableRecord*>(&mark);
    }

    OdDbBlockTableRecord* target()
    {
        if (m_section == Section::Blocks)
            return m_piece ? currentBlockMark() : m_pBlock.get();
        if (m_section != Section::Entities)
            return nullptr;
        return attributes.isInPaperSpace() ? m_paper : m_model;
    }

    void setTraits(OdDbEntity* p)
    {
        p->setLayer(layerId(attributes.getLayer()));
        p->setColor(colorOf(attributes.getColor(), attributes.getColor24()));
        p->setLineWeight(OdDb::lineWeightFromValue(attributes.getWidth()));
        const std::string& lt = attributes.getLinetype();
        if (!lt.empty() && lt != "BYLAYER" && !isNamed(lt, "BYLAYER"))
            p->setLinetype(textFromDxf(lt, singleByte()));
        if (attributes.getLinetypeScale() > 0.0)
            p->setLinetypeScale(attributes.getLinetypeScale());
        if (m_previous.visibility == 1)
            p->setVisibility(OdDb::kInvisible);
    }

    // Traits from the groups, for the kinds dxflib does not report.
    void setTraitsFromGroups(OdDbEntity* p, const Groups& g)
    {
        const std::string* layer = g.find(8);
        p->setLayer(layerId(layer ? *layer : std::string("0")));
        const std::string* c24 = g.find(420);
        p->setColor(colorOf(g.integer(62, 256), c24 ? toInt(*c24) : -1));
        p->setLineWeight(OdDb::lineWeightFromValue(g.integer(370, -1)));
        if (const std::string* lt = g.find(6))
            p->setLinetype(textFromDxf(*lt, singleByte()));
        if (g.visibility == 1)
            p->setVisibility(OdDb::kInvisible);
    }

    OdDbBlockTableRecord* targetFromGroups(const Groups& g)
    {
        if (m_section == Section::Blocks)
            return m_piece ? currentBlockMark() : m_pBlock.get();
        return g.integer(67) == 1 ? m_paper : m_model;
    }

    // Makes, fills and appends a simple entity.
    template <class T, class F> void add(F fill)
    {
        guarded(
            [&]
            {
                flushPending();
                OdDbBlockTableRecord* pBlock = target();
                if (!pBlock)
                    return;
                OdSmartPtr<T> p = T::createObject();
                setTraits(p.get());
                fill(p.get());
                place(pBlock, p.get(), m_previous.handle);
            });
    }

    bool pendingIs(OdDb::EntityKind kind) const
    {
        return !m_pPending.isNull() && m_pPending->entityKind() == kind;
    }

    // An entity whose parts come in later reports; it is appended once complete.
    void startPending(const OdDbEntityPtr& pEnt)
    {
        m_pendingBroken = false;
        m_pPending = pEnt;
        m_pPendingBlock = target();
        m_pendingHandle = m_previous.handle;
        m_attributes.clear();
    }

    void flushPending()
    {
        if (m_pPending.isNull())
            return;
        if (m_pPending->entityKind() == OdDb::kEntitySpline)
        {
            const bool rational = (m_spline.flags & 4) != 0;
            OdDbSpline* pSpline = static_cast<OdDbSpline*>(m_pPending.get());
            pSpline->setNurbsData(m_spline.degree, (m_spline.flags & 1) != 0, (m_spline.flags & 2) != 0,
                                  m_spline.controlPoints, m_spline.knots,
                                  rational ? m_spline.weights : OdGeDoubleArray());
            pSpline->setFitPoints(m_spline.fitPoints);
            // A tangent that is not a finite direction counts as none.
            auto direction = [](const OdGeVector3d& v)
            { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? v : OdGeVector3d(); };
            pSpline->setFitTangents(direction(m_spline.startTangent), direction(m_spline.endTangent));
            m_spline = SplineParts();
        }
        else if (m_pPending->entityKind() == OdDb::kEntityHatch)
        {
            closeLoop();
        }
        OdDbEntityPtr pEnt = m_pPending;
        m_pPending.release();
        OdDbBlockTableRecord* const pBlock = m_pPendingBlock;
        m_pPendingBlock = nullptr;
        std::vector<OdDbAttributePtr> attributes;
        attributes.swap(m_attributes);
        if (m_pendingBroken)
        {
            // Parts beyond what can be drawn (a degree of thousands, angles beyond range).
            m_pendingBroken = false;
            skip(pEnt->entityKind() == OdDb::kEntitySpline ? "SPLINE" : "HATCH");
            return;
        }
        if (!pBlock)
            return;
        place(pBlock, pEnt.get(), m_pendingHandle, true, &attributes);
    }

    // Appends the entity to the block, its handle kept (rememberHandle) when `remember`,
    // its attributes after it; a piece keeps all that for the join instead. The viewport
    // links are the entity's, a viewport's.
    OdDbObjectId place(OdDbBlockTableRecord* pBlock, OdDbEntity* pEnt, const std::string& handle,
                       bool remember = true, std::vector<OdDbAttributePtr>* attributes = nullptr,
                       ViewportLinks* links = nullptr)
    {
        if (m_pieceEntities)
        {
            PieceEntity e;
            e.kind = pBlock == m_paper   ? PieceEntity::kPaper
                     : pBlock == m_model ? PieceEntity::kModel
                                         : PieceEntity::kCurrentBlock;
            // Handles are kept only outside model space (rememberHandle).
            if (remember && !handle.empty() && pBlock != m_model)
            {
                e.handle = static_cast<std::uint32_t>(m_pieceEntities->handles.size());
                m_pieceEntities->handles.push_back(handle);
            }
            if ((attributes && !attributes->empty()) || links || !m_unresolvedBlock.empty() ||
                !m_unresolvedLayer.empty())
            {
                PieceExtra x;
                x.blockName.swap(m_unresolvedBlock);
                m_unresolvedBlock.clear();
                x.layerName.swap(m_unresolvedLayer);
                m_unresolvedLayer.clear();
                if (attributes)
                    x.attributes.swap(*attributes);
                if (links)
                    x.links = std::make_unique<ViewportLinks>(std::move(*links));
                e.extra = static_cast<std::uint32_t>(m_pieceEntities->extras.size());
                m_pieceEntities->extras.push_back(std::move(x));
            }
            m_pieceEntities->entities.push_back(e);
            pEnt->addRef();
            m_pieceEntities->entities.back().entity = pEnt;
            return OdDbObjectId();
        }
        const OdDbObjectId id = pBlock->appendOdDbEntity(pEnt);
        if (remember)
            rememberHandle(pBlock, handle, id);
        if (attributes && !attributes->empty())
        {
            OdDbBlockReferencePtr pRef = OdDbBlockReference::cast(id.openObject(OdDb::kForWrite).get());
            for (const OdDbAttributePtr& pAttr : *attributes)
                pRef->appendAttribute(pAttr.get());
        }
        if (links)
        {
            links->viewport = id;
            if (links->clipOn || !links->frozenLayers.empty())
                m_viewportLinks.push_back(std::move(*links));
        }
        return id;
    }

    template <class Data> void setText(OdDbText* p, const Data& d)
    {
        p->setPosition(OdGePoint3d(d.ipx, d.ipy, d.ipz));
        p->setAlignmentPoint(OdGePoint3d(d.apx, d.apy, d.apz));
        p->setHeight(d.height);
        p->setWidthFactor(d.xScaleFactor > 0.0 ? d.xScaleFactor : 1.0);
        p->setRotation(d.angle);
        p->setOblique(m_previous.oblique);
        p->setThickness(m_previous.thickness);
        p->mirrorInX((d.textGenerationFlags & 2) != 0);
        p->mirrorInY((d.textGenerationFlags & 4) != 0);
        if (d.hJustification >= 0 && d.hJustification <= 5)
            p->setHorizontalMode(static_cast<OdDb::TextHorzMode>(d.hJustification));
        if (d.vJustification >= 0 && d.vJustification <= 3)
            p->setVerticalMode(static_cast<OdDb::TextVertMode>(d.vJustification));
        if (p->isDefaultAlignment())
            p->setAlignmentPoint(p->position());
        p->setTextString(textFromDxf(d.text, singleByte()));
        p->setTextStyleName(styleName(d.style));
        p->setNormal(extrusion());
    }

    template <class Data> void setQuad(OdDbFilledQuad* p, const Data& d)
    {
        for (int i = 0; i < 4; ++i)
            p->setPointAt(i, OdGePoint3d(d.x[i], d.y[i], d.z[i]));
        p->setThickness(d.thickness);
        p->setNormal(extrusion());
    }

    void addDimension(const DL_DimensionData& d, const OdGePoint3d& xLine1, const OdGePoint3d& xLine2,
                      const OdGePoint3d* third)
    {
        add<OdDbDimension>(
            [&](OdDbDimension* p)
            {
                const Groups& g = m_previous;
                p->setDimensionType(static_cast<OdDbDimension::DimensionType>(std::min(d.type & 7, 6)));
                if (!g.name.empty())
                    p->setDimBlockId(blockId(g.name));
                p->setNormal(extrusion());
                p->setDefinitionPoint(OdGePoint3d(d.dpx, d.dpy, d.dpz));
                p->setTextPosition(OdGePoint3d(d.mpx, d.mpy, d.mpz));
                p->setXLine1Point(xLine1);
                p->setXLine2Point(xLine2);
                if (third)
                    p->setThirdPoint(*third);
                p->setRotation(radians(g.real(50)));
                p->setTextRotation(radians(g.real(53)));
                p->setDimensionText(textFromDxf(d.text, singleByte()));
                p->setDimensionStyleName(styleName(d.style));
            });
    }

    void addViewportFromGroups(const Groups& g)
    {
        OdDbBlockTableRecord* pBlock = targetFromGroups(g);
        if (!pBlock)
            return;
        OdDbViewportPtr p = OdDbViewport::createObject();
        setTraitsFromGroups(p.get(), g);
        p->setCenterPoint(g.point(10));
        p->setWidth(g.real(40));
        p->setHeight(g.real(41));
        p->setViewCenter(OdGePoint2d(g.real(12), g.real(22)));
        p->setViewHeight(g.real(45));
        p->setTwistAngle(radians(g.real(51)));
        const OdGeVector3d dir(g.real(16), g.real(26), g.real(36, 1.0));
        p->setViewDirection(dir.length() > 0.0 ? dir : OdGeVector3d::kZAxis);
        p->setViewTarget(g.point(17));
        p->setNumber(static_cast<OdInt16>(g.integer(69)));
        // Status 0: off; flag 0x20000 of group 90: off as well.
        if (g.integer(68, 1) == 0 || (g.integer(90) & 0x20000) != 0)
            p->setOff();
        // Its clip entity (340) and the layers frozen in it (331) are found by handle once
        // the whole drawing is read.
        ViewportLinks links;
        links.clipOn = (g.integer(90) & 0x10000) != 0;
        for (size_t i = 0; i < g.allCount; ++i)
        {
            const auto& group = g.all[i];
            if (group.first == 340 && links.clipEntity.empty())
                links.clipEntity = upper(group.second);
            else if (group.first == 331 || group.first == 341)
                links.frozenLayers.push_back(upper(group.second)); // written under either
        }
        place(pBlock, p.get(), std::string(), false, nullptr, &links);
    }

    // Entities outside model space by handle, for the viewports that clip by them.
    void rememberHandle(const OdDbBlockTableRecord* pBlock, const std::string& handle, const OdDbObjectId& id)
    {
        if (!handle.empty() && pBlock != m_model)
            m_entityByHandle.set(handle, id);
    }

    void applyViewportLinks()
    {
        for (const ViewportLinks& links : m_viewportLinks)
        {
            OdDbViewportPtr p = OdDbViewport::cast(links.viewport.openObject(OdDb::kForWrite).get());
            if (p.isNull())
                continue;
            OdDbObjectIdArray frozen;
            for (const std::string& handle : links.frozenLayers)
                if (const OdDbObjectId* layer = m_layerByHandle.find(handle))
                    frozen.push_back(*layer);
            p->freezeLayersInViewport(frozen);
            const OdDbObjectId* clip = links.clipOn ? m_entityByHandle.find(links.clipEntity) : nullptr;
            if (clip)
            {
                p->setNonRectClipEntityId(*clip);
                p->setNonRectClipOn();
            }
        }
        m_viewportLinks.clear();
    }

    void addAttributeDefinitionFromGroups(const Groups& g)
    {
        OdDbBlockTableRecord* pBlock = targetFromGroups(g);
        if (!pBlock)
            return;
        OdDbAttributeDefinitionPtr p = OdDbAttributeDefinition::createObject();
        setTraitsFromGroups(p.get(), g);
        p->setPosition(g.point(10));
        p->setAlignmentPoint(g.find(11) ? g.point(11) : g.point(10));
        p->setHeight(g.real(40));
        p->setWidthFactor(g.real(41, 1.0) > 0.0 ? g.real(41, 1.0) : 1.0);
        p->setRotation(radians(g.real(50)));
        p->setOblique(g.oblique);
        const int h = g.integer(72), v = g.integer(74);
        if (h >= 0 && h <= 5)
            p->setHorizontalMode(static_cast<OdDb::TextHorzMode>(h));
        if (v >= 0 && v <= 3)
            p->setVerticalMode(static_cast<OdDb::TextVertMode>(v));
        const std::string* text = g.find(1);
        p->setTextString(text ? textFromDxf(*text, singleByte()) : OdString());
        const std::string* prompt = g.find(3);
        p->setPrompt(prompt ? textFromDxf(*prompt, singleByte()) : OdString());
        p->setTag(textFromDxf(g.name, singleByte()));
        const std::string* style = g.find(7);
        p->setTextStyleName(styleName(style ? *style : std::string()));
        p->setInvisible((g.flags & 1) != 0);
        p->setConstant((g.flags & 2) != 0);
        place(pBlock, p.get(), std::string(), false);
    }

    // --- hatch boundaries -----------------------------------------------------------------

    void closeLoop()
    {
        if (!m_loop.open || m_pPending.isNull() || m_loop.vertices.isEmpty())
        {
            m_loop.reset();
            return;
        }
        static_cast<OdDbHatch*>(m_pPending.get())
            ->appendLoop(OdDbHatch::kExternal, m_loop.vertices, m_loop.bulges);
        m_loop.reset();
    }

    void addEdge(const DL_HatchEdgeData& e)
    {
        switch (e.type)
        {
        case 0: // a polyline loop: x, y and bulge per vertex
            for (const std::vector<double>& v : e.vertices)
            {
                if (v.size() < 2)
                    continue;
                m_loop.vertices.push_back(OdGePoint2d(v[0], v[1]));
                m_loop.bulges.push_back(v.size() > 2 ? v[2] : 0.0);
            }
            break;
        case 1:
            m_loop.vertices.push_back(OdGePoint2d(e.x1, e.y1));
            m_loop.bulges.push_back(0.0);
            break;
        case 2:
        {
            if (addFullCircleEdge(e))
                break;
            // Clockwise arcs keep their angles mirrored.
            const double a1 = e.ccw ? e.angle1 : -e.angle1;
            double sweep = sweepBetween(e.angle1, e.angle2);
            if (!std::isfinite(sweep))
            {
                m_pendingBroken = true;
                break;
            }
            if (!e.ccw)
                sweep = -sweep;
            m_loop.vertices.push_back(
                OdGePoint2d(e.cx + e.radius * std::cos(a1), e.cy + e.radius * std::sin(a1)));
            m_loop.bulges.push_back(std::tan(sweep / 4.0));
            break;
        }
        case 3:
        {
            const OdGeVector2d major(e.mx, e.my);
            const OdGeVector2d minor(-e.my * e.ratio, e.mx * e.ratio);
            double t1 = e.ccw ? e.angle1 : -e.angle1;
            double sweep = sweepBetween(e.angle1, e.angle2);
            if (!std::isfinite(sweep))
            {
                m_pendingBroken = true;
                break;
            }
            if (!e.ccw)
                sweep = -sweep;
            const int n = std::max(4, static_cast<int>(std::ceil(std::fabs(sweep) / (2.0 * kPi) * 64.0)));
            for (int i = 0; i < n; ++i)
            {
                const double t = t1 + sweep * i / n;
                m_loop.vertices.push_back(OdGePoint2d(e.cx, e.cy) + major * std::cos(t) +
                                          minor * std::sin(t));
                m_loop.bulges.push_back(0.0);
            }
            break;
        }
        case 4:
            addSplineEdge(e);
            break;
        default:
            break;
        }
    }

    // Points along a spline edge (de Boor's algorithm), without its end point.
    void addSplineEdge(const DL_HatchEdgeData& e)
    {
        if (e.degree > static_cast<unsigned int>(kMaxSplineDegree))
        {
            m_pendingBroken = true;
            return;
        }
        const int p = static_cast<int>(e.degree);
        const int n = static_cast<int>(e.controlPoints.size());
        if (p < 1 || n <= p || e.knots.size() != static_cast<size_t>(n + p + 1))
        {
            for (const std::vector<double>& c : e.controlPoints)
                if (c.size() >= 2)
                {
                    m_loop.vertices.push_back(OdGePoint2d(c[0], c[1]));
                    m_loop.bulges.push_back(0.0);
                }
            return;
        }
        const bool rational = e.weights.size() == static_cast<size_t>(n);
        const double u0 = e.knots[static_cast<size_t>(p)], u1 = e.knots[static_cast<size_t>(n)];
        const int steps = std::min(16 * (n - p), std::max(64, kMaxSplineEdgeWork / ((p + 1) * (p + 1))));
        std::vector<double> wx(static_cast<size_t>(p + 1)), wy(wx.size()), ww(wx.size());
        for (int s = 0; s < steps; ++s)
        {
            const double u = u0 + (u1 - u0) * s / steps;
            int k = p;
            while (k < n - 1 && u >= e.knots[static_cast<size_t>(k + 1)])
                ++k;
            for (int j = 0; j <= p; ++j)
            {
                const std::vector<double>& c = e.controlPoints[static_cast<size_t>(j + k - p)];
                const double w = rational ? e.weights[static_cast<size_t>(j + k - p)] : 1.0;
                wx[static_cast<size_t>(j)] = (c.size() > 0 ? c[0] : 0.0) * w;
                wy[static_cast<size_t>(j)] = (c.size() > 1 ? c[1] : 0.0) * w;
                ww[static_cast<size_t>(j)] = w;
            }
            for (int r = 1; r <= p; ++r)
                for (int j = p; j >= r; --j)
                {
                    const double left = e.knots[static_cast<size_t>(j + k - p)];
                    const double right = e.knots[static_cast<size_t>(j + 1 + k - r)];
                    const double a = right > left ? (u - left) / (right - left) : 0.0;
                    const size_t jj = static_cast<size_t>(j);
                    wx[jj] = (1.0 - a) * wx[jj - 1] + a * wx[jj];
                    wy[jj] = (1.0 - a) * wy[jj - 1] + a * wy[jj];
                    ww[jj] = (1.0 - a) * ww[jj - 1] + a * ww[jj];
                }
            const size_t last = static_cast<size_t>(p);
            const double w = ww[last] != 0.0 ? ww[last] : 1.0;
            m_loop.vertices.push_back(OdGePoint2d(wx[last] / w, wy[last] / w));
            m_loop.bulges.push_back(0.0);
        }
    }

    // --- header and layouts ---------------------------------------------------------------

    void applyHeaderVariable()
    {
        if (m_headerName.empty())
            return;
        const OdGePoint3d& p = m_headerPoint;
        const std::string& n = m_headerName;
        if (n == "$EXTMIN")
            m_pDb->setEXTMIN(p);
        else if (n == "$EXTMAX")
            m_pDb->setEXTMAX(p);
        else if (n == "$LIMMIN")
            m_pDb->setLIMMIN(p.convert2d());
        else if (n == "$LIMMAX")
            m_pDb->setLIMMAX(p.convert2d());
        else if (n == "$PEXTMIN")
            m_pDb->setPEXTMIN(p);
        else if (n == "$PEXTMAX")
            m_pDb->setPEXTMAX(p);
        else if (n == "$PLIMMIN")
            m_pDb->setPLIMMIN(p.convert2d());
        else if (n == "$PLIMMAX")
            m_pDb->setPLIMMAX(p.convert2d());
        else if (n == "$MEASUREMENT")
            m_pDb->setMEASUREMENT(m_headerInt == 1 ? OdDb::kMetric : OdDb::kEnglish);
        else if (n == "$PSTYLEMODE")
            m_pDb->setPSTYLEMODE(m_headerInt != 0);
        else if (n == "$PSLTSCALE")
            m_pDb->setPSLTSCALE(m_headerInt != 0);
        else if (n == "$TILEMODE")
            m_paperCurrent = m_headerInt == 0;
        m_headerName.clear();
    }

    void applyHeader()
    {
        applyHeaderVariable();
        if (!m_activeVport.seen)
            return;
        OdDbViewportTableRecordPtr pActive = OdDbViewportTableRecord::cast(
            OdDbSymbolTable::cast(m_pDb->getViewportTableId().openObject().get())
                ->getAt(OD_T("*Active"))
                .openObject(OdDb::kForWrite)
                .get());
        if (pActive.isNull())
            return;
        pActive->setCenterPoint(m_activeVport.center);
        pActive->setHeight(m_activeVport.height);
        pActive->setWidth(m_activeVport.height * m_activeVport.aspect);
    }

    // The layouts of the file onto their blocks: the model layout and the first paper
    // layout ("*Paper_Space") are the database's own, renamed; the others get layouts.
    void applyLayouts()
    {
        applyFileLayouts();
        applyNamedPageSetups();
        // The layout the drawing was last shown in: model space, or the paper layout on
        // *Paper_Space.
        if (m_paperCurrent)
        {
            OdDbBlockTableRecordPtr pPaper = openBlock(m_pDb->getPaperSpaceId());
            if (!pPaper.isNull() && !pPaper->getLayoutId().isNull())
                m_pDb->setCurrentLayout(pPaper->getLayoutId());
        }
    }

    void applyFileLayouts()
    {
        std::vector<const LayoutRecord*> others;
        for (const LayoutRecord& rec : m_layouts)
        {
            const std::string* recordName = m_blockRecordNames.find(rec.blockHandle);
            const std::string blockName = recordName ? upper(*recordName) : std::string();
            if (blockName == "*MODEL_SPACE")
                setLayout(m_pDb->findLayoutNamed(OD_T("Model")), rec);
            else if (blockName == "*PAPER_SPACE")
            {
                const OdString name = textFromDxf(rec.name, singleByte());
                const OdDbObjectId current = m_pDb->findLayoutNamed(OD_T("Layout1"));
                if (name.iCompare(OD_T("Layout1")) != 0 && m_pDb->findLayoutNamed(name).isNull())
                    m_pDb->renameLayout(OD_T("Layout1"), name);
                setLayout(current, rec);
            }
            else if (!blockName.empty() && m_blocks.count(blockName))
                others.push_back(&rec);
        }
        for (const LayoutRecord* rec : others)
        {
            const OdString name = textFromDxf(rec->name, singleByte());
            if (!m_pDb->findLayoutNamed(name).isNull())
                continue;
            const std::string* recordName = m_blockRecordNames.find(rec->blockHandle);
            const OdDbObjectId blockId = m_blocks[upper(recordName ? *recordName : std::string())];
            OdDbBlockTableRecordPtr pBlock = openBlock(blockId);
            if (pBlock.isNull() || pBlock->isLayout())
                continue;
            OdDbLayoutPtr pLayout = OdDbLayout::createObject();
            pLayout->setLayoutName(name);
            pLayout->setModelType(false);
            pLayout->setBlockTableRecordId(blockId);
            OdDbDictionaryPtr pDict =
                OdDbDictionary::cast(m_pDb->getLayoutDictionaryId(true).openObject(OdDb::kForWrite).get());
            const OdDbObjectId layoutId = pDict->setAt(name, pLayout.get());
            pBlock->setLayoutId(layoutId);
            setLayout(layoutId, *rec);
        }
    }

    // The drawing's named page setups, in the plot-settings dictionary under their names.
    void applyNamedPageSetups()
    {
        if (m_namedPageSetups.empty())
            return;
        OdDbDictionaryPtr pDict =
            OdDbDictionary::cast(m_pDb->getPlotSettingsDictionaryId(true).openObject(OdDb::kForWrite).get());
        if (pDict.isNull())
            return;
        for (const LayoutRecord& rec : m_namedPageSetups)
        {
            OdDbPlotSettingsPtr pSettings = OdDbPlotSettings::createObject();
            setPageSetup(OdDbPlotSettingsImpl::getImpl(pSettings.get()), rec);
            pDict->setAt(textFromDxf(rec.pageName, singleByte()), pSettings.get());
        }
    }

    void setPageSetup(OdDbPlotSettingsImpl* p, const LayoutRecord& rec)
    {
        *p = rec.page;
        p->m_plotSettingsName = textFromDxf(rec.pageName, singleByte());
        p->m_plotCfgName = textFromDxf(rec.deviceName, singleByte());
        p->m_canonicalMediaName = textFromDxf(rec.mediaName, singleByte());
        p->m_styleSheet = textFromDxf(rec.styleSheet, singleByte());
    }

    // The tab order and page setup the file gives the layout; the layout stays of its type.
    void setLayout(const OdDbObjectId& layoutId, const LayoutRecord& rec)
    {
        OdDbLayoutPtr pLayout = OdDbLayout::cast(layoutId.openObject(OdDb::kForWrite).get());
        if (pLayout.isNull())
            return;
        pLayout->setTabOrder(rec.tabOrder);
        OdDbPlotSettingsImpl* p = OdDbPlotSettingsImpl::getImpl(pLayout.get());
        const bool model = pLayout->modelType();
        setPageSetup(p, rec);
        p->setFlag(OdDbPlotSettings::kModelType, model);
    }

    OdDbDatabase* m_pDb;
    ReadReport& m_report;
    OdDbSymbolTablePtr m_pBlockTable;
    OdDbSymbolTablePtr m_pLayerTable;
    OdDbSymbolTablePtr m_pTextStyleTable;
    OdDbSymbolTablePtr m_pLinetypeTable;
    std::vector<double> m_dashes; // of the linetype whose groups come in
    OdDbBlockTableRecordPtr m_pModel;
    OdDbBlockTableRecordPtr m_pPaper;
    OdDbBlockTableRecord* m_model = nullptr; // m_pModel's, or the main reader's in a piece
    OdDbBlockTableRecord* m_paper = nullptr;
    const PieceContext* m_piece = nullptr;    // in a piece: what it finds in the tables
    std::unique_ptr<ReadAhead> m_readAhead;   // the ENTITIES section, while BLOCKS is appended
    PieceEntities* m_pieceEntities = nullptr; // in a piece: what it made
    bool m_unusual = false;                              // in a piece: see Reader(main, ...)
    std::string m_unresolvedBlock; // in a piece: the block not defined yet the next entity uses
    std::string m_unresolvedLayer; // in a piece: the layer not made yet the next entity is on
    FileAccess m_file;
    OdDbBlockTableRecordPtr m_pBlock;                       // the block being defined
    IdByName m_layers; // by upper-case name
    IdByName m_layerByWrittenName;
    IdByName m_blocks;
    std::string m_lastLayerName;
    OdDbObjectId m_lastLayerId;

    Section m_section = Section::None;
    bool m_wantSectionName = false;
    bool m_sawFirst = false;
    bool m_sawSection = false;
    bool m_sawEof = false;
    bool m_notDxf = false;
    std::unique_ptr<OdError> m_error;
    std::string m_version;
    std::string m_codePage;

    Groups m_current;  // the object whose groups are coming in
    Groups m_previous; // the object dxflib reports now

    std::string m_headerName;
    OdGePoint3d m_headerPoint;
    int m_headerInt = 0;
    bool m_paperCurrent = false;
    ActiveVport m_activeVport;
    std::string m_recordHandle;
    HandleMap<std::string> m_blockRecordNames;
    LayoutRecord m_layout;
    bool m_inLayoutClass = false;
    bool m_inPlotSettingsClass = false;
    std::vector<LayoutRecord> m_layouts;
    std::vector<LayoutRecord> m_namedPageSetups;

    OdDbEntityPtr m_pPending;
    bool m_pendingBroken = false; // passed over (and counted) instead of appended
    OdDbBlockTableRecord* m_pPendingBlock = nullptr; // held by m_pModel, m_pPaper or m_pBlock
    std::string m_pendingHandle;
    std::vector<ViewportLinks> m_viewportLinks;
    HandleMap<OdDbObjectId> m_layerByHandle;
    HandleMap<OdDbObjectId> m_entityByHandle; // outside model space

    std::vector<OdDbAttributePtr> m_attributes;
    std::vector<std::pair<double, double>> m_widths;
    bool m_skipVertices = false;
    SplineParts m_spline;
    // A full circle as two half arcs (one vertex cannot carry a whole turn); false for any
    // other arc.
    bool addFullCircleEdge(const DL_HatchEdgeData& e)
    {
        if (std::fabs(std::fabs(e.angle2 - e.angle1) - 2.0 * kPi) > 1e-9 || !(e.radius > 0.0))
            return false;
        const double a1 = e.ccw ? e.angle1 : -e.angle1;
        const double bulge = e.ccw ? 1.0 : -1.0; // a half turn each, clockwise negative
        for (int i = 0; i < 2; ++i)
        {
            const double a = a1 + (e.ccw ? kPi : -kPi) * i;
            m_loop.vertices.push_back(
                OdGePoint2d(e.cx + e.radius * std::cos(a), e.cy + e.radius * std::sin(a)));
            m_loop.bulges.push_back(bulge);
        }
        return true;
    }

    // The pattern definition lines of the next hatch of the file (see setHatchPatterns).
    void addPatternLines(OdDbHatch* hatch)
    {
        if (!m_hatchPatterns || m_hatchesSeen >= m_hatchPatterns->size())
            return;
        for (const HatchPatternLine& line : (*m_hatchPatterns)[m_hatchesSeen])
        {
            OdGeDoubleArray dashes;
            for (double d : line.dashes)
                dashes.push_back(d);
            hatch->appendPatternDefinition(radians(line.angle), line.baseX, line.baseY, line.offsetX,
                                           line.offsetY, dashes);
        }
    }

    const std::vector<std::vector<HatchPatternLine>>* m_hatchPatterns = nullptr;
    size_t m_hatchesSeen = 0;
    Loop m_loop;
    std::string m_mtextChunks;
};

// dxflib reads lines of at most 1 023 bytes with their line end; a longer value line
// would be cut and the rest taken for the next line. Values longer than this are handed to
// dxflib as a short stand-in (see LongValues).
const size_t kLongValue = 1000;

// dxflib sizes its arrays by the counts an entity gives (vertices of light-weight
// polylines and leaders, knots and points of splines, loops and edges of hatches, dashes of linetypes) and
// its sums overflow for counts near 2^31. The counts are checked before dxflib sees them: true when every one
// is at least 0 and all of them together do not ask for more items than the file can hold
// (an item takes two lines at least, four bytes). hasLongValues: whether a value line is
// longer than kLongValue.
bool countsAreSane(const char* data, std::uint64_t fileSize, bool& hasLongValues)
{
    hasLongValues = false;
    const std::uint64_t kMaxItems = fileSize / 4;
    std::uint64_t items = 0;
    enum Kind
    {
        Other,
        LightPolyline,
        Spline,
        Hatch,
        Leader,
        Linetype
    } kind = Other;
    bool codeLine = true; // code and value lines alternate
    long code = -1;
    auto handle = [&](const char* b, const char* e)
    {
        if (!codeLine && static_cast<size_t>(e - b) > kLongValue)
            hasLongValues = true;
        while (e > b && (e[-1] == '\r' || e[-1] == ' '))
            --e;
        while (b < e && *b == ' ')
            ++b;
        const std::string_view text(b, static_cast<size_t>(e - b));
        if (codeLine)
        {
            code = cLong(text);
        }
        else if (code == 0)
        {
            kind = text == "LWPOLYLINE" ? LightPolyline
                   : text == "SPLINE"   ? Spline
                   : text == "HATCH"    ? Hatch
                   : text == "LEADER"   ? Leader
                   : text == "LTYPE"    ? Linetype
                                        : Other;
        }
        else if ((kind == LightPolyline && code == 90) || (kind == Spline && code >= 72 && code <= 74) ||
                 (kind == Hatch && code >= 91 && code <= 98) || (kind == Leader && code == 76) ||
                 (kind == Linetype && code == 73))
        {
            const long count = cLong(text);
            // The path type of a hatch boundary (92) and the degree of its spline edges (94)
            // are no counts of items.
            if (count < 0)
                return false;
            if (!(kind == Hatch && (code == 92 || code == 94)))
            {
                items += static_cast<std::uint64_t>(count);
                if (items > kMaxItems)
                    return false;
            }
        }
        codeLine = !codeLine;
        return true;
    };
    const char* p = data;
    const char* const end = data + fileSize;
    while (p < end)
    {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!handle(p, nl ? nl : end))
            return false;
        p = nl ? nl + 1 : end;
    }
    return true;
}

// A file of the temporary folder, removed with this object.
struct TemporaryCopy
{
    explicit TemporaryCopy(std::string p) : path(std::move(p)) {}
    ~TemporaryCopy()
    {
        if (!path.empty())
            std::remove(path.c_str());
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    const std::string path;
};

// A copy of the drawing in the temporary folder with each value line longer than
// kLongValue replaced by its mark in values; empty when it cannot be written.
std::string copyWithMarks(const std::string& source, LongValues& values)
{
    std::error_code ec;
    std::string name = (std::filesystem::temp_directory_path(ec) / "kvdxf-XXXXXX").string();
    if (ec)
        return std::string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return std::string();
    ::close(fd);
    std::ifstream in(source, std::ios::binary);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    bool codeLine = true;
    for (std::string line; std::getline(in, line); codeLine = !codeLine)
    {
        if (!codeLine && line.size() > kLongValue)
        {
            // As dxflib takes a value: without its line end.
            const bool cr = line.back() == '\r';
            line = values.markFor(line.substr(0, line.size() - (cr ? 1 : 0))) + (cr ? "\r" : "");
        }
        out << line << '\n';
    }
    out.close();
    if (!out)
    {
        std::remove(name.c_str());
        return std::string();
    }
    return name;
}

// The size bytes of the file into `to`, in parts side by side when the file is large;
// false when it is small or a part cannot be read whole.
bool readParts(int fd, char* to, size_t size)
{
    const size_t kPart = size_t(4) << 20;
    if (size < 2 * kPart)
        return false;
    const size_t parts = std::min<size_t>(8, size / kPart);
    const size_t step = size / parts;
    std::atomic<bool> whole{true};
    runSideBySide(parts,
                  [&](size_t i)
                  {
                      size_t at = i * step;
                      const size_t partEnd = i + 1 == parts ? size : at + step;
                      while (at < partEnd && whole)
                      {
                          const ssize_t n = ::pread(fd, to + at, partEnd - at, static_cast<off_t>(at));
                          if (n < 0 && errno == EINTR)
                              continue;
                          if (n <= 0)
                          {
                              whole = false;
                              return;
                          }
                          at += static_cast<size_t>(n);
                      }
                  });
    return whole;
}

OdError readError(OdResult code, const std::string& path, const char* what)
{
    return OdError(code, OdString(OD_T("Cannot read the drawing ")) + OdString(path.c_str()) + OD_T(": ") +
                             OdString(what));
}

} // namespace

void readFile(OdDbDatabase* database, const std::string& path, ReadReport& report)
{
    report = ReadReport();
    t_pieceReport = KvDxfTest::PieceReport();
    // Opened without waiting (a pipe or a device would block or never end) and read only
    // when it is a regular file; the reads go through this descriptor, so what was checked
    // is what is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            throw readError(eFileNotFound, path, "there is no such file");
        throw readError(eFileAccessErr, path, "the file cannot be opened");
    }
    const std::unique_ptr<int, void (*)(int*)> closer(new int(fd),
                                                      [](int* f)
                                                      {
                                                          ::close(*f);
                                                          delete f;
                                                      });
    struct stat status;
    if (::fstat(fd, &status) != 0)
        throw readError(eFileAccessErr, path, "the file cannot be opened");
    if (S_ISDIR(status.st_mode))
        throw readError(eFileAccessErr, path, "it is a folder");
    if (!S_ISREG(status.st_mode))
        throw readError(eFileAccessErr, path, "it is not a regular file (a device or a pipe)");
    const std::string source = "/dev/fd/" + std::to_string(fd);
    // The whole file, in one read through the descriptor.
    const size_t size = static_cast<size_t>(status.st_size);
    FileBuffer data(size);
    if (!data.data())
        throw readError(eInvalidInput, path, "the file is too large to be read (not enough memory)");
    // A large file is read in parts side by side (its pages filled on several cores); if a
    // part comes short or fails, the file is read again from its start at once.
    size_t got = readParts(fd, data.data(), size) ? size : 0;
    while (got < size)
    {
        const ssize_t n = ::pread(fd, data.data() + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw readError(eFileAccessErr, path, "the file cannot be read");
        if (n == 0)
            break; // shorter than it was: what is there
        got += static_cast<size_t>(n);
    }
    // Binary DXF and DWG are not read; say so rather than "not a drawing".
    const std::string start(data.data(), std::min<size_t>(got, 22));
    if (start.compare(0, 18, "AutoCAD Binary DXF") == 0)
        throw readError(eInvalidInput, path, "binary DXF files are not supported");
    if (start.size() >= 6 && start.compare(0, 2, "AC") == 0 &&
        std::isdigit(static_cast<unsigned char>(start[2])) && start.find('\n') == std::string::npos)
        throw readError(eInvalidInput, path, "DWG files are not supported, only DXF");

    // About one object for every hundred bytes of a drawing: the handle map is made that
    // large at once instead of growing as the objects come.
    database->reserveObjects(got / 100);
    Reader reader(database, report);
    const bool withDxflib = KvDxfTest::readsWithDxflib();
    if (!withDxflib)
    {
        // The library's own reading of the groups. Nothing thrown passes through it: the
        // reader keeps the first error and stops.
        std::vector<std::vector<HatchPatternLine>> patterns;
        reader.setHatchPatterns(&patterns);
        reader.setFileAccess({&data, fd, path});
        const bool sane = parseGroups(data.data(), got, reader, patterns, &data, &reader);
        reader.stopReadingAhead(); // a file cut short before its ENTITIES section
        if (!sane)
            throw readError(eInvalidInput, path, "an entity gives a count beyond reason");
        data.release();
    }
    else
    {
        // dxflib hands over the group stream only when it opens the file itself.
        bool hasLongValues = false;
        if (!countsAreSane(data.data(), got, hasLongValues))
            throw readError(eInvalidInput, path, "an entity gives a count beyond reason");
        data.release();
        LongValues longValues;
        const TemporaryCopy copy(hasLongValues ? copyWithMarks(source, longValues) : std::string());
        if (hasLongValues && copy.path.empty())
            throw readError(eFileAccessErr, path, "its long texts cannot be set aside (no temporary folder)");
        const std::string& dxflibSource = hasLongValues ? copy.path : source;
        t_longValues = hasLongValues ? &longValues : nullptr;
        const std::unique_ptr<const LongValues*, void (*)(const LongValues**)> unset(
            &t_longValues, [](const LongValues** p) { *p = nullptr; });
        const std::vector<std::vector<HatchPatternLine>> patterns = readHatchPatternLines(source);
        reader.setHatchPatterns(&patterns);
        DL_Dxf dxf;
        try
        {
            if (!dxf.in(dxflibSource, &reader))
                throw readError(eFileAccessErr, path, "the file cannot be opened");
        }
        catch (const std::bad_alloc&)
        {
            // dxflib sizes its arrays by the counts the file gives.
            throw readError(eInvalidInput, path, "the file gives sizes beyond reason (not enough memory)");
        }
        catch (const std::exception& e)
        {
            throw readError(eInvalidInput, path, e.what());
        }
        reader.finish();
    }
    if (!withDxflib)
        reader.finish();
    if (reader.error())
        throw *reader.error();
    if (!reader.sawSection() || reader.notDxf())
        throw readError(eInvalidInput, path, "the file is not a DXF drawing");
    if (!reader.sawEof())
        throw readError(eInvalidInput, path, "the file is cut short (no end of file mark)");
}

namespace
{
std::atomic<bool> g_readsWithDxflib{false};
} // namespace
} // namespace KvDxf

namespace KvDxfTest
{
void setReadsWithDxflib(bool on)
{
    KvDxf::g_readsWithDxflib = on;
}

bool readsWithDxflib()
{
    return KvDxf::g_readsWithDxflib;
}

PieceReport lastPieceReport()
{
    return KvDxf::t_pieceReport;
}
} // namespace KvDxfTest

// Reading the benchmark drawings: CKvDatabase::LoadFile against the floor of any reader, the
// file read and split into group code and value pairs (codes parsed, values as views into
// the file, nothing more), measured side by side in each iteration; the same load through
// dxflib, the reference reader; and dxflib's own parse of the file with a reader that keeps
// nothing.
//
// The plain drawing is BenchDrawingWriter's; the rich one (text, MTEXT, hatches with
// patterns and holes, inserts with attributes, dimensions, splines, ellipses, a paper
// layout with viewports) is written by ezdxf when python3-ezdxf is installed, else its
// benchmarks are skipped.
#include "BenchDrawingWriter.h"

#include "KvDatabase.h"
#include "KvDxfReaderTestSupport.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <map>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef KV_PYTHON
#define KV_PYTHON "/usr/bin/python3" // Debian's, where python3-ezdxf installs
#endif

namespace
{
enum Kind
{
    kPlain = 0,
    kRich = 1
};

// The rich drawing, written by ezdxf: argv[1] the path, argv[2] the entity count.
const char* const kRichScript = R"PY(
import math, sys
import ezdxf
path, count = sys.argv[1], int(sys.argv[2])
doc = ezdxf.new("R2010", setup=True)
for name, color in (("WALLS", 7), ("TEXT", 3), ("HATCH", 8), ("DIMS", 1), ("CURVES", 5)):
    doc.layers.add(name, color=color)
door = doc.blocks.new("DOOR")
door.add_line((0, 0), (1, 0))
door.add_arc((0, 0), 1, 0, 90)
door.add_attdef("TAG", (0, 1.2), dxfattribs={"height": 0.25})
door.add_attdef("SIZE", (0, 1.6), dxfattribs={"height": 0.2})
msp = doc.modelspace()
side = max(1, int(math.ceil(math.sqrt(count))))
for i in range(count):
    x, y = (i % side) * 10.0, (i // side) * 10.0
    k = i % 10
    if k == 0:
        msp.add_text("Room %d" % i, dxfattribs={"layer": "TEXT", "height": 1.5}).set_placement((x + 1, y + 1))
    elif k == 1:
        msp.add_mtext("Line one of %d\\PSecond line" % i, dxfattribs={"layer": "TEXT", "char_height": 0.8,
                      "insert": (x + 1, y + 8), "width": 8})
    elif k == 2:
        h = msp.add_hatch(color=8, dxfattribs={"layer": "HATCH"})
        h.set_pattern_fill("ANSI31", scale=0.5)
        h.paths.add_polyline_path([(x, y), (x + 8, y), (x + 8, y + 8), (x, y + 8)], is_closed=True)
        h.paths.add_polyline_path([(x + 3, y + 3), (x + 5, y + 3), (x + 5, y + 5), (x + 3, y + 5)],
                                  is_closed=True, flags=16)
    elif k == 3:
        ref = msp.add_blockref("DOOR", (x + 2, y + 2), dxfattribs={"rotation": 30})
        ref.add_auto_attribs({"TAG": "D%d" % i, "SIZE": "900"})
    elif k == 4:
        msp.add_linear_dim(base=(x, y + 6), p1=(x, y + 2), p2=(x + 8, y + 2),
                           dxfattribs={"layer": "DIMS"}).render()
    elif k == 5:
        msp.add_spline([(x, y), (x + 2, y + 5), (x + 5, y + 2), (x + 8, y + 7)], dxfattribs={"layer": "CURVES"})
    elif k == 6:
        msp.add_ellipse((x + 5, y + 5), major_axis=(4, 1), ratio=0.5, dxfattribs={"layer": "CURVES"})
    elif k == 7:
        msp.add_lwpolyline([(x, y), (x + 8, y, 0.5), (x + 8, y + 8), (x, y + 8)], format="xyb", close=True,
                           dxfattribs={"layer": "WALLS"})
    elif k == 8:
        msp.add_circle((x + 5, y + 5), 3, dxfattribs={"layer": "WALLS"})
    else:
        msp.add_line((x, y), (x + 8, y + 8), dxfattribs={"layer": "WALLS"})
sheet = doc.layouts.new("Sheet")
sheet.page_setup(size=(420, 297), margins=(10, 10, 10, 10), units="mm")
sheet.add_viewport(center=(200, 140), size=(380, 260), view_center_point=(side * 5, side * 5),
                   view_height=side * 10)
doc.saveas(path)
)PY";

// One drawing per kind and size, written once for the process; empty when it cannot be.
const std::string& drawing(Kind kind, int entities)
{
    static QTemporaryDir dir;
    static std::map<std::pair<int, int>, std::string> paths;
    auto it = paths.find({kind, entities});
    if (it == paths.end())
    {
        const QString name = QString("bench-%1-%2.dxf").arg(kind == kRich ? "rich" : "plain").arg(entities);
        std::string path = QDir(dir.path()).filePath(name).toStdString();
        bool written = false;
        if (kind == kPlain)
            written = KvBench::writeBenchDrawing(path, entities);
        else
            written = QProcess::execute(KV_PYTHON, {"-c", kRichScript, QString::fromStdString(path),
                                                    QString::number(entities)}) == 0;
        it = paths.emplace(std::make_pair(int(kind), entities), written ? path : std::string()).first;
    }
    return it->second;
}

// The drawing of the benchmark's arguments (entities, kind); empty, and the benchmark
// skipped, when it cannot be written.
const std::string& drawingOf(benchmark::State& state)
{
    const std::string& path = drawing(static_cast<Kind>(state.range(1)), static_cast<int>(state.range(0)));
    if (path.empty())
        state.SkipWithError("the drawing cannot be written (python3-ezdxf missing?)");
    return path;
}

std::string_view stripped(const char* b, const char* e)
{
    while (e > b && (e[-1] == '\r' || e[-1] == ' ' || e[-1] == '\t'))
        --e;
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    return std::string_view(b, static_cast<size_t>(e - b));
}

// The floor: the file mapped, each line pair split into its code (parsed) and its value (a
// view). Returns a sum over the pairs so that none of it is left out.
std::uint64_t splitIntoGroups(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat st;
    std::uint64_t sum = 0;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
    {
        const size_t size = static_cast<size_t>(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (map != MAP_FAILED)
        {
            const char* p = static_cast<const char*>(map);
            const char* end = p + size;
            while (p < end)
            {
                const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
                const char* codeEnd = nl ? nl : end;
                const std::string_view codeText = stripped(p, codeEnd);
                p = nl ? nl + 1 : end;
                if (p >= end)
                    break;
                nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
                const std::string_view value = stripped(p, nl ? nl : end);
                p = nl ? nl + 1 : end;
                int code = 0;
                std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
                sum += static_cast<std::uint64_t>(code) + value.size();
            }
            ::munmap(map, size);
        }
    }
    ::close(fd);
    return sum;
}

void perEntity(benchmark::State& state)
{
    state.counters["per_entity"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GroupSplitFloor(benchmark::State& state)
{
    const std::string& path = drawingOf(state);
    if (path.empty())
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(splitIntoGroups(path));
    perEntity(state);
}

void BM_DxflibParseOnly(benchmark::State& state)
{
    const std::string& path = drawingOf(state);
    if (path.empty())
        return;
    for (auto _ : state)
    {
        DL_CreationAdapter nothing;
        DL_Dxf dxf;
        benchmark::DoNotOptimize(dxf.in(path, &nothing));
    }
    perEntity(state);
}

// The load, and beside it in each iteration the floor on the same file: "floor_ms" is the
// floor's time, "ratio" the load's time over it. withDxflib: read by the reference reader.
void loadBesideFloor(benchmark::State& state, bool withDxflib)
{
    const std::string& path = drawingOf(state);
    if (path.empty())
        return;
    KvDxfTest::setReadsWithDxflib(withDxflib);
    double loadSeconds = 0.0, floorSeconds = 0.0;
    for (auto _ : state)
    {
        QElapsedTimer timer;
        timer.start();
        CKvDatabasePtr db = CKvDatabase::createObject();
        db->LoadFile(path.c_str());
        benchmark::DoNotOptimize(db.get());
        const double seconds = timer.nsecsElapsed() * 1e-9;
        state.SetIterationTime(seconds);
        loadSeconds += seconds;
        db.release(); // freeing the drawing is not part of loading it

        timer.restart();
        benchmark::DoNotOptimize(splitIntoGroups(path));
        floorSeconds += timer.nsecsElapsed() * 1e-9;
    }
    KvDxfTest::setReadsWithDxflib(false);
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && floorSeconds > 0)
    {
        state.counters["floor_ms"] = 1e3 * floorSeconds / n;
        state.counters["ratio"] = loadSeconds / floorSeconds;
    }
    // The pieces the ENTITIES section was read in side by side (0: at once), and whether
    // their reading was refused and the section read again at once.
    const KvDxfTest::PieceReport pieces = KvDxfTest::lastPieceReport();
    state.counters["pieces"] = static_cast<double>(pieces.pieces);
    state.counters["read_again"] = pieces.readAgain ? 1.0 : 0.0;
    perEntity(state);
}

void BM_LoadFile(benchmark::State& state)
{
    loadBesideFloor(state, false);
}

// The same with dxflib, the reference reader (the reader before the library read the groups
// itself).
void BM_LoadFileWithDxflib(benchmark::State& state)
{
    loadBesideFloor(state, true);
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int kind : {kPlain, kRich})
        for (int entities : {20000, 200000})
            b->Args({entities, kind});
    b->ArgNames({"entities", "rich"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_GroupSplitFloor)->Apply(sizes);
BENCHMARK(BM_DxflibParseOnly)->Apply(sizes);
BENCHMARK(BM_LoadFile)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_LoadFileWithDxflib)->Apply(sizes)->UseManualTime();
} // namespace

BENCHMARK_MAIN();

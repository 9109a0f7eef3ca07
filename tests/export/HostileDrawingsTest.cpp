// Small drawings made to exhaust the reader or the plot: huge declared counts, sweeps of
// many turns, blocks inside themselves, huge insert arrays, splines of a huge degree, many
// names, long texts, and pipes or devices in place of a file. Each is loaded, and every
// layout plotted as a slide, in a child process with limited memory: it loads or is refused
// with a message, and the plot ends.
#include "KvExport.h"
#include "KvExportSettings.h"

#include "ExportPageSetups.h"

#include "DbDictionary.h"
#include "DbLayout.h"
#include "DbObjectIterator.h"
#include "DbSymbolTable.h"
#include "DbText.h"
#include "KvDatabase.h"
#include "KvKernelTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
const bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool kAddressSanitizer = true;
#else
const bool kAddressSanitizer = false;
#endif
#else
const bool kAddressSanitizer = false;
#endif

// Runs the work in a child process whose address space is limited to 1 GiB (not under
// AddressSanitizer, which reserves far more for itself); returns what the work returned,
// or a line saying how the child ended when it did not end normally.
std::string inChild(const std::function<std::string()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(channel[0]);
        if (!kAddressSanitizer)
        {
            const rlimit limit{1ul << 30, 1ul << 30};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        std::string result;
        try
        {
            result = work();
        }
        catch (const std::bad_alloc&)
        {
            result = "out of memory";
        }
        if (::write(channel[1], result.data(), result.size()) < 0)
            ::_exit(2);
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof(buffer))) > 0;)
        result.append(buffer, static_cast<size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child ended with status " + std::to_string(status) + ": " + result;
    return result;
}

std::string utf8(const OdString& text)
{
    return text.toUtf8();
}

// Loads the drawing and plots each layout as a slide: "refused: <reason>", or "loaded",
// the kinds passed over ("skipped SPLINE 1") and how many layouts were plotted.
std::string loadAndPlot(const std::string& path, const std::string& slide)
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    try
    {
        db->LoadFile(path.c_str());
    }
    catch (const OdError& e)
    {
        return "refused: " + utf8(e.description());
    }
    std::string result = "loaded";
    for (const auto& kind : db->skippedEntityKinds())
        result += " skipped " + utf8(kind.first) + " " + std::to_string(kind.second);
    int plotted = 0;
    OdDbDictionaryPtr layouts = OdDbDictionary::cast(db->getLayoutDictionaryId().openObject());
    for (OdDbDictionaryIteratorPtr it = layouts->newIterator(); !it->done(); it->next())
    {
        db->setCurrentLayout(it->objectId());
        const OdDbPlotSettingsPtr settings = KvExportTest::fittedSheet(420, 297);
        CKvExportSettings job(it->objectId(), settings.get(), CKvString(QString::fromStdString(slide)), false,
                              nullptr);
        job.SetDPI(25.4, 25.4);
        job.AimLayoutView();
        plotted += CKvExport::Export(CKvExport::kSLD, job) ? 1 : 0;
    }
    result += " plotted " + std::to_string(plotted);
    for (const KvKernelTest::LogLine& line : KvKernelTest::logLines())
        if (line.phase.toQString() == "limit")
            result += " logged " + line.text.toQString().toStdString();
    return result;
}

// A drawing of these entities, with these block definitions and layer table entries.
std::string drawing(const std::string& entities, const std::string& blocks = std::string(),
                    const std::string& layers = std::string())
{
    std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n";
    if (!layers.empty())
        dxf += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n" + layers + "0\nENDTAB\n0\nENDSEC\n";
    if (!blocks.empty())
        dxf += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    return dxf + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

std::string block(const std::string& name, const std::string& entities)
{
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n" + entities + "0\nENDBLK\n8\n0\n";
}

std::string line(double x)
{
    return "0\nLINE\n8\n0\n10\n" + std::to_string(x) + "\n20\n0\n30\n0\n11\n" + std::to_string(x + 1) +
           "\n21\n1\n31\n0\n";
}

std::string insert(const std::string& name, double x, const std::string& more = std::string())
{
    return "0\nINSERT\n8\n0\n2\n" + name + "\n10\n" + std::to_string(x) + "\n20\n0\n30\n0\n" + more;
}

// A solid hatch whose one boundary is a single edge (72: 2 arc, 3 elliptic arc) from
// start to end degrees.
std::string hatchEdge(int type, const char* start, const char* end)
{
    std::string edge = "72\n" + std::to_string(type) + "\n10\n0\n20\n0\n";
    edge += type == 2 ? "40\n10\n" : "11\n10\n21\n0\n40\n0.5\n";
    edge += std::string("50\n") + start + "\n51\n" + end + "\n73\n1\n";
    return "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n1\n93\n1\n" +
           edge + "97\n0\n75\n0\n76\n1\n98\n0\n";
}

// A solid hatch whose one boundary is a spline edge of that degree through that many
// control points (clamped knots).
std::string hatchSplineEdge(int degree, int controlPoints)
{
    const int knots = controlPoints + degree + 1;
    std::string edge = "72\n4\n94\n" + std::to_string(degree) + "\n73\n0\n74\n0\n95\n" + std::to_string(knots) +
                       "\n96\n" + std::to_string(controlPoints) + "\n";
    for (int i = 0; i < knots; ++i)
        edge += "40\n" + std::to_string(i <= degree ? 0 : i >= controlPoints ? controlPoints - degree : i - degree) +
                "\n";
    for (int i = 0; i < controlPoints; ++i)
        edge += "10\n" + std::to_string(i) + "\n20\n" + std::to_string(i % 2) + "\n";
    return "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n1\n93\n1\n" +
           edge + "97\n0\n75\n0\n76\n1\n98\n0\n";
}

std::string spline(int degree, int controlPoints, const std::string& knotCount = std::string())
{
    const int knots = controlPoints + degree + 1;
    std::string s = "0\nSPLINE\n8\n0\n70\n8\n71\n" + std::to_string(degree) + "\n72\n" +
                    (knotCount.empty() ? std::to_string(knots) : knotCount) + "\n73\n" +
                    std::to_string(controlPoints) + "\n74\n0\n";
    for (int i = 0; i < knots; ++i)
        s += "40\n" + std::to_string(i <= degree ? 0 : i >= controlPoints ? controlPoints - degree : i - degree) +
             "\n";
    for (int i = 0; i < controlPoints; ++i)
        s += "10\n" + std::to_string(i) + "\n20\n" + std::to_string(i % 2) + "\n30\n0\n";
    return s;
}

class HostileDrawings : public testing::Test
{
protected:
    std::string write(const std::string& name, const std::string& content)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string slide() const { return dir.filePath("plot.sld").toStdString(); }

    struct Case
    {
        const char* name;
        std::string content;
        const char* outcome; // what the result begins with
        const char* says;    // and holds
    };
    // The drawing of the case, loaded and plotted in a child process.
    void expect(const Case& c)
    {
        SCOPED_TRACE(c.name);
        const std::string path = write(std::string(c.name) + ".dxf", c.content);
        const std::string result = inChild([&] { return loadAndPlot(path, slide()); });
        EXPECT_EQ(result.rfind(c.outcome, 0), 0u) << result;
        EXPECT_NE(result.find(c.says), std::string::npos) << result;
    }

    QTemporaryDir dir;
};

TEST_F(HostileDrawings, LoadOrAreRefusedAndThePlotEnds)
{
    std::string fortySplines;
    for (int i = 0; i < 40; ++i)
        fortySplines += spline(3, 4, "4194304");
    const Case cases[] = {
        {"forty-splines-of-2^22-knots", drawing(fortySplines), "refused", "beyond reason"},
        {"hatch-ellipse-1e9-degrees", drawing(hatchEdge(3, "0", "1e9")), "loaded plotted 2", ""},
        {"hatch-ellipse-1e12-degrees", drawing(hatchEdge(3, "0", "1e12")), "loaded plotted 2", ""},
        {"hatch-arc-1e300-to-0", drawing(hatchEdge(2, "1e300", "0")), "loaded plotted 2", ""},
        {"arc-of-1e308-degrees", drawing("0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n50\n-1e308\n51\n1e308\n"),
         "loaded plotted 2", ""},
        {"spline-of-degree-3000", drawing(spline(3000, 3001) + line(0)), "loaded skipped SPLINE 1 plotted 2", ""},
        {"hatch-spline-edge-of-degree-3000", drawing(hatchSplineEdge(3000, 3001) + line(0)),
         "loaded skipped HATCH 1 plotted 2", ""},
        {"hatch-spline-edge-of-degree-3", drawing(hatchSplineEdge(3, 40)), "loaded plotted 2", ""},
        {"block-inserting-itself-twice",
         drawing(insert("SELF", 0), block("SELF", line(0) + insert("SELF", 1) + insert("SELF", 2))),
         "loaded plotted 2", "block references not drawn"},
        {"blocks-inserting-each-other",
         drawing(insert("A", 0),
                 block("A", line(0) + insert("B", 1) + insert("B", 2)) +
                     block("B", line(0) + insert("A", 1) + insert("A", 2))),
         "loaded plotted 2", "block references not drawn"},
    };
    for (const Case& c : cases)
        expect(c);
}

// Drawings that expand to billions of references without a loop are drawn up to the budget,
// the rest counted and logged (each on its own: they take a few seconds).
TEST_F(HostileDrawings, BlocksDoublingThirtyTwoTimesAreDrawnWithinTheBudget)
{
    std::string doubling = block("B0", line(0));
    for (int level = 1; level <= 32; ++level)
        doubling += block("B" + std::to_string(level), insert("B" + std::to_string(level - 1), 0) +
                                                           insert("B" + std::to_string(level - 1), 2));
    expect({"blocks-doubling-32-times", drawing(insert("B32", 0), doubling), "loaded plotted 2",
            "block references not drawn"});
}

TEST_F(HostileDrawings, AnInsertArrayOfAMillionByAMillionIsDrawnWithinTheBudget)
{
    expect({"insert-array-of-10^6-by-10^6",
            drawing(insert("BOX", 0, "70\n1000000\n71\n1000000\n44\n2\n45\n2\n"), block("BOX", line(0))),
            "loaded plotted 2", "block references not drawn"});
}

// Names are found without scanning the tables: many layers and blocks load (the test's
// time limit bounds it).
TEST_F(HostileDrawings, FiftyThousandLayersAndBlocksLoad)
{
    const int count = 50000;
    std::string layers, blocks, entities;
    for (int i = 0; i < count; ++i)
    {
        const std::string name = "N" + std::to_string(i);
        layers += "0\nLAYER\n2\n" + name + "\n70\n0\n62\n" + std::to_string(1 + i % 255) + "\n6\nCONTINUOUS\n";
        blocks += block(name, line(0));
    }
    entities = insert("N49999", 0) + "0\nLINE\n8\nN123\n10\n0\n20\n0\n11\n1\n21\n1\n";
    const std::string path = write("many.dxf", drawing(entities, blocks, layers));
    CKvDatabasePtr db = CKvDatabase::createObject();
    ASSERT_NO_THROW(db->LoadFile(path.c_str()));
    OdDbSymbolTablePtr layerTable = OdDbSymbolTable::cast(db->getLayerTableId().openObject());
    OdDbSymbolTablePtr blockTable = OdDbSymbolTable::cast(db->getBlockTableId().openObject());
    EXPECT_TRUE(layerTable->has(OD_T("n0")));
    EXPECT_TRUE(layerTable->has(OD_T("N49999")));
    EXPECT_TRUE(blockTable->has(OD_T("N25000")));
    int layerCount = 0;
    for (OdDbSymbolTableIteratorPtr it = layerTable->newIterator(); !it->done(); it->step())
        ++layerCount;
    EXPECT_EQ(layerCount, count + 1) << "and layer 0";
}

// dxflib reads lines of at most 1 023 bytes: longer values (2 049 characters in drawings of
// 2000 and later, more in MTEXT) are read whole, in files with LF or CR LF line ends.
TEST_F(HostileDrawings, LongTextsAreReadWhole)
{
    const std::string text(2049, 'x');
    const std::string mtext = std::string(3000, 'm') + "\\P" + std::string(2000, 'n');
    const std::string layer = "L" + std::string(1200, 'y');
    const std::string content =
        drawing("0\nTEXT\n8\n" + layer + "\n10\n0\n20\n0\n40\n2.5\n1\n" + text + "\n0\nMTEXT\n8\n" + layer +
                    "\n10\n0\n20\n10\n40\n2\n1\n" + mtext + "\n",
                std::string(), "0\nLAYER\n2\n" + layer + "\n70\n0\n62\n3\n6\nCONTINUOUS\n");
    std::string crlf;
    for (char c : content)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& file : {content, crlf})
    {
        const std::string path = write("long.dxf", file);
        CKvDatabasePtr db = CKvDatabase::createObject();
        ASSERT_NO_THROW(db->LoadFile(path.c_str()));
        OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
        std::string textRead, mtextRead, layerRead;
        for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step())
        {
            OdDbEntityPtr entity = it->entity();
            layerRead = utf8(entity->layer());
            if (OdDbText* t = OdDbText::cast(entity.get()).get())
                textRead = utf8(t->textString());
            if (OdDbMText* m = OdDbMText::cast(entity.get()).get())
                mtextRead = utf8(m->contents());
        }
        EXPECT_EQ(textRead, text);
        EXPECT_EQ(mtextRead, mtext);
        EXPECT_EQ(layerRead, layer);
        EXPECT_TRUE(OdDbSymbolTable::cast(db->getLayerTableId().openObject())->has(OdString(layer.c_str())));
    }
}

// A pipe or a device named as the drawing is refused at once, not read (or waited on).
TEST_F(HostileDrawings, PipesAndDevicesAreRefused)
{
    const std::string fifo = dir.filePath("drawing.dxf").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")})
    {
        SCOPED_TRACE(path);
        const std::string result = inChild([&] { return loadAndPlot(path, slide()); });
        EXPECT_EQ(result.rfind("refused", 0), 0u) << result;
        EXPECT_NE(result.find("not a regular file"), std::string::npos) << result;
    }
}
} // namespace

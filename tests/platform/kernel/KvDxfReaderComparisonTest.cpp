// The library's reading of DXF files against dxflib's, the reference reader: every test
// drawing, the sample plan, the drawings the page tests write with ezdxf, a drawing of the
// oddities files hold and damaged copies give the same database with both, entity by
// entity, or the same failure.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "DbEntity.h"
#include "DrawingDamage.h"
#include "DrawingDump.h"
#include "KvDatabase.h"
#include "KvDxfReaderTestSupport.h"

namespace
{
struct Outcome
{
    bool loaded = false;
    int error = 0;
    std::string dump;
    std::map<OdString, OdUInt32> skipped;
};

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Outcome load(const std::string& path, bool withDxflib)
{
    KvDxfTest::setReadsWithDxflib(withDxflib);
    // The library's reader gives back the file's bytes page by page as it goes past them:
    // a look back at bytes given back faults.
    KvDxfTest::setReleaseStep(1);
    Outcome o;
    CKvDatabasePtr db = CKvDatabase::createObject();
    try
    {
        db->LoadFile(path.c_str());
        o.loaded = true;
        o.skipped = db->skippedEntityKinds();
    }
    catch (const OdError& e)
    {
        o.error = e.code();
    }
    KvDxfTest::setReadsWithDxflib(false);
    KvDxfTest::setReleaseStep(0);
    o.dump = KvTest::dumpDrawing(db.get());
    return o;
}

// The first line where the two texts differ, with its number.
std::string firstDifference(const std::string& a, const std::string& b)
{
    size_t start = 0, number = 1;
    while (true)
    {
        const size_t ea = a.find('\n', start), eb = b.find('\n', start);
        const std::string la = a.substr(start, ea == std::string::npos ? std::string::npos : ea - start);
        const std::string lb = b.substr(start, eb == std::string::npos ? std::string::npos : eb - start);
        if (la != lb || ea == std::string::npos || eb == std::string::npos)
            return "line " + std::to_string(number) + "\n  fast:   " + la + "\n  dxflib: " + lb;
        start = ea + 1;
        ++number;
    }
}

// The dump without its hatches' lines (each stays as a mark).
std::string withoutHatches(const std::string& dump)
{
    std::istringstream in(dump);
    std::string out;
    const std::string hatch = "  entity " + std::to_string(int(OdDb::kEntityHatch)) + " ";
    for (std::string line; std::getline(in, line);)
        out += (line.compare(0, hatch.size(), hatch) == 0 ? std::string("hatch") : line) + '\n';
    return out;
}

// damaged: the file may leave edges of hatches without some of their groups, which dxflib
// leaves unset (it reads whatever its memory held there): the hatches are not compared.
void expectSameWithBoth(const std::string& path, bool damaged = false)
{
    SCOPED_TRACE(path);
    const Outcome fast = load(path, false);
    const Outcome reference = load(path, true);
    EXPECT_EQ(fast.loaded, reference.loaded);
    EXPECT_EQ(fast.error, reference.error);
    auto kinds = [](const std::map<OdString, OdUInt32>& skipped)
    {
        std::string text;
        for (const auto& kind : skipped)
            text += kind.first.toUtf8() + ":" + std::to_string(kind.second) + " ";
        return text;
    };
    EXPECT_EQ(kinds(fast.skipped), kinds(reference.skipped));
    const std::string a = damaged ? withoutHatches(fast.dump) : fast.dump;
    const std::string b = damaged ? withoutHatches(reference.dump) : reference.dump;
    if (a != b)
        ADD_FAILURE() << "the databases differ at " << firstDifference(a, b);
}

std::string write(const QTemporaryDir& dir, const std::string& name, const std::string& content)
{
    const std::string path = QDir(dir.path()).filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string withCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The drawings of the tests and the page tests: the committed ones and those ezdxf writes.
std::vector<std::string> testDrawings(const QTemporaryDir& dir)
{
    std::vector<std::string> paths;
    for (const QString& name : QDir(KV_TEST_DRAWINGS_DIR).entryList({"*.dxf"}, QDir::Files))
        paths.push_back(QDir(KV_TEST_DRAWINGS_DIR).filePath(name).toStdString());
    paths.push_back(KV_SAMPLE_PLAN);
    const QString out = dir.path();
    EXPECT_EQ(QProcess::execute(KV_PYTHON, {KV_MAKE_PAGES, out}), 0)
        << "python3-ezdxf writes the page drawings";
    EXPECT_EQ(QProcess::execute(KV_PYTHON, {QString(KV_TEST_DRAWINGS_DIR) + "/make-text-hatch-spline.py",
                                            out + "/text-hatch-spline.dxf"}),
              0);
    for (const QString& name : QDir(out).entryList({"*.dxf"}, QDir::Files))
        paths.push_back(QDir(out).filePath(name).toStdString());
    return paths;
}

// What files hold beside the plain groups: blanks around values, comments, extended data,
// an old release in its code page with escapes, a value past dxflib's line length, a
// polyline without a vertex count, a hatch without paths after one with holes and seed
// points, splines with tangents and fit points, a solid with a thickness, texts turned by
// their angle, a layer switched off by a negative colour, a block reference with
// attributes, dimensions of several kinds, a viewport clipped and with a layer frozen, and
// kinds the reader passes over.
std::string oddities()
{
    std::string longText(1500, 'x');
    for (size_t i = 0; i < longText.size(); i += 37)
        longText[i] = ' ';
    const std::string s = R"(999
written by hand
  0
SECTION
  2
HEADER
  9
$ACADVER
  1
AC1015
  9
$DWGCODEPAGE
  3
ANSI_1252
  9
$EXTMIN
 10
-1.5
 20
-2.5
 30
0
  9
$TILEMODE
 70
     0
  0
ENDSEC
  0
SECTION
  2
TABLES
  0
TABLE
  2
LTYPE
  0
LTYPE
  2
DASHED
  3
Dashed __ __
 72
65
 73
2
 40
0.75
 49
0.5
 49
-0.25
  0
LTYPE
  2
BYLAYER
 73
0
 40
0
  0
ENDTAB
  0
TABLE
  2
LAYER
  0
LAYER
  5
10
  2
Caf)"
                          "\xe9"
                          R"(
 70
1
 62
-3
  6
DASHED
  0
LAYER
  5
11
  2
	Tabbed  
 62
256
370
35
290
0
  0
ENDTAB
  0
TABLE
  2
STYLE
  0
STYLE
  2
Narrow
 70
4
 40
0
 41
0.8
 50
12
  3
romans.shx
  0
ENDTAB
  0
TABLE
  2
BLOCK_RECORD
  0
BLOCK_RECORD
  5
1F
  2
*Paper_Space
  0
ENDTAB
  0
ENDSEC
  0
SECTION
  2
BLOCKS
  0
BLOCK
  2
TAGGED
 70
2
 10
1
 20
2
 30
0
  0
ATTDEF
  8
0
 10
0
 20
1
 40
0.25
  1
default
  3
Prompt?
  2
TAG
 70
1
  0
CIRCLE
 10
0
 20
0
 40
1
  0
ENDBLK
  0
ENDSEC
  0
SECTION
  2
ENTITIES
  0
LINE
  5
2A
  8
Caf)"
                          "\xe9"
                          R"(
 62
   3   
 39
5
 10
  1.25
 20
2.5e1
 30
-0
 11
1,5
 21
+7
1001
APP
1000
some text
1040
3.5
  0
LWPOLYLINE
  8
0
 90
3
 70
1
 43
0.5
 10
0
 20
0
 42
0.5
 10
10
 20
0
 10
10
 20
10
  0
LWPOLYLINE
  8
0
 10
1
 20
1
 10
2
 20
2
  0
SPLINE
 70
8
 71
3
 72
8
 73
4
 74
2
 12
1
 22
0
 32
0
 13
0
 23
1
 33
0
 40
0
 40
0
 40
0
 40
0
 40
1
 40
1
 40
1
 40
1
 10
0
 20
0
 30
0
 10
1
 20
2
 30
0
 10
3
 20
2
 30
0
 10
4
 20
0
 30
0
 11
0
 21
0
 31
0
 11
4
 21
0
 31
0
  0
SPLINE
 71
2
  0
TEXT
  8
0
 10
5
 20
5
 40
2
  1
A \U+00e9 and \U+20AC text
 50
30
 72
1
 11
6
 21
5
  0
MTEXT
 10
1
 20
1
 40
1.5
 41
30
 71
5
 50
45
  3
)" + longText + R"(
  1
 end\P\U+0041
  7
Narrow
  0
SOLID
 39
2
 10
0
 20
0
 11
1
 21
0
 12
0
 22
1
 13
1
 23
1
  0
HATCH
  8
0
  2
ANSI31
 70
0
 71
0
 91
2
 92
2
 72
1
 73
1
 93
4
 10
0
 20
0
 42
0
 10
10
 20
0
 42
0.5
 10
10
 20
10
 42
0
 10
0
 20
10
 42
0
 97
0
 92
16
 93
1
 72
2
 10
5
 20
5
 40
2
 50
0
 51
360
 73
1
 97
0
 75
0
 76
1
 52
0
 41
1
 77
0
 78
1
 53
45
 43
0
 44
0
 45
-0.0883883
 46
0.0883883
 79
0
 98
1
 10
5
 20
5
  0
HATCH
  2
SOLID
 70
1
 91
0
 98
0
  0
INSERT
  8
0
 66
1
  2
TAGGED
 10
20
 20
20
 41
2
 42
2
 50
90
  0
ATTRIB
  8
0
 10
20
 20
22
 40
0.5
  1
Door 1
  2
TAG
 70
0
 74
2
  0
SEQEND
  0
DIMENSION
  2
*D1
 70
1
 10
0
 20
5
 11
5
 21
6
 13
0
 23
0
 14
10
 24
0
  1
<>
  3
Standard
  0
DIMENSION
 70
4
 10
0
 20
0
 15
3
 25
4
 40
1
  0
DIMENSION
 70
6
 10
0
 20
0
 13
1
 23
1
 14
2
 24
3
  0
POLYLINE
 66
1
 70
9
  0
VERTEX
 10
0
 20
0
 30
1
  0
VERTEX
 10
1
 20
1
 30
2
  0
VERTEX
 70
16
 10
9
 20
9
  0
SEQEND
  0
POLYLINE
 66
1
 70
64
  0
VERTEX
 10
0
 20
0
  0
SEQEND
  0
ELLIPSE
 10
0
 20
0
 11
3
 21
1
 40
0.5
  0
3DFACE
 70
5
 10
0
 20
0
 11
1
 21
0
 12
1
 22
1
 13
0
 23
1
  0
VIEWPORT
  5
30
 67
1
  8
0
 10
100
 20
80
 40
200
 41
150
 12
5
 22
5
 45
20
 68
1
 69
2
 90
65536
331
10
341
11
340
31
  0
CIRCLE
  5
31
 67
1
 10
100
 20
80
 40
50
  0
WIPEOUT
 10
0
 20
0
  0
ACAD_PROXY_ENTITY
  0
ENDSEC
  0
SECTION
  2
OBJECTS
  0
DICTIONARY
  5
C
  3
ACAD_LAYOUT
350
1A
  0
LAYOUT
  5
1A
100
AcDbPlotSettings
  1
Setup A
  2
DWG To PDF.pc3
  4
ISO_A3_(420.00_x_297.00_MM)
 40
7.5
 41
20
 44
420
 45
297
 70
688
 72
1
 73
1
 74
5
 75
16
 76
0
100
AcDbLayout
  1
Sheet One
 71
1
330
1F
  0
PLOTSETTINGS
100
AcDbPlotSettings
  1
Named setup
  2
Printer.pc3
 73
2
  0
ENDSEC
  0
EOF
)";
    return s;
}

TEST(KvDxfReaderComparison, EveryTestDrawingGivesTheSameDatabaseWithBothReaders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<std::string> drawings = testDrawings(dir);
    ASSERT_GE(drawings.size(), 5u);
    for (const std::string& path : drawings)
    {
        expectSameWithBoth(path);
        // The same drawing with CR LF line ends.
        expectSameWithBoth(write(dir, "crlf.dxf", withCrLf(readWhole(path))));
    }
}

TEST(KvDxfReaderComparison, OdditiesOfFilesAreReadTheSameWithBothReaders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = write(dir, "oddities.dxf", oddities());
    const Outcome fast = load(path, false);
    ASSERT_TRUE(fast.loaded);
    EXPECT_EQ(fast.skipped.at(OD_T("WIPEOUT")), 1u);
    EXPECT_EQ(fast.skipped.at(OD_T("ACAD_PROXY_ENTITY")), 1u);
    EXPECT_NE(fast.dump.find("Door 1"), std::string::npos);
    expectSameWithBoth(path);
    expectSameWithBoth(write(dir, "oddities-crlf.dxf", withCrLf(oddities())));
}

// Copies of the drawings with lines changed, dropped, repeated or cut off: both readers
// load them to the same database or fail alike.
TEST(KvDxfReaderComparison, DamagedDrawingsGiveTheSameOutcomeWithBothReaders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    KvTest::DrawingDamage damage(11u,
                                 {"-1",     "0",      "2147483647", "1e308", "nan",    "",   "SEQEND",
                                  "ENDBLK", "VERTEX", "ATTRIB",     "HATCH", "SPLINE", "91", "3",
                                  "1e999",  " 12 ",   "1,5",        "+4",    "0x10",   "10", "LWPOLYLINE"});
    for (const std::string& source :
         {std::string(KV_TEST_DRAWINGS_DIR) + "/entity-kinds.dxf", write(dir, "oddities.dxf", oddities())})
    {
        std::vector<std::string> lines;
        std::istringstream in(readWhole(source));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        for (int round = 0; round < 120; ++round)
        {
            const std::vector<std::string> damaged = damage.damaged(lines, 6);
            // dxflib cuts lines of more than 1 023 bytes in two (the reader sets long values
            // aside for it, but not long code lines): such damage is no comparison.
            bool longCodeLine = false;
            for (size_t i = 0; i < damaged.size(); i += 2)
                longCodeLine = longCodeLine || damaged[i].size() > 1000;
            if (longCodeLine)
                continue;
            std::string text;
            for (const std::string& line : damaged)
                text += line + '\n';
            SCOPED_TRACE("round " + std::to_string(round));
            expectSameWithBoth(write(dir, "damaged.dxf", text), true);
        }
    }
}
} // namespace

// A process whose locale writes a decimal comma (the application takes its locale from the
// environment) reads the file's numbers as a C program does: DXF files always write points.
TEST(KvDxfReaderComparison, TheProcessLocaleDoesNotChangeWhatIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString locales = dir.filePath("locales");
    QDir().mkpath(locales);
    QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"});
    if (!QDir(locales + "/de_DE.UTF-8").exists())
        GTEST_SKIP() << "no German locale can be made here (localedef and the locales' sources)";
    const std::string path = write(dir, "oddities.dxf", oddities());
    const Outcome inC = load(path, false);
    ASSERT_TRUE(inC.loaded);

    const QByteArray oldPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", locales.toLocal8Bit());
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    ASSERT_EQ(std::strtod("0.5", nullptr), 0.0) << "the locale reads a decimal comma";
    const Outcome inGerman = load(path, false);
    const Outcome inGermanWithDxflib = load(path, true);
    std::setlocale(LC_NUMERIC, "C");
    if (oldPath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", oldPath);

    EXPECT_EQ(inGerman.dump, inC.dump) << firstDifference(inGerman.dump, inC.dump);
    EXPECT_EQ(inGermanWithDxflib.dump, inC.dump) << firstDifference(inGermanWithDxflib.dump, inC.dump);
}

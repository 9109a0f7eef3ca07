// The BLOCKS and ENTITIES sections read in pieces side by side. This program holds the comparison of
// the library's reader with dxflib as well (KvDxfReaderComparisonTest.cpp), run here with
// pieces of a few entities: every drawing it compares goes through the pieces too. The
// tests below check what only the pieces have: places to cut that are no entity's start,
// and drawings that cannot be read in pieces, read as a whole instead with the same result.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include "DrawingDump.h"
#include "KvDatabase.h"
#include "KvDxfReaderTestSupport.h"

namespace
{
const std::size_t kSmallPieces = 200; // bytes: a few entities a piece

// Every test of the program reads with small pieces and gives each page back as soon as
// the reading is past it (a look back faults).
class SmallPieces : public testing::Environment
{
public:
    void SetUp() override { KvDxfTest::setPieceSize(kSmallPieces); }
    void TearDown() override { KvDxfTest::setPieceSize(0); }
};
const testing::Environment* const g_smallPieces = testing::AddGlobalTestEnvironment(new SmallPieces);

struct Read
{
    bool loaded = false;
    int error = 0;
    std::string message;
    std::string dump;
    OdUInt32 skipped = 0;
    KvDxfTest::PieceReport pieces;
};

Read read(const std::string& path, std::size_t pieceSize)
{
    KvDxfTest::setPieceSize(pieceSize);
    KvDxfTest::setReleaseStep(1);
    Read r;
    CKvDatabasePtr db = CKvDatabase::createObject();
    try
    {
        db->LoadFile(path.c_str());
        r.loaded = true;
        r.skipped = db->skippedEntityCount();
    }
    catch (const OdError& e)
    {
        r.error = e.code();
        r.message = e.description().toUtf8();
    }
    r.pieces = KvDxfTest::lastPieceReport();
    KvDxfTest::setPieceSize(kSmallPieces);
    KvDxfTest::setReleaseStep(0);
    r.dump = KvTest::dumpDrawing(db.get());
    return r;
}

std::string write(const QTemporaryDir& dir, const std::string& name, const std::string& content)
{
    const std::string path = QDir(dir.path()).filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

const char* const kTables = "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n"
                            "  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n"
                            "  0\nLAYER\n  2\nWALLS\n 70\n0\n 62\n1\n  6\nCONTINUOUS\n"
                            "  0\nENDTAB\n  0\nENDSEC\n"
                            "  0\nSECTION\n  2\nBLOCKS\n"
                            "  0\nBLOCK\n  8\n0\n  2\nDOOR\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n  3\nDOOR\n"
                            "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n"
                            "  0\nENDBLK\n  8\n0\n"
                            "  0\nENDSEC\n";

// A drawing whose ENTITIES section holds `entities` a number of times, before and after
// `middle`; blocks: the BLOCKS section's instead of one block.
std::string drawing(const std::string& entities, int times, const std::string& middle = std::string(),
                    bool end = true, const std::string& blocks = std::string())
{
    std::string s = kTables;
    if (!blocks.empty())
        s = s.substr(0, s.find("  0\nBLOCK\n")) + blocks + "  0\nENDSEC\n";
    s += "  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; i < times; ++i)
        s += entities;
    s += middle;
    for (int i = 0; i < times; ++i)
        s += entities;
    if (end)
        s += "  0\nENDSEC\n  0\nEOF\n";
    return s;
}

const std::string kMix = "  0\nLINE\n  5\n1F\n  8\nWALLS\n 10\n1\n 20\n2\n 30\n0\n 11\n3\n 21\n4\n 31\n0\n"
                         "  0\nCIRCLE\n  8\n0\n 67\n1\n 10\n5\n 20\n5\n 30\n0\n 40\n2\n"
                         "  0\nLWPOLYLINE\n  8\nWALLS\n 90\n3\n 70\n1\n 10\n0\n 20\n0\n 10\n4\n 20\n0\n 42\n0.5\n 10\n4\n 20\n3\n"
                         "  0\nINSERT\n  8\n0\n 66\n1\n  2\nDOOR\n 10\n7\n 20\n7\n 30\n0\n"
                         "  0\nATTRIB\n  8\n0\n 10\n7\n 20\n8\n 30\n0\n 40\n1\n  1\nD1\n  2\nTAG\n"
                         "  0\nSEQEND\n  8\n0\n"
                         "  0\nPOLYLINE\n  8\n0\n 66\n1\n 70\n0\n"
                         "  0\nVERTEX\n  8\n0\n 10\n1\n 20\n1\n  0\nVERTEX\n  8\n0\n 10\n2\n 20\n1\n"
                         "  0\nSEQEND\n  8\n0\n"
                         "  0\nTEXT\n  8\n0\n 10\n1\n 20\n1\n 30\n0\n 40\n2\n  1\n  0\n"
                         "  0\nWIPEOUT\n  8\n0\n";

// A BLOCKS section's content of twelve blocks B0 .. B11, each a line on the layer given:
// enough bytes for the section to be read in small pieces.
std::string twelveBlocks(const std::string& lineLayer)
{
    std::string blocks;
    for (int i = 0; i < 12; ++i)
        blocks += "  0\nBLOCK\n  8\n0\n  2\nB" + std::to_string(i) + "\n 70\n0\n 10\n0\n 20\n0\n"
                  "  0\nLINE\n  8\n" + lineLayer + "\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n  0\nENDBLK\n  8\n0\n";
    return blocks;
}

// The outcome of reading the file in pieces is that of reading it at once.
void expectSameAsAtOnce(const std::string& path, bool readAgain)
{
    SCOPED_TRACE(path);
    const Read atOnce = read(path, 0);
    const Read inPieces = read(path, kSmallPieces);
    EXPECT_EQ(atOnce.pieces.pieces, 0u);
    EXPECT_GE(inPieces.pieces.pieces, 2u);
    EXPECT_EQ(inPieces.pieces.readAgain, readAgain);
    EXPECT_EQ(inPieces.loaded, atOnce.loaded);
    EXPECT_EQ(inPieces.error, atOnce.error);
    EXPECT_EQ(inPieces.message, atOnce.message);
    EXPECT_EQ(inPieces.skipped, atOnce.skipped);
    EXPECT_TRUE(inPieces.dump == atOnce.dump) << "the databases differ";
}

TEST(KvDxfPieces, EntitiesReadInPiecesAreTheDrawingReadAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Read plain = read(write(dir, "mix.dxf", drawing(kMix, 30)), kSmallPieces);
    ASSERT_TRUE(plain.loaded);
    EXPECT_EQ(plain.skipped, 60u); // the WIPEOUTs of every piece, counted once each
    expectSameAsAtOnce(write(dir, "mix.dxf", drawing(kMix, 30)), false);
}

// Blocks defined in pieces are made at the join in the file's order, their entities in
// them; a block used before it is defined (by an insert in a block, or in model space) is
// made where it is first used, as a reading at once makes it.
TEST(KvDxfPieces, BlocksReadInPiecesAreTheBlocksReadAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto block = [](const std::string& name, const std::string& inside)
    {
        return "  0\nBLOCK\n  8\n0\n  2\n" + name + "\n 70\n0\n 10\n1\n 20\n2\n 30\n0\n  3\n" + name + "\n" +
               inside + "  0\nENDBLK\n  8\n0\n";
    };
    const std::string inside = "  0\nLINE\n  5\nA1\n  8\nWALLS\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n"
                               "  0\nATTDEF\n  8\n0\n 10\n0\n 20\n1\n 40\n1\n  1\nx\n  2\nTAG\n  3\nTag?\n"
                               "  0\nSOLID\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n 12\n0\n 22\n1\n 13\n1\n 23\n1\n";
    std::string blocks = block("DOOR", inside);
    for (int i = 0; i < 20; ++i)
        blocks += block("*D" + std::to_string(i), inside);
    const std::string path = write(dir, "blocks.dxf", drawing(kMix, 5, std::string(), true, blocks));
    expectSameAsAtOnce(path, false);
    // The ENTITIES section after them was read while their entities were appended (the
    // appending takes a core of its own: not on a machine of two).
    if (std::thread::hardware_concurrency() >= 3)
        EXPECT_TRUE(read(path, kSmallPieces).pieces.readAhead);
    const std::string nested = blocks + block("OUTER", "  0\nINSERT\n  8\n0\n  2\nLATER\n 10\n0\n 20\n0\n") +
                               block("LATER", inside) + blocks;
    expectSameAsAtOnce(write(dir, "nested.dxf", drawing(kMix, 5, std::string(), true, nested)), false);
}

// A value line "  0" followed by a line that names an entity looks like the start of one;
// here the line after it is a code line (read as 0), and the reading of the piece before
// does not land on the place: the pieces are dropped and the section read at once.
TEST(KvDxfPieces, APlaceToCutInsideAnEntityIsCaught)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string filler = "  0\nTEXT\n  8\n0\n 10\n1\n 20\n1\n 30\n0\n 40\n2\n  1\nfiller\n";
    for (int i = 0; i < 60; ++i)
        filler += "1000\nsome extended data of the text\n";
    const std::string trap = "  0\nTEXT\n  8\n0\n 10\n1\n 20\n1\n 30\n0\n 40\n2\n  1\n  0\nLINE\nCIRCLE\n"
                             "  8\nWALLS\n 10\n3\n 20\n3\n 30\n0\n 40\n1\n";
    std::string section;
    for (int i = 0; i < 3; ++i)
        section += filler + trap;
    expectSameAsAtOnce(write(dir, "trap.dxf", drawing(std::string(), 0, section)), true);
}

// What pieces cannot read as a reading at once would (a count refused, a section cut
// short, a polyline that takes its count from the one before, an attribute on a layer the
// table lacks) is read at once: the same drawing, or the same failure with the same
// message. A layer the table lacks and a block never defined are made at the join.
TEST(KvDxfPieces, WhatPiecesCannotReadIsReadAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* name;
        std::string middle;
        bool end;
        bool loads;
        bool readAgain;
    } cases[] = {
        {"new layer", "  0\nLINE\n  8\nNEW LAYER\n 10\n1\n 20\n2\n 11\n3\n 21\n4\n", true, true, false},
        {"attribute on a new layer",
         "  0\nINSERT\n  8\n0\n 66\n1\n  2\nDOOR\n 10\n7\n 20\n7\n"
         "  0\nATTRIB\n  8\nNEW LAYER\n 10\n7\n 20\n8\n 40\n1\n  1\nD1\n  2\nTAG\n  0\nSEQEND\n  8\n0\n",
         true, true, true},
        {"undefined block", "  0\nINSERT\n  8\n0\n  2\nNOWHERE\n 10\n7\n 20\n7\n", true, true, false},
        {"count beyond reason", "  0\nLWPOLYLINE\n  8\n0\n 90\n2000000000\n 10\n0\n 20\n0\n", true, false, true},
        {"negative count", "  0\nSPLINE\n  8\n0\n 72\n-1\n", true, false, true},
        {"no count of its own", "  0\nLWPOLYLINE\n  8\n0\n 10\n9\n 20\n9\n 10\n8\n 20\n8\n", true, true, true},
        {"a section in the section", "  0\nSECTION\n  2\nOBJECTS\n", true, true, true},
        {"cut short", "  0\nLINE\n  8\n0\n 10\n1\n", false, false, true},
    };
    // After a BLOCKS section read in pieces as well, the ENTITIES section is read ahead, and
    // dropped where pieces cannot read it: the same outcome again.
    const std::string blocks = twelveBlocks("0");
    for (const std::string& blocksSection : {std::string(), blocks})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name + std::string(blocksSection.empty() ? "" : ", many blocks"));
            const std::string path = write(dir, "case.dxf", drawing(kMix, 12, c.middle, c.end, blocksSection));
            expectSameAsAtOnce(path, c.readAgain);
            const Read r = read(path, kSmallPieces);
            EXPECT_EQ(r.loaded, c.loads);
            if (std::thread::hardware_concurrency() >= 3)
                EXPECT_EQ(r.pieces.readAhead, !blocksSection.empty() && !c.readAgain);
        }
}

// What the BLOCKS section makes while its entities are appended (here a layer the table
// lacks, named by the blocks' lines) the ENTITIES section read ahead cannot find: an
// attribute on that layer makes its reading ahead dropped, and the section is read in
// pieces again, once the layer is made. A comment between the sections, a file that ends
// after its blocks, and one cut short in its entities read as they would without it.
TEST(KvDxfPieces, TheEntitiesReadAheadAreDroppedWhenTheBlocksMadeWhatTheyNeed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string blocks = twelveBlocks("BLOCK LAYER");
    const std::string onBlockLayer = "  0\nINSERT\n  8\nBLOCK LAYER\n 66\n1\n  2\nB3\n 10\n7\n 20\n7\n"
                                     "  0\nATTRIB\n  8\nBLOCK LAYER\n 10\n7\n 20\n8\n 40\n1\n  1\nD1\n  2\nTAG\n"
                                     "  0\nSEQEND\n  8\n0\n";
    const std::string path = write(dir, "dropped.dxf", drawing(kMix, 12, onBlockLayer, true, blocks));
    expectSameAsAtOnce(path, false);
    const Read r = read(path, kSmallPieces);
    EXPECT_FALSE(r.pieces.readAhead);
    EXPECT_FALSE(r.pieces.readAgain);
    EXPECT_NE(r.dump.find("BLOCK LAYER"), std::string::npos);

    std::string commented = drawing(kMix, 12, std::string(), true, blocks);
    commented.insert(commented.find("  0\nSECTION\n  2\nENTITIES\n"), "999\nbetween the sections\n");
    expectSameAsAtOnce(write(dir, "commented.dxf", commented), false);
    EXPECT_FALSE(read(write(dir, "commented.dxf", commented), kSmallPieces).pieces.readAhead);

    const std::string whole = drawing(kMix, 12, std::string(), true, blocks);
    const std::string afterBlocks = whole.substr(0, whole.find("  0\nSECTION\n  2\nENTITIES\n"));
    expectSameAsAtOnce(write(dir, "after-blocks.dxf", afterBlocks + "  0\nSECTION\n  2\nENTITIES\n"), false);
    expectSameAsAtOnce(write(dir, "cut.dxf", drawing(kMix, 12, std::string(), false, blocks)), true);
}
} // namespace

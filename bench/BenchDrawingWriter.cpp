/*
 * Writes a DXF drawing of simple entities as plain text, a group code on one line and its value on
 * the next. Header, layer table and one block come first, then the entities, whose kind, layer and
 * grid cell follow from their index while a seeded generator varies their shape. The printing
 * calls leave their results unchecked because writeFileInPlace looks at the stream's error state
 * before it renames the file. Codes and values must stay paired, or a reader misreads what
 * follows.
 */
#include "BenchDrawingWriter.h"
#include "BenchDxfWriting.h"

#include <cmath>
#include <cstdio>

namespace KvBench
{
namespace
{
const double kCell = kBenchCell;

int gridColumns(int entityCount)
{
    return benchGridColumns(entityCount);
}

using Random = BenchRandom;

void entityHead(std::FILE* f, const char* kind, const char* subclass, int layer)
{
    std::fprintf(f, "0\n%s\n100\nAcDbEntity\n8\nL%d\n100\n%s\n", kind, layer, subclass);
}

void writeHeader(std::FILE* f, double size)
{
    std::fprintf(f, "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n");
    std::fprintf(f, "9\n$EXTMIN\n10\n0.0\n20\n0.0\n30\n0.0\n9\n$EXTMAX\n10\n%.1f\n20\n%.1f\n30\n0.0\n", size,
                 size);
    std::fprintf(f, "9\n$LIMMIN\n10\n0.0\n20\n0.0\n9\n$LIMMAX\n10\n%.1f\n20\n%.1f\n", size, size);
    std::fprintf(f, "0\nENDSEC\n");
    std::fprintf(f, "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n5\n");
    // The table above announces 5 layers, which must match this array. Entry 0 becomes layer 0,
    // the others L1 to L4, the names entityHead builds from writeEntity's layer numbers.
    const int colours[] = {7, 1, 3, 5, 6};
    for (int i = 0; i < 5; ++i)
    {
        std::fprintf(f, "0\nLAYER\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\n");
        if (i == 0)
            std::fprintf(f, "0\n");
        else
            std::fprintf(f, "L%d\n", i);
        std::fprintf(f, "70\n0\n62\n%d\n6\nCONTINUOUS\n370\n%d\n", colours[i], i * 13);
    }
    std::fprintf(f, "0\nENDTAB\n0\nENDSEC\n");
    // The block: a square with a circle and its diagonals, 8 units wide.
    std::fprintf(f, "0\nSECTION\n2\nBLOCKS\n");
    std::fprintf(f, "0\nBLOCK\n8\n0\n2\nCELL\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n3\nCELL\n");
    // On layer 0, with the subclass markers that readers of release 2000 files ask for.
    std::fprintf(
        f, "0\nLWPOLYLINE\n100\nAcDbEntity\n8\n0\n100\nAcDbPolyline\n90\n4\n70\n1\n10\n0\n20\n0\n10\n8\n"
           "20\n0\n10\n8\n20\n8\n10\n0\n20\n8\n");
    std::fprintf(f, "0\nCIRCLE\n100\nAcDbEntity\n8\n0\n100\nAcDbCircle\n10\n4\n20\n4\n30\n0\n40\n3\n");
    std::fprintf(f,
                 "0\nLINE\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n8\n21\n8\n31\n0\n");
    std::fprintf(f,
                 "0\nLINE\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n8\n30\n0\n11\n8\n21\n0\n31\n0\n");
    std::fprintf(f, "0\nENDBLK\n8\n0\n0\nENDSEC\n");
}

void writeEntity(std::FILE* f, int index, double x, double y, Random& random)
{
    // Twenty is a multiple of four, so a position in the run keeps its layer: indices 19 and 39
    // both give 1 + 3, which puts the block references on L4.
    const int layer = 1 + index % 4;
    // Both numbers are drawn for every kind, even where one goes unused, so an entity's place in
    // the random sequence depends on its index alone.
    const double a = random.next(), b = random.next();
    switch (index % 20)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        entityHead(f, "LINE", "AcDbLine", layer);
        std::fprintf(f, "10\n%.3f\n20\n%.3f\n30\n0.0\n11\n%.3f\n21\n%.3f\n31\n0.0\n", x + a, y + b,
                     x + 9.0 - b, y + 9.0 - a);
        break;
    case 8:
    case 9:
    case 10:
        entityHead(f, "ARC", "AcDbCircle", layer);
        // With a = 0.5 and b = 0.75 the radius is 3.25 and the arc runs from 270 to 450 degrees;
        // the sweep is at least 90 and stays below 270.
        std::fprintf(f, "10\n%.3f\n20\n%.3f\n30\n0.0\n40\n%.3f\n100\nAcDbArc\n50\n%.1f\n51\n%.1f\n", x + 5,
                     y + 5, 2.0 + 2.5 * a, 360.0 * b, 360.0 * b + 90.0 + 180.0 * a);
        break;
    case 11:
    case 12:
    case 13:
        entityHead(f, "CIRCLE", "AcDbCircle", layer);
        std::fprintf(f, "10\n%.3f\n20\n%.3f\n30\n0.0\n40\n%.3f\n", x + 5, y + 5, 1.0 + 3.5 * a);
        break;
    case 14:
    case 15:
    case 16:
        entityHead(f, "LWPOLYLINE", "AcDbPolyline", layer);
        std::fprintf(f, "90\n5\n70\n0\n");
        std::fprintf(f, "10\n%.3f\n20\n%.3f\n", x + 1, y + 1);
        // The bulge belongs to the segment starting at this vertex and is the tangent of a quarter
        // of the arc's angle, so 0.5 bends about 106 degrees. With a = 0 the chord is 7 and the
        // arc swells 1.75 to the right, to x + 9.75, still inside the cell.
        std::fprintf(f, "10\n%.3f\n20\n%.3f\n42\n0.5\n", x + 8, y + 1 + a);
        std::fprintf(f, "10\n%.3f\n20\n%.3f\n", x + 8, y + 8);
        std::fprintf(f, "10\n%.3f\n20\n%.3f\n", x + 1 + b, y + 8);
        std::fprintf(f, "10\n%.3f\n20\n%.3f\n", x + 1, y + 4);
        break;
    case 17:
    case 18:
        entityHead(f, "TEXT", "AcDbText", layer);
        std::fprintf(f, "10\n%.3f\n20\n%.3f\n30\n0.0\n40\n2.0\n1\nT%d\n50\n%.1f\n100\nAcDbText\n", x + 1,
                     y + 4, index, 30.0 * a);
        break;
    default:
        entityHead(f, "INSERT", "AcDbBlockReference", layer);
        // Quarter turns only: a = 0.6 gives 2.4, cut to 2, hence 180 degrees.
        std::fprintf(f, "2\nCELL\n10\n%.3f\n20\n%.3f\n30\n0.0\n41\n1.0\n42\n1.0\n43\n1.0\n50\n%.1f\n", x + 1,
                     y + 1, 90.0 * static_cast<int>(a * 4));
        break;
    }
}
} // namespace

double benchDrawingSize(int entityCount)
{
    return gridColumns(entityCount) * kCell;
}

bool writeBenchDrawing(const std::string& path, int entityCount)
{
    return writeFileInPlace(path,
                            [&](std::FILE* f)
                            {
                                const int columns = gridColumns(entityCount);
                                writeHeader(f, benchDrawingSize(entityCount));
                                std::fprintf(f, "0\nSECTION\n2\nENTITIES\n");
                                Random random;
                                // Rows fill upwards: 1000 entities need 32 columns, so index 33
                                // lands at x = 10, y = 10.
                                for (int i = 0; i < entityCount; ++i)
                                    writeEntity(f, i, (i % columns) * kCell, (i / columns) * kCell, random);
                                std::fprintf(f, "0\nENDSEC\n0\nEOF\n");
                            });
}
} // namespace KvBench

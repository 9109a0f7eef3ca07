/*
 * Writes a DXF drawing that mixes curves, texts, hatches, attributed blocks, splines and
 * dimensions in the model and adds two paper sheets with viewports. An entity's kind and cell
 * follow from its index, and a seeded generator varies its shape. Tables and blocks go out before
 * the entities that name them, and the layout objects come last. Names and handles tie the
 * sections together: layers, styles, block names and record handles must be spelt alike wherever
 * they appear. Errors are caught once, when writeFileInPlace checks the stream.
 */
#include "BenchRichDrawingWriter.h"
#include "BenchDxfWriting.h"

#include <cstdio>

namespace KvBench
{
namespace
{
// The kind of entity at each position of a run of twenty.
enum Kind
{
    kLine,
    kArc,
    kCircle,
    kBulgedPolyline,
    kWidePolyline,
    kText,
    kMText,
    kSolidHatch,
    kPatternHatch,
    kAttributedInsert,
    kInsert,
    kSpline,
    kEllipse,
    kEllipticalArc,
    kDimension
};

// The table sets both the mix and the order: four of twenty are lines, two texts, two multiline
// texts, and each other kind has one place. A change here moves kinds to other indices, and the
// blocks of the dimensions move along because they are found through kindAt as well.
const Kind kRun[20] = {kLine,   kLine,   kLine,          kLine,          kArc,         kCircle,     kBulgedPolyline,
                       kWidePolyline,    kText,          kText,          kMText,       kMText,      kSolidHatch,
                       kPatternHatch,    kAttributedInsert, kInsert,     kSpline,      kEllipse,    kEllipticalArc,
                       kDimension};

// Both blocks() and entity() ask this function, which is what guarantees that a dimension finds
// the block written for it. The index must not be negative.
Kind kindAt(int index)
{
    return kRun[index % 20];
}

// The handles of the block records the layouts name.
const char* const kModelRecord = "1F";
// Handles are hexadecimal and must be unique in the file, so these may not collide with C, 1A, 30,
// 31 and 32, which objects() gives to the dictionaries and layouts.
const char* const kSheetRecord = "1B";
const char* const kDetailRecord = "23";

// Holds the open stream and the grid width for one drawing. The stream is borrowed:
// writeFileInPlace opens and closes it. The methods only append, so the order of the calls is the
// order of the file.
struct Writer
{
    std::FILE* f;
    int columns;

    // With 20 columns, index 45 lies in column 5 of row 2, at (50, 20). The division in cellY
    // needs at least one column, which benchGridColumns guarantees even for a count of zero.
    double cellX(int index) const { return (index % columns) * kBenchCell; }
    double cellY(int index) const { return (index / columns) * kBenchCell; }

    void head(const char* kind, const char* subclass, const char* layer, bool paper = false)
    {
        // Group 67 marks an entity as belonging to paper space and is left out for the model. It
        // has to stand among the common entity data, ahead of the subclass marker that opens the
        // kind's own groups.
        std::fprintf(f, "0\n%s\n100\nAcDbEntity\n%s8\n%s\n100\n%s\n", kind, paper ? "67\n1\n" : "", layer,
                     subclass);
    }

    void line(const char* layer, double x0, double y0, double x1, double y1, bool paper = false)
    {
        head("LINE", "AcDbLine", layer, paper);
        std::fprintf(f, "10\n%.3f\n20\n%.3f\n30\n0.0\n11\n%.3f\n21\n%.3f\n31\n0.0\n", x0, y0, x1, y1);
    }

    void text(const char* layer, double x, double y, double height, double angle, const char* value,
              bool paper = false)
    {
        head("TEXT", "AcDbText", layer, paper);
        // The value goes out before the angle, unlike the parameter order. It must not hold a line
        // break, which would end the value early and shift the pairs of codes and values after it.
        std::fprintf(f, "10\n%.3f\n20\n%.3f\n30\n0.0\n40\n%.3f\n1\n%s\n50\n%.1f\n100\nAcDbText\n", x, y, height,
                     value, angle);
    }

    void mtext(const char* layer, double x, double y, double height, double width, const char* style,
               const char* value, bool paper = false)
    {
        head("MTEXT", "AcDbMText", layer, paper);
        // The point is the text's top left corner, so lines run downwards from y. A width of 0
        // turns wrapping off, as the dimension text uses it. The value has to fit one group 1
        // string; text of 250 characters or more would have to be split over further groups.
        std::fprintf(f, "10\n%.3f\n20\n%.3f\n30\n0.0\n40\n%.3f\n41\n%.3f\n71\n1\n72\n5\n1\n%s\n7\n%s\n", x, y,
                     height, width, value, style);
    }

    void rectangle(const char* layer, double x0, double y0, double x1, double y1, bool paper = false)
    {
        head("LWPOLYLINE", "AcDbPolyline", layer, paper);
        // The flag in group 70 closes the outline, so the fourth side needs no repeated vertex.
        std::fprintf(f, "90\n4\n70\n1\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n",
                     x0, y0, x1, y0, x1, y1, x0, y1);
    }

    // A floating viewport of the sheet on the model: centre and size on paper, the view's
    // centre and height in the model.
    void viewport(int number, double cx, double cy, double width, double height, double viewX, double viewY,
                  double viewHeight, bool paper)
    {
        head("VIEWPORT", "AcDbViewport", "VIEWPORTS", paper);
        // The model width shown is not written, as it follows from the view height and the paper
        // rectangle's proportions. The scale is height over viewHeight: 100 on paper for 200 in
        // the model gives 1:2.
        std::fprintf(f,
                     "10\n%.3f\n20\n%.3f\n30\n0.0\n40\n%.3f\n41\n%.3f\n68\n1\n69\n%d\n12\n%.3f\n22\n%.3f\n"
                     "13\n0.0\n23\n0.0\n14\n10.0\n24\n10.0\n15\n10.0\n25\n10.0\n16\n0.0\n26\n0.0\n36\n1.0\n"
                     "17\n0.0\n27\n0.0\n37\n0.0\n42\n50.0\n43\n0.0\n44\n0.0\n45\n%.3f\n50\n0.0\n51\n0.0\n"
                     "72\n100\n90\n32864\n1\n\n281\n0\n71\n0\n74\n0\n",
                     cx, cy, width, height, number, viewX, viewY, viewHeight);
    }

    // The lines, arrows and text of the dimension of the entity at that index, in world
    // coordinates (its block is placed at the origin).
    void dimensionParts(int index)
    {
        // The geometry repeats what the DIMENSION entity states: the extension lines stand at x +
        // 1 and x + 9, its two measured points, 8 apart, which is the 8.00 written below. Move one
        // and the other has to follow.
        const double x = cellX(index), y = cellY(index);
        line("DIMS", x + 1, y + 2.5, x + 1, y + 7.6);
        line("DIMS", x + 9, y + 2.5, x + 9, y + 7.6);
        line("DIMS", x + 1, y + 7, x + 9, y + 7);
        for (int side = 0; side < 2; ++side)
        {
            // Each arrow is 1 long and 0.6 wide, its tip on the extension line and its back
            // towards the middle. A SOLID takes four corners, so the last one is given twice to
            // make a triangle.
            const double tip = side == 0 ? x + 1 : x + 9, back = side == 0 ? x + 2 : x + 8;
            head("SOLID", "AcDbTrace", "DIMS");
            std::fprintf(f, "10\n%.3f\n20\n%.3f\n30\n0.0\n11\n%.3f\n21\n%.3f\n31\n0.0\n12\n%.3f\n22\n%.3f\n"
                            "32\n0.0\n13\n%.3f\n23\n%.3f\n33\n0.0\n",
                         tip, y + 7, back, y + 7.3, back, y + 6.7, back, y + 6.7);
        }
        mtext("DIMS", x + 5, y + 8.2, 1.0, 0.0, "Standard", "\\A1;8.00");
    }

    void header(double size)
    {
        std::fprintf(f, "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n4\n");
        std::fprintf(f, "9\n$EXTMIN\n10\n0.0\n20\n0.0\n30\n0.0\n9\n$EXTMAX\n10\n%.1f\n20\n%.1f\n30\n0.0\n", size,
                     size);
        std::fprintf(f, "9\n$LIMMIN\n10\n0.0\n20\n0.0\n9\n$LIMMAX\n10\n%.1f\n20\n%.1f\n", size, size);
        std::fprintf(f, "0\nENDSEC\n0\nSECTION\n2\nTABLES\n");
        // The pattern length in group 40 is the sum of the dash and the gap, 1.0 + 0.5 = 1.5; a
        // negative element is a gap. The linetypes come before the layers, which refer to them by
        // name.
        std::fprintf(f, "0\nTABLE\n2\nLTYPE\n70\n2\n"
                        "0\nLTYPE\n100\nAcDbSymbolTableRecord\n100\nAcDbLinetypeTableRecord\n2\nCONTINUOUS\n70\n0\n"
                        "3\nSolid line\n72\n65\n73\n0\n40\n0.0\n"
                        "0\nLTYPE\n100\nAcDbSymbolTableRecord\n100\nAcDbLinetypeTableRecord\n2\nDASHED\n70\n0\n"
                        "3\n__ __ __\n72\n65\n73\n2\n40\n1.5\n49\n1.0\n74\n0\n49\n-0.5\n74\n0\n0\nENDTAB\n");
        struct Layer
        {
            const char* name;
            int colour;
            const char* linetype;
            int weight;
        };
        // Weights are in hundredths of a millimetre, so 50 is 0.50 mm, and -3 stands for the
        // default weight. A linetype named here must exist in the table above.
        const Layer layers[] = {{"0", 7, "CONTINUOUS", -3},    {"WALLS", 7, "CONTINUOUS", 50},
                                {"DOORS", 3, "CONTINUOUS", 25}, {"HIDDEN", 8, "DASHED", 18},
                                {"TEXT", 2, "CONTINUOUS", 18},  {"HATCH", 9, "CONTINUOUS", 13},
                                {"DIMS", 1, "CONTINUOUS", 13},  {"TITLE", 7, "CONTINUOUS", 35},
                                {"VIEWPORTS", 4, "CONTINUOUS", -3}};
        // The count is taken from the array, so a new layer needs only its row.
        std::fprintf(f, "0\nTABLE\n2\nLAYER\n70\n%d\n", static_cast<int>(sizeof(layers) / sizeof(layers[0])));
        for (const Layer& layer : layers)
            std::fprintf(f,
                         "0\nLAYER\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\n%s\n70\n0\n62\n%d\n"
                         "6\n%s\n370\n%d\n",
                         layer.name, layer.colour, layer.linetype, layer.weight);
        std::fprintf(f, "0\nENDTAB\n");
        // A style height of 0 leaves the height to each text. Standard uses the stroke font txt
        // and Notes an outline font, so the drawing exercises both; mtext() callers may name only
        // these two.
        std::fprintf(f, "0\nTABLE\n2\nSTYLE\n70\n2\n"
                        "0\nSTYLE\n100\nAcDbSymbolTableRecord\n100\nAcDbTextStyleTableRecord\n2\nStandard\n70\n0\n"
                        "40\n0.0\n41\n1.0\n50\n0.0\n71\n0\n42\n2.5\n3\ntxt\n4\n\n"
                        "0\nSTYLE\n100\nAcDbSymbolTableRecord\n100\nAcDbTextStyleTableRecord\n2\nNotes\n70\n0\n"
                        "40\n0.0\n41\n1.0\n50\n0.0\n71\n0\n42\n2.5\n3\nDejaVuSans.ttf\n4\n\n0\nENDTAB\n");
        std::fprintf(f, "0\nTABLE\n2\nBLOCK_RECORD\n70\n3\n");
        const char* const records[][2] = {
            {kModelRecord, "*Model_Space"}, {kSheetRecord, "*Paper_Space"}, {kDetailRecord, "*Paper_Space0"}};
        // Each record ties a space's name to the handle its layout refers to. The model and
        // *Paper_Space get their content from the ENTITIES section, while *Paper_Space0 gets its
        // own inside its block.
        for (const auto& record : records)
            std::fprintf(f, "0\nBLOCK_RECORD\n5\n%s\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n%s\n",
                         record[0], record[1]);
        std::fprintf(f, "0\nENDTAB\n0\nENDSEC\n");
    }

    void blocks(int entityCount, double size)
    {
        std::fprintf(f, "0\nSECTION\n2\nBLOCKS\n");
        // A furniture cell: a square with a circle and its diagonals, 8 units wide.
        std::fprintf(f, "0\nBLOCK\n8\n0\n2\nCELL\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n3\nCELL\n");
        // Block content on layer 0 takes on the layer of the reference that places it, so the door
        // below appears in the colour of DOORS.
        rectangle("0", 0, 0, 8, 8);
        head("CIRCLE", "AcDbCircle", "0");
        std::fprintf(f, "10\n4\n20\n4\n30\n0\n40\n3\n");
        line("0", 0, 0, 8, 8);
        line("0", 0, 8, 8, 0);
        std::fprintf(f, "0\nENDBLK\n8\n0\n");
        // A door with its number and width as attributes.
        std::fprintf(f, "0\nBLOCK\n8\n0\n2\nDOOR\n70\n2\n10\n0.0\n20\n0.0\n30\n0.0\n3\nDOOR\n");
        line("0", 0, 0, 0, 6);
        head("ARC", "AcDbCircle", "0");
        std::fprintf(f, "10\n0\n20\n0\n30\n0\n40\n6\n100\nAcDbArc\n50\n0\n51\n90\n");
        line("0", 0, 0, 6, 0);
        // The definitions sit at y = 1.0 and y = 2.6, a step of 1.6 for text 1.2 high. Their tags,
        // NUMBER and WIDTH, are what the ATTRIB entities of each door repeat.
        for (int i = 0; i < 2; ++i)
        {
            head("ATTDEF", "AcDbText", "0");
            std::fprintf(f, "10\n%.1f\n20\n%.1f\n30\n0\n40\n1.2\n1\n%s\n100\nAcDbAttributeDefinition\n3\n%s\n2\n%s\n"
                            "70\n0\n",
                         1.0, 1.0 + 1.6 * i, i == 0 ? "D00" : "900", i == 0 ? "Number" : "Width",
                         i == 0 ? "NUMBER" : "WIDTH");
        }
        std::fprintf(f, "0\nENDBLK\n8\n0\n");
        // Each dimension's own block.
        for (int i = 0; i < entityCount; ++i)
        {
            // With the present run the dimensions are the indices 19, 39, 59 and so on, giving the
            // blocks *D19, *D39, *D59.
            if (kindAt(i) != kDimension)
                continue;
            // The number in the name is the entity's index, the same one entity() writes into the
            // DIMENSION. The base point is the origin because dimensionParts draws in world
            // coordinates.
            std::fprintf(f, "0\nBLOCK\n8\n0\n2\n*D%d\n70\n1\n10\n0.0\n20\n0.0\n30\n0.0\n3\n*D%d\n", i, i);
            dimensionParts(i);
            std::fprintf(f, "0\nENDBLK\n8\n0\n");
        }
        // The detail sheet: a frame and a viewport on the model's lower left corner at 1:2.
        std::fprintf(f, "0\nBLOCK\n8\n0\n2\n*Paper_Space0\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n3\n*Paper_Space0\n");
        // Viewport 1 stands for the sheet itself. It is centred on the A3 page and a tenth larger
        // each way (462 for 420, 326.7 for 297), and its view height equals its paper height, so
        // paper shows at 1:1.
        viewport(1, 210, 148.5, 462, 326.7, 210, 148.5, 326.7, true);
        rectangle("TITLE", 10, 10, 410, 287, true);
        text("TITLE", 20, 20, 5, 0, "DETAIL A", true);
        // The view is as wide as detail and starts at the model's origin. For a size of 480 or
        // more its centre is (240, 151.6) and its height 303.2, so it spans 0 to 480 by 0 to
        // 303.2; a smaller model is shown over its full width.
        const double detail = std::min(size, 480.0);
        viewport(2, 210, 160, 380, 240, detail / 2, detail / 2 * 240 / 380, detail * 240 / 380, true);
        std::fprintf(f, "0\nENDBLK\n8\n0\n0\nENDSEC\n");
    }

    // The first sheet's title block and viewports (paper space of the drawing's entities).
    void sheet(double size)
    {
        // What this method writes carries the paper flag, since it lands in the same ENTITIES
        // section as the model and nothing else would tell the two apart.
        viewport(1, 210, 148.5, 462, 326.7, 210, 148.5, 326.7, true);
        rectangle("TITLE", 10, 10, 410, 287, true);
        rectangle("TITLE", 290, 10, 410, 50, true);
        // The title block is 40 high, so these lines cut it into four rows of 10, and each text
        // starts 3 above the bottom of its row.
        for (double y : {20.0, 30.0, 40.0})
            line("TITLE", 290, y, 410, y, true);
        line("TITLE", 340, 10, 340, 50, true);
        text("TITLE", 295, 43, 4, 0, "GROUND FLOOR PLAN", true);
        text("TITLE", 295, 33, 3, 0, "Scale: fitted", true);
        text("TITLE", 295, 23, 3, 0, "Drawn: bench", true);
        text("TITLE", 345, 13, 3, 0, "Sheet 1 of 2", true);
        mtext("TITLE", 295, 110, 2.5, 100, "Notes",
              "{\\fDejaVu Sans|b1;Notes:}\\P1. All dimensions in millimetres.\\P2. Do not scale.", true);
        // The whole model, and a detail of its centre.
        viewport(2, 150, 160, 260, 240, size / 2, size / 2, size, true);
        // A model of side 320 is shown from 60 to 260 both ways, 200 units on 100 mm. One smaller
        // than 200 is shown whole.
        const double detail = std::min(size, 200.0);
        viewport(3, 350, 170, 100, 100, size / 2, size / 2, detail, true);
    }

    void entity(int index, BenchRandom& random)
    {
        const double x = cellX(index), y = cellY(index);
        // Two numbers are taken for each entity, whether its kind uses them or not. A change to
        // one kind that keeps to these two leaves the shapes of the later entities as they were.
        const double a = random.next(), b = random.next();
        switch (kindAt(index))
        {
        case kLine:
            // Twenty is not a multiple of three, so the dashed lines wander through the run: index
            // 0 is HIDDEN, 20 and 40 are WALLS, 60 is HIDDEN again.
            line(index % 3 == 0 ? "HIDDEN" : "WALLS", x + a, y + b, x + 9.0 - b, y + 9.0 - a);
            break;
        case kArc:
            head("ARC", "AcDbCircle", "DOORS");
            std::fprintf(f, "10\n%.3f\n20\n%.3f\n30\n0.0\n40\n%.3f\n100\nAcDbArc\n50\n%.1f\n51\n%.1f\n", x + 5,
                         y + 5, 2.0 + 2.5 * a, 360.0 * b, 360.0 * b + 90.0 + 180.0 * a);
            break;
        case kCircle:
            head("CIRCLE", "AcDbCircle", "WALLS");
            std::fprintf(f, "10\n%.3f\n20\n%.3f\n30\n0.0\n40\n%.3f\n", x + 5, y + 5, 1.0 + 3.5 * a);
            break;
        case kBulgedPolyline:
            head("LWPOLYLINE", "AcDbPolyline", "WALLS");
            // Group 42 follows the second vertex and bends the segment from there to the third;
            // the other segments stay straight.
            std::fprintf(f, "90\n5\n70\n0\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n42\n0.5\n10\n%.3f\n20\n%.3f\n"
                            "10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n",
                         x + 1, y + 1, x + 8, y + 1 + a, x + 8, y + 8, x + 1 + b, y + 8, x + 1, y + 4);
            break;
        case kWidePolyline:
            head("LWPOLYLINE", "AcDbPolyline", "WALLS");
            // Group 43 gives the whole outline one width of 0.3, and the closed flag makes the
            // last side wide too.
            std::fprintf(f, "90\n4\n70\n1\n43\n0.3\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n"
                            "10\n%.3f\n20\n%.3f\n",
                         x + 1, y + 1, x + 9 - a, y + 1, x + 9 - a, y + 9 - b, x + 1, y + 9 - b);
            break;
        case kText:
        {
            char value[48];
            // Runs alternate: index 8 gives a level "Room 8", index 28 gives "%%c28", turned by up
            // to 30 degrees. The four percent signs leave two in the file, where %%c is the code
            // for the diameter sign.
            std::snprintf(value, sizeof(value), index % 40 < 20 ? "Room %d" : "%%%%c%d", index);
            text("TEXT", x + 1, y + 4, 1.0 + 0.5 * a, index % 40 < 20 ? 0.0 : 30.0 * b, value);
            break;
        }
        case kMText:
        {
            char value[128];
            // Both formats receive both arguments; the second uses only the index, and C ignores
            // the surplus one. Index 10 with a = 0.5 gives an office of 22.0 m2 with its area in
            // smaller letters, index 30 an underlined lobby in the Notes style.
            std::snprintf(value, sizeof(value),
                          index % 40 < 20 ? "Office %d\\PArea {\\H0.8x;%.1f m2}" : "\\LLobby\\l\\P%d seats", index,
                          12.0 + 20.0 * a);
            mtext("TEXT", x + 1, y + 8, 1.2, 8.0, index % 40 < 20 ? "Standard" : "Notes", value);
            break;
        }
        case kSolidHatch:
            // Edges around the cell and a circle as the hole.
            head("HATCH", "AcDbHatch", "HATCH");
            // The first loop is four line edges, each starting where the one before ends, so a
            // changed corner has to be changed in both edges. The second is a full circle of
            // radius 1 to 3 about the cell's centre, which stays inside the square and is left
            // empty by the hatch style that alternates filled and open areas.
            std::fprintf(f,
                         "10\n0.0\n20\n0.0\n30\n0.0\n210\n0.0\n220\n0.0\n230\n1.0\n2\nSOLID\n70\n1\n71\n0\n91\n2\n"
                         "92\n1\n93\n4\n72\n1\n10\n%.3f\n20\n%.3f\n11\n%.3f\n21\n%.3f\n72\n1\n10\n%.3f\n20\n%.3f\n"
                         "11\n%.3f\n21\n%.3f\n72\n1\n10\n%.3f\n20\n%.3f\n11\n%.3f\n21\n%.3f\n72\n1\n10\n%.3f\n"
                         "20\n%.3f\n11\n%.3f\n21\n%.3f\n97\n0\n"
                         "92\n16\n93\n1\n72\n2\n10\n%.3f\n20\n%.3f\n40\n%.3f\n50\n0.0\n51\n360.0\n73\n1\n97\n0\n"
                         "75\n0\n76\n1\n98\n0\n",
                         x + 1, y + 1, x + 9, y + 1, x + 9, y + 1, x + 9, y + 9, x + 9, y + 9, x + 1, y + 9, x + 1,
                         y + 9, x + 1, y + 1, x + 5, y + 5, 1.0 + 2.0 * a);
            break;
        case kPatternHatch:
        {
            // A polyline loop with a round hole of two bulged halves, in one of three patterns:
            // diagonal lines, a cross-hatch or dashed courses.
            const int pattern = (index / 20) % 3;
            // The patterns change from run to run: index 13 gives ANSI31, 33 ANSI37, 53 BRICK and
            // 73 ANSI31 again. The order of the names must match the branches below that write the
            // lines of each pattern.
            const char* const names[] = {"ANSI31", "ANSI37", "BRICK"};
            head("HATCH", "AcDbHatch", "HATCH");
            const double r = 1.0 + 2.0 * a;
            // The hole has just two vertices, 2r apart. A bulge of 1 is a half circle, so the two
            // segments together make the full circle of radius r.
            std::fprintf(f,
                         "10\n0.0\n20\n0.0\n30\n0.0\n210\n0.0\n220\n0.0\n230\n1.0\n2\n%s\n70\n0\n71\n0\n91\n2\n"
                         "92\n3\n72\n0\n73\n1\n93\n4\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n"
                         "10\n%.3f\n20\n%.3f\n97\n0\n"
                         "92\n2\n72\n1\n73\n1\n93\n2\n10\n%.3f\n20\n%.3f\n42\n1.0\n10\n%.3f\n20\n%.3f\n42\n1.0\n97\n0\n"
                         "75\n0\n76\n1\n52\n0.0\n41\n0.25\n77\n0\n",
                         names[pattern], x + 1, y + 1, x + 9, y + 1, x + 9, y + 9, x + 1, y + 9, x + 5 - r, y + 5,
                         x + 5 + r, y + 5);
            // Each line family gives its angle and the step to its next line. The step (-0.561,
            // 0.561) is square to 45 degrees and about 0.793 long, which is the spacing. In the
            // last pattern the upright dashes step 0.794 both across and along, so they are
            // staggered from course to course.
            if (pattern == 0)
                std::fprintf(f, "78\n1\n53\n45.0\n43\n0.0\n44\n0.0\n45\n-0.561\n46\n0.561\n79\n0\n");
            else if (pattern == 1)
                std::fprintf(f, "78\n2\n53\n45.0\n43\n0.0\n44\n0.0\n45\n-0.561\n46\n0.561\n79\n0\n"
                                "53\n135.0\n43\n0.0\n44\n0.0\n45\n-0.561\n46\n-0.561\n79\n0\n");
            else
                std::fprintf(f, "78\n2\n53\n0.0\n43\n0.0\n44\n0.0\n45\n0.0\n46\n0.794\n79\n0\n"
                                "53\n90.0\n43\n0.0\n44\n0.0\n45\n0.794\n46\n0.794\n79\n2\n49\n0.794\n49\n-0.794\n");
            // The seed count closes the hatch and has to follow the pattern lines, so it is
            // written after the branches.
            std::fprintf(f, "98\n0\n");
            break;
        }
        case kAttributedInsert:
        {
            head("INSERT", "AcDbBlockReference", "DOORS");
            const double angle = 90.0 * static_cast<int>(a * 4);
            // Group 66 announces that attributes follow, so the ATTRIB entities must come directly
            // after this one.
            std::fprintf(f, "66\n1\n2\nDOOR\n10\n%.3f\n20\n%.3f\n30\n0.0\n41\n1.0\n42\n1.0\n43\n1.0\n50\n%.1f\n",
                         x + 2, y + 2, angle);
            for (int i = 0; i < 2; ++i)
            {
                head("ATTRIB", "AcDbText", "DOORS");
                // Attributes carry their own position and stay level whatever the angle of the
                // door. Their offsets from the insertion point, (1, 1) and (1, 2.6), are those of
                // the definitions in the block.
                std::fprintf(f, "10\n%.3f\n20\n%.3f\n30\n0.0\n40\n1.2\n1\n", x + 3, y + 3 + 1.6 * i);
                // The door at index 14 is numbered D14; its width runs from 800 to 999, with b =
                // 0.25 giving 850.
                if (i == 0)
                    std::fprintf(f, "D%d\n", index);
                else
                    std::fprintf(f, "%d\n", 800 + static_cast<int>(200 * b));
                std::fprintf(f, "50\n0.0\n100\nAcDbAttribute\n2\n%s\n70\n0\n", i == 0 ? "NUMBER" : "WIDTH");
            }
            // SEQEND ends the list of attributes that group 66 opened; without it a reader could
            // not tell where the door stops.
            std::fprintf(f, "0\nSEQEND\n100\nAcDbEntity\n8\nDOORS\n");
            break;
        }
        case kInsert:
            head("INSERT", "AcDbBlockReference", "0");
            std::fprintf(f, "2\nCELL\n10\n%.3f\n20\n%.3f\n30\n0.0\n41\n1.0\n42\n1.0\n43\n1.0\n50\n%.1f\n", x + 1,
                         y + 1, 90.0 * static_cast<int>(a * 4));
            break;
        case kSpline:
        {
            // A clamped cubic through seven control points.
            head("SPLINE", "AcDbSpline", "WALLS");
            // The counts depend on each other: 7 control points and degree 3 need 7 + 3 + 1 = 11
            // knots. Four equal knots at either end make the curve start and finish on its outer
            // control points.
            std::fprintf(f, "210\n0.0\n220\n0.0\n230\n1.0\n70\n8\n71\n3\n72\n11\n73\n7\n74\n0\n42\n0.0000001\n"
                            "43\n0.0000001\n");
            for (double k : {0.0, 0.0, 0.0, 0.0, 0.25, 0.5, 0.75, 1.0, 1.0, 1.0, 1.0})
                std::fprintf(f, "40\n%.2f\n", k);
            // The points cross the cell from x + 1 to x + 9 and alternate below and above its
            // middle. With b = 0.5 they lie 2.25 from it, except the fourth, which a alone places:
            // 1.5 above for a = 0.5.
            for (int i = 0; i < 7; ++i)
                std::fprintf(f, "10\n%.3f\n20\n%.3f\n30\n0.0\n", x + 1 + i * 8.0 / 6,
                             y + 5 + ((i % 2) ? 3.0 : -3.0) * (i == 3 ? a : 1.0 - b / 2));
            break;
        }
        case kEllipse:
        case kEllipticalArc:
        {
            head("ELLIPSE", "AcDbEllipse", kindAt(index) == kEllipse ? "WALLS" : "DOORS");
            const double angle = 3.14159265358979 * a;
            const double major = 3.0 + b;
            const bool whole = kindAt(index) == kEllipse;
            // The major axis is a vector from the centre, 3 to 4 long, and half a turn of it
            // covers every direction. The ratio runs from 0.3 to below 0.9, so the minor axis
            // stays the shorter one. The limits are in radians: a full turn, or a span of 3.5,
            // about 200 degrees, for the arc.
            std::fprintf(f, "10\n%.3f\n20\n%.3f\n30\n0.0\n11\n%.4f\n21\n%.4f\n31\n0.0\n210\n0.0\n220\n0.0\n230\n1.0\n"
                            "40\n%.3f\n41\n%.4f\n42\n%.4f\n",
                         x + 5, y + 5, major * std::cos(angle), major * std::sin(angle), 0.3 + 0.6 * b,
                         whole ? 0.0 : 1.0 * a, whole ? 6.283185307 : 1.0 * a + 3.5);
            break;
        }
        case kDimension:
            head("DIMENSION", "AcDbDimension", "DIMS");
            // Group 2 names the block that blocks() wrote for this index. The measured points, the
            // dimension line at y + 7 and the text position agree with dimensionParts, so the
            // picture in the block and the data here tell the same story.
            std::fprintf(f,
                         "2\n*D%d\n3\nStandard\n10\n%.3f\n20\n%.3f\n30\n0.0\n11\n%.3f\n21\n%.3f\n31\n0.0\n70\n32\n"
                         "71\n5\n1\n\n100\nAcDbAlignedDimension\n13\n%.3f\n23\n%.3f\n33\n0.0\n14\n%.3f\n24\n%.3f\n"
                         "34\n0.0\n50\n0.0\n100\nAcDbRotatedDimension\n",
                         index, x + 9, y + 7, x + 5, y + 7.7, x + 1, y + 2.5, x + 9, y + 2.5);
            break;
        }
    }

    // A layout with its page setup on A3 landscape: the model fitted to its extents and
    // centred within 10 mm margins, a sheet at 1:1; neither prints lineweights or plot styles
    // (the baseline draws every pen a pixel wide).
    void layoutObject(const char* handle, const char* name, int tabOrder, const char* record)
    {
        // Tab order 0 is what marks the model, and it selects the margins, the plot area and the
        // scale below.
        const bool model = tabOrder == 0;
        std::fprintf(f,
                     "0\nLAYOUT\n5\n%s\n330\n1A\n100\nAcDbPlotSettings\n1\n\n2\nDWG to PDF.pc3\n"
                     "4\nISO_full_bleed_A3_(420.00_x_297.00_MM)\n6\n\n40\n%s\n41\n%s\n42\n%s\n43\n%s\n"
                     "44\n420.0\n45\n297.0\n46\n0.0\n47\n0.0\n48\n0.0\n49\n0.0\n140\n0.0\n141\n0.0\n142\n1.0\n"
                     "143\n1.0\n70\n%d\n72\n1\n73\n0\n74\n%d\n7\n\n75\n%d\n76\n0\n77\n2\n78\n300\n147\n1.0\n"
                     "148\n0.0\n149\n0.0\n100\nAcDbLayout\n1\n%s\n70\n1\n71\n%d\n10\n0.0\n20\n0.0\n11\n420.0\n"
                     "21\n297.0\n12\n0.0\n22\n0.0\n32\n0.0\n14\n10.0\n24\n10.0\n34\n0.0\n15\n410.0\n25\n287.0\n"
                     "35\n0.0\n146\n0.0\n13\n0.0\n23\n0.0\n33\n0.0\n16\n1.0\n26\n0.0\n36\n0.0\n17\n0.0\n27\n1.0\n"
                     "37\n0.0\n76\n1\n330\n%s\n",
                     handle, model ? "10.0" : "0.0", model ? "10.0" : "0.0", model ? "10.0" : "0.0",
                     model ? "10.0" : "0.0", model ? 1556 : 672, model ? 1 : 5, model ? 0 : 16, name, tabOrder,
                     record);
    }

    // The root dictionary and the layouts' dictionary, then the layouts.
    void objects()
    {
        // The root dictionary leads to the layout dictionary 1A, which leads to the three layouts
        // by name. The handles listed here must be those passed to layoutObject below, and each
        // layout names 1A as its owner in return.
        std::fprintf(f, "0\nSECTION\n2\nOBJECTS\n"
                        "0\nDICTIONARY\n5\nC\n330\n0\n100\nAcDbDictionary\n281\n1\n3\nACAD_LAYOUT\n350\n1A\n"
                        "0\nDICTIONARY\n5\n1A\n330\nC\n100\nAcDbDictionary\n281\n1\n3\nModel\n350\n32\n"
                        "3\n%s\n350\n30\n3\n%s\n350\n31\n",
                     richBenchLayouts()[0], richBenchLayouts()[1]);
        layoutObject("32", "Model", 0, kModelRecord);
        layoutObject("30", richBenchLayouts()[0], 1, kSheetRecord);
        layoutObject("31", richBenchLayouts()[1], 2, kDetailRecord);
        std::fprintf(f, "0\nENDSEC\n");
    }
};
} // namespace

bool writeRichBenchDrawing(const std::string& path, int entityCount)
{
    return writeFileInPlace(path,
                            [&](std::FILE* f)
                            {
                                Writer w{f, benchGridColumns(entityCount)};
                                // The same grid width gives the extents and the cells, so the
                                // header and the viewports fit the entities.
                                const double size = benchGridColumns(entityCount) * kBenchCell;
                                w.header(size);
                                w.blocks(entityCount, size);
                                std::fprintf(f, "0\nSECTION\n2\nENTITIES\n");
                                // The generator starts afresh with each call, so equal counts give
                                // equal shapes. A count of zero still yields both sheets, around
                                // an empty model.
                                BenchRandom random;
                                for (int i = 0; i < entityCount; ++i)
                                    w.entity(i, random);
                                // The first sheet's content has to be written before the section
                                // is closed; the second one is already complete in its block.
                                w.sheet(size);
                                std::fprintf(f, "0\nENDSEC\n");
                                w.objects();
                                std::fprintf(f, "0\nEOF\n");
                            });
}
} // namespace KvBench

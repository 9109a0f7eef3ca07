/*
 * Loads DXF files into a CKvDatabase and checks what comes out: records, entities, layouts and
 * header values after a success, the error and an empty drawing after a failure. The tests share
 * one fixture drawing, entity-kinds.dxf, whose contents the expected values repeat, so a change to
 * that drawing has to be matched here. They load it as it is, or read it as text, change or cut
 * it, and write the result into a temporary folder; the sample plan and the handle test bring
 * their own input. After a load, the helpers turn object ids into typed objects and sort the
 * entities of a block by kind, and the assertions work on those.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "DbBlockReference.h"
#include "DbCurves.h"
#include "DbDimension.h"
#include "DbLayout.h"
#include "DbPlanarEntities.h"
#include "DbSymbolTable.h"
#include "DbText.h"
#include "DbViewport.h"
#include "DrawingDamage.h"
#include "KvDatabase.h"

namespace
{
// Angles of the object model are in radians, so a text turned by 30 degrees is expected at kPi /
// 6.
const double kPi = 3.14159265358979323846;

// The result is a temporary: c_str() taken from it lasts only to the end of the full expression,
// which is enough for a call to LoadFile but not for a pointer that is kept.
std::string drawingPath(const char* name)
{
    return std::string(KV_TEST_DRAWINGS_DIR) + "/" + name;
}

// Opens an id and casts the object to T. The tests count on a null pointer, not an exception, when
// a table lookup found nothing: the error test checks that the layer Walls is null after a failed
// load.
template <class T> OdSmartPtr<T> open(const OdDbObjectId& id)
{
    return T::cast(id.openObject().get());
}

// The entities of a block, by kind, in order.
std::map<OdDb::EntityKind, std::vector<OdDbEntityPtr>> entitiesOf(const OdDbObjectId& blockId)
{
    // Tests read the result with operator[], which adds an empty vector for a kind that is not
    // there. Asking for an absent kind therefore gives size 0, and the map cannot be const.
    std::map<OdDb::EntityKind, std::vector<OdDbEntityPtr>> byKind;
    // The pointer is used without a check, so the id has to name a block table record that exists.
    OdDbBlockTableRecordPtr pBlock = open<OdDbBlockTableRecord>(blockId);
    for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
    {
        OdDbEntityPtr pEnt = it->entity();
        // Appending keeps the order of the block within each kind, so [0] and [1] stand for the
        // first and second entity of that kind in the drawing.
        byKind[pEnt->entityKind()].push_back(pEnt);
    }
    return byKind;
}

// Gives the id and opens nothing but the table, which is enough to compare with the id that a
// block reference holds.
OdDbObjectId blockNamed(OdDbDatabase* pDb, const OdString& name)
{
    return open<OdDbSymbolTable>(pDb->getBlockTableId())->getAt(name);
}

// Two steps: the layer table is opened to look up the name, then the record behind the id. A name
// that is not in the table comes out as a null pointer, which callers test before they use the
// layer.
OdDbLayerTableRecordPtr layerNamed(OdDbDatabase* pDb, const OdString& name)
{
    return open<OdDbLayerTableRecord>(open<OdDbSymbolTable>(pDb->getLayerTableId())->getAt(name));
}

// The test framework builds a new fixture object for every test, so no drawing passes from one
// test to the next. Within a test the same database takes all loads, which is what the tests on
// failed and repeated loads depend on.
class KvDxfLoad : public testing::Test
{
protected:
    CKvDatabasePtr db = CKvDatabase::createObject();
};

// A drawing written by another program (ezdxf) with every kind of entity the reader knows.
TEST_F(KvDxfLoad, ReadsEveryEntityKindOfADrawingWrittenByEzdxf)
{
    ASSERT_NO_THROW(db->LoadFile(drawingPath("entity-kinds.dxf").c_str()));
    EXPECT_EQ(db->getFilename(), OdString(drawingPath("entity-kinds.dxf").c_str()));

    // Layers with their traits.
    OdDbLayerTableRecordPtr walls = layerNamed(db.get(), OD_T("Walls"));
    // An ASSERT, since the lines below dereference the pointer; EXPECT would carry on into a null
    // pointer. The same holds for the sizes asserted before an element is indexed.
    ASSERT_FALSE(walls.isNull());
    EXPECT_EQ(walls->color().colorIndex(), 1);
    EXPECT_EQ(walls->lineWeight(), OdDb::kLnWt050);
    EXPECT_FALSE(walls->isOff() || walls->isFrozen());
    EXPECT_TRUE(walls->isPlottable());
    EXPECT_TRUE(layerNamed(db.get(), OD_T("Hidden"))->isOff());
    EXPECT_EQ(layerNamed(db.get(), OD_T("Hidden"))->color().colorIndex(), 2);
    EXPECT_TRUE(layerNamed(db.get(), OD_T("Frozen"))->isFrozen());
    EXPECT_FALSE(layerNamed(db.get(), OD_T("NoPlot"))->isPlottable());
    OdDbLinetypeTableRecordPtr dashed =
        open<OdDbLinetypeTableRecord>(open<OdDbSymbolTable>(db->getLinetypeTableId())->getAt(OD_T("DASHED")));
    ASSERT_FALSE(dashed.isNull());
    ASSERT_EQ(dashed->numDashes(), 2);
    EXPECT_DOUBLE_EQ(dashed->dashLengthAt(0), 1.27);
    // A negative length is a gap. The pattern length adds up the absolute values: 1.27 + 0.254 =
    // 1.524.
    EXPECT_DOUBLE_EQ(dashed->dashLengthAt(1), -0.254);
    EXPECT_DOUBLE_EQ(dashed->patternLength(), 1.524);
    const OdCmColor trueColour = layerNamed(db.get(), OD_T("TrueColour"))->color();
    EXPECT_TRUE(trueColour.isByColor());
    // Packs the three channels into one number, so that a single comparison covers them and
    // swapped channels show up: 10, 20, 30 gives 660510, while 30, 20, 10 would give 1971230.
    EXPECT_EQ(trueColour.red() * 65536 + trueColour.green() * 256 + trueColour.blue(),
              10 * 65536 + 20 * 256 + 30);

    auto model = entitiesOf(db->getModelSpaceId());
    ASSERT_EQ(model[OdDb::kEntityLine].size(), 1u);
    OdDbLinePtr line = OdDbLine::cast(model[OdDb::kEntityLine][0].get());
    EXPECT_EQ(line->endPoint(), OdGePoint3d(100, 0, 0));
    EXPECT_EQ(line->layer(), OdString(OD_T("Walls")));
    EXPECT_TRUE(line->color().isByLayer());
    EXPECT_EQ(line->lineWeight(), OdDb::kLnWtByLayer);

    ASSERT_EQ(model[OdDb::kEntityCircle].size(), 1u);
    OdDbCirclePtr circle = OdDbCircle::cast(model[OdDb::kEntityCircle][0].get());
    EXPECT_EQ(circle->center(), OdGePoint3d(50, 50, 0));
    EXPECT_DOUBLE_EQ(circle->radius(), 10.0);
    EXPECT_EQ(circle->colorIndex(), 3);
    EXPECT_EQ(circle->lineWeight(), OdDb::kLnWt035);

    ASSERT_EQ(model[OdDb::kEntityArc].size(), 1u);
    OdDbArcPtr arc = OdDbArc::cast(model[OdDb::kEntityArc][0].get());
    EXPECT_NEAR(arc->startAngle(), 0.0, 1e-12);
    // DXF stores arc angles in degrees, so 90 has to arrive as kPi / 2. The tolerance leaves room
    // for rounding in the conversion.
    EXPECT_NEAR(arc->endAngle(), kPi / 2, 1e-12);
    EXPECT_TRUE(arc->color().isByColor());
    EXPECT_EQ(arc->color().red(), 255);
    EXPECT_EQ(arc->color().green(), 128);
    EXPECT_EQ(arc->color().blue(), 0);

    ASSERT_EQ(model[OdDb::kEntityEllipse].size(), 1u);
    OdDbEllipsePtr ellipse = OdDbEllipse::cast(model[OdDb::kEntityEllipse][0].get());
    EXPECT_EQ(ellipse->majorAxis(), OdGeVector3d(30, 0, 0));
    EXPECT_DOUBLE_EQ(ellipse->radiusRatio(), 0.5);
    EXPECT_NEAR(ellipse->endParam(), kPi, 1e-9);
    // The minor axis is derived: the major axis turned by 90 degrees about the normal and scaled
    // by the ratio, so (30, 0, 0) with ratio 0.5 gives (0, 15, 0).
    EXPECT_EQ(ellipse->minorAxis(), OdGeVector3d(0, 15, 0));

    ASSERT_EQ(model[OdDb::kEntityPolyline].size(), 1u);
    OdDbPolylinePtr lw = OdDbPolyline::cast(model[OdDb::kEntityPolyline][0].get());
    ASSERT_EQ(lw->numVerts(), 3u);
    EXPECT_TRUE(lw->isClosed());
    // A bulge is the tangent of a quarter of the arc's angle: 0 is a straight segment, 1 a half
    // circle, and 0.5 an arc of about 106 degrees.
    EXPECT_DOUBLE_EQ(lw->getBulgeAt(0), 0.5);
    EXPECT_EQ(lw->vertices()[2].point, OdGePoint2d(50, 250));
    EXPECT_EQ(lw->layer(), OdString(OD_T("Hidden")));

    ASSERT_EQ(model[OdDb::kEntity2dPolyline].size(), 1u);
    OdDb2dPolylinePtr p2d = OdDb2dPolyline::cast(model[OdDb::kEntity2dPolyline][0].get());
    ASSERT_EQ(p2d->numVerts(), 3u);
    EXPECT_DOUBLE_EQ(p2d->vertexAt(0).bulge, 1.0);
    EXPECT_DOUBLE_EQ(p2d->defaultStartWidth(), 1.5);
    EXPECT_DOUBLE_EQ(p2d->vertexAt(0).startWidth, 1.5) << "the polyline's width";
    EXPECT_DOUBLE_EQ(p2d->vertexAt(1).startWidth, 3.0) << "the vertex's own";
    EXPECT_DOUBLE_EQ(p2d->vertexAt(1).endWidth, 0.5);
    EXPECT_FALSE(p2d->isClosed());

    ASSERT_EQ(model[OdDb::kEntity3dPolyline].size(), 1u);
    OdDb3dPolylinePtr p3d = OdDb3dPolyline::cast(model[OdDb::kEntity3dPolyline][0].get());
    ASSERT_EQ(p3d->numVerts(), 3u);
    EXPECT_EQ(p3d->points()[1], OdGePoint3d(10, 10, 10));

    ASSERT_EQ(model[OdDb::kEntitySpline].size(), 1u);
    OdDbSplinePtr spline = OdDbSpline::cast(model[OdDb::kEntitySpline][0].get());
    EXPECT_EQ(spline->degree(), 3);
    EXPECT_EQ(spline->numControlPoints(), 4);
    // A spline has as many knots as control points plus degree plus one, here 4 + 3 + 1 = 8.
    EXPECT_EQ(spline->numKnots(), 8);
    EXPECT_EQ(spline->controlPoints()[2], OdGePoint3d(330, -20, 0));

    ASSERT_EQ(model[OdDb::kEntityPoint].size(), 1u);
    EXPECT_EQ(OdDbPoint::cast(model[OdDb::kEntityPoint][0].get())->position(), OdGePoint3d(5, 5, 0));

    ASSERT_EQ(model[OdDb::kEntityText].size(), 1u);
    OdDbTextPtr text = OdDbText::cast(model[OdDb::kEntityText][0].get());
    EXPECT_EQ(text->textString(), OdString(OD_T("Hello")));
    EXPECT_DOUBLE_EQ(text->height(), 5.0);
    EXPECT_NEAR(text->rotation(), kPi / 6, 1e-9);
    EXPECT_EQ(text->position(), OdGePoint3d(10, 150, 0));
    EXPECT_EQ(text->textStyleName(), OdString(OD_T("OpenSans")));
    // The text names its style, and the style is looked up by that name, so this also shows that
    // the name leads to a record in the style table.
    OdDbTextStyleTableRecordPtr style = open<OdDbTextStyleTableRecord>(
        open<OdDbSymbolTable>(db->getTextStyleTableId())->getAt(text->textStyleName()));
    ASSERT_FALSE(style.isNull());
    EXPECT_EQ(style->fileName(), OdString(OD_T("OpenSans-Regular.ttf")));
    EXPECT_DOUBLE_EQ(style->xScale(), 1.0);
    // A style size of 0 means that the style fixes no height and each text brings its own, such as
    // the 5.0 above.
    EXPECT_DOUBLE_EQ(style->textSize(), 0.0);

    ASSERT_EQ(model[OdDb::kEntityMText].size(), 1u);
    OdDbMTextPtr mtext = OdDbMText::cast(model[OdDb::kEntityMText][0].get());
    // contents() keeps the format codes of the file, here \P for a new paragraph, while text()
    // gives the plain text with a line break in its place.
    EXPECT_EQ(mtext->contents(), OdString(OD_T("First line\\PSecond line")));
    EXPECT_EQ(mtext->text(), OdString(OD_T("First line\nSecond line")));
    EXPECT_EQ(mtext->attachment(), OdDbMText::kMiddleCenter);
    EXPECT_DOUBLE_EQ(mtext->textHeight(), 2.5);
    EXPECT_DOUBLE_EQ(mtext->width(), 40.0);

    ASSERT_EQ(model[OdDb::kEntitySolid].size(), 1u);
    OdGePoint3d corner;
    // Corners count from 0, so 3 is the last of the four. The variable is used again for the face
    // below.
    OdDbSolid::cast(model[OdDb::kEntitySolid][0].get())->getPointAt(3, corner);
    EXPECT_EQ(corner, OdGePoint3d(220, 220, 0));
    EXPECT_EQ(model[OdDb::kEntitySolid][0]->colorIndex(), 6);
    ASSERT_EQ(model[OdDb::kEntityTrace].size(), 1u);

    ASSERT_EQ(model[OdDb::kEntityFace].size(), 1u);
    OdDbFacePtr face = OdDbFace::cast(model[OdDb::kEntityFace][0].get());
    face->getVertexAt(2, corner);
    EXPECT_EQ(corner, OdGePoint3d(320, 220, 5));
    EXPECT_TRUE(face->isEdgeVisibleAt(0));
    EXPECT_FALSE(face->isEdgeVisibleAt(1));

    ASSERT_EQ(model[OdDb::kEntityHatch].size(), 1u);
    OdDbHatchPtr hatch = OdDbHatch::cast(model[OdDb::kEntityHatch][0].get());
    EXPECT_TRUE(hatch->isSolidFill());
    ASSERT_EQ(hatch->numLoops(), 2);
    OdGePoint2dArray vertices;
    OdGeDoubleArray bulges;
    hatch->getLoopAt(0, vertices, bulges);
    EXPECT_EQ(vertices.size(), 4u);
    // The arrays still hold the first loop here. The size of 2 expected next shows that getLoopAt
    // replaces their contents; appending would give 4 + 2 = 6.
    hatch->getLoopAt(1, vertices, bulges);
    ASSERT_EQ(vertices.size(), 2u); // a line and a half circle back to its start
    EXPECT_EQ(vertices[0], OdGePoint2d(100, 300));
    EXPECT_EQ(vertices[1], OdGePoint2d(140, 300));
    // Each bulge belongs to the segment that starts at the vertex of the same index: bulges[0] is
    // the straight line from (100, 300) to (140, 300), bulges[1] the half circle from there back
    // to the first vertex, tan(180 / 4 degrees) = 1.
    EXPECT_DOUBLE_EQ(bulges[0], 0.0);
    EXPECT_NEAR(bulges[1], 1.0, 1e-9);

    // Block references: scaled, rotated, with their attribute; a nested block.
    ASSERT_EQ(model[OdDb::kEntityBlockReference].size(), 2u);
    OdDbBlockReferencePtr door = OdDbBlockReference::cast(model[OdDb::kEntityBlockReference][0].get());
    EXPECT_EQ(door->blockTableRecord(), blockNamed(db.get(), OD_T("Door")));
    EXPECT_EQ(door->position(), OdGePoint3d(60, 60, 0));
    EXPECT_DOUBLE_EQ(door->scaleFactors().sx, 2.0);
    EXPECT_NEAR(door->rotation(), kPi / 4, 1e-12);
    ASSERT_EQ(door->numAttributes(), 1u);
    // The iterator is read without asking done(), which is fine only because the count of one
    // attribute was asserted just before.
    OdDbObjectIteratorPtr attrs = door->attributeIterator();
    OdDbAttributePtr attr = OdDbAttribute::cast(attrs->entity().get());
    ASSERT_FALSE(attr.isNull());
    EXPECT_EQ(attr->tag(), OdString(OD_T("NUMBER")));
    EXPECT_EQ(attr->textString(), OdString(OD_T("D1")));
    EXPECT_FALSE(attr->isInvisible());
    EXPECT_TRUE(attr->blockId().isNull()) << "owned by the reference, not a block";

    OdDbBlockTableRecordPtr doorBlock = open<OdDbBlockTableRecord>(door->blockTableRecord());
    EXPECT_EQ(doorBlock->origin(), OdGePoint3d(1, 2, 0));
    auto inDoor = entitiesOf(doorBlock->objectId());
    EXPECT_EQ(inDoor[OdDb::kEntityLine].size(), 1u);
    ASSERT_EQ(inDoor[OdDb::kEntityArc].size(), 1u);
    // The colour stays "by block" in the definition; it is not resolved to the colour of a
    // reference when the file is read.
    EXPECT_TRUE(inDoor[OdDb::kEntityArc][0]->color().isByBlock());
    ASSERT_EQ(inDoor[OdDb::kEntityAttributeDefinition].size(), 1u);
    OdDbAttributeDefinitionPtr def =
        OdDbAttributeDefinition::cast(inDoor[OdDb::kEntityAttributeDefinition][0].get());
    EXPECT_EQ(def->tag(), OdString(OD_T("NUMBER")));
    EXPECT_EQ(def->prompt(), OdString(OD_T("Door number")));

    // The second reference in model space, after the door. Its block holds two references of its
    // own, and the second of those is turned by 90 degrees.
    OdDbBlockReferencePtr pair = OdDbBlockReference::cast(model[OdDb::kEntityBlockReference][1].get());
    EXPECT_EQ(pair->colorIndex(), 2);
    auto inPair = entitiesOf(pair->blockTableRecord());
    ASSERT_EQ(inPair[OdDb::kEntityBlockReference].size(), 2u);
    EXPECT_NEAR(OdDbBlockReference::cast(inPair[OdDb::kEntityBlockReference][1].get())->rotation(), kPi / 2,
                1e-12);

    // The dimension is drawn through its block.
    ASSERT_EQ(model[OdDb::kEntityDimension].size(), 1u);
    OdDbDimensionPtr dim = OdDbDimension::cast(model[OdDb::kEntityDimension][0].get());
    EXPECT_EQ(dim->dimensionType(), OdDbDimension::kRotated);
    EXPECT_EQ(dim->xLine2Point(), OdGePoint3d(100, 0, 0));
    ASSERT_FALSE(dim->dimBlockId().isNull());
    OdDbBlockTableRecordPtr dimBlock = open<OdDbBlockTableRecord>(dim->dimBlockId());
    EXPECT_TRUE(dimBlock->isAnonymous());
    // A lower bound, so that the test does not depend on exactly how many pieces the dimension was
    // broken into when its block was written.
    EXPECT_GT(dimBlock->numEntities(), 3u);

    // What the reader does not know is passed over and counted.
    EXPECT_EQ(db->skippedEntityCount(), 3u);
    // The map is keyed by the kind's name, so count() tells only whether a kind was met, not how
    // often. Together with the total of 3, the three kinds found mean that each was skipped once.
    const std::map<OdString, OdUInt32> skipped = db->skippedEntityKinds();
    EXPECT_EQ(skipped.count(OD_T("RAY")), 1u);
    EXPECT_EQ(skipped.count(OD_T("XLINE")), 1u);
    EXPECT_EQ(skipped.count(OD_T("MESH")), 1u);

    // The header.
    EXPECT_EQ(db->getLIMMIN(), OdGePoint2d(-10, -20));
    EXPECT_EQ(db->getLIMMAX(), OdGePoint2d(420, 297));
    EXPECT_EQ(db->getEXTMIN(), OdGePoint3d(-5, -15, 0));
    EXPECT_EQ(db->getEXTMAX(), OdGePoint3d(400, 250, 0));
    // The values with a leading P belong to paper space. They differ from those of model space
    // above, so a mix-up of the two sets would fail.
    EXPECT_EQ(db->getPLIMMAX(), OdGePoint2d(297, 210));
    EXPECT_EQ(db->getPEXTMIN(), OdGePoint3d(5, 5, 0));
    EXPECT_EQ(db->getPEXTMAX(), OdGePoint3d(290, 200, 0));
    EXPECT_EQ(db->getMEASUREMENT(), OdDb::kMetric);
}

TEST_F(KvDxfLoad, PaperLayoutsKeepTheirEntitiesAndViewports)
{
    ASSERT_NO_THROW(db->LoadFile(drawingPath("entity-kinds.dxf").c_str()));
    // Model, Sheet A and Layout1.
    EXPECT_EQ(db->countLayouts(), 3u);

    // The active paper layout of the file: its entities and viewports.
    OdDbLayoutPtr sheet = open<OdDbLayout>(db->findLayoutNamed(OD_T("Sheet A")));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_FALSE(sheet->modelType());
    // The active paper layout owns the paper space block itself; the other paper layout below has
    // to be in a different block.
    EXPECT_EQ(sheet->getBlockTableRecordId(), db->getPaperSpaceId());
    // Its page setup.
    EXPECT_EQ(sheet->getPlotCfgName(), OdString(OD_T("DWG to PDF.pc3")));
    EXPECT_EQ(sheet->getCanonicalMediaName(), OdString(OD_T("ezdxf_(297.00_x_210.00_MM)")));
    double width = 0, height = 0, left = 0, bottom = 0, right = 0, top = 0;
    sheet->getPlotPaperSize(width, height);
    sheet->getPlotPaperMargins(left, bottom, right, top);
    EXPECT_DOUBLE_EQ(width, 297.0);
    EXPECT_DOUBLE_EQ(height, 210.0);
    EXPECT_DOUBLE_EQ(left, 10.0);
    EXPECT_DOUBLE_EQ(top, 10.0);
    EXPECT_EQ(sheet->plotPaperUnits(), OdDbPlotSettings::kMillimeters);
    EXPECT_EQ(sheet->plotType(), OdDbPlotSettings::kLayout);
    EXPECT_EQ(sheet->stdScaleType(), OdDbPlotSettings::k1_1);
    OdDbObjectIdArray viewports;
    sheet->getViewportArray(viewports);
    ASSERT_EQ(viewports.size(), 2u);
    OdDbViewportPtr overall = open<OdDbViewport>(viewports[0]);
    // Viewport number 1 is the sheet as a whole and comes first in the array. Windows onto the
    // model follow with numbers from 2 up.
    EXPECT_EQ(overall->number(), 1);
    OdDbViewportPtr window = open<OdDbViewport>(viewports[1]);
    EXPECT_EQ(window->centerPoint(), OdGePoint3d(150, 100, 0));
    EXPECT_DOUBLE_EQ(window->width(), 200.0);
    EXPECT_DOUBLE_EQ(window->height(), 150.0);
    EXPECT_EQ(window->viewCenter(), OdGePoint2d(100, 50));
    EXPECT_DOUBLE_EQ(window->viewHeight(), 120.0);
    EXPECT_EQ(window->viewDirection(), OdGeVector3d::kZAxis);
    EXPECT_TRUE(window->isOn());
    EXPECT_GE(window->number(), 2);
    auto onSheet = entitiesOf(db->getPaperSpaceId());
    EXPECT_EQ(onSheet[OdDb::kEntityLine].size(), 1u);
    ASSERT_EQ(onSheet[OdDb::kEntityText].size(), 1u);
    EXPECT_EQ(OdDbText::cast(onSheet[OdDb::kEntityText][0].get())->textString(), OdString(OD_T("TITLE")));

    // The other paper layout, kept in a block of its own.
    OdDbLayoutPtr layout1 = open<OdDbLayout>(db->findLayoutNamed(OD_T("Layout1")));
    ASSERT_FALSE(layout1.isNull());
    EXPECT_NE(layout1->getBlockTableRecordId(), db->getPaperSpaceId());
    auto onLayout1 = entitiesOf(layout1->getBlockTableRecordId());
    EXPECT_EQ(onLayout1[OdDb::kEntityCircle].size(), 1u);
    // The link has to hold both ways: the layout names its block, and the block names the layout.
    EXPECT_EQ(open<OdDbBlockTableRecord>(layout1->getBlockTableRecordId())->getLayoutId(),
              layout1->objectId());
    // The viewports of the sheets must not end up among the model's entities.
    EXPECT_TRUE(entitiesOf(db->getModelSpaceId())[OdDb::kEntityViewport].empty());
    EXPECT_TRUE(open<OdDbLayout>(db->findLayoutNamed(OD_T("Model")))->modelType());
    EXPECT_EQ(db->currentLayoutId(), db->findLayoutNamed(OD_T("Model")));

    // Shown last on paper ($TILEMODE 0): the paper layout is the current one.
    QTemporaryDir dir;
    std::ifstream in(drawingPath("entity-kinds.dxf"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The search text includes the line ends and the value, so it matches only when the fixture
    // has plain \n line ends and $TILEMODE is 1. Otherwise the next line stops the test before a
    // wrong character is overwritten.
    const size_t at = text.find("$TILEMODE\n 70\n1");
    ASSERT_NE(at, std::string::npos);
    // The prefix is 14 characters long, so at + 14 is the value itself. One character replaces
    // another, and nothing else in the file moves.
    text[at + std::strlen("$TILEMODE\n 70\n")] = '0';
    const std::string paperCurrent = dir.path().toStdString() + "/paper.dxf";
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before LoadFile opens it.
    std::ofstream(paperCurrent, std::ios::binary) << text;
    db->LoadFile(paperCurrent.c_str());
    EXPECT_EQ(db->currentLayoutId(), db->findLayoutNamed(OD_T("Sheet A")));
}

TEST_F(KvDxfLoad, SamplePlanLoads)
{
    ASSERT_NO_THROW(db->LoadFile(KV_SAMPLE_PLAN));
    // Zero means that the plan contains no entity of a kind the reader passes over.
    EXPECT_EQ(db->skippedEntityCount(), 0u);
    OdDbBlockTableRecordPtr model = open<OdDbBlockTableRecord>(db->getModelSpaceId());
    EXPECT_GT(model->numEntities(), 100u);
    auto inModel = entitiesOf(db->getModelSpaceId());
    EXPECT_FALSE(inModel[OdDb::kEntityBlockReference].empty()) << "doors";
    EXPECT_FALSE(inModel[OdDb::kEntityDimension].empty());
    // One kind of text is enough: this fails only when the plan has neither TEXT nor MTEXT.
    EXPECT_FALSE(inModel[OdDb::kEntityText].empty() && inModel[OdDb::kEntityMText].empty());
    // A paper layout with a title block and a viewport on the plan.
    bool paperWithViewport = false;
    // Either layout name will do. A name that is not in the plan gives a null layout and is passed
    // over, and the flag stays true once one of them qualifies.
    for (const OdString& name : {OdString(OD_T("Plan")), OdString(OD_T("Layout1"))})
    {
        OdDbLayoutPtr layout = open<OdDbLayout>(db->findLayoutNamed(name));
        if (layout.isNull())
            continue;
        OdDbObjectIdArray viewports;
        layout->getViewportArray(viewports);
        // Two, because the first viewport of a layout is the sheet itself; only a second one shows
        // the plan.
        paperWithViewport = paperWithViewport || viewports.size() >= 2;
    }
    EXPECT_TRUE(paperWithViewport);
}

// A failed load leaves an empty drawing, which loads again afterwards.
TEST_F(KvDxfLoad, BrokenOrMissingFilesGiveAClearErrorAndAnEmptyDrawing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    std::ifstream in(drawingPath("entity-kinds.dxf"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Writes a file into the temporary folder and returns its path, so that a case can create its
    // input in place. The stream is closed before the path is returned.
    auto write = [&](const char* name, const std::string& content)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    // The fixture with one count group of an entity changed (dxflib sizes arrays by them).
    auto withCount = [&](const char* entity, const char* code, const char* value)
    {
        // The name is searched together with the handle group that follows it, which finds the
        // entity itself and not another mention of the name. The first matching group after it is
        // taken, and its value is replaced up to the end of the line: for HATCH, "\n 91\n" and
        // "-1", the number after that group 91 becomes -1. Entity and group must both occur in the
        // fixture.
        const size_t at = whole.find(code, whole.find(std::string(entity) + "\n  5"));
        const size_t valueAt = at + std::strlen(code);
        return whole.substr(0, valueAt) + value + whole.substr(whole.find('\n', valueAt));
    };
    std::string garbage;
    // Bytes that look random but are the same on every run. The factor is odd, so every 256 steps
    // run through all byte values, starting with 0 and 239; zero bytes and control characters are
    // among them.
    for (int i = 0; i < 5000; ++i)
        garbage += static_cast<char>((i * 7919) % 256);

    struct Case
    {
        std::string path;
        OdResult code;
        // A part of the error's description, not all of it, so the wording around it may change.
        const char* says;
    };
    // All the files are written while this array is built, before the first load. The length 21 in
    // the binary case keeps the signature without the literal's end; the zero byte that belongs
    // after it is the first byte of garbage. Only the missing file and the folder have codes of
    // their own. The other cases share eInvalidInput, so there the text has to tell the user what
    // is wrong.
    const Case cases[] = {
        {folder + "/missing.dxf", eFileNotFound, "no such file"},
        {folder, eFileAccessErr, "folder"},
        {write("empty.dxf", ""), eInvalidInput, "not a DXF"},
        {write("text.dxf", "Hello, this is a letter\nnot a drawing\n"), eInvalidInput, "not a DXF"},
        {write("binary.dxf", garbage), eInvalidInput, "not a DXF"},
        {write("binary-dxf.dxf", std::string("AutoCAD Binary DXF\r\n\x1a", 21) + garbage), eInvalidInput,
         "binary"},
        {write("drawing.dwg", "AC1032" + garbage.substr(0, 100)), eInvalidInput, "DWG"},
        {write("half.dxf", whole.substr(0, whole.size() / 2)), eInvalidInput, "cut short"},
        {write("no-eof.dxf", whole.substr(0, whole.rfind("EOF"))), eInvalidInput, "cut short"},
        {write("odd-lines.dxf", whole.substr(0, whole.size() / 3 + 1)), eInvalidInput, "cut short"},
        {write("vertices.dxf", withCount("LWPOLYLINE", "\n 90\n", "2147483647")), eInvalidInput,
         "beyond reason"},
        {write("points.dxf", withCount("SPLINE", "\n 73\n", "2000000000")), eInvalidInput, "beyond reason"},
        {write("loops.dxf", withCount("HATCH", "\n 91\n", "-1")), eInvalidInput, "beyond reason"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        try
        {
            db->LoadFile(c.path.c_str());
            // Records the failure without leaving the loop, so the remaining cases still run. An
            // exception of another type is not caught here and ends the test as failed.
            ADD_FAILURE() << "loaded";
        }
        catch (const OdError& e)
        {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_NE(e.description().find(OdString(c.says)), -1) << e.description().toUtf8();
            EXPECT_NE(e.description().find(OdString(c.path.c_str())), -1) << "names the file";
        }
        // An empty drawing is not one without contents: model space and paper space exist and can
        // be opened, and there are two layouts. The layer Walls is in the fixture, so it would
        // show up if a cut or changed copy left behind part of what had been read.
        EXPECT_EQ(open<OdDbBlockTableRecord>(db->getModelSpaceId())->numEntities(), 0u);
        EXPECT_EQ(open<OdDbBlockTableRecord>(db->getPaperSpaceId())->numEntities(), 0u);
        EXPECT_EQ(db->countLayouts(), 2u);
        EXPECT_TRUE(layerNamed(db.get(), OD_T("Walls")).isNull());
    }
    ASSERT_NO_THROW(db->LoadFile(drawingPath("entity-kinds.dxf").c_str()));
    EXPECT_FALSE(layerNamed(db.get(), OD_T("Walls")).isNull());
}

// Damaged copies of a real drawing (lines changed, dropped, repeated or cut off) load or
// fail with an OdError, never worse; a failure leaves an empty drawing.
TEST_F(KvDxfLoad, DamagedDrawingsLoadOrFailCleanly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::ifstream in(drawingPath("entity-kinds.dxf"), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Numbers at the edge of what a reader can take (2147483647 is the largest 32-bit signed
    // integer, 1e308 is close to the largest double), an empty line, and names and codes that
    // matter to the structure of the file.
    KvTest::DrawingDamage damage(7u, {"-1", "0", "2147483647", "1e308", "nan", "", "SEQEND", "ENDBLK",
                                      "VERTEX", "ATTRIB", "HATCH", "SPLINE", "91", "3"});
    const std::string path = dir.path().toStdString() + "/damaged.dxf";
    int loaded = 0;
    // Every round loads into the same database, so each load also has to cope with what the one
    // before left, whether a drawing or a failure.
    for (int round = 0; round < 150; ++round)
    {
        // Starts from the lines of the fixture each time, not from the previous result, so the
        // damage does not pile up over the rounds.
        const std::vector<std::string> damaged = damage.damaged(lines, 8);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string& line : damaged)
            out << line << '\n';
        // Closed by hand, because the stream lives to the end of the round and lines still in its
        // buffer would be missing from the file that LoadFile reads.
        out.close();
        try
        {
            db->LoadFile(path.c_str());
            ++loaded;
        }
        catch (const OdError& e)
        {
            // The file exists and can be read in every round, so a code about access would be
            // wrong here: damage has to be reported as invalid input.
            EXPECT_EQ(e.code(), eInvalidInput) << e.description().toUtf8();
            EXPECT_EQ(open<OdDbBlockTableRecord>(db->getModelSpaceId())->numEntities(), 0u);
        }
    }
    // Without this the test would also pass with a reader that rejects every file.
    EXPECT_GT(loaded, 0) << "some damage leaves a drawing";
}

TEST_F(KvDxfLoad, LoadingAgainReplacesTheDrawing)
{
    db->LoadFile(drawingPath("entity-kinds.dxf").c_str());
    const OdDbObjectId oldModel = db->getModelSpaceId();
    // Taken as a number now, since the block behind oldModel cannot be asked after the second
    // load.
    const unsigned int count = open<OdDbBlockTableRecord>(oldModel)->numEntities();
    db->LoadFile(drawingPath("entity-kinds.dxf").c_str());
    EXPECT_FALSE(oldModel.isValid()) << "ids of the old drawing are no longer valid";
    // The same count shows that the drawing was replaced; entities added to the old ones would
    // give twice as many. The three layouts below show the same for layouts.
    EXPECT_EQ(open<OdDbBlockTableRecord>(db->getModelSpaceId())->numEntities(), count);
    EXPECT_EQ(db->countLayouts(), 3u);
}

// A viewport finds its clip entity (340) and the layers frozen in it (331) by the handles
// the file gives them, matched as text in any case: a leading 0 makes another handle, and
// handles that are no hexadecimal numbers still match their own text. Of two entities with
// one handle, the later is found.
TEST_F(KvDxfLoad, ViewportsFindClipEntitiesAndFrozenLayersByHandle)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char* circle; // the handle of the paper space circle
        const char* layer;  // the handle of the layer Hidden
        const char* ref;    // what the viewport gives under 340 and 331
        bool found;
    };
    // In each case the circles and the layer have the same handle, so 340 must find an entity and
    // 331 a layer although both give the same text. The 16 digits of F are the largest 64-bit
    // number. In " 1F" the space is part of the handle, and an empty reference finds nothing.
    const Case cases[] = {
        {"1F", "1F", "1f", true},
        {"1f", "1f", "1F", true},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "ffffffffffffffff", true},
        {"1F", "1F", "01F", false},
        {"01F", "01F", "1F", false},
        {"1F", "1F", "20", false},
        {"G1", "G1", "g1", true},
        {" 1F", " 1F", " 1f", true},
        {"1F", "1F", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.circle) + " / " + c.ref);
        const std::string ref = c.ref;
        // The smallest drawing that serves: one layer, two circles with one handle, and the
        // viewport. Group 67 with 1 puts an entity in paper space. The circles differ in centre
        // and radius (5 and 9), and the viewport has number 2, as 1 would be the sheet itself.
        const std::string text =
            std::string("  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n"
                        "  0\nLAYER\n  5\n") +
            c.layer +
            "\n  2\nHidden\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
            "  0\nSECTION\n  2\nENTITIES\n"
            "  0\nCIRCLE\n  5\n" +
            c.circle + "\n 67\n1\n  8\n0\n 10\n0\n 20\n0\n 40\n5\n" + "  0\nCIRCLE\n  5\n" + c.circle +
            "\n 67\n1\n  8\n0\n 10\n1\n 20\n1\n 40\n9\n" +
            "  0\nVIEWPORT\n  5\n30\n 67\n1\n  8\n0\n 10\n100\n 20\n80\n 40\n200\n 41\n150\n"
            " 68\n1\n 69\n2\n 90\n65536\n331\n" +
            ref + "\n340\n" + ref + "\n  0\nENDSEC\n  0\nEOF\n";
        const std::string path = dir.path().toStdString() + "/clip.dxf";
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_NO_THROW(db->LoadFile(path.c_str()));
        auto onPaper = entitiesOf(db->getPaperSpaceId());
        // Both circles have to be kept: a repeated handle decides which one is found, not which
        // one is read.
        ASSERT_EQ(onPaper[OdDb::kEntityCircle].size(), 2u);
        ASSERT_EQ(onPaper[OdDb::kEntityViewport].size(), 1u);
        // The smart pointer that cast returns is gone after this line; the raw pointer stays valid
        // because onPaper still holds the viewport.
        const OdDbViewport* viewport = OdDbViewport::cast(onPaper[OdDb::kEntityViewport][0].get()).get();
        // Index 1 is the circle written second, as entitiesOf keeps the order of the block.
        const OdDbObjectId later = onPaper[OdDb::kEntityCircle][1]->objectId();
        EXPECT_EQ(viewport->isNonRectClipOn(), c.found);
        // When nothing is found, clipping has to be off and the id null, so that the viewport
        // falls back to its rectangle.
        EXPECT_EQ(viewport->nonRectClipEntityId(), c.found ? later : OdDbObjectId());
        const OdDbLayerTableRecordPtr hidden = layerNamed(db.get(), OD_T("Hidden"));
        // The layer is read in every case, also when the viewport's reference misses it, so a
        // false below means "not frozen here" and not "no such layer".
        ASSERT_FALSE(hidden.isNull());
        EXPECT_EQ(viewport->isLayerFrozenInViewport(hidden->objectId()), c.found);
    }
}
} // namespace

/*
 * Builds small databases in memory and records what drawing them puts out, so a test can state its
 * coordinates as plain numbers. A Drawing owns one database; its helpers add table records and
 * entities and hand back ids, which later calls take as block or layer arguments. A referenced
 * layer or block is therefore added before the entity that uses it. PaperDrawing starts from the
 * same database and adds a sheet to it. drawModel closes the path by running the model layout
 * through a recording device and returning the primitives.
 */
#pragma once

// Drawings built in memory for the render library's tests.

#include "KvRenderTestDevice.h"

#include "DbBlockReference.h"
#include "DbCurves.h"
#include "DbLayout.h"
#include "DbPlanarEntities.h"
#include "DbSymbolTable.h"
#include "DbText.h"
#include "DbViewport.h"
#include "KvDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace RenderTest
{

// Compares x and y only, so a wrong z goes unnoticed. A miss is recorded without ending the
// calling test.
inline void expectPoint(const OdGePoint3d& p, double x, double y, double tol = 1e-6)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// Opened for write because append() adds entities through the returned pointer.
inline OdDbBlockTableRecordPtr openBlock(const OdDbObjectId& id)
{
    return OdDbBlockTableRecord::cast(id.openObject(OdDb::kForWrite));
}

// A drawing whose model layout's active viewport shows the window (0, 0)-(100, 50).
class Drawing
{
public:
    // The view is centre plus or minus half its size: 50 ± 50 gives x 0 to 100, 25 ± 25 gives y 0
    // to 50. Tests compute output coordinates from this window, so changing it shifts their
    // expected numbers.
    Drawing() : db(CKvDatabase::createObject())
    {
        OdDbSymbolTablePtr vports = OdDbSymbolTable::cast(db->getViewportTableId().openObject());
        OdDbViewportTableRecordPtr active =
            OdDbViewportTableRecord::cast(vports->getAt(OD_T("*Active"), OdDb::kForWrite));
        active->setCenterPoint(OdGePoint2d(50, 25));
        active->setHeight(50);
        active->setWidth(100);
    }

    OdDbObjectId modelLayout() const { return db->findLayoutNamed(OD_T("Model")); }

    // Off, frozen and not plottable are separate flags, so a test can set one and leave the others
    // at their defaults.
    OdDbObjectId addLayer(const char* name, OdInt16 colorIndex, bool off = false, bool frozen = false,
                          bool plottable = true)
    {
        OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
        layer->setName(OdString(name));
        layer->setColor(OdCmColor::fromIndex(colorIndex));
        layer->setIsOff(off);
        layer->setIsFrozen(frozen);
        layer->setIsPlottable(plottable);
        OdDbSymbolTablePtr table = OdDbSymbolTable::cast(db->getLayerTableId().openObject(OdDb::kForWrite));
        return table->add(layer.get());
    }

    OdDbObjectId addBlock(const char* name)
    {
        OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
        block->setName(OdString(name));
        OdDbSymbolTablePtr table = OdDbSymbolTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite));
        return table->add(block.get());
    }

    // Appends to the block (model space by default), on layer "0" unless given.
    OdDbObjectId append(OdDbEntity* entity, OdDbObjectId blockId = OdDbObjectId(),
                        OdDbObjectId layerId = OdDbObjectId())
    {
        // A null id stands for the default here and in the next line, which lets line() and
        // circle() pass their own defaulted ids straight through.
        entity->setLayer(layerId.isNull() ? db->getLayerZeroId() : layerId);
        return openBlock(blockId.isNull() ? db->getModelSpaceId() : blockId)->appendOdDbEntity(entity);
    }

    OdDbObjectId line(const OdGePoint3d& a, const OdGePoint3d& b, OdDbObjectId blockId = OdDbObjectId(),
                      OdDbObjectId layerId = OdDbObjectId(), OdCmColor color = OdCmColor())
    {
        OdDbLinePtr l = OdDbLine::createObject();
        l->setStartPoint(a);
        l->setEndPoint(b);
        // The colour is set even when the caller gives none; it is then a default-constructed
        // OdCmColor.
        l->setColor(color);
        return append(l.get(), blockId, layerId);
    }

    // Positive values are dashes, negative ones gaps and zero a dot, in drawing units.
    OdDbObjectId addLinetype(const char* name, std::initializer_list<double> dashes)
    {
        OdDbLinetypeTableRecordPtr linetype = OdDbLinetypeTableRecord::createObject();
        linetype->setName(OdString(name));
        linetype->setNumDashes(int(dashes.size()));
        double length = 0.0;
        int i = 0;
        for (double dash : dashes)
        {
            linetype->setDashLengthAt(i++, dash);
            // Gaps count by their size, so the pattern length is the full repeat: {1, -0.5, 0,
            // -0.5} gives 2, where a plain sum would give 0.
            length += std::fabs(dash);
        }
        linetype->setPatternLength(length);
        OdDbSymbolTablePtr table =
            OdDbSymbolTable::cast(db->getLinetypeTableId().openObject(OdDb::kForWrite));
        return table->add(linetype.get());
    }

    OdDbObjectId addTextStyle(const char* name, const char* fontFile, double fixedHeight = 0.0)
    {
        OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
        style->setName(OdString(name));
        style->setFileName(OdString(fontFile));
        // A text size of 0 leaves the height to each text using the style; another value fixes it.
        style->setTextSize(fixedHeight);
        OdDbSymbolTablePtr table =
            OdDbSymbolTable::cast(db->getTextStyleTableId().openObject(OdDb::kForWrite));
        return table->add(style.get());
    }

    // Takes no layer, so the circle lands on layer "0".
    OdDbObjectId circle(const OdGePoint3d& c, double r, OdDbObjectId blockId = OdDbObjectId())
    {
        OdDbCirclePtr circle = OdDbCircle::createObject();
        circle->setCenter(c);
        circle->setRadius(r);
        return append(circle.get(), blockId);
    }

    // Public so that tests can reach what the helpers do not cover. It is created before the
    // constructor body runs, and so before PaperDrawing's constructor uses it.
    CKvDatabasePtr db;
};

// A sheet of 297 by 210 with its overall viewport and one window on the model's
// (0, 0)-(100, 50), placed at (50, 75)-(150, 125) on the sheet.
struct PaperDrawing : Drawing
{
    OdDbObjectId layout;
    OdDbObjectId sheet;
    OdDbObjectId window;

    PaperDrawing()
    {
        // createLayout fills in sheet, the block both viewports are appended to, so it has to come
        // first.
        layout = db->createLayout(OD_T("Sheet"), &sheet);
        OdDbViewportPtr overall = OdDbViewport::createObject();
        overall->setCenterPoint(OdGePoint3d(148.5, 105, 0));
        overall->setWidth(297);
        overall->setHeight(210);
        overall->setViewCenter(OdGePoint2d(148.5, 105));
        overall->setViewHeight(210);
        // Number 1 marks the viewport that stands for the sheet itself; it is appended ahead of
        // the window, which gets 2.
        overall->setNumber(1);
        append(overall.get(), sheet);
        OdDbViewportPtr vp = OdDbViewport::createObject();
        vp->setCenterPoint(OdGePoint3d(100, 100, 0));
        vp->setWidth(100);
        vp->setHeight(50);
        vp->setViewCenter(OdGePoint2d(50, 25));
        // The view height equals the viewport's height, so the window shows the model at 1:1 and
        // model (x, y) falls on sheet (x + 50, y + 75).
        vp->setViewHeight(50);
        vp->setNumber(2);
        window = append(vp.get(), sheet);
    }
};

// Draws the model layout on a recording device of that size and answers what it recorded.
inline std::vector<KvRenderTest::Primitive> drawModel(Drawing& drawing, double width = 1000,
                                                      double height = 500, bool plotGeneration = false)
{
    KvRenderTest::SimpleDevice device;
    device.SetPlotGeneration(plotGeneration);
    EXPECT_TRUE(device.InitializeLayout(drawing.modelLayout()));
    device.draw(width, height);
    return device.primitives;
}

} // namespace RenderTest

// The extents pass of the view protocol against the full vectoriser's answer, which drew
// every vertex of every curve's tessellation into the box.
#include "KvRenderTestSupport.h"

#include "AbstractViewPE.h"
#include "DbCurves.h"
#include "DbDictionary.h"
#include "DbLayout.h"
#include "DbSymbolTable.h"
#include "KvDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
CKvDatabasePtr load(const std::string& path)
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    db->LoadFile(OdString(path.c_str()));
    return db;
}

// Model space first, then every paper layout's block.
std::vector<OdDbObjectId> layoutBlocks(CKvDatabase* db)
{
    std::vector<OdDbObjectId> blocks{db->getModelSpaceId()};
    for (OdDbDictionaryIteratorPtr it =
             OdDbDictionary::cast(db->getLayoutDictionaryId().openObject())->newIterator();
         !it->done(); it->next())
    {
        OdDbLayoutPtr layout = OdDbLayout::cast(it->objectId().openObject());
        if (!layout.isNull() && layout->getBlockTableRecordId() != db->getModelSpaceId())
            blocks.push_back(layout->getBlockTableRecordId());
    }
    return blocks;
}

// The views the pass meets: plan, turned about the view direction (arcs then peak between
// the vertices of their tessellation), and tilted and scaled (the box's depth counts too).
std::vector<OdGeMatrix3d> worldToOutputs()
{
    const OdGeMatrix3d turned = OdGeMatrix3d::rotation(0.37, OdGeVector3d::kZAxis);
    const OdGeMatrix3d tilted = OdGeMatrix3d::translation(OdGeVector3d(-40, 12, 3)) *
                                OdGeMatrix3d::scaling(3.0) *
                                OdGeMatrix3d::rotation(0.6, OdGeVector3d::kXAxis) *
                                OdGeMatrix3d::rotation(-0.2, OdGeVector3d::kZAxis);
    return {OdGeMatrix3d::kIdentity, turned, tilted};
}

// The pass and the full vectoriser agree on every layout of the drawing, in every view,
// within a millionth of the drawing's size.
void expectSameExtents(const std::string& path)
{
    CKvDatabasePtr db = load(path);
    const OdGiExtentsFunc pass = odgiExtentsFunc();
    ASSERT_NE(pass, nullptr);
    int compared = 0;
    for (const OdDbObjectId& blockId : layoutBlocks(db.get()))
    {
        OdDbObjectPtr block = blockId.openObject();
        for (const OdGeMatrix3d& m : worldToOutputs())
        {
            OdGeExtents3d reference, fast;
            const bool drawn = KvRenderTest::fullVectoriserExtents(block.get(), m, reference, nullptr);
            ASSERT_EQ(pass(block.get(), m, fast, nullptr), drawn);
            if (!drawn)
                continue;
            ++compared;
            const double tolerance = 1e-6 * (reference.maxPoint() - reference.minPoint()).length();
            const OdGePoint3d corners[2][2] = {{fast.minPoint(), reference.minPoint()},
                                               {fast.maxPoint(), reference.maxPoint()}};
            for (const auto& corner : corners)
            {
                EXPECT_NEAR(corner[0].x, corner[1].x, tolerance);
                EXPECT_NEAR(corner[0].y, corner[1].y, tolerance);
                EXPECT_NEAR(corner[0].z, corner[1].z, tolerance);
            }
        }
    }
    EXPECT_GT(compared, 0);
}
// The drawings of make-extents-kinds.py written into the folder; its path, empty when they
// could not be written.
std::string writeKinds(const QTemporaryDir& folder)
{
    const std::string dir = folder.path().toStdString();
    const bool written =
        folder.isValid() &&
        std::system((std::string(KV_PYTHON) + " " + KV_MAKE_EXTENTS_KINDS + " " + dir).c_str()) == 0;
    return written ? dir : std::string();
}

// expectSameExtents on each of the drawings of make-extents-kinds.py named.
void expectSameExtentsOf(std::initializer_list<const char*> names)
{
    QTemporaryDir folder;
    const std::string dir = writeKinds(folder);
    ASSERT_FALSE(dir.empty());
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        expectSameExtents(dir + "/" + name + ".dxf");
    }
}
} // namespace

TEST(Extents, EveryEntityKindHasTheFullVectorisersBox)
{
    expectSameExtentsOf({"lines", "arcs", "circles", "ellipses", "splines", "polylines", "text", "mtext",
                         "hatches", "blocks", "inserts", "dimensions", "viewports"});
}

// Entities the pass leaves out once the box so far holds them: those inside are left out,
// those poking out of it by a little are not.
TEST(Extents, WhatTheBoxSoFarHoldsIsLeftOutAndWhatPokesOutIsNot)
{
    expectSameExtentsOf({"left-out"});
}

// A block's points gathered once and mapped to each reference: the far reference of each
// drawing differs from the two before it in what the gathered points depend on.
TEST(Extents, EveryReferenceOfABlockHasTheFullVectorisersBox)
{
    expectSameExtentsOf({"insert-turned", "insert-tilted", "insert-array", "insert-layer-off",
                         "insert-byblock-linetype", "insert-scale", "insert-nested-scale",
                         "insert-nested-rescaled", "insert-nested-twice", "insert-not-planar",
                         "insert-inside-itself"});
}

// What one pass gathered of a block is not what the next one takes: the block may have
// changed in between.
TEST(Extents, APassAfterABlockChangedHasTheChangedBox)
{
    QTemporaryDir folder;
    const std::string dir = writeKinds(folder);
    ASSERT_FALSE(dir.empty());
    CKvDatabasePtr db = load(dir + "/insert-turned.dxf");
    const OdGiExtentsFunc pass = odgiExtentsFunc();
    OdDbObjectPtr model = db->getModelSpaceId().openObject();
    OdGeExtents3d before, after, reference;
    ASSERT_TRUE(pass(model.get(), OdGeMatrix3d::kIdentity, before, nullptr));

    OdDbSymbolTablePtr blocks = OdDbSymbolTable::cast(db->getBlockTableId().openObject());
    OdDbBlockTableRecordPtr leaf = OdDbBlockTableRecord::cast(blocks->getAt(OD_T("LEAF"), OdDb::kForWrite));
    ASSERT_FALSE(leaf.isNull());
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(0, 0, 0));
    line->setEndPoint(OdGePoint3d(0, 300, 0));
    line->setLayer(db->getLayerZeroId());
    leaf->appendOdDbEntity(line.get());
    leaf.release();

    ASSERT_TRUE(pass(model.get(), OdGeMatrix3d::kIdentity, after, nullptr));
    ASSERT_TRUE(
        KvRenderTest::fullVectoriserExtents(model.get(), OdGeMatrix3d::kIdentity, reference, nullptr));
    EXPECT_GT(after.maxPoint().y, before.maxPoint().y + 100);
    EXPECT_NEAR(after.maxPoint().y, reference.maxPoint().y, 1e-9);
    EXPECT_NEAR(after.minPoint().x, reference.minPoint().x, 1e-9);
}

TEST(Extents, TheSamplePlanAndThePageSheetsHaveTheFullVectorisersBox)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string dir = folder.path().toStdString();
    ASSERT_EQ(std::system((std::string(KV_PYTHON) + " " + KV_MAKE_PAGES + " " + dir).c_str()), 0);
    for (const std::string& path : {std::string(KV_SAMPLE_PLAN), dir + "/sheet.dxf",
                                    dir + "/sheet-upside-down.dxf", dir + "/sheet-turned.dxf"})
    {
        SCOPED_TRACE(path);
        expectSameExtents(path);
    }
}

// The extents pass of the view protocol against the full vectoriser's answer, which drew
// every vertex of every curve's tessellation into the box.
#include "KvRenderTestSupport.h"

#include "AbstractViewPE.h"
#include "DbDictionary.h"
#include "DbLayout.h"
#include "KvDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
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
} // namespace

TEST(Extents, EveryEntityKindHasTheFullVectorisersBox)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string dir = folder.path().toStdString();
    ASSERT_EQ(std::system((std::string(KV_PYTHON) + " " + KV_MAKE_EXTENTS_KINDS + " " + dir).c_str()), 0);
    for (const char* kind : {"lines", "arcs", "circles", "ellipses", "splines", "polylines", "text", "mtext",
                             "hatches", "blocks", "dimensions", "viewports"})
    {
        SCOPED_TRACE(kind);
        expectSameExtents(dir + "/" + kind + ".dxf");
    }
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

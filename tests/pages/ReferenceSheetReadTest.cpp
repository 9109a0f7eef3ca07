// What the DXF reader keeps of a sheet's viewports, read from the reference sheets that
// ezdxf writes (make-pages.py): the layers frozen in a viewport (group 331), the entity that
// clips one (group 340, with the clipping flag 0x10000 of group 90), and $PSLTSCALE.
#include "PageRoads.h"

#include "DbCurves.h"
#include "DbLayout.h"
#include "DbSymbolTable.h"
#include "DbViewport.h"
#include "KvDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs one pass of checks over two variants of the sheet, which share their viewports' expected
// content and differ in the scale flag, set in sheet.dxf and clear in sheet-turned.dxf.
TEST(ReferenceSheetReadTest, ViewportsKeepTheirFrozenLayersAndClipEntities)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString problem = KvPagesTest::makeReferenceSheets(folder.path());
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    for (const char* name : {"sheet.dxf", "sheet-turned.dxf"})
    {
        SCOPED_TRACE(name);
        CKvDatabasePtr db = CKvDatabase::createObject();
        ASSERT_NO_THROW(db->LoadFile(folder.filePath(name).toUtf8().constData()));
        EXPECT_EQ(db->getPSLTSCALE(), QString(name) == "sheet.dxf");
        const OdDbLayoutPtr layout = OdDbLayout::cast(db->findLayoutNamed(OD_T("Sheet")).openObject());
        ASSERT_FALSE(layout.isNull());
        const OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject();
        const OdDbObjectId frozenLayer = layers->getAt(OD_T("FROZEN_IN_VP"));
        OdDbObjectIdArray ids;
        layout->getViewportArray(ids);
        // Counted because the checks sit inside a loop: a reader that dropped the viewports would
        // otherwise pass with nothing checked.
        int checked = 0;
        for (const OdDbObjectId& id : ids)
        {
            // The overall viewport stands for the paper itself, so it is skipped and does not
            // count towards the four.
            const OdDbViewportPtr viewport = OdDbViewport::cast(id.openObject());
            if (viewport.isNull() || id == layout->overallVportId())
                continue;
            const OdGePoint3d c = viewport->centerPoint();
            // Viewports carry no name, so each is known by its centre on the paper: (200, 60) is
            // the one with the frozen layer, (330, 200) the one clipped by a circle.
            const bool half = c.isEqualTo(OdGePoint3d(200, 60, 0)), clipped = c.isEqualTo(OdGePoint3d(330, 200, 0));
            // Compared with the flag rather than tested for true, so the other viewports must also
            // come out without the frozen layer, and likewise without a clip below.
            EXPECT_EQ(viewport->isLayerFrozenInViewport(frozenLayer), half);
            EXPECT_EQ(viewport->isNonRectClipOn(), clipped);
            if (clipped)
            {
                const OdDbCirclePtr circle = OdDbCircle::cast(viewport->nonRectClipEntityId().openObject());
                ASSERT_FALSE(circle.isNull());
                EXPECT_DOUBLE_EQ(circle->radius(), 50.0);
            }
            ++checked;
        }
        EXPECT_EQ(checked, 4);
    }
}

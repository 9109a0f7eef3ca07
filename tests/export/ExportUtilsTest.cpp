/*
 * Checks how an export job is turned into drawing information, and how selected object ids become
 * opened objects. The drawing tests build a small drawing with a known model view, give the job a
 * sheet in pixels, and read the view size, matrix, flags and palette from CreateDrawInfo(). That
 * call also takes in state from outside the job: background colours from the host profile, the
 * current layout, and a host view registered for the viewport. Tests that touch the profile or the
 * host's views therefore reset the host first.
 */
#include "KvProfile.h"
#include "KvExportUtils.h"

#include "ExportPageSetups.h"
#include "KvExportSettings.h"

#include "ColorMapping.h"
#include "DbCurves.h"
#include "DbLayout.h"
#include "DbSymbolTable.h"
#include "Gs/GsClientViewInfo.h"
#include "Gs/GsView.h"
#include "KvDatabase.h"
#include "KvKernelTestSupport.h"
#include "KvSelectionSet.h"
#include "RxObjectImpl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Tolerance for lengths and coordinates. The ratio of the view's sides is held to a tighter 1e-9,
// and the huge extents to a much wider one.
const double kEps = 1e-6;

// A drawing whose model view shows a field of 100 by 50 around the origin.
CKvDatabasePtr modelDrawing()
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    // Reading is enough for the table, since only the record inside it is changed. Both are closed
    // when the pointers go out of scope, so the job can open them again.
    OdDbViewportTablePtr table = db->getViewportTableId().safeOpenObject(OdDb::kForRead);
    OdDbViewportTableRecordPtr active = table->getAt(OD_T("*Active")).safeOpenObject(OdDb::kForWrite);
    active->setWidth(100);
    active->setHeight(50);
    return db;
}

// The host's view of a viewport record, which reports the record it shows.
class HostView : public OdGsView
{
public:
    // Reporting the record's id lets the database side tell which viewport this view belongs to.
    void clientViewInfo(OdGsClientViewInfo& info) const override { info.viewportObjectId = shows; }
    // The projection is dropped and isPerspective() answers no, so this view can stand only for
    // parallel views.
    void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& up, double width,
                 double height, Projection) override
    {
        m_position = position;
        m_target = target;
        m_up = up;
        m_width = width;
        m_height = height;
    }
    OdGePoint3d position() const override { return m_position; }
    OdGePoint3d target() const override { return m_target; }
    OdGeVector3d upVector() const override { return m_up; }
    double fieldWidth() const override { return m_width; }
    double fieldHeight() const override { return m_height; }
    bool isPerspective() const override { return false; }

    // Null until the test fills it in, which it does before it registers the view with the
    // database.
    OdDbObjectId shows;

private:
    OdGePoint3d m_position, m_target;
    OdGeVector3d m_up;
    double m_width = 0, m_height = 0;
};

// Paper of 827 by 1169 pixels: A4 at 100 dots per inch.
void setSheet(CKvExportSettings& job)
{
    // 210 mm is 826.8 pixels at 100 dots per inch and 297 mm is 1169.3, both rounded. The same
    // rectangle serves as paper and as page, so there are no margins to shift the results.
    const QRectF sheet(0, 0, 827, 1169);
    job.SetPaper(CKvExportSettings::Paper(sheet, sheet, OdDbPlotSettings::kPixels));
}

// Both pointers must lead to at least 256 colours, as the length is not checked.
bool samePalette(const ODCOLORREF* a, const ODCOLORREF* b)
{
    return std::equal(a, a + 256, b);
}

OdDbObjectId addLine(OdDbDatabase* db)
{
    OdDbLinePtr line = OdDbLine::createObject();
    OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // Returns the id alone; the line and the model space close on return, so a test can open the
    // line again, even for writing.
    return model->appendOdDbEntity(line.get());
}
} // namespace

TEST(ExportUtilsTest, DrawInfoMapsTheActiveViewOntoTheSheetInPixelsWithYDown)
{
    KvKernelTest::resetHost();
    CKvDatabasePtr db = modelDrawing();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    const OdDbPlotSettingsPtr settings = KvExportTest::a4PageSetup(0, OdDbPlotSettings::kMillimeters);
    CKvExportSettings job(model, settings.get(), "out", true, nullptr);
    setSheet(job);
    const QRect sheet(0, 0, 827, 1169);

    const CKvViewDrawInfo info = KvExportUtils::CreateDrawInfo(job, nullptr);
    // The view is 100 by 50 but the sheet is upright, so the field must get taller until its sides
    // relate as 827 to 1169.
    const double a = info.GetViewWidth(), b = info.GetViewHeight();
    ASSERT_GT(a, 0);
    // The field grows to the sheet's shape, and its corners go to the sheet's corners.
    EXPECT_NEAR(a / b, double(sheet.width()) / sheet.height(), 1e-9);
    // Eye coordinates have their origin in the middle of the view and y pointing up, so the top
    // left corner is at minus half the width and plus half the height. It must land on pixel (0,
    // 0), as y runs down on the sheet.
    const OdGePoint3d topLeft = info.GetEyeToOutputMatrix() * OdGePoint3d(-a / 2, b / 2, 0);
    const OdGePoint3d bottomRight = info.GetEyeToOutputMatrix() * OdGePoint3d(a / 2, -b / 2, 0);
    EXPECT_NEAR(topLeft.x, 0, kEps);
    EXPECT_NEAR(topLeft.y, 0, kEps);
    EXPECT_NEAR(bottomRight.x, sheet.width(), kEps);
    EXPECT_NEAR(bottomRight.y, sheet.height(), kEps);
    EXPECT_TRUE(info.HasFlag(CKvViewDrawInfo::kUnboundedExtents));
    EXPECT_EQ(info.GetPlotTransparency(), job.UsePlotTransparency());
    // Neighbouring doubles near 1e300 lie far more than 1e-6 apart, so the tolerance has to grow
    // with the value.
    EXPECT_NEAR(info.GetExtents().maxPoint().x, 1e300, 1e290);
    EXPECT_NEAR(info.GetExtents().minPoint().z, -1e300, 1e290);
    // Lineweights are drawn exactly when the drawing shows them.
    EXPECT_FALSE(info.HasFlag(CKvViewDrawInfo::kPrintLineweights));
    // The same job is used again, so the flag has to be read from the drawing at each call and not
    // kept from the first one.
    job.GetDatabase()->setLWDISPLAY(true);
    EXPECT_TRUE(KvExportUtils::CreateDrawInfo(job, nullptr).HasFlag(CKvViewDrawInfo::kPrintLineweights));
}

TEST(ExportUtilsTest, DrawInfoPaletteIsTheGivenOneOrThatOfTheActiveLayoutsBackground)
{
    KvKernelTest::resetHost();
    CKvProfile* profile = GetKvSystemServices()->profile();
    // Red, green and blue are equal in both background colours, so the order of the colour bytes
    // cannot affect the comparison.
    profile->setValue(CKvString("display/modelBackground"), OdResBuf::newRb(CKvProfile::kRtLong, OdInt32(0x202020)).get());
    profile->setValue(CKvString("display/layoutBackground"), OdResBuf::newRb(CKvProfile::kRtLong, OdInt32(0xF0F0F0)).get());
    CKvDatabasePtr db = modelDrawing();
    const OdDbPlotSettingsPtr settings = KvExportTest::a4PageSetup(0, OdDbPlotSettings::kMillimeters);
    CKvExportSettings job(db->findLayoutNamed(OD_T("Model")), settings.get(), "out", true, nullptr);
    setSheet(job);

    EXPECT_TRUE(
        samePalette(KvExportUtils::CreateDrawInfo(job, nullptr).GetPalette(), odcmAcadPalette(0x202020u)));
    // A palette has 256 entries, and the caller's array must be that long. Its single colour is
    // neither background, so a palette derived from the profile could not pass for it.
    std::vector<ODCOLORREF> own(256, 0x123456u);
    EXPECT_TRUE(samePalette(KvExportUtils::CreateDrawInfo(job, own.data()).GetPalette(), own.data()));
    // The job is still the one for the Model layout. The layout that is current in the drawing
    // picks the background, not the one being exported.
    db->setCurrentLayout(OD_T("Layout1"));
    EXPECT_TRUE(
        samePalette(KvExportUtils::CreateDrawInfo(job, nullptr).GetPalette(), odcmAcadPalette(0xF0F0F0u)));
    // The profile belongs to the host and not to this drawing, so the colours set above must not
    // stay behind for later tests.
    KvKernelTest::resetHost();
}

TEST(ExportUtilsTest, TheDrawingsViewportTakesOverWhatTheHostsViewShows)
{
    KvKernelTest::resetHost();
    CKvDatabasePtr db = modelDrawing();
    const OdDbObjectId viewportId = db->GetActiveViewportId(OdDbObjectId());
    OdSmartPtr<HostView> view = OdRxObjectImpl<HostView>::createObject();
    view->shows = viewportId;
    // The camera looks straight down at (30, 40). Centre and size both differ from the record's
    // own 100 by 50 around the origin, so the values checked below can only have come from this
    // view.
    view->setView(OdGePoint3d(30, 40, 1), OdGePoint3d(30, 40, 0), OdGeVector3d::kYAxis, 300.0, 150.0,
                  OdGsView::kParallel);
    db->setGsViewForViewport(viewportId, view.get());
    const OdDbPlotSettingsPtr settings = KvExportTest::a4PageSetup(0, OdDbPlotSettings::kMillimeters);
    CKvExportSettings job(db->findLayoutNamed(OD_T("Model")), settings.get(), "out", true, nullptr);
    setSheet(job);

    const CKvViewDrawInfo info = KvExportUtils::CreateDrawInfo(job, nullptr);
    // Opened after CreateDrawInfo(), because that call writes the host view's size into the
    // viewport record as a side effect.
    OdDbViewportTableRecordPtr record = viewportId.safeOpenObject();
    EXPECT_NEAR(record->width(), 300, kEps);
    EXPECT_NEAR(record->height(), 150, kEps);
    EXPECT_NEAR(info.GetTarget().x, 30, kEps);
    EXPECT_NEAR(info.GetTarget().y, 40, kEps);
    // The width stays and the height gives way: 300 * 1169 / 827 makes it about 424 instead of
    // 150.
    EXPECT_NEAR(info.GetViewWidth(), 300, kEps); // the sheet is taller than the view
}

TEST(ExportUtilsTest, SelectedObjectsKeepTheirPlacesWithNullsForIdsThatDoNotOpen)
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    const OdDbObjectId first = addLine(db.get()), second = addLine(db.get()), third = addLine(db.get());
    // The temporary pointer closes the line at the end of the statement, so the later failure to
    // open it comes from the erasure alone.
    second.safeOpenObject(OdDb::kForWrite)->erase();
    CKvSelectionSet selection({first, second, third});

    const OdArray<OdDbObjectPtr> objects = KvExportUtils::GetSelectedObjects(&selection);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->objectId(), first);
    // The gap stays in the array so that an index means the same object here as in the selection.
    // Callers must test an element for null before using it.
    EXPECT_TRUE(objects[1].isNull());
    EXPECT_EQ(objects[2]->objectId(), third);
    EXPECT_EQ(KvExportUtils::GetSelectedObjects(nullptr).size(), 0u);

    CKvExportSettings job(db->findLayoutNamed(OD_T("Model")), nullptr, "out", true, nullptr);
    EXPECT_EQ(KvExportUtils::GetSelectedObjects(job).size(), 0u);
    job.SetSelectionSet(&selection);
    // Three and not two: the erased line keeps its place in this overload as well. The job needs
    // no page setup for it.
    EXPECT_EQ(KvExportUtils::GetSelectedObjects(job).size(), 3u);
}

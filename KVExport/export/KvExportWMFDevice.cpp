/*
 * Runs a drawing through the vectoriser for a metafile job. ExportToEMF builds a device on the
 * stack and calls Save, which draws either the selected objects or the current layout and then
 * passes the file name to DoSave. For a selection, one draw context is opened with BeginUpdate,
 * fed the objects and closed with EndUpdate. The context reads the scaling and the drawing surface
 * back through a plain pointer to the device, so the device must outlive it.
 */
#include "KvExportWMFDevice.h"

#include "KvExportSettings.h"
#include "KvExportUtils.h"

#include "DbDatabase.h"
#include "Gi/GiContextForDbDatabase.h"
#include "KvDatabase.h"
#include "KvDbRootExtension.h"
#include "KvGsViewGate.h"
#include "KvSelectionSet.h"
#include "RxObjectImpl.h"
#include "KvGDIObjectsCache.h"
#include "KvView.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <memory>

// --- draw context -----------------------------------------------------------------------------

CKvExportWMFViewDrawContext::CKvExportWMFViewDrawContext(const CKvExportWMFDevice* device)
    : CKvGsMetafileContext(false), m_cache(CKvGDIObjectsCache::Create()), m_device(device)
{
    m_counts.resize(8);
}

CKvExportWMFViewDrawContext::~CKvExportWMFViewDrawContext()
{
    // The context owns the cache, which is released through the class's own Destroy, the
    // counterpart of the Create call in the constructor.
    CKvGDIObjectsCache::Destroy(m_cache);
}

void CKvExportWMFViewDrawContext::BeginUpdate(const CKvViewDrawInfo& drawInfo)
{
    // The output matrix must be in the draw information before the base class receives it below.
    // Without a view, a temporary gate supplies it; points are multiplied on the right, so the
    // projection applies first and the screen matrix second.
    if (CKvView* view = drawInfo.GetView())
        drawInfo.SetEyeToOutputMatrix(view->getEyeToScreenMatrix());
    else
    {
        CKvGsViewGate gate;
        gate.InitFromViewDrawInfo(drawInfo);
        drawInfo.SetEyeToOutputMatrix(gate.GetScreenMatrix() * gate.GetProjectionMatrix());
    }
    CKvGsMetafileContext::BeginUpdate(drawInfo);

    // Everything is clipped to the output rectangle: its outline taken back into eye
    // coordinates at the depth of the eye's origin.
    UpdateModelToOutputMatrix();
    const CKvViewDrawInfo& info = GetDrawInfo();
    const OdGeMatrix3d& output = info.GetEyeToOutputMatrix();
    // The corners need a z value for the way back. With an output matrix that doubles x and y and
    // shifts z by 5, the origin gives depth 5, and corner (10, 20, 5) returns to (5, 10, 0), in
    // the plane of the eye's origin.
    const double depth = (output * OdGePoint3d::kOrigin).z;
    OdGeMatrix3d back = output;
    // The tiny tolerance keeps matrices with very small scales invertible, and the inversion uses
    // the same value so that it agrees with this test. A singular matrix leaves the corners in
    // output coordinates.
    const bool invertible = !output.isSingular(1e-300);
    if (invertible)
        back = output.inverse(1e-300);
    const OdGsDCRectDouble& rect = info.GetOutputRect();
    const double x0 = rect.m_min.x, y0 = rect.m_min.y, x1 = rect.m_max.x, y1 = rect.m_max.y;
    OdGiClipBoundary boundary;
    // The first corner is repeated to close the outline: a 100 by 50 rectangle at the origin gives
    // (0,0), (0,50), (100,50), (100,0), (0,0).
    for (const OdGePoint2d& corner :
         {OdGePoint2d(x0, y0), OdGePoint2d(x0, y1), OdGePoint2d(x1, y1), OdGePoint2d(x1, y0), OdGePoint2d(x0, y0)})
    {
        const OdGePoint3d eye = invertible ? back * OdGePoint3d(corner.x, corner.y, depth)
                                           : OdGePoint3d(corner.x, corner.y, depth);
        boundary.m_Points.push_back(OdGePoint2d(eye.x, eye.y));
    }
    boundary.m_vNormal = info.GetViewDirection();
    boundary.m_ptPoint = info.GetTarget();
    // The outline points are in eye coordinates, so the transform into clip space is world to eye.
    // No block reference is involved, hence the identity below, and with front and back clipping
    // off only the sides of the outline cut.
    boundary.m_xToClipSpace = info.GetWorldToEyeMatrix();
    boundary.m_xInverseBlockRefXForm = OdGeMatrix3d::kIdentity;
    boundary.m_bClippingFront = boundary.m_bClippingBack = boundary.m_bDrawBoundary = false;
    PushClipBoundary(&boundary);
    m_clipPushed = true;
}

void CKvExportWMFViewDrawContext::EndUpdate()
{
    // The flag pairs this pop with the push in BeginUpdate, so a call without a matching begin
    // leaves the clip stack alone. The pop comes before the base class ends the update, in reverse
    // order of the setup.
    if (m_clipPushed)
        PopClipBoundary();
    m_clipPushed = false;
    CKvGsMetafileContext::EndUpdate();
}

void CKvExportWMFViewDrawContext::OnTraitsModified()
{
    // A missing device or a scaling of zero or less counts as 1, which also keeps the division
    // below valid.
    const float scaling = m_device && m_device->GetExtraScaling() > 0.0f ? m_device->GetExtraScaling() : 1.0f;
    // The width is truncated before and after the division: 7.9 at scaling 2 becomes 7, then 3.5,
    // then 3. A width of 1 at scaling 2 ends as 0.
    const int width = static_cast<int>(static_cast<int>(GetEffectivePenWidth()) / scaling);
    m_cache->SetColor(GetEffectiveColor(), 0, width, 1, 16, 0, 0, 0, 0);
}

void CKvExportWMFViewDrawContext::polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList,
                                             const OdGeVector3d*)
{
    if (numPoints > 0 && vertexList)
        SaveVisiblePoint(vertexList[0]);
}

void CKvExportWMFViewDrawContext::shellOut(OdInt32 numLoops, const OdInt32* counts,
                                           const OdGePoint3d* vertexList)
{
    // Only the first count is tested and only the first vertex is reported; the remaining loops
    // are not looked at.
    if (numLoops > 0 && counts && counts[0] > 0 && vertexList)
        SaveVisiblePoint(vertexList[0]);
}

void* CKvExportWMFViewDrawContext::GetDrawDC() const
{
    return m_device ? m_device->GetDrawDC() : nullptr;
}

// --- device -----------------------------------------------------------------------------------

CKvExportWMFDevice::CKvExportWMFDevice(OdDbDatabase* database, _MetafileType type)
    : m_type(type), m_database(database)
{
    SetBackground(ODRGB(255, 255, 255));
}

CKvViewDrawContext* CKvExportWMFDevice::CreateDrawContext(int, void*, int) const
{
    // The caller owns the new context; drawSelection holds it in a unique_ptr. The arguments are
    // ignored.
    return new CKvExportWMFViewDrawContext(this);
}

bool CKvExportWMFDevice::Save(const CKvExportSettings* settings, CKvExport::_ExportFormat format)
{
    m_format = format;
    if (!settings)
        return false;
    onSize(OdGsDCRectDouble(OdGePoint2d(0.0, 0.0), OdGePoint2d(0.0, 0.0)));
    OdDbDatabase* database = settings->GetDatabase();
    const CKvSelectionSet* selection = settings->GetSelectionSet();
    // An empty selection counts as none, so the current layout is drawn instead. With neither a
    // selection nor a database nothing is drawn, but DoSave still runs.
    if (selection && selection->numEntities() > 0)
        drawSelection(*settings);
    else if (database)
    {
        InitializeLayout(database->currentLayoutId());
        UpdateAndDestroyLayout(0.0, 0.0);
    }
    DoSave(settings->GetFileName());
    return false;
}

void CKvExportWMFDevice::drawSelection(const CKvExportSettings& settings)
{
    std::unique_ptr<CKvViewDrawContext> context(CreateDrawContext(0, nullptr, 0));
    // Made before the drawing context because the background colour set below is entry 0 of this
    // palette.
    const CKvViewDrawInfo info = CreateDrawInfo(0, 0, settings, GetPalette());

    // A plain drawing context of the job's drawing, not generating a plot.
    OdSmartPtr<OdGiContextForDbDatabase> drawing = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
    drawing->disableLayoutHelperLinkReactors(true);
    drawing->setTtfPolyDraw(false);
    drawing->setDatabase(settings.GetDatabase(), true);
    drawing->setPlotGeneration(false);
    drawing->setPaletteBackground(info.GetPalette()[0]);
    setUserGiContext(drawing.get());

    context->BeginUpdate(info);
    // The view is set up from the draw information: its own view, or a stand-alone one.
    if (CKvView* view = info.GetView())
        GetKvDbRootExtension()->SetupViewFromDrawInfo(view, info);
    else
    {
        CKvDatabase* database = CKvDatabase::cast(settings.GetDatabase()).get();
        CKvGsViewGate gate;
        // The stand-alone view is set up with the active viewport's view as a second source, or
        // null when the job's drawing is not a CKvDatabase.
        gate.InitFromViewDrawInfo(info, database ? database->gsViewForViewport(database->GetActiveViewportId(
                                                       OdDbObjectId()))
                                                 : nullptr);
        GetKvDbRootExtension()->SetupViewFromDrawInfo(&gate.View(), info);
    }
    for (const OdDbObjectPtr& object : KvExportUtils::GetSelectedObjects(settings))
        if (!object.isNull())
            context->DrawObject(object.get());
    if (numViews() > 0)
        viewAt(0)->update();
    context->EndUpdate();
    // The drawing context was set up for this run only, so it is detached from the device before
    // the local pointer goes out of scope.
    setUserGiContext(nullptr);
    DestroyDrawDC();
}

CKvViewDrawInfo CKvExportWMFDevice::CreateDrawInfo(int width, int height, const CKvExportSettings& job,
                                                   const unsigned int* palette) const
{
    CKvViewDrawInfo info;
    CKvDatabase* database = CKvDatabase::cast(job.GetDatabase()).get();
    // Without a CKvDatabase the viewport id is null, and the helpers below receive a null
    // database.
    const OdDbObjectId viewportId = database ? database->GetActiveViewportId(OdDbObjectId()) : OdDbObjectId();
    info.InitializeFromDbViewport(viewportId, width, height, false);
    KvExportUtils::TakeOverHostView(database, viewportId);
    info.InitializePalette(palette ? palette : KvExportUtils::HostPalette(database));
    KvExportUtils::SetCommonDrawInfo(info, database, job);
    return info;
}

bool CKvExportWMFDevice::DoSave(const CKvString& fileName)
{
    // Nothing is written: a user's file of that name keeps what it holds.
    QFile file(fileName.toQString());
    // NewOnly makes the open fail if a file of that name appears after the exists test, so its
    // content is not truncated. The QFile destructor closes the new, empty file.
    if (!file.exists())
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    return false;
}

void CKvExportWMFDevice::GetLogicalDpi(int* x, int* y)
{
    // Without a primary screen both values fall back to 96. Fractions are cut off, so 95.9 is
    // reported as 95.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (x)
        *x = screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96;
    if (y)
        *y = screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
}

// --- the export road --------------------------------------------------------------------------

bool CKvExport::ExportToEMF(_ExportFormat format, const CKvExportSettings& settings)
{
    // Any format other than kWMF selects the enhanced metafile type.
    CKvExportWMFDevice device(settings.GetDatabase(), format == kWMF ? CKvExportWMFDevice::kWindowsMetafile
                                                                     : CKvExportWMFDevice::kEnhancedMetafile);
    return device.Save(&settings, format);
}

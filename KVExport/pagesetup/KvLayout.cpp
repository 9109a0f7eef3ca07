/*
 * Pairs a layout's id with the page setup used for it and passes layout operations on to the
 * drawing database. An object holds no open layout: methods open it by id when they need it and
 * let it go on return. init() prefers the configuration recorded by the page-setup manager and
 * otherwise uses the layout's own settings; setPlotSettings() makes that choice by name and
 * reports it to the manager. Methods that read the layout directly, such as name() and isModel(),
 * need an id that opens.
 */
#include "KvLayout.h"

#include "KvDbPlotSettings.h"
#include "KvLayoutList.h"
#include "KvPlotSettingsInternal.h"
#include "KvPlotSettingsList.h"
#include "KvPrintSettings.h"

#include "AbstractViewPE.h"
#include "DbDatabase.h"
#include "DbLayout.h"
#include "DbSymbolTable.h"
#include "DbViewport.h"
#include "KvDatabase.h"
#include "KvIncrementalTimerHelper.h"
#include "KvLayoutControl.h"
#include "KvPaperProperties.h"
#include "KvPlotSettingsManager.h"
#include "KvSystemServices.h"

namespace
{
// The result is null when the id does not open or names an object that is not a layout. The layout
// stays open in the given mode for as long as the returned pointer is held.
OdDbLayoutPtr openLayout(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
{
    return OdDbLayout::cast(id.openObject(mode).get());
}

OdDbDatabase* activeDatabase()
{
    CKvDocument* document = ACTIVE_DOCUMENT();
    return document ? document->database() : nullptr;
}

// Records the configuration name for the layout with the installed manager, if any.
void recordConfiguration(const OdDbObjectId& layoutId, const CKvString& configName)
{
    // With no manager installed, the choice lives only in the CKvLayout that made it and in its
    // copies.
    if (CKvPlotSettingsManager* manager = CKvPlotSettingsManager::GetManager())
    {
        manager->SetLayoutPlotSettingName(layoutId, configName, false);
        manager->Update();
    }
}
} // namespace

CKvLayout::CKvLayout() = default;

CKvLayout::CKvLayout(const OdDbObjectId& layoutId) : m_layoutId(layoutId)
{
    // When this gives null, m_layoutId still keeps the id passed in, and the new page setup is not
    // attached to a drawing.
    OdDbLayoutPtr layout = openLayout(layoutId);
    if (layout.isNull())
        m_plotSettings = CKvPlotSettings(new CKvPrintSettings);
    else
        init(layout.get());
}

CKvLayout::CKvLayout(const OdDbLayout& layout)
{
    init(&layout);
}

// Neither opens the layout nor asks the manager. copyLayout() relies on this, since the null id of
// its copy could not be opened.
CKvLayout::CKvLayout(const OdDbObjectId& layoutId, const CKvPlotSettings& settings)
    : m_layoutId(layoutId), m_plotSettings(settings)
{
}

CKvLayout::CKvLayout(const CKvString& name) : CKvLayout(name, activeDatabase())
{
}

CKvLayout::CKvLayout(const CKvString& name, OdDbDatabase* database)
{
    // The members are already constructed here, so with() can assign to this object. If it finds
    // no such layout, the object stays as empty as the default constructor leaves it.
    if (database)
        CKvLayoutList(database).with(name, *this);
}

CKvLayout::CKvLayout(const CKvLayout& other) = default;

CKvLayout& CKvLayout::operator=(const CKvLayout& other) = default;

CKvLayout& CKvLayout::operator=(const CKvPlotSettingsBase& source)
{
    assign(source);
    return *this;
}

CKvLayout::~CKvLayout() = default;

void CKvLayout::init(const OdDbLayout* layout)
{
    CKvIncrementalTimerHelper timer("CKvLayout::init");
    // Holding a reference keeps the layout object alive until init() returns, whatever the calls
    // below do with it.
    OdDbLayoutPtr held(layout);
    // Set before the page setup is chosen, because both the manager lookup and useOwnPageSetup()
    // work from this id.
    m_layoutId = layout->objectId();

    // Stays an empty handle without a manager, so that case takes the same fallback as a name that
    // leads to no valid configuration.
    CKvPlotSettings named;
    if (CKvPlotSettingsManager* manager = CKvPlotSettingsManager::GetManager())
        named = CKvPlotSettingsBase_fromSettings(manager->GetLayoutPlotSettingName(m_layoutId));
    if (named.isValid())
        m_plotSettings = named;
    else
        useOwnPageSetup();
    m_plotSettings.setDatabase(layout->database());
}

void CKvLayout::assign(const CKvPlotSettingsBase& source)
{
    // Values go into the page setup already held and the handle is not exchanged, so copies of
    // this layout that share it see them too.
    m_plotSettings.assign(source);
}

void CKvLayout::copy(CKvPlotSettingsBase& target) const
{
    target.assign(m_plotSettings);
}

CKvString CKvLayout::name() const
{
    return CKvString(openLayout(m_layoutId)->getLayoutName());
}

void CKvLayout::setName(const CKvString& name)
{
    // Recorded after the rename, so that a layout keyed by its name keeps its configuration
    // under the new name.
    layoutDatabase()->renameLayout(this->name().toOdString(), name.toOdString());
    const CKvString configName = m_plotSettings.name();
    if (!configName.isEmpty())
        recordConfiguration(m_layoutId, configName);
}

OdDbObjectId CKvLayout::validateViewport()
{
    OdDbLayoutPtr layout = openLayout(m_layoutId, OdDb::kForWrite);
    if (layout.isNull())
        return OdDbObjectId::kNull;
    CKvDatabase* database = CKvDatabase::cast(layout->database()).get();
    return CKvLayoutControl::FixEmptyLayout(CKvString(layout->getLayoutName()), database, false, nullptr);
}

void CKvLayout::activate()
{
    const OdDbObjectId viewportId = validateViewport();
    layoutDatabase()->setCurrentLayout(name().toOdString());
    // With no viewport there is nothing to zoom, but the layout has already been made current.
    if (viewportId.isNull())
        return;
    OdDbViewportPtr viewport = OdDbViewport::cast(viewportId.openObject(OdDb::kForWrite).get());
    // The view interface is a protocol extension looked up for the viewport. Where none is
    // registered the cast gives null and the zoom is left out.
    OdAbstractViewPEPtr view = OdAbstractViewPE::cast(viewport.get());
    if (!view.isNull())
        view->zoomExtents(viewport.get(), 1.02, 0);
}

bool CKvLayout::isModel() const
{
    OdDbLayoutPtr layout = openLayout(m_layoutId);
    // Decided by the block the layout belongs to, so the layout's name plays no part.
    return layout->getBlockTableRecordId() == layout->database()->getModelSpaceId();
}

bool CKvLayout::setPlotSettings(CKvString configName)
{
    CKvPlotSettingsList available = CKvPlotSettingsBase::availablePlotSettings(isModel(), layoutDatabase());
    CKvPlotSettings found;
    // A listed name is taken over as a shared handle, and the empty name falls back to the
    // layout's own setup. An unlisted name returns before m_plotSettings or the manager is
    // touched.
    if (available.with(configName, found))
    {
        m_plotSettings = found;
    }
    else
    {
        if (!configName.isEmpty())
            return false;
        useOwnPageSetup();
    }
    // init() asks the manager for this record, so a CKvLayout made later for the same layout can
    // arrive at the same choice.
    recordConfiguration(m_layoutId, configName);
    // Comes after the switch so that it reaches the page setup just chosen, not the previous one.
    m_plotSettings.setModel(isModel());
    return true;
}

OdDbObjectId CKvLayout::activeViewport() const
{
    return openLayout(m_layoutId)->activeViewportId();
}

OdDbObjectId CKvLayout::overallViewport() const
{
    return openLayout(m_layoutId)->overallVportId();
}

OdDbObjectIdArray CKvLayout::viewports() const
{
    OdDbObjectIdArray ids;
    openLayout(m_layoutId)->getViewportArray(ids);
    return ids;
}

CKvLayout CKvLayout::copyLayout()
{
    validateViewport();
    OdDbLayoutPtr copy = OdDbLayout::createObject();
    copy->copyFrom(openLayout(m_layoutId).get());
    // The page-setup handle is shared, so editing the result's page setup also edits this
    // layout's.
    return CKvLayout(copy->objectId(), m_plotSettings);
}

OdDbObjectId CKvLayout::createPaperViewports(OdDbLayout* layout, bool single)
{
    layout->assertWriteEnabled();
    OdDbObjectId second;
    const int passes = single ? 1 : 2;
    for (int pass = 0; pass < passes; ++pass)
    {
        OdDbViewportPtr made = OdDbViewport::createObject();
        OdDbBlockTableRecordPtr block =
            OdDbBlockTableRecord::cast(layout->getBlockTableRecordId().openObject(OdDb::kForWrite).get());
        if (block.isNull())
            continue;
        if (block->getLayoutId() != layout->objectId())
            return OdDbObjectId::kNull;
        // Appending puts the viewport into the drawing and gives it an id. The pointers to it and
        // to its block are then let go before it is opened again by that id.
        const OdDbObjectId id = block->appendOdDbEntity(made.get());
        made.release();
        block.release();
        OdDbViewportPtr viewport = OdDbViewport::cast(id.openObject(OdDb::kForWrite).get());

        OdGePoint3dArray printableArea, paper;
        GetPaperProperties(m_plotSettings.ref(), printableArea, paper);
        // Points 0 and 2 are used as opposite corners of the paper. With fewer than three points
        // both fall back to the origin, and the viewport gets zero width and height.
        const OdGePoint3d p0 = paper.size() > 2 ? paper[0] : OdGePoint3d();
        const OdGePoint3d p2 = paper.size() > 2 ? paper[2] : OdGePoint3d();
        const OdGePoint3d centre = p0 + (p2 - p0) * 0.5;
        const double width = p2.x - p0.x;
        const double height = p2.y - p0.y;
        // The layout is asked which viewport is the overall one; the pass number does not decide.
        // For corners (0,0) and (297,210) the centre is (148.5,105), the overall viewport measures
        // 356.4 by 252 and the other 237.6 by 168.
        const double factor = id == layout->overallVportId() ? 1.2 : 0.8;
        viewport->setCenterPoint(centre);
        viewport->setViewCenter(OdGePoint2d(centre.x, centre.y));
        viewport->setWidth(width * factor);
        viewport->setHeight(height * factor);
        // The view height equals the viewport height, so paper space appears at a scale of one to
        // one.
        viewport->setViewHeight(height * factor);
        if (pass == 1)
            second = id;
    }
    return single ? OdDbObjectId::kNull : second;
}

CKvLayout CKvLayout::active()
{
    return active(activeDatabase());
}

CKvLayout CKvLayout::active(CKvDocument* document)
{
    return active(document ? document->database() : nullptr);
}

// The other two overloads end here, so this one null test also covers a missing document.
CKvLayout CKvLayout::active(OdDbDatabase* database)
{
    return database ? CKvLayout(database->currentLayoutId()) : CKvLayout();
}

CKvLayout CKvLayout::modelSpace(OdDbDatabase* database)
{
    OdDbBlockTableRecordPtr model =
        OdDbBlockTableRecord::cast(database->getModelSpaceId().openObject(OdDb::kForRead).get());
    // The layout is reached through the model-space block. Unlike active(), this needs a database
    // that is not null.
    return CKvLayout(model->getLayoutId());
}

CKvLayoutList CKvLayout::all(OdDbDatabase* database)
{
    return CKvLayoutList(database);
}

CKvLayoutList CKvLayout::all(CKvDocument* document)
{
    return CKvLayoutList(document ? document->database() : nullptr);
}

OdDbDatabase* CKvLayout::layoutDatabase() const
{
    // The layout is closed again at the end of this statement; the returned pointer refers to the
    // drawing and does not depend on it.
    return openLayout(m_layoutId)->database();
}

void CKvLayout::useOwnPageSetup()
{
    m_plotSettings = CKvPlotSettings(new CKvDbPlotSettings(m_layoutId));
}

void CKvLayout_layoutSettings(void* layoutId, void* plotSettings)
{
    // Nothing checks the two untyped arguments, so they must point to exactly the types cast to
    // here. The temporary layout makes the same page-setup choice as any CKvLayout built from an
    // id.
    const CKvLayout layout(*static_cast<const OdDbObjectId*>(layoutId));
    CKvPlotSettingsInternal target(*static_cast<OdDbPlotSettings*>(plotSettings));
    target.rawAssign(layout.getPlotSettings());
}

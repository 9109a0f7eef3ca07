/*
 * Runs a drawing's layout through a graphics device that redraws its views as a whole.
 * InitializeLayout stores the layout and its drawing, makes a context and lets
 * OdDbGsManager::setupLayoutViews set up the views against this device; the view list it leaves is
 * what Update works on. Update hides unsuitable views, settles the device rectangle, gives each
 * view its viewport and then calls UpdateViews between the begin and end hooks. The palette, the
 * regeneration switch and the interrupted mark are shared state that the hooks and views read
 * through the getters. Reactors are told about views and updates along the way, and DestroyLayout
 * drops the views, the context and the layout device again.
 */
#ifndef KV_VECTORIZE_DEVICE_IMPL_H
#define KV_VECTORIZE_DEVICE_IMPL_H

#include "KvExportDefs.h"

#include "ColorMapping.h"
#include "DbGsManager.h"
#include "DbLayout.h"
#include "DbViewport.h"
#include "EdCancel.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeTol.h"
#include "Gs/GsLayoutHelper.h"
#include "KvDatabase.h"
#include "KvDevicePlotFlagSetter.h"
#include "KvDeviceReactor.h"
#include "KvGiContextForDbDatabase.h"
#include "KvIncrementalTimerHelper.h"
#include "KvProgressorUtils.h"
#include "KvUpdateViews.h"
#include "KvVectorizeDevice.h"
#include "KvVectorizeDeviceProperties.h"
#include "KvViewImpl.h"
#include "KvViewportSnapShot.h"
#include "OdArray.h"
#include "OdError.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Makes one of the kernel's device bases (CKvVectorizeDevice or CKvBitmapDevice) a complete
// graphics device: it keeps the views, the palette and background, the device rectangle,
// the plot area, the output scale and the plot-transparency switch, sets a layout up for
// drawing, and runs one timed update of all views between the subclass's BeginDeviceUpdate
// and EndDeviceUpdate. The subclass draws: it supplies CreateDrawContext.
//
// Use: construct; optionally set background, palette, plot area, scale and size;
// InitializeLayout (directly or through CKvExportSettings::SetupDeviceForPrinting); Update
// once; DestroyLayout.
template <class TBase> class CKvVectorizeDeviceImpl : public TBase, public KvProgressorUtils::Progressible
{
public:
    CKvVectorizeDeviceImpl()
    {
        m_properties = CKvVectorizeDeviceProperties::Create(this);
        // No context exists yet, so this only fills the table. Being called from a constructor, it
        // runs this class's SetPalette even if a subclass overrides it.
        SetPalette(odcmAcadPalette(0));
    }

    // DestroyLayout is not called here, so a reactor that has to hear of erased views needs that
    // call before the device goes.
    ~CKvVectorizeDeviceImpl() override
    {
        m_properties->release();
        m_reactors.clear(); // the reactors are not told
        m_views.clear();
        m_layoutDevice.release();
        m_userContext.release();
    }

    CKvVectorizeDeviceImpl(const CKvVectorizeDeviceImpl&) = delete;
    CKvVectorizeDeviceImpl& operator=(const CKvVectorizeDeviceImpl&) = delete;

    // --- OdGsDevice ------------------------------------------------------------------------
    OdRxObjectPtr properties() override { return OdRxObjectPtr(m_properties); }
    OdGiContext* userGiContext() const override { return m_userContext.get(); }
    // Any context other than a drawing's throws OdError_NotThatKindOfClass.
    void setUserGiContext(OdGiContext* context) override
    {
        m_userContext = OdGiContextForDbDatabasePtr(context);
    }
    // Nothing is tracked as stale here. Update goes through the whole view list each time, and
    // SetRegeneration(true) is what makes it invalidate the views first.
    void invalidate() override {}
    void invalidate(const OdGsDCRect&) override {}
    bool isValid() const override { return false; }
    // The rectangle is ignored and the whole device is updated at its present size. Only the width
    // and height are passed on, so unless the size is preset a device rectangle that starts
    // elsewhere moves to the origin: x from 10 to 110 becomes 0 to 100.
    void update(OdGsDCRect* = 0) override { Update(GetDeviceWidth(), GetDeviceHeight(), false); }
    void onSize(const OdGsDCRect& rect) override { onSize(OdGsDCRectDouble(rect)); }
    void onSize(const OdGsDCRectDouble& rect) override
    {
        if (rect.m_min.isEqualTo(m_deviceRect.m_min) && rect.m_max.isEqualTo(m_deviceRect.m_max))
            return;
        // Only stored here. The views receive their viewports from it during Update.
        m_deviceRect = rect;
    }
    void getSize(OdGsDCRect& rect) const override { rect = m_deviceRect.round(); }
    void getSize(OdGsDCRectDouble& rect) const override { rect = m_deviceRect; }
    void onRealizeForegroundPalette() override {}
    void onRealizeBackgroundPalette() override {}
    void onDisplayChange(int, int, int) override {}

    // The view is returned without being in the list; it takes part in updates only after addView
    // or insertView. It is told whether an update is running at that moment.
    OdGsViewPtr createView(const OdGsClientViewInfo* info = 0, bool = false) override
    {
        CKvViewImplPtr view = CKvViewImpl::createObject();
        view->InitView(this, info, m_updating);
        for (CKvDeviceReactor* reactor : m_reactors)
            reactor->OnViewCreated(this, view.get());
        return OdGsViewPtr(view.get());
    }
    // A view of another class, a null one and one already in the list are ignored without an
    // error, so a view is drawn and reported once.
    void addView(OdGsView* view) override
    {
        CKvViewImpl* kvView = asKvView(view);
        if (!kvView || indexOf(kvView) >= 0)
            return;
        // A view that no device has initialised yet is attached to this one, with the settings it
        // already carries as client info.
        if (!kvView->device())
        {
            OdGsClientViewInfo info;
            kvView->clientViewInfo(info);
            kvView->InitView(this, &info, false);
        }
        m_views.append(CKvViewImplPtr(kvView));
        for (CKvDeviceReactor* reactor : m_reactors)
            reactor->OnViewAdded(this, view);
    }
    OdGsModelPtr createModel() override { return OdGsModelPtr(); }
    void insertView(int index, OdGsView* view) override
    {
        CKvViewImpl* kvView = asKvView(view);
        if (!kvView || indexOf(kvView) >= 0)
            return;
        // An index outside the list is moved to its nearer end: with three views, -1 inserts at
        // the front and 10 appends.
        index = std::clamp(index, 0, numViews());
        m_views.insertAt(static_cast<unsigned int>(index), CKvViewImplPtr(kvView));
    }
    bool eraseView(OdGsView* view) override
    {
        const int index = indexOf(view);
        if (index < 0)
            return false;
        OdGsViewPtr keep(view); // reactors still see a live view
        // The view leaves the list before the reactors hear of it, so a reactor that counts views
        // sees the new number. This overload does not report the view as destroyed; the one taking
        // an index does.
        m_views.removeAt(static_cast<unsigned int>(index));
        for (CKvDeviceReactor* reactor : m_reactors)
            reactor->OnViewErased(this, view);
        return true;
    }
    bool eraseView(int index) override
    {
        // This reference keeps the view alive past its removal, because destroyView still hands it
        // to the reactors.
        OdGsViewPtr view(viewAt(index));
        if (view.isNull() || !eraseView(view.get()))
            return false;
        destroyView(view.get());
        return true;
    }
    void eraseAllViews() override
    {
        // Erasing from the end moves no other view. Going through the index overload gives
        // reactors OnViewErased and then OnViewDestroyed for each view.
        while (numViews() > 0)
            eraseView(numViews() - 1);
    }
    int numViews() const override { return static_cast<int>(m_views.size()); }
    // Null for an index outside the list (also a negative one).
    OdGsView* viewAt(int index) override
    {
        if (index < 0 || index >= numViews())
            return nullptr;
        return m_views[static_cast<unsigned int>(index)].get();
    }
    bool setBackgroundColor(ODCOLORREF color) override
    {
        SetBackground(color);
        return true;
    }
    ODCOLORREF getBackgroundColor() override { return GetBackground(); }
    // 256 entries are always taken.
    void setLogicalPalette(const ODCOLORREF* palette, int) override { SetPalette(palette); }
    const ODCOLORREF* getLogicalPalette(int& count) const override
    {
        count = 256;
        // The pointer leads to the device's own table, so it follows later palette changes and
        // must not outlive the device.
        return GetPalette();
    }
    void getSnapShot(OdGiRasterImagePtr&, const OdGsDCRect&) override { throw OdError(eNotApplicable); }

    // --- CKvVectorizeDevice ---------------------------------------------------------------
    double GetDeviceWidth() const override { return std::fabs(m_deviceRect.m_max.x - m_deviceRect.m_min.x); }
    double GetDeviceHeight() const override { return std::fabs(m_deviceRect.m_max.y - m_deviceRect.m_min.y); }

    bool InitializeLayout(const OdDbObjectId& layoutId) override
    {
        try
        {
            // Views and context of an earlier layout go first, so that the new layout's views are
            // not added to the old ones.
            DestroyLayout();
            m_layoutId = layoutId;
            m_database = CKvDatabase::cast(layoutId.database()).get();
            const ODCOLORREF background = GetBackground();
            ODCOLORREF palette[256];
            // A local copy is needed because SetPalette copies with memcpy into the very table
            // GetPalette points to, and memcpy does not allow source and destination to overlap.
            std::memcpy(palette, GetPalette(), sizeof(palette));
            setLogicalPalette(palette, 256);

            OdSmartPtr<CKvGiContextForDbDatabase> context = CKvGiContextForDbDatabase::createObject();
            m_userContext = context;
            context->disableLayoutHelperLinkReactors(true);
            context->enableGsModel(true);
            context->setTtfPolyDraw(false);
            context->setDatabase(layoutId.database(), true);
            context->setPlotGeneration(CKvDevicePlotFlagSetter::IsPlotGeneration(this));
            context->setPaletteBackground(background);

            setBackgroundColor(background);
            // The context must be complete by now, as it is handed over for setting up the views.
            // The returned device is kept because GetOverallView asks it for the overall view and
            // Update takes a null one as a sign of failed setup.
            m_layoutDevice = OdDbGsManager::setupLayoutViews(layoutId, this, context.get());
            m_layoutInitialized = true;
            return true;
        }
        catch (const OdError& error)
        {
            (void)error.code();
            (void)error.description();
            // The layout id and drawing may already be set at this point while m_layoutDevice is
            // null. Update recognises that pair and returns without starting any output.
            // Exceptions that are not an OdError go on to the caller.
            return false;
        }
    }

    void DestroyLayout() override
    {
        // Cleared first, so the layout no longer counts as initialised even when erasing the views
        // throws.
        m_layoutInitialized = false;
        try
        {
            eraseAllViews();
            m_userContext.release();
            m_layoutDevice.release();
        }
        catch (const OdError&)
        {
            return; // the layout id and the database stay
        }
        // With these two reset, GetLayoutId and GetKvDatabase go back to their fallbacks, the
        // drawing's current layout and the context's drawing.
        m_layoutId = OdDbObjectId::kNull;
        m_database = nullptr;
    }

    // One update of a file device's single life, then DestroyLayout, also when the update
    // throws (the exception then goes on to the caller).
    void UpdateAndDestroyLayout(double width, double height)
    {
        try
        {
            Update(width, height, false);
        }
        catch (...)
        {
            DestroyLayout();
            throw;
        }
        DestroyLayout();
    }

    void Update(double width, double height, bool initial) override
    {
        CKvIncrementalTimerHelper timer("CKvVectorizeDeviceImpl::Update", true, true, false);
        CKvView* paperOverall = GetPaperSpaceOverallView();
        for (const CKvViewImplPtr& view : m_views)
        {
            // Views with a window id below 1 are not drawn, except the paper sheet's overall view,
            // which is kept whatever its id. Nothing in Update shows a hidden view again.
            if (view->GetCadWindowId() < 1 && view.get() != paperOverall)
                view->hide();
            if (!CKvViewportSnapShot::IsViewSettingsValid(view.get()))
                view->hide();
        }
        m_initialUpdate = initial;
        // A known drawing without a layout device means that InitializeLayout failed. Leaving here
        // keeps BeginDeviceUpdate from opening an output. Without a drawing the update goes on,
        // with whatever views were added by hand.
        if (m_database && m_layoutDevice.isNull())
            return;

        for (CKvDeviceReactor* reactor : m_reactors)
            reactor->OnUpdateBegin(this);
        if (m_regeneration)
        {
            for (const CKvViewImplPtr& view : m_views)
                view->invalidate();
        }
        // The y axis is turned over: the minimum takes the height and the maximum takes 0, so 800
        // by 600 is stored as (0, 600) to (800, 0). A preset size is left alone and the two
        // arguments are then not used.
        if (!m_sizePreset)
            onSize(OdGsDCRectDouble(OdGePoint2d(0.0, height), OdGePoint2d(width, 0.0)));
        // The preset holds for one update; the next one takes its size from the arguments unless
        // the caller presets again.
        m_sizePreset = false;
        if (m_regeneration)
        {
            // Done after the size is settled, whereas the invalidation above comes before it; both
            // belong to the same regeneration request.
            for (const CKvViewImplPtr& view : m_views)
                view->InitializeLastRegenSnapShot();
        }
        if (ShowsModelSpace())
        {
            // In model space each view gets the full device rectangle. In a paper layout the views
            // are placed one by one from their viewport objects.
            for (const CKvViewImplPtr& view : m_views)
                view->setViewport(m_deviceRect);
        }
        else
        {
            UpdatePaperViewportsSize();
        }

        // The device update ends on every path, also when drawing throws; the exception
        // then goes on to the caller.
        m_updating = true;
        // Reset before the begin hook, so that a mark left by an earlier update cannot make this
        // one end as interrupted.
        m_interrupted = false;
        bool draw = true;
        try
        {
            // The "this->" is required: the hook belongs to the template base, where the compiler
            // does not look up an unqualified name.
            this->BeginDeviceUpdate();
        }
        catch (const OdEdCancel&)
        {
            // A cancel while the output is being started is not passed on. Drawing is skipped, but
            // the device update still ends and the reactors still get OnUpdateEnd; m_interrupted
            // stays false.
            draw = false;
        }
        catch (...)
        {
            m_interrupted = true;
            finishUpdate();
            throw;
        }
        if (draw)
        {
            try
            {
                UpdateViews(GetProgressor(), GetKvDatabase(), GetLayoutId(), GetPaperSpaceOverallView(),
                            m_views);
            }
            catch (...)
            {
                // Must be set before finishUpdate, because EndDeviceUpdate runs inside it and
                // reads the mark to decide how to end the output.
                m_interrupted = true;
                finishUpdate();
                throw;
            }
        }
        finishUpdate();
        // Reached only when no exception leaves the update, so a reactor may see OnUpdateBegin
        // without a matching OnUpdateEnd.
        for (CKvDeviceReactor* reactor : m_reactors)
            reactor->OnUpdateEnd(this);
    }

    CKvDatabase* GetKvDatabase() override
    {
        // The cast to const selects the const overload; without it this method would call itself
        // without end.
        return const_cast<CKvDatabase*>(static_cast<const CKvVectorizeDeviceImpl*>(this)->GetKvDatabase());
    }
    const CKvDatabase* GetKvDatabase() const override
    {
        // The drawing of the initialised layout comes first, then the one of a context set from
        // outside. The result is null when neither gives a CKvDatabase, so callers have to check
        // it.
        if (m_database)
            return m_database;
        if (m_userContext.isNull())
            return nullptr;
        return CKvDatabase::cast(m_userContext->database()).get();
    }

    void AddDeviceReactor(CKvDeviceReactor* reactor) override
    {
        // Null and repeated reactors are dropped, so each one is called once per event. The device
        // keeps a plain pointer: a reactor must be removed before it is deleted.
        if (reactor && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
            m_reactors.append(reactor);
    }
    void RemoveDeviceReactor(CKvDeviceReactor* reactor) override
    {
        const auto it = std::find(m_reactors.begin(), m_reactors.end(), reactor);
        if (it != m_reactors.end())
            m_reactors.removeAt(static_cast<unsigned int>(it - m_reactors.begin()));
    }
    int GetCurrentRenderEngine() const override { return -1; }
    OdDbObjectId GetLayoutId() const override
    {
        if (!m_layoutId.isNull())
            return m_layoutId;
        // Without an initialised layout the drawing's current layout stands in, and a null id is
        // returned when there is no drawing either.
        const CKvDatabase* database = GetKvDatabase();
        return database ? database->currentLayoutId() : OdDbObjectId::kNull;
    }

    void SetPalette(const ODCOLORREF* palette) override
    {
        // Exactly 256 entries are read, so the source must hold that many and must not be the
        // device's own table.
        std::memcpy(m_palette, palette, sizeof(m_palette));
        // Entry 0 is the background, and the context holds its own copy of it that has to follow
        // each change.
        if (!m_userContext.isNull())
            m_userContext->setPaletteBackground(m_palette[0]);
    }
    const ODCOLORREF* GetPalette() const override { return m_palette; }
    void SetBackground(ODCOLORREF color) override { SetBackground(color, false); }
    // The standard palette for the background, the background itself as entry 0 and its
    // top byte in every other entry.
    void SetBackground(ODCOLORREF color, bool) override
    {
        ODCOLORREF palette[256];
        // The table from odcmAcadPalette is shared and constant, so its entries are changed in a
        // copy.
        std::memcpy(palette, odcmAcadPalette(color), sizeof(palette));
        palette[0] = color;
        const ODCOLORREF top = color & 0xFF000000u;
        // For a background of 0xFF202020 the top byte is 0xFF, so an entry 0x000000FF becomes
        // 0xFF0000FF; the lower three bytes keep the standard colour.
        for (int i = 1; i < 256; ++i)
            palette[i] = (palette[i] & 0x00FFFFFFu) | top;
        SetPalette(palette);
    }
    ODCOLORREF GetBackground() const override { return m_palette[0]; }
    // Entry 7 is the colour index that shows as white or black depending on the background.
    ODCOLORREF GetForeground() const override { return m_palette[7]; }

    CKvView* GetActiveKvView() override
    {
        return const_cast<CKvView*>(static_cast<const CKvVectorizeDeviceImpl*>(this)->GetActiveKvView());
    }
    const CKvView* GetActiveKvView() const override
    {
        if (m_views.isEmpty())
            return nullptr;
        // A single view needs no look at the drawing: it is the active one, unless it is an
        // overall view, which never counts as active here.
        if (m_views.size() == 1)
            return m_views[0]->IsOverall() ? nullptr : m_views[0].get();
        const CKvDatabase* database = GetKvDatabase();
        if (!database)
            return nullptr;
        // With several views, the one whose viewport object is the drawing's active viewport is
        // returned, or null if no view in the list belongs to it.
        const OdDbObjectId active = database->GetActiveViewportId(OdDbObjectId::kNull);
        for (const CKvViewImplPtr& view : m_views)
        {
            if (view->viewportObjectId() == active)
                return view.get();
        }
        return nullptr;
    }
    CKvView* GetKvViewByCadWindowId(short cadWindowId) override
    {
        for (const CKvViewImplPtr& view : m_views)
        {
            if (view->GetCadWindowId() == cadWindowId)
                return view.get();
        }
        return nullptr;
    }
    CKvView* GetPaperSpaceOverallView() override
    {
        // Found by asking the views themselves, so it works without a layout device, unlike
        // GetOverallView. Null when no view is the sheet's overall one.
        for (const CKvViewImplPtr& view : m_views)
        {
            if (view->IsPaperSpaceOverall())
                return view.get();
        }
        return nullptr;
    }
    CKvView* HitTest(const OdGsDCPoint& point) override
    {
        // A lone view is returned without testing the point, so a hit may also lie outside its
        // viewport.
        if (m_views.size() == 1)
            return m_views[0].get();
        const OdGePoint2d at(static_cast<double>(point.x), static_cast<double>(point.y));
        CKvView* paperOverall = GetPaperSpaceOverallView();
        CKvView* active = GetActiveKvView();
        // The active view is tried before the others, so where viewports overlap it wins over one
        // that stands earlier in the list.
        if (active && !active->IsOverall() && active != paperOverall && active->pointInViewport(at))
            return active;
        for (const CKvViewImplPtr& view : m_views)
        {
            if (view.get() != paperOverall && !view->IsOverall() && view->isVisible() &&
                view->pointInViewport(at))
                return view.get();
        }
        if (ShowsModelSpace())
            return nullptr;
        // A point on the sheet outside all viewports belongs to the sheet itself; in model space
        // the same miss gives null.
        return paperOverall;
    }
    bool IsRegeneration() const override { return m_regeneration; }
    void SetRegeneration(bool regeneration) override { m_regeneration = regeneration; }
    void InvalidateGeometry() override { invalidate(); }
    double GetPixelPerMM() const override { return m_pixelsPerMM; }
    void AdjustBeforeUpdate(CKvViewDrawContext&, CKvViewDrawInfo&, CKvView&) override {}
    bool GetPlotArea(OdGsDCRectDouble* plotArea) override
    {
        if (!m_plotAreaSet)
            return false;
        // A null pointer may be passed just to ask whether a plot area is set. When none is, the
        // caller's rectangle stays as it was.
        if (plotArea)
            *plotArea = m_plotArea;
        return true;
    }
    // A rectangle with its minimum below its maximum on both axes; any other clears it.
    void SetPlotArea(const OdGsDCRectDouble& plotArea) override
    {
        // Unlike the device rectangle, y must run upwards here: (0, 0) to (210, 297) is kept,
        // while (0, 297) to (210, 0) clears the area, as does one of zero width or height.
        if (plotArea.m_min.x < plotArea.m_max.x && plotArea.m_min.y < plotArea.m_max.y)
        {
            m_plotArea = plotArea;
            m_plotAreaSet = true;
        }
        else
        {
            m_plotArea = OdGsDCRectDouble(0.0, 0.0, 0.0, 0.0);
            m_plotAreaSet = false;
        }
    }
    void SetUsePlotTransparency(bool use) override { m_usePlotTransparency = use; }
    bool UsePlotTransparency() const override { return m_usePlotTransparency; }
    void destroyView(OdGsView* view) override
    {
        // Only passes the news on; taking the view out of the list is the work of eraseView.
        for (CKvDeviceReactor* reactor : m_reactors)
            reactor->OnViewDestroyed(this, view);
    }
    bool IsInitialUpdate() const override { return m_initialUpdate; }
    CKvView* GetOverallView() override
    {
        // The cast gives null for a layout device that is not a paper layout's, and so does a
        // missing one; the result is then null.
        OdGsPaperLayoutHelper* paper = OdGsPaperLayoutHelper::cast(m_layoutDevice.get()).get();
        return paper ? CKvView::cast(paper->overallView()).get() : nullptr;
    }
    void SetPixelPerMM(double pixelsPerMM) override { m_pixelsPerMM = pixelsPerMM; }

    // --- for devices and callers ---------------------------------------------------------
    // The caller has sized the device for the next update, which then keeps that size.
    void SetSizePreset(bool preset) { m_sizePreset = preset; }
    bool IsSizePreset() const { return m_sizePreset; }
    bool IsUpdating() const { return m_updating; }
    // Whether the running or last update was left by an exception (a cancel while the views
    // were drawn): EndDeviceUpdate then ends the output without completing it.
    bool IsUpdateInterrupted() const { return m_interrupted; }
    bool IsLayoutInitialized() const { return m_layoutInitialized; }
    OdGsDevice* GetLayoutDevice() const { return m_layoutDevice.get(); }

private:
    static CKvViewImpl* asKvView(OdGsView* view) { return CKvViewImpl::cast(view).get(); }

    int indexOf(const OdGsView* view) const
    {
        // Compares by identity. The list holds no null views, so a null argument gives -1 like an
        // unknown view.
        for (unsigned int i = 0; i < m_views.size(); ++i)
        {
            if (m_views[i].get() == view)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Clears the updating marks and ends the device's output.
    void finishUpdate()
    {
        // The marks are cleared before the end hook, so inside EndDeviceUpdate IsUpdating is
        // already false, and they stay cleared if the hook throws. A regeneration request thus
        // lasts for one update. m_interrupted is left alone for the hook to read.
        m_updating = false;
        m_initialUpdate = false;
        SetRegeneration(false);
        this->EndDeviceUpdate();
    }

    // Places every viewport view of a paper layout where its viewport lies on the sheet.
    // Whether the device draws model space: the layout it was set up for decides, not the
    // drawing's current layout (a paper layout may be plotted while the model is current).
    bool ShowsModelSpace() const
    {
        const OdDbLayoutPtr layout = OdDbLayout::cast(GetLayoutId().openObject(OdDb::kForRead));
        if (!layout.isNull() && layout->database())
            return layout->getBlockTableRecordId() == layout->database()->getModelSpaceId();
        const CKvDatabase* database = GetKvDatabase();
        // Used when the layout cannot be opened: the drawing's own state decides then, and a
        // device without a drawing counts as showing model space.
        return !database || database->IsModelLayoutActive();
    }

    void UpdatePaperViewportsSize()
    {
        CKvView* overall = GetPaperSpaceOverallView();
        if (!overall)
            return;
        // The overall view must get its viewport first, because the matrix read next depends on it
        // and is used to place all the other views.
        overall->setViewport(
            OdGsDCRectDouble(OdGePoint2d(0.0, GetDeviceHeight()), OdGePoint2d(GetDeviceWidth(), 0.0)));
        const OdGeMatrix3d sheetToDevice = overall->worldToDeviceMatrix();
        for (const CKvViewImplPtr& view : m_views)
        {
            if (view.get() == overall)
                continue;
            OdDbViewportPtr viewport =
                OdDbViewport::cast(view->viewportObjectId().openObject(OdDb::kForRead));
            if (viewport.isNull())
                continue; // a view without a paper viewport keeps its place
            const OdGePoint3d centre = viewport->centerPoint();
            const double w = viewport->width();
            const double h = viewport->height();
            // The corners are half the width and height from the centre: centre (100, 50), 80 wide
            // and 40 high, gives (60, 30) and (140, 70) on the sheet. If a 200 by 100 sheet fills
            // a 2000 by 1000 device, they become (600, 700) and (1400, 300), with y turned over as
            // in the device rectangle.
            const OdGePoint3d lower =
                sheetToDevice.transformPoint(OdGePoint3d(centre.x - w / 2.0, centre.y - h / 2.0, 0.0));
            const OdGePoint3d upper =
                sheetToDevice.transformPoint(OdGePoint3d(centre.x + w / 2.0, centre.y + h / 2.0, 0.0));
            view->setViewport(OdGsDCRectDouble(OdGePoint2d(lower.x, lower.y), OdGePoint2d(upper.x, upper.y)));
        }
    }

    OdGiContextForDbDatabasePtr m_userContext;
    OdGsDevicePtr m_layoutDevice;
    // Not owned.
    OdArray<CKvDeviceReactor*> m_reactors;
    // Holds a reference to each view; the order is the one that HitTest and the searches follow.
    OdArray<CKvViewImplPtr> m_views;
    ODCOLORREF m_palette[256] = {};
    OdGsDCRectDouble m_deviceRect{0.0, 0.0, 0.0, 0.0};
    // Read only while m_plotAreaSet is true, so these starting values are not handed out.
    OdGsDCRectDouble m_plotArea{2147483647.0, -2147483648.0, 2147483647.0, -2147483648.0};
    bool m_updating = false;
    bool m_layoutInitialized = false;
    // Set together with m_layoutId; null when the layout's drawing is not a CKvDatabase.
    CKvDatabase* m_database = nullptr; // not owned
    OdDbObjectId m_layoutId;
    // Held by a plain pointer with one reference, which the destructor gives back; properties()
    // wraps it in a smart pointer with a reference of its own.
    CKvVectorizeDeviceProperties* m_properties = nullptr; // owned
    bool m_regeneration = false;
    bool m_initialUpdate = false;
    // Returned as it is until SetPixelPerMM is called, so a negative value means that no scale was
    // set.
    double m_pixelsPerMM = -1.0;
    bool m_plotAreaSet = false;
    bool m_usePlotTransparency = false;
    bool m_sizePreset = false;
    bool m_interrupted = false;
};

#endif

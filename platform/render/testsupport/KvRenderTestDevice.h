/*
 * Draws a layout without a screen and keeps what was drawn as a list that tests can inspect.
 * InitializeLayout comes first: it fills the device with views and sets its context and database.
 * Each draw then sizes the device, places the views' viewports, empties the list and runs
 * UpdateViews, which gets its progressor from the device. Contexts made by CreateDrawContext write
 * into the device's own list unless a test supplies a factory, so the device must outlive them.
 */
#pragma once

// Test controls for the render library: a small drawing device that implements the
// kernel's device slots plainly (enough to set a layout up and draw it through
// UpdateViews), and a metafile context that records what reaches its outputs.

#include "KvGsMetafileContext.h"
#include "KvUpdateViews.h"
#include "KvVectorizeDevice.h"
#include "KvViewImpl.h"
#include "KvGiContextForDbDatabase.h"

#include "ColorMapping.h"
#include "DbGsManager.h"
#include "DbViewport.h"
#include "KvDatabase.h"
#include "KvProgressorUtils.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace KvRenderTest
{

// One output of a recording context.
struct Primitive
{
    enum Kind
    {
        kPolyline,
        kPolygon,
        kShell,
        kText
    };
    Kind kind;
    std::vector<OdGePoint3d> points; // output coordinates
    OdCmEntityColor color;
    // The colour as GetEffectiveColor gave it, next to the entity colour it belongs to.
    ODCOLORREF rgb = 0;
    double penWidth = 0.0;
    // Filled, like lineFont, for kText entries only; the other kinds leave both at their defaults.
    std::wstring text;
    bool lineFont = false;
};

// Records polylines, polygons, shells and text runs (text as its insertion point and the
// end of its baseline) with the traits in force.
class RecordingContext : public CKvGsMetafileContext
{
public:
    // Records into the sink when given (it outlives the context), else into its own list.
    explicit RecordingContext(std::vector<Primitive>* sink = nullptr) : m_sink(sink ? sink : &m_own) {}
    // With a shared sink this also shows what other contexts wrote to it.
    std::vector<Primitive>& primitives() { return *m_sink; }
    int traitChanges = 0;
    bool strokeText = false; // hand text to the line font instead of recording it

    void OnTraitsModified() override { ++traitChanges; }
    void polylineOut(OdInt32 n, const OdGePoint3d* p) override { record(Primitive::kPolyline, n, p); }
    // The normal is dropped; a test sees only the points.
    void polygonOut(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d*) override
    {
        record(Primitive::kPolygon, n, p);
    }
    void shellOut(OdInt32 loops, const OdInt32* counts, const OdGePoint3d* p) override
    {
        // The loops lie one after another in p, so their counts add up to the number of points:
        // counts of 4 and 3 give one entry with 7 points. Where one loop ends and the next begins
        // is not recorded.
        OdInt32 total = 0;
        for (OdInt32 i = 0; i < loops; ++i)
            total += counts[i];
        record(Primitive::kShell, total, p);
    }
    void textOut(const CKvTextRun& run) override
    {
        if (strokeText)
        {
            // The base class takes over the run and no kText entry is made here.
            CKvGsMetafileContext::textOut(run);
            return;
        }
        // The baseline starts at the origin of the run's own coordinates and ends at its advance
        // on the x axis. With an advance of 12 the points (0,0,0) and (12,0,0) are transformed, so
        // rotation and scale can be read from the two results.
        const OdGePoint3d ends[2] = {run.textToOutput * OdGePoint3d::kOrigin,
                                     run.textToOutput * OdGePoint3d(TextAdvance(run.text, run.fontFile, run.lineFont), 0, 0)};
        record(Primitive::kText, 2, ends);
        // Relies on record having just appended this run's entry; nothing may be pushed in
        // between.
        m_sink->back().text = run.text.c_str();
        m_sink->back().lineFont = run.lineFont;
    }

private:
    void record(Primitive::Kind kind, OdInt32 n, const OdGePoint3d* p)
    {
        // Points and traits are copied at the time of the call, so a later change of traits does
        // not alter entries already recorded. p must hold n points.
        Primitive prim{kind,
                       std::vector<OdGePoint3d>(p, p + n),
                       GetEffectiveEntityColor(),
                       GetEffectiveColor(),
                       GetEffectivePenWidth(),
                       std::wstring()};
        m_sink->push_back(prim);
    }
    std::vector<Primitive> m_own;
    // Never null: the constructor falls back to m_own.
    std::vector<Primitive>* m_sink;
};

// The pointers lead into the given list and dangle once it grows or is cleared, as the next draw
// does with the device's list.
inline std::vector<const Primitive*> ofKind(const std::vector<Primitive>& all, Primitive::Kind kind)
{
    std::vector<const Primitive*> out;
    for (const Primitive& p : all)
        if (p.kind == kind)
            out.push_back(&p);
    return out;
}

// A progressor whose cancel answer the test sets.
class TestProgressor : public KvProgressorUtils::Progressor
{
public:
    // Read afresh at each isCancelled call, so a test can also set it in the middle of a draw.
    bool cancelled = false;
    void setRange(int, int) override {}
    void setValue(int) override {}
    void setText(const CKvString&) override {}
    bool isCancelled() const override { return cancelled; }
};

// A drawing device with plain bodies. Draw contexts come from the factory (by default a
// RecordingContext that the device keeps a pointer to until the next update).
template <class TBase = CKvVectorizeDevice>
class SimpleDeviceT : public TBase, public KvProgressorUtils::Progressible
{
public:
    // When set, it replaces the default contexts; the device's primitives then stay empty unless
    // the factory's contexts write there.
    std::function<CKvViewDrawContext*()> contextFactory;
    // What the default recording contexts received, all views of the last draw in order.
    mutable std::vector<Primitive> primitives;
    // Mutable, like primitives, because CreateDrawContext is const. Counts factory contexts too,
    // and starts at zero in each draw.
    mutable int contextsMade = 0;

    SimpleDeviceT() { std::copy(odcmAcadDarkPalette(), odcmAcadDarkPalette() + 256, m_palette.begin()); }
    // Lets go of the views while the device is still whole, since they hold a pointer to it.
    ~SimpleDeviceT() override { DestroyLayout(); }

    // References are not counted: the device lives as long as the test's own object, whatever
    // smart pointers refer to it.
    void addRef() override {}
    void release() override {}

    // Sizes the device, sets the layout's views (their viewports as the template would) and
    // draws every view.
    void draw(double width, double height)
    {
        // The lower left corner is (0, height) and the upper right (width, 0), so y runs downward
        // on the device and the views' screen matrices flip it.
        onSize(OdGsDCRectDouble(OdGePoint2d(0, height), OdGePoint2d(width, 0)));
        primitives.clear();
        contextsMade = 0;
        // Without an overall paper view each view fills the whole device.
        CKvView* overall = GetPaperSpaceOverallView();
        if (!overall)
            for (auto& v : m_views)
                v->setViewport(m_rect);
        else
        {
            // Must come before the matrix below, which depends on this viewport.
            overall->setViewport(m_rect);
            const OdGeMatrix3d toDevice = overall->worldToDeviceMatrix();
            for (auto& v : m_views)
            {
                if (v.get() == overall)
                    continue;
                // The view's database object gives its place on the sheet. A view without a
                // viewport object keeps the viewport it had.
                OdDbViewportPtr vp = OdDbViewport::cast(v->viewportObjectId().openObject());
                if (vp.isNull())
                    continue;
                const OdGePoint3d c = vp->centerPoint();
                // The lower left and upper right corners on the sheet, taken to the device: a
                // centre of (100,50) with width 40 and height 20 gives (80,40) and (120,60) before
                // the transformation.
                const OdGePoint3d a =
                    toDevice * OdGePoint3d(c.x - vp->width() / 2, c.y - vp->height() / 2, 0);
                const OdGePoint3d b =
                    toDevice * OdGePoint3d(c.x + vp->width() / 2, c.y + vp->height() / 2, 0);
                // The sheet's lower left stays the first corner, so the rectangle has the same
                // downward y as the device's own.
                v->setViewport(OdGsDCRectDouble(OdGePoint2d(a.x, a.y), OdGePoint2d(b.x, b.y)));
            }
        }
        // Members of TBase, a template parameter, are found only through this->; without it the
        // call does not compile.
        this->BeginDeviceUpdate();
        UpdateViews(this->GetProgressor(), GetKvDatabase(), GetLayoutId(), overall, m_views);
        this->EndDeviceUpdate();
    }

    const OdArray<OdSmartPtr<CKvViewImpl>>& views() const { return m_views; }

    // OdGsDevice
    OdRxObjectPtr properties() override { return OdRxObjectPtr(); }
    OdGiContext* userGiContext() const override { return m_context.get(); }
    // A context of another class casts to null and leaves the device without one.
    void setUserGiContext(OdGiContext* ctx) override { m_context = OdGiContextForDbDatabase::cast(ctx); }
    void invalidate() override {}
    void invalidate(const OdGsDCRect&) override {}
    bool isValid() const override { return false; }
    // The rectangle is ignored and everything is drawn again. Only the size is carried over, so a
    // device rectangle that began elsewhere moves to the origin.
    void update(OdGsDCRect*) override { draw(GetDeviceWidth(), GetDeviceHeight()); }
    void onSize(const OdGsDCRect& r) override { onSize(OdGsDCRectDouble(r)); }
    void onSize(const OdGsDCRectDouble& r) override { m_rect = r; }
    void getSize(OdGsDCRect& r) const override { r = m_rect.round(); }
    void getSize(OdGsDCRectDouble& r) const override { r = m_rect; }
    void onRealizeForegroundPalette() override {}
    void onRealizeBackgroundPalette() override {}
    void onDisplayChange(int, int, int) override {}
    OdGsViewPtr createView(const OdGsClientViewInfo* info, bool) override
    {
        // The view is tied to this device but not yet listed; addView does that.
        CKvViewImplPtr view = CKvViewImpl::createObject();
        view->InitView(this, info, false);
        return OdGsViewPtr(view.get());
    }
    void addView(OdGsView* view) override
    {
        // Views of another class are ignored without notice, and a view already listed is not
        // added twice.
        CKvViewImpl* kv = dynamic_cast<CKvViewImpl*>(view);
        if (!kv)
            return;
        for (auto& v : m_views)
            if (v.get() == kv)
                return;
        m_views.push_back(CKvViewImplPtr(kv));
    }
    OdGsModelPtr createModel() override { return OdGsModelPtr(); }
    // The index is ignored: the view goes to the end.
    void insertView(int, OdGsView* view) override { addView(view); }
    bool eraseView(OdGsView* view) override
    {
        for (unsigned int i = 0; i < m_views.size(); ++i)
            if (m_views[i].get() == view)
            {
                // Return at once, as the removal has shifted the indices that follow.
                m_views.removeAt(i);
                return true;
            }
        return false;
    }
    bool eraseView(int index) override
    {
        // The range is checked before viewAt; an index outside it gives false.
        return index >= 0 && index < numViews() && eraseView(viewAt(index));
    }
    void eraseAllViews() override { m_views.clear(); }
    int numViews() const override { return int(m_views.size()); }
    OdGsView* viewAt(int i) override { return i >= 0 && i < numViews() ? m_views[i].get() : nullptr; }
    bool setBackgroundColor(ODCOLORREF c) override
    {
        // The background is entry 0 of the palette, so setting it changes what GetPalette returns,
        // and a new palette replaces it.
        m_palette[0] = c;
        return true;
    }
    ODCOLORREF getBackgroundColor() override { return m_palette[0]; }
    void setLogicalPalette(const ODCOLORREF* p, int) override { SetPalette(p); }
    const ODCOLORREF* getLogicalPalette(int& n) const override
    {
        n = 256;
        return m_palette.data();
    }
    void getSnapShot(OdGiRasterImagePtr&, const OdGsDCRect&) override { throw OdError(eNotApplicable); }

    // CKvVectorizeDevice
    CKvViewDrawContext* CreateDrawContext(int, void*, int) const override
    {
        ++contextsMade;
        if (contextFactory)
            return contextFactory();
        // The device keeps no pointer to the context; freeing it falls to the caller.
        return new RecordingContext(&primitives);
    }
    // Height and width are taken as absolute values because the rectangle's first corner has the
    // larger y.
    double GetDeviceWidth() const override { return std::fabs(m_rect.m_max.x - m_rect.m_min.x); }
    double GetDeviceHeight() const override { return std::fabs(m_rect.m_max.y - m_rect.m_min.y); }
    bool InitializeLayout(const OdDbObjectId& layoutId) override
    {
        // The views of the earlier layout go first, or they would stay in the list beside the new
        // ones.
        DestroyLayout();
        m_layoutId = layoutId;
        // A bare pointer: the database must outlive its use by this device.
        m_db = CKvDatabase::cast(layoutId.database()).get();
        CKvGiContextForDbDatabasePtr ctx = CKvGiContextForDbDatabase::createObject();
        ctx->setDatabase(layoutId.database(), true);
        ctx->setPlotGeneration(m_plotGeneration);
        // Set before the views are, so that the device can already answer userGiContext during the
        // setup.
        m_context = ctx;
        m_layoutDevice = OdDbGsManager::setupLayoutViews(layoutId, this, ctx.get());
        return true;
    }
    void DestroyLayout() override
    {
        // The layout helper was set up with this context, so the context is released last.
        eraseAllViews();
        m_layoutDevice.release();
        m_context.release();
    }
    void Update(double w, double h, bool) override { draw(w, h); }
    CKvDatabase* GetKvDatabase() override { return m_db; }
    const CKvDatabase* GetKvDatabase() const override { return m_db; }
    void AddDeviceReactor(CKvDeviceReactor*) override {}
    void RemoveDeviceReactor(CKvDeviceReactor*) override {}
    int GetCurrentRenderEngine() const override { return -1; }
    OdDbObjectId GetLayoutId() const override { return m_layoutId; }
    // p must point to 256 colours; all of them are copied.
    void SetPalette(const ODCOLORREF* p) override { std::copy(p, p + 256, m_palette.begin()); }
    const ODCOLORREF* GetPalette() const override { return m_palette.data(); }
    void SetBackground(ODCOLORREF c) override { m_palette[0] = c; }
    void SetBackground(ODCOLORREF c, bool) override { SetBackground(c); }
    ODCOLORREF GetBackground() const override { return m_palette[0]; }
    ODCOLORREF GetForeground() const override { return m_palette[7]; }
    // The first view in the list stands for the active one; an empty list gives null.
    CKvView* GetActiveKvView() override { return m_views.isEmpty() ? nullptr : m_views[0].get(); }
    const CKvView* GetActiveKvView() const override { return m_views.isEmpty() ? nullptr : m_views[0].get(); }
    CKvView* GetKvViewByCadWindowId(short) override { return nullptr; }
    CKvView* GetPaperSpaceOverallView() override
    {
        // Asked anew each time, so it follows added and erased views. Null means no paper sheet,
        // and draw then takes its simpler path.
        for (auto& v : m_views)
            if (v->IsPaperSpaceOverall())
                return v.get();
        return nullptr;
    }
    CKvView* HitTest(const OdGsDCPoint&) override { return nullptr; }
    bool IsRegeneration() const override { return false; }
    void SetRegeneration(bool) override {}
    void InvalidateGeometry() override {}
    double GetPixelPerMM() const override { return m_pixelsPerMM; }
    void AdjustBeforeUpdate(CKvViewDrawContext&, CKvViewDrawInfo&, CKvView&) override {}
    bool GetPlotArea(OdGsDCRectDouble* area) override
    {
        // The caller's rectangle is written only when an area was set; a null pointer merely asks
        // whether there is one.
        if (area && m_plotAreaSet)
            *area = m_plotArea;
        return m_plotAreaSet;
    }
    void SetPlotArea(const OdGsDCRectDouble& area) override
    {
        m_plotArea = area;
        m_plotAreaSet = true;
    }
    void SetUsePlotTransparency(bool) override {}
    bool UsePlotTransparency() const override { return false; }
    void destroyView(OdGsView*) override {}
    bool IsInitialUpdate() const override { return false; }
    CKvView* GetOverallView() override { return GetPaperSpaceOverallView(); }
    void SetPixelPerMM(double v) override { m_pixelsPerMM = v; }

    // Takes effect at the next InitializeLayout, which hands it to the new context; call it before
    // that.
    void SetPlotGeneration(bool on) { m_plotGeneration = on; }

private:
    OdGsDCRectDouble m_rect;
    std::array<ODCOLORREF, 256> m_palette;
    OdArray<OdSmartPtr<CKvViewImpl>> m_views;
    OdGiContextForDbDatabasePtr m_context;
    OdGsLayoutHelperPtr m_layoutDevice;
    OdDbObjectId m_layoutId;
    CKvDatabase* m_db = nullptr;
    double m_pixelsPerMM = -1.0;
    OdGsDCRectDouble m_plotArea;
    bool m_plotAreaSet = false;
    bool m_plotGeneration = false;
};

typedef SimpleDeviceT<CKvVectorizeDevice> SimpleDevice;

} // namespace KvRenderTest

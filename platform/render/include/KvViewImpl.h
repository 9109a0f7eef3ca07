#pragma once

#include "KvView.h"
#include "KvViewportSnapShot.h"

#include "Gi/GiDrawable.h"
#include "OdArray.h"

class CKvVectorizeDevice;

// The render library's view: a camera, a viewport on its device and the drawables it
// shows. Its matrices map world coordinates to eye coordinates (viewingMatrix), eye to
// projected coordinates (projectionMatrix: the identity for a parallel view) and those to
// device coordinates (screenMatrix), where the field, grown to the viewport's shape while
// the field aspect is maintained, fills the viewport.
class CKvViewImpl : public CKvView
{
public:
    ODRX_DECLARE_MEMBERS(CKvViewImpl);
    CKvViewImpl();
    ~CKvViewImpl() override;

    // Binds the view to its device, with the host's information on the view (kept when
    // given) and whether the device was updating when the view was made.
    void InitView(CKvVectorizeDevice* device, const OdGsClientViewInfo* info, bool updating);
    CKvVectorizeDevice* GetKvDevice() const { return m_device; }
    bool WasMadeWhileUpdating() const { return m_madeWhileUpdating; }

    // The drawables in the order they were added.
    const OdArray<OdGiDrawablePtr>& drawables() const { return m_drawables; }
    // No graphics model is kept.
    const OdArray<OdGiDrawablePtr>& getModelList() const { return m_noModels; }
    // The viewport as device coordinates, whichever way it was set.
    OdGsDCRectDouble deviceViewport() const;
    // The field after growing it to the viewport's shape (when the aspect is maintained).
    void effectiveField(double& width, double& height) const;

    // OdGsView
    OdGsDevice* device() const override;
    void clientViewInfo(OdGsClientViewInfo& info) const override;
    void setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight) override;
    void setViewport(const OdGsDCRect& screenRect) override;
    void setViewport(const OdGsDCRectDouble& screenRect) override;
    void getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const override;
    void getViewport(OdGsDCRect& screenRect) const override;
    void getViewport(OdGsDCRectDouble& screenRect) const override;
    void setMode(RenderMode mode) override;
    RenderMode mode() const override;
    bool add(OdGiDrawable* pSceneGraph, OdGsModel* pModel) override;
    bool erase(OdGiDrawable* pSceneGraph) override;
    void eraseAll() override;
    void invalidate() override;
    void invalidate(const OdGsDCRect& screenRect) override;
    bool isValid() const override;
    void update() override;
    void hide() override;
    void show() override;
    bool isVisible() override;
    void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                 double fieldWidth, double fieldHeight, Projection projection = kParallel) override;
    OdGePoint3d position() const override;
    OdGePoint3d target() const override;
    OdGeVector3d upVector() const override;
    double fieldWidth() const override;
    double fieldHeight() const override;
    bool isPerspective() const override;
    double focalLength() const override;
    void setEnableFrontClip(bool enable) override;
    bool isFrontClipped() const override;
    void setFrontClip(double distance) override;
    double frontClip() const override;
    void setEnableBackClip(bool enable) override;
    bool isBackClipped() const override;
    void setBackClip(double distance) override;
    double backClip() const override;
    OdGeMatrix3d viewingMatrix() const override;
    OdGeMatrix3d projectionMatrix() const override;
    // The perspective part of the projection: the projection of a perspective view, the
    // identity for a parallel one.
    OdGeMatrix3d perspectiveMatrix() const
    {
        return isPerspective() ? projectionMatrix() : OdGeMatrix3d::kIdentity;
    }
    OdGeMatrix3d screenMatrix() const override;
    OdGeMatrix3d worldToDeviceMatrix() const override;
    OdGeMatrix3d objectToDeviceMatrix() const override;
    bool pointInView(const OdGePoint3d& pt) const override;
    bool extentsInView(const OdGePoint3d& minPt, const OdGePoint3d& maxPt) const override;

    // CKvView
    bool IsOverall() const override;
    bool IsPaperSpaceOverall() const override;
    short GetCadWindowId() const override;
    void SetFieldAspectMaintained(bool maintained) override;
    bool IsFieldAspectMaintained() const override;
    OdDbObjectId viewportObjectId() const override;
    bool pointInViewport(const OdGePoint2d& devicePoint) const override;
    void InitializeLastRegenSnapShot() override;
    OdGeMatrix3d getEyeToScreenMatrix() const override;
    OdGeMatrix3d GetCorrectionScreenMatrix() const override;

    const CKvViewportSnapShot& LastRegenSnapShot() const { return m_lastRegen; }

private:
    bool inClipPlanes(const OdGePoint3d& eyePoint) const;

    CKvVectorizeDevice* m_device = nullptr;
    OdGsClientViewInfo m_info;
    bool m_madeWhileUpdating = false;
    // The viewport: normalised, or in device coordinates when m_dcViewportSet.
    OdGePoint2d m_lowerLeft{0.0, 0.0};
    OdGePoint2d m_upperRight{1.0, 1.0};
    OdGsDCRectDouble m_dcViewport;
    bool m_dcViewportSet = false;
    OdGePoint3d m_position{0.0, 0.0, 1.0};
    OdGePoint3d m_target;
    OdGeVector3d m_up{0.0, 1.0, 0.0};
    double m_fieldWidth = 1.0;
    double m_fieldHeight = 1.0;
    Projection m_projection = kParallel;
    RenderMode m_mode = k2DOptimized;
    bool m_visible = true;
    bool m_aspectMaintained = true;
    bool m_frontClip = false;
    bool m_backClip = false;
    double m_frontClipDistance = 0.0;
    double m_backClipDistance = 0.0;
    OdArray<OdGiDrawablePtr> m_drawables;
    OdArray<OdGiDrawablePtr> m_noModels;
    CKvViewportSnapShot m_lastRegen;
};

typedef OdSmartPtr<CKvViewImpl> CKvViewImplPtr;

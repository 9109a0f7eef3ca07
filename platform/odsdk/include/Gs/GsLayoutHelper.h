// OdGsLayoutHelper: the device that OdDbGsManager::setupLayoutViews hands back for a
// layout. It wraps the device the views were made on and forwards every device operation
// to it; it remembers the layout and its active view. OdGsPaperLayoutHelper is the one of
// a paper layout and also knows the overall view (the sheet itself).
#ifndef GS_LAYOUT_HELPER_H
#define GS_LAYOUT_HELPER_H

#include "DbObjectId.h"
#include "Gs/GsDevice.h"

class OdGsLayoutHelper : public OdGsDevice
{
public:
    ODRX_DECLARE_MEMBERS(OdGsLayoutHelper);

    OdGsDevice* underlyingDevice() const { return m_pDevice; }
    OdDbObjectId layoutId() const { return m_layoutId; }
    OdGsView* activeView() const { return m_pActiveView.get(); }
    void setActiveView(OdGsView* pView) { m_pActiveView = pView; }

    // Internal: set by the manager.
    void init(OdGsDevice* pDevice, const OdDbObjectId& layoutId);

    OdRxObjectPtr properties() override;
    OdGiContext* userGiContext() const override;
    void setUserGiContext(OdGiContext* pUserGiContext) override;
    void invalidate() override;
    void invalidate(const OdGsDCRect& screenRect) override;
    bool isValid() const override;
    void update(OdGsDCRect* pUpdatedRect = 0) override;
    void onSize(const OdGsDCRect& outputRect) override;
    void onSize(const OdGsDCRectDouble& outputRect) override;
    void getSize(OdGsDCRect& outputRect) const override;
    void getSize(OdGsDCRectDouble& outputRect) const override;
    void onRealizeForegroundPalette() override;
    void onRealizeBackgroundPalette() override;
    void onDisplayChange(int bitsPerPixel, int xPixels, int yPixels) override;
    OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = 0,
                           bool enableLayerVisibilityPerView = false) override;
    void addView(OdGsView* pView) override;
    OdGsModelPtr createModel() override;
    void insertView(int viewIndex, OdGsView* pView) override;
    bool eraseView(OdGsView* pView) override;
    bool eraseView(int viewIndex) override;
    void eraseAllViews() override;
    int numViews() const override;
    OdGsView* viewAt(int viewIndex) override;
    bool setBackgroundColor(ODCOLORREF backgroundColor) override;
    ODCOLORREF getBackgroundColor() override;
    void setLogicalPalette(const ODCOLORREF* logicalPalette, int numColors) override;
    const ODCOLORREF* getLogicalPalette(int& numColors) const override;
    void getSnapShot(OdGiRasterImagePtr& pImage, const OdGsDCRect& region) override;

protected:
    OdGsLayoutHelper() = default;

private:
    // The wrapped device owns the helper (as its layout device), so the helper holds it
    // without a reference; devices living on the stack can be wrapped too.
    OdGsDevice* m_pDevice = nullptr;
    OdDbObjectId m_layoutId;
    OdGsViewPtr m_pActiveView;
};

typedef OdSmartPtr<OdGsLayoutHelper> OdGsLayoutHelperPtr;

class OdGsPaperLayoutHelper : public OdGsLayoutHelper
{
public:
    ODRX_DECLARE_MEMBERS(OdGsPaperLayoutHelper);

    // The view of the sheet (the paper-space block seen through the overall viewport).
    OdGsView* overallView() const { return m_pOverallView.get(); }
    void setOverallView(OdGsView* pView) { m_pOverallView = pView; }

protected:
    OdGsPaperLayoutHelper() = default;

private:
    OdGsViewPtr m_pOverallView;
};

typedef OdSmartPtr<OdGsPaperLayoutHelper> OdGsPaperLayoutHelperPtr;

#endif

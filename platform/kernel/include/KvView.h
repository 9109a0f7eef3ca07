#pragma once

#include "DbObjectId.h"
#include "Ge/GeMatrix3d.h"
#include "Gs/GsDCRectDouble.h"
#include "Gs/GsView.h"

// The kernel's view: a graphics view with what the host's drawing devices add to it. The
// render library's CKvViewImpl is the one implementation.
class CKvView : public OdGsView
{
public:
    ODRX_DECLARE_MEMBERS(CKvView);

    // The sheet of a paper layout, or another view that shows a whole layout.
    virtual bool IsOverall() const = 0;
    // The view of the paper-space overall viewport of a paper layout.
    virtual bool IsPaperSpaceOverall() const = 0;
    // The host's window number of the viewport (from the client view information); views
    // below 1 are not drawn.
    virtual short GetCadWindowId() const = 0;
    // Whether the field grows to keep its aspect when the viewport's shape differs (on for
    // a new view).
    virtual void SetFieldAspectMaintained(bool maintained) = 0;
    virtual bool IsFieldAspectMaintained() const = 0;
    // The viewport record the view shows.
    virtual OdDbObjectId viewportObjectId() const = 0;
    // Whether the device point lies in the view's viewport (edges included).
    virtual bool pointInViewport(const OdGePoint2d& devicePoint) const = 0;
    // Keeps the view's present settings as those of the last regeneration.
    virtual void InitializeLastRegenSnapShot() = 0;
    // Eye coordinates to device coordinates (projection, then screen).
    virtual OdGeMatrix3d getEyeToScreenMatrix() const = 0;
    // A correction applied after the screen matrix (the identity unless the host turns
    // its output).
    virtual OdGeMatrix3d GetCorrectionScreenMatrix() const = 0;
    // The viewport's corners as whole device points (lower left, upper right).
    void screenRect(OdGsDCPoint& lowerLeft, OdGsDCPoint& upperRight) const;
    // The part of the viewport that the host's window shows (the whole viewport unless the
    // host set a part, for a view larger than its window).
    OdGsDCRectDouble visibleScreenRect() const;
    void SetVisibleScreenRect(const OdGsDCRectDouble& rect);
    void ClearVisibleScreenRect();

protected:
    CKvView() = default;

private:
    OdGsDCRectDouble m_visibleRect;
    bool m_visibleRectSet = false;
};

typedef OdSmartPtr<CKvView> CKvViewPtr;

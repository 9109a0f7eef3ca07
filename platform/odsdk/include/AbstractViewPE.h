// OdAbstractViewPE: the protocol extension through which views are read, zoomed and
// copied, whatever holds them: a paper-space viewport (OdDbViewport), a viewport or view
// table record, or a graphics view (OdGsView). The SDK registers one on each of them.
//
// Terms: the target is the world point at the centre of the view; the direction points
// from the target toward the viewer; the up vector is the screen's up in world
// coordinates; the field is the width and height of world the view shows. Eye
// coordinates have their origin at the target, x to the right, y up and z toward the
// viewer.
#ifndef ABSTRACT_VIEW_PE_H
#define ABSTRACT_VIEW_PE_H

#include "Ge/GeBoundBlock3d.h"
#include "Ge/GeMatrix3d.h"
#include "Gi/GiDrawable.h"
#include "RxObject.h"

class OdDbObject;

class OdAbstractViewPE : public OdRxObject
{
public:
    ODRX_DECLARE_MEMBERS(OdAbstractViewPE);

    virtual OdGePoint3d target(const OdRxObject* pView) const;
    virtual OdGeVector3d direction(const OdRxObject* pView) const;
    virtual OdGeVector3d upVector(const OdRxObject* pView) const;
    virtual double fieldWidth(const OdRxObject* pView) const;
    virtual double fieldHeight(const OdRxObject* pView) const;
    virtual bool isPerspective(const OdRxObject* pView) const;
    virtual double viewTwist(const OdRxObject* pView) const;
    // Maps eye coordinates to world coordinates.
    virtual OdGeMatrix3d eyeToWorld(const OdRxObject* pView) const;
    OdGeMatrix3d worldToEye(const OdRxObject* pView) const { return eyeToWorld(pView).inverse(); }

    // Aims a view; false for an object this protocol cannot change.
    virtual bool setView(OdRxObject* pView, const OdGePoint3d& target, const OdGeVector3d& direction,
                         const OdGeVector3d& upVector, double fieldWidth, double fieldHeight,
                         bool isPerspective) const;
    // Copies the view of the source into the destination.
    virtual bool setView(OdRxObject* pDestinationView, const OdRxObject* pSourceView) const;

    // The box, in eye coordinates, of what the view shows (paper-space viewports and views
    // of a layout's sheet show the sheet, the others model space). False for an empty
    // drawing, or when the abort flag is set during the computation.
    virtual bool plotExtents(const OdRxObject* pView, OdGeBoundBlock3d& extents,
                             const OdGeMatrix3d* pWorldToEye = 0) const;
    // The same, stopping early (false) when the abort flag becomes set.
    bool plotExtents(const OdRxObject* pView, OdGeBoundBlock3d& extents, const OdGeMatrix3d* pWorldToEye,
                     volatile bool* pAbort) const;

    // Zooms the viewport (open for write) to the extents of what it shows, enlarged by the
    // factor; pDrawable limits the extents to that object when given. False when the object
    // is no viewport.
    virtual bool zoomExtents(OdRxObject* pViewport, double factor, const OdDbObject* pDrawable = 0) const;

    // The drawable a view shows: the sheet's block for a layout's overall viewport, model
    // space for the other viewports; for a graphics view, what its viewport record shows.
    static OdGiDrawablePtr shownDrawable(const OdRxObject* pView);

protected:
    OdAbstractViewPE() = default;
};

typedef OdSmartPtr<OdAbstractViewPE> OdAbstractViewPEPtr;

// The extents of a drawable in the coordinates the matrix maps world to; installed by the
// render library, which knows how every entity is drawn. Answers false when nothing is
// drawn or when the abort flag becomes set.
typedef bool (*OdGiExtentsFunc)(const OdGiDrawable* pDrawable, const OdGeMatrix3d& worldToOutput,
                                OdGeExtents3d& extents, volatile bool* pAbort);
void odgiSetExtentsFunc(OdGiExtentsFunc func);
OdGiExtentsFunc odgiExtentsFunc();

#endif

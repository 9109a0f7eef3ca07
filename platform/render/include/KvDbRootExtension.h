#pragma once

class CKvViewDrawInfo;
class OdGsView;

// The kernel's extension of the drawing SDK's root objects: what the host adds to the SDK's
// views when it draws without a device of its own.
class CKvDbRootExtension
{
public:
    virtual ~CKvDbRootExtension();

    // Gives the view the camera and the viewport of the draw information: its target, view
    // direction and field, and its output rectangle.
    virtual void SetupViewFromDrawInfo(OdGsView* view, const CKvViewDrawInfo& drawInfo) const;
};

// The host's root extension; never null.
CKvDbRootExtension* GetKvDbRootExtension();

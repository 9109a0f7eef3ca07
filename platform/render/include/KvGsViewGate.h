#pragma once

#include "KvViewImpl.h"

class CKvViewDrawInfo;

// A stand-alone view made from draw information, for drawing without a device's view: its
// camera is the draw information's view (target, direction, size) and its viewport the
// output rectangle.
class CKvGsViewGate
{
public:
    CKvGsViewGate();
    ~CKvGsViewGate();

    // From the draw information; the graphics view, when given, lends its up vector.
    void InitFromViewDrawInfo(const CKvViewDrawInfo& drawInfo, OdGsView* gsView = nullptr);
    CKvViewImpl& View() { return *m_view; }
    OdGeMatrix3d GetScreenMatrix() const { return m_view->screenMatrix(); }
    OdGeMatrix3d GetProjectionMatrix() const { return m_view->projectionMatrix(); }

    // What the SDK's vectoriser is asked through the gate; this library's vectoriser
    // draws everything itself, so these answer their neutral values.
    bool display_public(bool /*update*/) { return true; }
    void affectTraits_public() {}
    void switchLayer_public() {}
    void setFillType_public(int /*fillType*/) {}
    int numberOfIsolines() const { return 4; }

private:
    CKvViewImplPtr m_view;
};

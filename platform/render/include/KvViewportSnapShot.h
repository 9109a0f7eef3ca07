#pragma once

#include "Ge/GePoint3d.h"

class OdGsView;

// The camera of a view at one moment, and the test whether a view's settings can be
// drawn at all.
class CKvViewportSnapShot
{
public:
    CKvViewportSnapShot() = default;
    explicit CKvViewportSnapShot(const OdGsView& view);

    // False for a view whose target or field is not finite, whose field is not positive,
    // or whose position equals its target.
    static bool IsViewSettingsValid(const OdGsView* view);

    bool IsEmpty() const { return m_empty; }
    bool operator==(const CKvViewportSnapShot& other) const;
    bool operator!=(const CKvViewportSnapShot& other) const { return !(*this == other); }

private:
    OdGePoint3d m_position;
    OdGePoint3d m_target;
    OdGeVector3d m_up;
    double m_fieldWidth = 0.0;
    double m_fieldHeight = 0.0;
    bool m_perspective = false;
    bool m_empty = true;
};

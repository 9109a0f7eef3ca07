/*
 * Holds a view's camera as plain copies, so that two moments can be compared after the view has
 * moved on, and tells whether a view's camera can be used.
 */
#include "KvViewportSnapShot.h"

#include "Gs/GsView.h"

#include <cmath>

CKvViewportSnapShot::CKvViewportSnapShot(const OdGsView& view)
    : m_position(view.position()), m_target(view.target()), m_up(view.upVector()),
      m_fieldWidth(view.fieldWidth()), m_fieldHeight(view.fieldHeight()), m_perspective(view.isPerspective()),
      m_empty(false)
{
}

bool CKvViewportSnapShot::IsViewSettingsValid(const OdGsView* view)
{
    if (!view)
        return false;
    const OdGePoint3d t = view->target();
    const OdGePoint3d p = view->position();
    const double fw = view->fieldWidth(), fh = view->fieldHeight();
    if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z) || !std::isfinite(p.x) ||
        !std::isfinite(p.y) || !std::isfinite(p.z))
        return false;
    if (!std::isfinite(fw) || !std::isfinite(fh) || !(fw > 0) || !(fh > 0))
        return false;
    // Position and target must differ, or there is no viewing direction; the up vector is not
    // checked.
    return (p - t).length() > 0;
}

bool CKvViewportSnapShot::operator==(const CKvViewportSnapShot& o) const
{
    // Field sizes must match exactly; clip planes and viewport are not part of the snapshot.
    return m_empty == o.m_empty && m_position == o.m_position && m_target == o.m_target && m_up == o.m_up &&
           m_fieldWidth == o.m_fieldWidth && m_fieldHeight == o.m_fieldHeight &&
           m_perspective == o.m_perspective;
}

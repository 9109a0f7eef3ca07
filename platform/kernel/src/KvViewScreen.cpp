// The view's rectangles on its device: the whole viewport and the part of it that the
// host's window shows.
#include "KvView.h"

void CKvView::screenRect(OdGsDCPoint& lowerLeft, OdGsDCPoint& upperRight) const
{
    OdGsDCRect rect;
    getViewport(rect);
    lowerLeft = rect.m_min;
    upperRight = rect.m_max;
}

OdGsDCRectDouble CKvView::visibleScreenRect() const
{
    if (m_visibleRectSet)
        return m_visibleRect;
    OdGsDCRectDouble rect;
    getViewport(rect);
    return rect;
}

void CKvView::SetVisibleScreenRect(const OdGsDCRectDouble& rect)
{
    m_visibleRect = rect;
    m_visibleRectSet = true;
}

void CKvView::ClearVisibleScreenRect()
{
    m_visibleRectSet = false;
}

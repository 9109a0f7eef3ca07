/*
 * Remembers the last colour, pen and brush settings and tells the caller whether new ones differ
 * from them.
 */
#include "KvGDIObjectsCache.h"

CKvGDIObjectsCache* CKvGDIObjectsCache::Create()
{
    return new CKvGDIObjectsCache;
}

void CKvGDIObjectsCache::Destroy(CKvGDIObjectsCache* cache)
{
    delete cache;
}

bool CKvGDIObjectsCache::SetColor(ODCOLORREF color, int penStyle, int penWidth, int brushStyle,
                                  int brushHatch, int, int, int, int)
{
    // The first call reports a change whatever its values are; the last four arguments have no
    // influence.
    const bool changed = !m_set || color != m_color || penStyle != m_penStyle || penWidth != m_penWidth ||
                         brushStyle != m_brushStyle || brushHatch != m_brushHatch;
    m_set = true;
    m_color = color;
    m_penStyle = penStyle;
    m_penWidth = penWidth;
    m_brushStyle = brushStyle;
    m_brushHatch = brushHatch;
    return changed;
}

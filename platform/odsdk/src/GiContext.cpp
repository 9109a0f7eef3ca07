/*
 * Keeps drawing-context settings and, in the database variant, a database pointer that is
 * reference-counted only when the caller asks for it. The plain context has no database and
 * returns null.
 */
#include "Gi/GiContextForDbDatabase.h"
#include "Gi/GiDrawable.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGiDrawable, OdRxObject)
ODRX_CONS_DEFINE_MEMBERS(OdGiContext, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdGiContextForDbDatabase, OdGiContext, RXIMPL_CONSTR)

OdDbDatabase* OdGiContext::database() const
{
    return nullptr;
}
ODCOLORREF OdGiContext::paletteBackground() const
{
    return m_paletteBackground;
}
void OdGiContext::setPaletteBackground(ODCOLORREF color)
{
    m_paletteBackground = color;
}
bool OdGiContext::isPlotGeneration() const
{
    return m_plotGeneration;
}
void OdGiContext::setPlotGeneration(bool plotGeneration)
{
    m_plotGeneration = plotGeneration;
}

OdGiContextForDbDatabase::~OdGiContextForDbDatabase()
{
    if (m_pDb && m_holdsReference)
        m_pDb->release();
}

OdDbDatabase* OdGiContextForDbDatabase::database() const
{
    return m_pDb;
}

void OdGiContextForDbDatabase::setDatabase(OdDbDatabase* pDb, bool holdReference)
{
    // The new reference is taken before the old one is released, so setting the same database
    // again can't drop its last reference in between.
    if (pDb && holdReference)
        pDb->addRef();
    if (m_pDb && m_holdsReference)
        m_pDb->release();
    m_pDb = pDb;
    m_holdsReference = holdReference;
}

void OdGiContextForDbDatabase::loadPlotStyleTable(OdStreamBuf* pStreamBuf)
{
    // Only notes whether a stream was given; nothing is read from it.
    m_plotStyleTableLoaded = pStreamBuf != nullptr;
}

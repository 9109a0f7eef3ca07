// OdGiContextForDbDatabase: the drawing context of a graphics device that draws a drawing
// database: the database, the plot-style table and two drawing switches.
#ifndef GI_CONTEXT_FOR_DB_DATABASE_H
#define GI_CONTEXT_FOR_DB_DATABASE_H

#include "DbDatabase.h"
#include "Gi/GiContext.h"

class OdStreamBuf;

class OdGiContextForDbDatabase : public OdGiContext
{
public:
    ODRX_DECLARE_MEMBERS(OdGiContextForDbDatabase);

    OdDbDatabase* database() const override;
    OdDbDatabase* getDatabase() const { return database(); }
    // Attaches the database (with a reference when holdReference).
    virtual void setDatabase(OdDbDatabase* pDb, bool holdReference = true);

    // The layout helpers this context makes do not follow the drawing's changes.
    void disableLayoutHelperLinkReactors(bool disable) { m_linkReactorsDisabled = disable; }
    bool layoutHelperLinkReactorsDisabled() const { return m_linkReactorsDisabled; }

    // First switch: the device may keep a graphics cache of the drawing (this SDK keeps
    // none, so it is only remembered).
    virtual void enableGsModel(bool enable) { m_gsModel = enable; }
    virtual bool useGsModel() const { return m_gsModel; }
    // Second switch: text of outline fonts is given as filled outlines, not as text.
    virtual void setTtfPolyDraw(bool polyDraw) { m_ttfPolyDraw = polyDraw; }
    virtual bool ttfPolyDraw() const { return m_ttfPolyDraw; }

    // The plot-style table read from the stream; the name of the last one loaded.
    virtual void loadPlotStyleTable(OdStreamBuf* pStreamBuf);
    bool hasPlotStyleTable() const { return m_plotStyleTableLoaded; }

protected:
    OdGiContextForDbDatabase() = default;
    ~OdGiContextForDbDatabase() override;

private:
    OdDbDatabase* m_pDb = nullptr;
    bool m_holdsReference = false;
    bool m_linkReactorsDisabled = false;
    bool m_gsModel = true;
    bool m_ttfPolyDraw = false;
    bool m_plotStyleTableLoaded = false;
};

typedef OdSmartPtr<OdGiContextForDbDatabase> OdGiContextForDbDatabasePtr;

#endif

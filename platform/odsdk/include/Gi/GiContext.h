// OdGiContext: what a graphics device asks of the host while it draws: the database it
// draws, the palette's background and the drawing switches.
#ifndef GI_CONTEXT_H
#define GI_CONTEXT_H

#include "RxObject.h"

class OdDbDatabase;

typedef OdUInt32 ODCOLORREF;

class OdGiContext : public OdRxObject
{
public:
    ODRX_DECLARE_MEMBERS(OdGiContext);

    virtual OdDbDatabase* database() const;
    // The background that colours close to it are compared with.
    virtual ODCOLORREF paletteBackground() const;
    virtual void setPaletteBackground(ODCOLORREF color);
    // True while a plot is generated: layers that do not plot are left out.
    virtual bool isPlotGeneration() const;
    virtual void setPlotGeneration(bool plotGeneration);

protected:
    OdGiContext() = default;

private:
    ODCOLORREF m_paletteBackground = 0;
    bool m_plotGeneration = false;
};

typedef OdSmartPtr<OdGiContext> OdGiContextPtr;

#endif

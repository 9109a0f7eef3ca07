#ifndef KV_PL_CUSTOM_PROPERTIES_DIALOG_SYSTEM_H
#define KV_PL_CUSTOM_PROPERTIES_DIALOG_SYSTEM_H

#include "KvPlCustomPropertiesDialog.h"

#include "DbPlotSettings.h"
#include "KvString.h"

// A system printer's custom-properties dialog object: Show opens the printer-properties
// dialog filled from the page setup that the printer's custom properties hold and writes the
// user's choices back into it. Texts exchanged: orientation "Portrait" or "Landscape", colour
// "Color" or "Monochrome", resolution a decimal integer of dots per inch, paper a media name.
class KVEXPORT_API CKvPlCustomPropertiesDialogSystem : public CKvPlCustomPropertiesDialogImpl
{
public:
    explicit CKvPlCustomPropertiesDialogSystem(CKvPlotterBase* plotter);
    ~CKvPlCustomPropertiesDialogSystem() override;

    // -1 nothing shown (no name, no CUPS, no such queue), 2 cancelled, 1 accepted.
    int Show(QWidget* parent) override;

    // The printer name is not read.
    void updateFromSettings(OdSmartPtr<OdDbPlotSettings> settings, const CKvString& printerName,
                            CKvString& paper, CKvString& resolution, CKvString& color,
                            CKvString& orientation);
    void updateToSettings(OdSmartPtr<OdDbPlotSettings> settings, const CKvString& printerName,
                          const CKvString& paper, const CKvString& resolution, const CKvString& color,
                          const CKvString& orientation);
};

#endif

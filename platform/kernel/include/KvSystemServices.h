#pragma once

#include <QVariant>

#include "DbDatabase.h"
#include "KvMessageBox.h"
#include "KvString.h"
#include "OdaCommon.h"

class CKvBitmapDevice;
class CKvProfile;
class CKvVectorizeDevice;
struct KvPrintStampSettings;
class OdDbLayoutManager;
class OdDbPlotSettingsValidator;
class QWidget;

// The host application as the library sees it.
class CKvHostApp
{
public:
    virtual ~CKvHostApp();
    virtual OdDbPlotSettingsValidator*
    plotSettingsValidator() const;            // the host's page-setup validator or null
    virtual OdInt16 plotOffsetSwitch() const; // 16-bit plot-offset switch, 0 = off
    // Whether exported files carry the drawing's layers (PDF layers, DWF layer data).
    virtual bool layerInformation() const;
    virtual OdInt16 plotSetting() const;      // 16-bit background-plot setting
    // Whether printing regenerates the views' geometry before it paints them.
    virtual bool printingRegeneration() const;
    // The plot-transparency override: 0 never plot transparency, 1 as each page setup
    // says, any other value always.
    virtual OdInt16 plotTransparencyOverride() const;
    virtual CKvString appName() const;
    // The host's layout manager, whose reactors keep the layout tabs up to date.
    virtual OdDbLayoutManager* layoutManager() const;
    // A new drawing database of the host's database class (CKvDatabase) in that units
    // system; createDefault asks for the default tables, layouts and dictionaries.
    virtual OdDbDatabasePtr newDatabase(bool createDefault, OdDb::MeasurementValue measurement) const;
};

class OdDbDatabase;

// An open drawing of the host.
class CKvDocument
{
public:
    virtual ~CKvDocument();
    virtual OdDbDatabase* database() const; // null when the document has no drawing
    // The drawing's own switch for layers in the PDF files published from it; on until set.
    virtual bool pdfLayers() const;
    virtual void setPdfLayers(bool on);
    // The device the document is shown on (its background and palette are the display's),
    // or null while the document is not shown.
    virtual CKvVectorizeDevice* displayDevice() const;
    // The widget that shows the drawing (null when none).
    virtual QWidget* drawingWidget() const;

private:
    bool m_pdfLayers = true;
};

// The document the user works in, or null when none is open.
CKvDocument* ACTIVE_DOCUMENT();

// Told when the host opens or closes a document.
class CKvDocumentManagerReactor
{
public:
    virtual ~CKvDocumentManagerReactor();
    virtual void DocumentCreated(void* /*doc*/) {}
    virtual void DocumentToBeDestroyed(void* /*doc*/) {}
};

class CKvDocumentManager
{
public:
    virtual ~CKvDocumentManager();
    // Adding a reactor twice keeps one entry; no ownership is taken.
    virtual void addReactor(CKvDocumentManagerReactor* reactor);
    virtual void removeReactor(CKvDocumentManagerReactor* reactor);
    // The open document of that drawing, or null.
    virtual CKvDocument* documentOf(const OdDbDatabase* database) const;
};

// The host's services: its windows, folders, profile and documents.
class CKvSystemServices
{
public:
    virtual ~CKvSystemServices();
    virtual CKvHostApp* hostApp() const;
    virtual QWidget* mainWindow() const;
    virtual int messageBox(const CKvString& text, const CKvString& title,
                           int flags) const;                            // answers the button
    virtual CKvString printConfigFolder() const;                        // ends with a path separator
    virtual CKvString deviceFolder() const;                             // ends with a path separator
    virtual CKvString plotStyleFolder() const;                          // ends with a path separator
    virtual CKvString findSupportFile(const CKvString& fileName) const; // full path or empty
    virtual CKvString outputFolder() const;                             // ends with a path separator
    virtual bool aliasNamesOption() const;
    // The host's print-stamp settings, or null when the host has none.
    virtual const KvPrintStampSettings* printStampSettings() const;
    // A real number written as the host writes numbers for the user. mode: 1 scientific,
    // 2 decimal; precision: decimal places, -1 the host's own; zeros: 0 keep trailing
    // zeros, 1 drop them, -1 as the host's settings say.
    virtual CKvString formatReal(double value, int mode, int precision, int zeros) const;
    // A new raster render device of the host's, which paints with the painter it is given
    // (one reference for the caller), or null when the host makes none.
    virtual OdSmartPtr<CKvBitmapDevice> createRasterRenderDevice() const;
    // The host's profile, or null when the host keeps none.
    virtual CKvProfile* profile() const;
    virtual CKvDocumentManager* documentManager() const;
    // The display's background colours (red in the low byte, green, blue): of model space
    // (black unless set) and of paper layouts (white unless set). The stand-in host reads
    // them from the profile keys "display/modelBackground" and "display/layoutBackground".
    virtual OdUInt32 modelBackgroundColor() const;
    virtual OdUInt32 layoutBackgroundColor() const;
    // The host's setting for dragged entities: 1 draws them with plot transparency.
    virtual int entityPreviewTransparency() const;
    // The preview flag byte: bit 0x80 draws the preview debug overlay (0 unless set).
    virtual OdUInt8 previewFlags() const;
    // The 16-bit rendering setting: 1 keeps the base device's choice of a GL or GDI
    // context for previews (0 unless set).
    virtual OdInt16 renderingSetting() const;
};

// The host's services; never null.
CKvSystemServices* GetKvSystemServices();

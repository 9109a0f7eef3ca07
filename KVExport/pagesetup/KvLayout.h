#ifndef KV_LAYOUT_H
#define KV_LAYOUT_H

#include "KvExportDefs.h"
#include "KvPlotSettings.h"

#include "DbObjectId.h"
#include "KvString.h"

class CKvDocument;
class CKvLayoutList;
class OdDbDatabase;
class OdDbLayout;

// One layout of a drawing, known by its id, with the page setup the library uses for it:
// the named print configuration that the page-setup manager records for the layout, else
// the layout's own page setup in the drawing. The page setup is chosen when the layout is
// made and changes only through setPlotSettings, assignment and the copy operations.
//
// Copies share the id and the page-setup object. With a named configuration the handle
// refers to the configuration itself, so edits change it (and are written back with the
// configuration list). Layouts open their drawing object for the length of one call.
class KVEXPORT_API CKvLayout
{
public:
    // No layout and no page setup.
    CKvLayout();
    // A layout that does not open (null or erased id) gets a new print-dialog page setup.
    explicit CKvLayout(const OdDbObjectId& layoutId);
    explicit CKvLayout(const OdDbLayout& layout);
    // Uses the given page setup as it is.
    CKvLayout(const OdDbObjectId& layoutId, const CKvPlotSettings& settings);
    // The layout of that name in the active document's drawing; without one (or without
    // an active document) no layout and no page setup.
    explicit CKvLayout(const CKvString& name);
    CKvLayout(const CKvString& name, OdDbDatabase* database);
    CKvLayout(const CKvLayout& other);
    CKvLayout& operator=(const CKvLayout& other);
    // The page setup takes every value of the source.
    CKvLayout& operator=(const CKvPlotSettingsBase& source);
    virtual ~CKvLayout();

    // Chooses the page setup of the layout and attaches it to the layout's drawing.
    void init(const OdDbLayout* layout);
    CKvPlotSettings& getPlotSettings() { return m_plotSettings; }
    const CKvPlotSettings& getPlotSettings() const { return m_plotSettings; }
    // This layout's page setup takes every value of the source, or gives them to the target.
    void assign(const CKvPlotSettingsBase& source);
    void copy(CKvPlotSettingsBase& target) const;

    const OdDbObjectId& id() const { return m_layoutId; }
    bool isValid() const { return m_layoutId.isValid(); }
    bool operator==(const CKvLayout& other) const { return m_layoutId == other.m_layoutId; }

    CKvString name() const;
    // Renames the layout; a layout on a named configuration keeps it under the new name.
    void setName(const CKvString& name);
    // Makes the layout current after making sure that it has its viewport.
    void activate();
    // The viewport that the host's layout control makes sure of; null when the layout does
    // not open.
    OdDbObjectId validateViewport();
    bool isModel() const;
    // Switches to the named configuration of the layout's space (names compared ignoring
    // case) and records the name as given, or with the empty name back to the layout's own
    // page setup. False, with nothing changed, for a name that is no such configuration.
    bool setPlotSettings(CKvString configName);
    OdDbObjectId activeViewport() const;
    OdDbObjectId overallViewport() const;
    OdDbObjectIdArray viewports() const;
    // A copy of the layout object that belongs to no drawing (its id is null), with this
    // layout's page setup; made after the viewport was validated.
    CKvLayout copyLayout();
    // Makes the paper-space viewports of the layout (open for write) from this layout's page
    // setup: with single one viewport, else two, each centred on the paper, the overall one
    // 20 % larger and the inner one 20 % smaller than the paper. Answers the second
    // viewport; the null id with single, or when the layout's block belongs to another
    // layout (viewports made before stay).
    OdDbObjectId createPaperViewports(OdDbLayout* layout, bool single);

    // The current layout of the active document's drawing, of a document's or of a drawing's.
    static CKvLayout active();
    static CKvLayout active(CKvDocument* document);
    static CKvLayout active(OdDbDatabase* database);
    // The model-space layout of the drawing.
    static CKvLayout modelSpace(OdDbDatabase* database);
    static CKvLayoutList all(OdDbDatabase* database);
    static CKvLayoutList all(CKvDocument* document);

private:
    // The layout's drawing (the layout opened for read).
    OdDbDatabase* layoutDatabase() const;
    // A new page setup on the layout's own plot settings in the drawing.
    void useOwnPageSetup();

    OdDbObjectId m_layoutId;
    CKvPlotSettings m_plotSettings;
};

// Fills the plot settings (second argument, an OdDbPlotSettings) with every value of the
// page setup that the library uses for the layout (first argument, its OdDbObjectId),
// straight into the object, without the validator.
KVEXPORT_API void CKvLayout_layoutSettings(void* layoutId, void* plotSettings);

#endif

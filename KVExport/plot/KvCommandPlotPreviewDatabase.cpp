// The small preview database of CKvCommandPlotBase: a copy of one layout with a page
// setup applied, in a drawing of its own.
#include "KvCommandPlotBase.h"

#include "DbLayout.h"
#include "DbSymbolTable.h"
#include "KvSystemServices.h"

namespace
{
// Applies a page setup to a layout for as long as it lives, and gives the layout its own
// page setup back when it goes, however the scope is left.
class LayoutPageSetupScope
{
public:
    LayoutPageSetupScope(OdDbLayoutPtr layout, const OdDbPlotSettings* plotSettings)
        : m_layout(layout), m_own(OdDbPlotSettings::createObject())
    {
        m_own->copyFrom(m_layout.get());
        // Only the plot settings: a page setup that is itself a layout must not give this
        // layout its name and block.
        m_layout->OdDbPlotSettings::copyFrom(plotSettings);
    }
    ~LayoutPageSetupScope() { m_layout->copyFrom(m_own.get()); }

private:
    LayoutPageSetupScope(const LayoutPageSetupScope&) = delete;
    LayoutPageSetupScope& operator=(const LayoutPageSetupScope&) = delete;

    OdDbLayoutPtr m_layout;
    OdDbPlotSettingsPtr m_own;
};

// The id mapping of cloning the layout's block, and with it the layout, into the preview
// database. A clone that the SDK refuses leaves the mapping and the preview database
// without the layout.
OdDbIdMappingPtr cloneLayoutBlock(const OdDbLayout* layout, CKvDatabase* preview)
{
    OdDbIdMappingPtr mapping = OdDbIdMapping::createObject();
    try
    {
        OdDbObjectIdArray ids;
        ids.append(layout->getBlockTableRecordId());
        layout->database()->wblockCloneObjects(ids, preview->getBlockTableId(), *mapping, OdDb::kDrcReplace,
                                               false);
    }
    catch (const OdError&)
    {
        // The preview goes on as if nothing was cloned.
    }
    return mapping;
}
} // namespace

OdSmartPtr<CKvDatabase>
CKvCommandPlotBase::GetSmallPreviewDatabase(OdSmartPtr<OdDbPlotSettings>& plotSettings,
                                            OdDbObjectId& layoutId)
{
    if (plotSettings.isNull() || !plotSettings->database())
        return OdSmartPtr<CKvDatabase>();
    CKvHostApp* app = GetKvSystemServices()->hostApp();
    if (!app)
        return OdSmartPtr<CKvDatabase>();
    // The host makes its own database class; another class is refused here
    // (OdError_NotThatKindOfClass), before the layout changes.
    OdSmartPtr<CKvDatabase> preview = app->newDatabase(true, plotSettings->database()->getMEASUREMENT());
    if (preview.isNull())
        return preview;

    OdDbObjectId previewLayoutId;
    OdDbPlotSettingsPtr previewSettings;
    OdDbLayoutPtr layout = OdDbLayout::cast(layoutId.openObject(OdDb::kForWrite).get());
    if (!layout.isNull())
    {
        LayoutPageSetupScope applied(layout, plotSettings.get());
        OdDbIdMappingPtr mapping = cloneLayoutBlock(layout, preview);
        OdDbIdPair block(layout->getBlockTableRecordId());
        if (mapping->compute(block))
        {
            OdDbBlockTableRecordPtr clonedBlock =
                OdDbBlockTableRecord::cast(block.value().openObject().get());
            if (!clonedBlock.isNull())
            {
                previewLayoutId = clonedBlock->getLayoutId();
                previewSettings = OdDbPlotSettings::cast(previewLayoutId.openObject().get());
            }
        }
    }
    plotSettings = previewSettings;
    layoutId = previewLayoutId;
    return preview;
}

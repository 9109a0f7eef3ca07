#ifndef KV_PLOT_SETTING_WRAPPER_IMPL_H
#define KV_PLOT_SETTING_WRAPPER_IMPL_H

#include "KvExportDefs.h"

#include "KvPlotSettingsManager.h"

class CKvLayout;
class OdDbLayout;

// The host's view of one layout's plot styles, over the page setup that the library uses
// for the layout (its named configuration or its own page setup). Without a layout it
// answers false and "" and ignores changes; refused changes are not reported.
class KVEXPORT_API CKvPlotSettingWrapperImpl : public CKvPlotSettingWrapper
{
public:
    explicit CKvPlotSettingWrapperImpl(OdDbLayout* layout);
    ~CKvPlotSettingWrapperImpl() override;

    bool DisplayPrintStyles() const override;
    void SetDisplayPrintStyles(bool display) override;
    CKvString GetPrintStyleTable() const override;
    void SetPrintStyleTable(const CKvString& table) override;

private:
    CKvPlotSettingWrapperImpl(const CKvPlotSettingWrapperImpl&) = delete;
    CKvPlotSettingWrapperImpl& operator=(const CKvPlotSettingWrapperImpl&) = delete;

    CKvLayout* m_layout = nullptr;
};

#endif

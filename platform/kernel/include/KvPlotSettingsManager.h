#pragma once

// The page-setup manager as the kernel knows it. The plot module implements it and
// registers its instance here; the kernel takes no ownership. Null until then.
class CKvPlotSettingsManager
{
public:
    virtual ~CKvPlotSettingsManager();
    static void SetManager(CKvPlotSettingsManager* manager);
    static CKvPlotSettingsManager* GetManager();
};

#pragma once

#include "KvString.h"

#include <memory>
#include <utility>
#include <vector>

class OdDbDatabase;
class OdDbLayout;
class OdDbObjectId;

// What the host reads and changes of one layout's plot styles, whatever stores its page
// setup. The plot module implements it.
class CKvPlotSettingWrapper
{
public:
    virtual ~CKvPlotSettingWrapper();
    virtual bool DisplayPrintStyles() const = 0;
    virtual void SetDisplayPrintStyles(bool display) = 0;
    virtual CKvString GetPrintStyleTable() const = 0;
    virtual void SetPrintStyleTable(const CKvString& table) = 0;
};

typedef std::shared_ptr<CKvPlotSettingWrapper> CKvPlotSettingWrapperPtr;

// The page-setup manager as the kernel knows it: which named print configuration each
// layout uses. The plot module implements it and registers its instance here; the kernel
// takes no ownership. Null until then.
class CKvPlotSettingsManager
{
public:
    typedef std::vector<std::pair<CKvString, CKvString>> LayoutOverrides;

    virtual ~CKvPlotSettingsManager();
    virtual void Delete() = 0;
    virtual void Save() = 0;
    virtual void Update() = 0;
    virtual bool IsCopyPlotSettingsEnabled() const = 0;
    virtual void SetCopyPlotSettingsEnabled(bool enabled) = 0;
    virtual bool IsSheetNameToConfigMappingEnabled() const = 0;
    virtual void SetSheetNameToConfigMappingEnabled(bool enabled) = 0;
    virtual CKvString GetLayoutPlotSettingName(const OdDbObjectId& layoutId) const = 0;
    virtual CKvString GetLayoutPlotSettingName(const CKvString& layoutName, const OdDbDatabase* database) const = 0;
    virtual void SetLayoutPlotSettingName(const OdDbObjectId& layoutId, const CKvString& configName, bool renew) = 0;
    virtual void SetLayoutPlotSettingName(const CKvString& layoutName, const OdDbDatabase* database,
                                          const CKvString& configName, bool renew) = 0;
    virtual void RemoveLayoutPlotSettingName(const OdDbObjectId& layoutId) = 0;
    virtual void RemoveLayoutPlotSettingName(const CKvString& layoutName, const OdDbDatabase* database) = 0;
    virtual bool HasLayoutPlotSettingName(const OdDbObjectId& layoutId) const = 0;
    virtual bool HasLayoutPlotSettingName(const CKvString& layoutName, const OdDbDatabase* database) const = 0;
    virtual void ClearLayoutPlotSettingName() = 0;
    virtual void ComposeOnSave(const OdDbDatabase* database) = 0;
    virtual void ConfigurationRenamed(const CKvString& oldName, const CKvString& newName) = 0;
    virtual void GetAllLayoutOverrides(LayoutOverrides& overrides) const = 0;
    virtual void SetAllLayoutOverrides(LayoutOverrides& overrides) = 0;
    virtual CKvPlotSettingWrapperPtr CreatePlotSettingWrapper(OdDbLayout* layout) const = 0;
    virtual void OnDatabaseToBeDestroyed(OdDbDatabase* database) = 0;

    static void SetManager(CKvPlotSettingsManager* manager);
    static CKvPlotSettingsManager* GetManager();
};

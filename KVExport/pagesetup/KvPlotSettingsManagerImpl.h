#ifndef KV_PLOT_SETTINGS_MANAGER_IMPL_H
#define KV_PLOT_SETTINGS_MANAGER_IMPL_H

#include "KvExportDefs.h"

#include "KvPlotSettingsManager.h"

#include <QMap>
#include <QString>

class CKvFilePlotSettingsList;

// What the page-setup manager keeps once it is first used: the configuration list and the
// map from layout keys to configuration names.
struct KVEXPORT_API CKvGlobalPlotSettings
{
    CKvFilePlotSettingsList* list = nullptr;
    QMap<QString, QString>* map = nullptr;
    bool copyDisabled = false;

    // Makes the map and then the list (which reads "config.map" and calls back into the
    // installed manager meanwhile) when there is no map yet.
    void ensure();
    // Deletes the list (which writes itself back) and then the map, when there is a map.
    void release();
    // Releases, then makes a new map and list.
    void reset_plot_settings();
};

// Which named print configuration each layout uses, process-wide. A layout's key is its name
// while layout-name mapping is on (the default), else a GUID that lives in the drawing, in the
// Xrecord "KV_LAYOUT_GUID" of the layout's extension dictionary, so that the key survives a
// rename of the layout. The map and the switch reach the disk through "config.map".
//
// Module start-up makes the manager and installs it with CKvPlotSettingsManager::SetManager;
// the list and the map are made by the first operation that needs them. Only look-ups that are
// asked to create write to the drawing, and only layouts that open give keys: an id that is no
// layout stores nothing.
class KVEXPORT_API CKvPlotSettingsManagerImpl : public CKvPlotSettingsManager
{
public:
    CKvPlotSettingsManagerImpl();
    ~CKvPlotSettingsManagerImpl() override;

    void Delete() override;
    void Save() override;
    void Update() override;
    bool IsCopyPlotSettingsEnabled() const override;
    void SetCopyPlotSettingsEnabled(bool enabled) override;
    bool IsSheetNameToConfigMappingEnabled() const override;
    void SetSheetNameToConfigMappingEnabled(bool enabled) override;
    CKvString GetLayoutPlotSettingName(const OdDbObjectId& layoutId) const override;
    CKvString GetLayoutPlotSettingName(const CKvString& layoutName, const OdDbDatabase* database) const override;
    void SetLayoutPlotSettingName(const OdDbObjectId& layoutId, const CKvString& configName, bool renew) override;
    void SetLayoutPlotSettingName(const CKvString& layoutName, const OdDbDatabase* database,
                                  const CKvString& configName, bool renew) override;
    void RemoveLayoutPlotSettingName(const OdDbObjectId& layoutId) override;
    void RemoveLayoutPlotSettingName(const CKvString& layoutName, const OdDbDatabase* database) override;
    bool HasLayoutPlotSettingName(const OdDbObjectId& layoutId) const override;
    bool HasLayoutPlotSettingName(const CKvString& layoutName, const OdDbDatabase* database) const override;
    void ClearLayoutPlotSettingName() override;
    // In GUID mode every mapped layout gets a new GUID; old and new GUID both keep its entry.
    void ComposeOnSave(const OdDbDatabase* database) override;
    void ConfigurationRenamed(const CKvString& oldName, const CKvString& newName) override;
    // (key, configuration name) pairs in key order.
    void GetAllLayoutOverrides(LayoutOverrides& overrides) const override;
    // Replaces all entries; of two pairs with the same key the later wins. Pairs with an
    // empty key name no layout and are left out.
    void SetAllLayoutOverrides(LayoutOverrides& overrides) override;
    // A new wrapper over the layout's page setup; empty for a null layout.
    CKvPlotSettingWrapperPtr CreatePlotSettingWrapper(OdDbLayout* layout) const override;
    void OnDatabaseToBeDestroyed(OdDbDatabase* database) override;

    // The installed manager when it is one of these, else null.
    static CKvPlotSettingsManagerImpl* GetManager();
    // The block; made empty by the first call.
    CKvGlobalPlotSettings* GetGlobal() const;
    // The configuration list, made with the map when missing.
    CKvFilePlotSettingsList* fileList() const;

    // The layout's GUID text, or empty. create makes the extension dictionary and the record
    // when missing and gives a record without a GUID one; renew replaces a GUID by a new one,
    // moving the map entry along. Without either nothing is written.
    CKvString GetGUIDFromLayout(const OdDbObjectId& layoutId, bool create, bool renew) const;
    // The layout's name (mapping on) or GUID (off); empty for an id that is no layout.
    CKvString GetKeyFromLayout(const OdDbObjectId& layoutId, bool create, bool renew) const;

private:
    // The map, made with the list when missing.
    QMap<QString, QString>& map() const;

    mutable CKvGlobalPlotSettings* m_global = nullptr;
    bool m_sheetNameMapping = true;
    bool m_updateRunning = false;
};

#endif

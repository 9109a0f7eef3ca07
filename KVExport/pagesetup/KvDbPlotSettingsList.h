#ifndef KV_DB_PLOT_SETTINGS_LIST_H
#define KV_DB_PLOT_SETTINGS_LIST_H

#include "KvPlotSettingsList.h"

#include "DbObjectId.h"

// The named page setups of a drawing: the entries of its plot-settings dictionary, each given
// out as a CKvDbPlotSettings in a handle. Nothing is copied: every operation opens the
// dictionary, and additions and removals change the drawing at once. When the dictionary does
// not open the list is empty and changes do nothing.
class KVEXPORT_API CKvDbPlotSettingsList : public CKvPlotSettingsBaseList
{
public:
    // The database's plot-settings dictionary, made when it has none.
    explicit CKvDbPlotSettingsList(OdDbDatabase* database);
    CKvDbPlotSettingsList(const CKvDbPlotSettingsList& other);
    ~CKvDbPlotSettingsList() override;

    void copyObject(const CKvDbPlotSettingsList& other);
    CKvDbPlotSettingsList& operator=(const CKvDbPlotSettingsList& other);

    const OdDbObjectId& dictionaryId() const { return m_dictionaryId; }

    // The page setups of one space, in sorted order. The sublist shares the ownership of its
    // own copy of this list, so it never depends on how this list is owned.
    CKvPlotSettingsList sublist(PopulateType type) override;
    // The entry of that name, made with the SDK's default values when missing.
    CKvPlotSettings append(const CKvString& name) override;
    // The entry of the page setup's name, then every value of the page setup through the
    // drawing page setup's setters.
    void append(CKvPlotSettings settings) override;
    int size() const override;
    // Entries in the dictionary's sorted order of names.
    CKvPlotSettingsBaseListIterator* newIterator() const override;
    bool with(const CKvString& name, CKvPlotSettings& settings) override;
    // Takes the entry out of the dictionary and erases its object.
    void remove(const CKvString& name) override;
    // Nothing: the named page setups stay.
    void clear() override;

private:
    OdDbObjectId m_dictionaryId;
};

#endif

#ifndef KV_DB_PLOT_SETTINGS_LIST_ITERATOR_H
#define KV_DB_PLOT_SETTINGS_LIST_ITERATOR_H

#include "KvPlotSettingsList.h"

#include "DbDictionary.h"

// Walks a drawing's plot-settings dictionary, giving out each entry as a new CKvDbPlotSettings
// in a handle. A null dictionary iterator is done at once.
class KVEXPORT_API CKvDbPlotSettingsListIterator : public CKvPlotSettingsBaseListIterator
{
public:
    explicit CKvDbPlotSettingsListIterator(const OdDbDictionaryIteratorPtr& iterator);
    ~CKvDbPlotSettingsListIterator() override;

    // The entry is not opened here.
    CKvPlotSettings object() override;
    bool done() const override;
    void next() override;

private:
    OdDbDictionaryIteratorPtr m_iterator;
};

#endif

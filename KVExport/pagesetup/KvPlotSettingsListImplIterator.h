#ifndef KV_PLOT_SETTINGS_LIST_IMPL_ITERATOR_H
#define KV_PLOT_SETTINGS_LIST_IMPL_ITERATOR_H

#include "KvPlotSettingsListImpl.h"

// Walks an in-memory list from a first to a past-the-end position of its array of handles.
class KVEXPORT_API CKvPlotSettingsListImplIterator : public CKvPlotSettingsBaseListIterator
{
public:
    CKvPlotSettingsListImplIterator(CKvPlotSettingsListImpl::Elements::const_iterator first,
                                    CKvPlotSettingsListImpl::Elements::const_iterator end);
    ~CKvPlotSettingsListImplIterator() override;

    // A copy of the handle at the current position, sharing its page setup.
    CKvPlotSettings object() override;
    bool done() const override;
    void next() override;

private:
    CKvPlotSettingsListImpl::Elements::const_iterator m_current;
    CKvPlotSettingsListImpl::Elements::const_iterator m_end;
};

#endif

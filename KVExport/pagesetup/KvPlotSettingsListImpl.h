#ifndef KV_PLOT_SETTINGS_LIST_IMPL_H
#define KV_PLOT_SETTINGS_LIST_IMPL_H

#include "KvPlotSettingsList.h"

#include <vector>

// The in-memory list of page setups: handles in the order they were added, found by name
// ignoring case. Its iterators refer into the list, which must outlive them and must not
// change while one is in use.
class KVEXPORT_API CKvPlotSettingsListImpl : public CKvPlotSettingsBaseList
{
public:
    typedef std::vector<CKvPlotSettings> Elements;

    CKvPlotSettingsListImpl();
    CKvPlotSettingsListImpl(const CKvPlotSettingsListImpl& other);
    explicit CKvPlotSettingsListImpl(const CKvPlotSettingsBaseList& other);
    ~CKvPlotSettingsListImpl() override;

    // Appends every handle of the other list, sharing its page setups; no name check.
    void copyObject(const CKvPlotSettingsBaseList& other);
    CKvPlotSettingsListImpl& operator=(const CKvPlotSettingsBaseList& other);
    CKvPlotSettingsListImpl& operator=(const CKvPlotSettingsListImpl& other);

    // The page setups of one space, in this list's order; the sublist refers to this list
    // without owning it.
    CKvPlotSettingsList sublist(PopulateType type) override;
    // The element of that name when there is one, else a new in-memory page setup added at
    // the end.
    CKvPlotSettings append(const CKvString& name) override;
    // Added at the end unless an element of that name (ignoring case) is already there.
    void append(CKvPlotSettings settings) override;
    int size() const override;
    CKvPlotSettingsBaseListIterator* newIterator() const override;
    // The first element whose name equals the given one ignoring case.
    bool with(const CKvString& name, CKvPlotSettings& settings) override;
    // Takes out the first element whose name equals the given one exactly.
    void remove(const CKvString& name) override;
    void clear() override;

protected:
    Elements m_elements;
};

#endif

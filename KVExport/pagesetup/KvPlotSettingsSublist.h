#ifndef KV_PLOT_SETTINGS_SUBLIST_H
#define KV_PLOT_SETTINGS_SUBLIST_H

#include "KvPlotSettingsListImpl.h"

// The page setups of one space, cut from a parent list. It holds handles to the parent's page
// setups and passes additions and removals on to the parent; clearing it leaves the parent
// alone. Without a parent, additions answer an empty handle and removals do nothing.
class KVEXPORT_API CKvPlotSettingsSublist : public CKvPlotSettingsListImpl
{
public:
    // Refers to the parent, which must outlive the sublist; with ownsParent the parent is
    // handed to a list handle instead, so the sublist shares its ownership from now on.
    CKvPlotSettingsSublist(CKvPlotSettingsBaseList* parent, bool ownsParent);
    // Shares the ownership of the parent with the given handle: the parent lives at least as
    // long as the sublist, whatever order the handles go in.
    explicit CKvPlotSettingsSublist(const CKvPlotSettingsList& parent);
    ~CKvPlotSettingsSublist() override;

    CKvPlotSettings append(const CKvString& name) override;
    void append(CKvPlotSettings settings) override;
    void remove(const CKvString& name) override;

    // Adds the page setup to this sublist only; the parent lists fill new sublists with it.
    void appendSublist(CKvPlotSettings settings);
    // Adds, in the list's order, the page setups of the list that belong to the space: all for
    // kAll, the model ones for kModelSpace, the others for any other type.
    void populate(const CKvPlotSettingsBaseList& list, PopulateType type);

private:
    CKvPlotSettingsBaseList* m_parent;
    CKvPlotSettingsList m_sharedParent;
};

#endif

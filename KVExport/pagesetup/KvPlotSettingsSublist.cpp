/*
 * Keeps a list of page-setup handles in step with a parent list: an addition goes to the parent
 * first and then into the inherited list, while a removal leaves the inherited list first.
 */
#include "KvPlotSettingsSublist.h"

CKvPlotSettingsSublist::CKvPlotSettingsSublist(CKvPlotSettingsBaseList* parent, bool ownsParent)
    : m_parent(parent), m_sharedParent(ownsParent ? parent : nullptr)
{
}

CKvPlotSettingsSublist::CKvPlotSettingsSublist(const CKvPlotSettingsList& parent)
    : m_parent(parent.get()), m_sharedParent(parent)
{
}

CKvPlotSettingsSublist::~CKvPlotSettingsSublist() = default;

CKvPlotSettings CKvPlotSettingsSublist::append(const CKvString& name)
{
    if (!m_parent)
        return CKvPlotSettings();
    CKvPlotSettings settings = m_parent->append(name);
    // The qualified call stores the handle here alone; an unqualified one would reach this class's
    // override and add it to the parent again.
    CKvPlotSettingsListImpl::append(settings);
    return settings;
}

void CKvPlotSettingsSublist::append(CKvPlotSettings settings)
{
    if (!m_parent)
        return;
    m_parent->append(settings);
    CKvPlotSettingsListImpl::append(settings);
}

void CKvPlotSettingsSublist::remove(const CKvString& name)
{
    if (!m_parent)
        return;
    CKvPlotSettingsListImpl::remove(name);
    m_parent->remove(name);
}

void CKvPlotSettingsSublist::appendSublist(CKvPlotSettings settings)
{
    CKvPlotSettingsListImpl::append(settings);
}

void CKvPlotSettingsSublist::populate(const CKvPlotSettingsBaseList& list, PopulateType type)
{
    CKvPlotSettingsListIterator it(list.newIterator());
    for (; !it.done(); it.next())
    {
        CKvPlotSettings settings = it.object();
        // For kModelSpace the right side is true and keeps model setups; for kAll isModel() is not
        // asked.
        if (type == kAll || settings.isModel() == (type == kModelSpace))
            appendSublist(settings);
    }
}

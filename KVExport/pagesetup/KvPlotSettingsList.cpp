/*
 * Gives page-setup lists and their iterators value handles that pass each call on to a shared
 * implementation object. Copies share that object, so a change made through one shows through the
 * others. Calls on an empty handle do nothing or return a neutral result, which lets callers chain
 * them without null tests.
 */
#include "KvPlotSettingsList.h"

// Must be virtual, because the handle deletes iterators through this base type.
CKvPlotSettingsBaseListIterator::~CKvPlotSettingsBaseListIterator() = default;

CKvPlotSettingsBaseList::~CKvPlotSettingsBaseList() = default;

// --- CKvPlotSettingsListIterator -------------------------------------------------------------

CKvPlotSettingsListIterator::CKvPlotSettingsListIterator(CKvPlotSettingsBaseListIterator* iterator)
    : m_iterator(iterator)
{
}

// The position is shared too: next() on one copy advances them all.
CKvPlotSettingsListIterator::CKvPlotSettingsListIterator(const CKvPlotSettingsListIterator& other)
    : m_iterator(other.m_iterator)
{
}

CKvPlotSettingsListIterator::CKvPlotSettingsListIterator(CKvPlotSettingsListIterator&& other)
    : m_iterator(other.m_iterator)
{
}

CKvPlotSettingsListIterator& CKvPlotSettingsListIterator::operator=(const CKvPlotSettingsListIterator& other)
{
    m_iterator = other.m_iterator;
    return *this;
}

CKvPlotSettingsListIterator::~CKvPlotSettingsListIterator() = default;

bool CKvPlotSettingsListIterator::done() const
{
    // An empty handle counts as finished, so a loop ends before it asks for an object.
    return !m_iterator || m_iterator->done();
}

CKvPlotSettings CKvPlotSettingsListIterator::object()
{
    return m_iterator ? m_iterator->object() : CKvPlotSettings();
}

void CKvPlotSettingsListIterator::next()
{
    if (m_iterator)
        m_iterator->next();
}

// --- CKvPlotSettingsList ---------------------------------------------------------------------

CKvPlotSettingsList::CKvPlotSettingsList(CKvPlotSettingsBaseList* list) : m_list(list) {}

CKvPlotSettingsList::CKvPlotSettingsList(const CKvPlotSettingsList& other) : m_list(other.m_list) {}

CKvPlotSettingsList& CKvPlotSettingsList::operator=(const CKvPlotSettingsList& other)
{
    m_list = other.m_list;
    return *this;
}

CKvPlotSettingsList::~CKvPlotSettingsList() = default;

CKvPlotSettingsList CKvPlotSettingsList::sublist(CKvPlotSettingsBaseList::PopulateType type)
{
    return m_list ? m_list->sublist(type) : CKvPlotSettingsList();
}

CKvPlotSettings CKvPlotSettingsList::append(const CKvString& name)
{
    return m_list ? m_list->append(name) : CKvPlotSettings();
}

void CKvPlotSettingsList::append(CKvPlotSettings settings)
{
    // With an empty handle the page setup is not stored anywhere.
    if (m_list)
        m_list->append(settings);
}

int CKvPlotSettingsList::size() const
{
    return m_list ? m_list->size() : 0;
}

CKvPlotSettingsListIterator CKvPlotSettingsList::newIterator() const
{
    // The raw iterator goes straight into a handle, which takes over deleting it.
    return CKvPlotSettingsListIterator(m_list ? m_list->newIterator() : nullptr);
}

bool CKvPlotSettingsList::with(const CKvString& name, CKvPlotSettings& settings)
{
    // An empty handle leaves the caller's settings untouched.
    return m_list ? m_list->with(name, settings) : false;
}

void CKvPlotSettingsList::remove(const CKvString& name)
{
    if (m_list)
        m_list->remove(name);
}

void CKvPlotSettingsList::clear()
{
    // Acts on the shared list, not on this handle, which stays valid.
    if (m_list)
        m_list->clear();
}

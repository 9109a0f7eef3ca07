/*
 * Keeps page-setup handles in one vector; both append overloads look the name up through with()
 * first, so neither adds a second element whose name differs only in case. Copying takes another
 * route: copyObject walks the source's iterator and pushes each handle without a look-up. The
 * handles share their page setups, so a change made through one list shows in the other.
 */
#include "KvPlotSettingsListImpl.h"

#include "KvPlotSettingsImpl.h"
#include "KvPlotSettingsListImplIterator.h"
#include "KvPlotSettingsSublist.h"

CKvPlotSettingsListImpl::CKvPlotSettingsListImpl() = default;

CKvPlotSettingsListImpl::CKvPlotSettingsListImpl(const CKvPlotSettingsListImpl& other)
    : CKvPlotSettingsBaseList()
{
    copyObject(other);
}

CKvPlotSettingsListImpl::CKvPlotSettingsListImpl(const CKvPlotSettingsBaseList& other)
{
    copyObject(other);
}

CKvPlotSettingsListImpl::~CKvPlotSettingsListImpl() = default;

void CKvPlotSettingsListImpl::copyObject(const CKvPlotSettingsBaseList& other)
{
    if (&other == this)
    {
        // Pushing while iterating over this same vector could reallocate it under the iterator, so
        // a snapshot is appended instead; a list of 2 handles ends with 4.
        const Elements own = m_elements;
        m_elements.insert(m_elements.end(), own.begin(), own.end());
        return;
    }
    CKvPlotSettingsListIterator it(other.newIterator());
    for (; !it.done(); it.next())
        m_elements.push_back(it.object());
}

CKvPlotSettingsListImpl& CKvPlotSettingsListImpl::operator=(const CKvPlotSettingsBaseList& other)
{
    copyObject(other);
    return *this;
}

CKvPlotSettingsListImpl& CKvPlotSettingsListImpl::operator=(const CKvPlotSettingsListImpl& other)
{
    copyObject(other);
    return *this;
}

CKvPlotSettingsList CKvPlotSettingsListImpl::sublist(PopulateType type)
{
    CKvPlotSettingsSublist* sub = new CKvPlotSettingsSublist(this, false);
    // The handle takes hold of the new sublist before populate() runs, so an exception there does
    // not leak it.
    CKvPlotSettingsList result(sub);
    sub->populate(*this, type);
    return result;
}

CKvPlotSettings CKvPlotSettingsListImpl::append(const CKvString& name)
{
    CKvPlotSettings existing;
    if (with(name, existing))
        return existing;
    CKvPlotSettingsImpl* created = new CKvPlotSettingsImpl;
    created->setName(name);
    CKvPlotSettings settings(created);
    // The name must be set by now, because this overload looks settings.name() up again before it
    // pushes.
    append(settings);
    return settings;
}

void CKvPlotSettingsListImpl::append(CKvPlotSettings settings)
{
    CKvPlotSettings existing;
    if (!with(settings.name(), existing))
        m_elements.push_back(settings);
}

int CKvPlotSettingsListImpl::size() const
{
    return static_cast<int>(m_elements.size());
}

CKvPlotSettingsBaseListIterator* CKvPlotSettingsListImpl::newIterator() const
{
    return new CKvPlotSettingsListImplIterator(m_elements.begin(), m_elements.end());
}

bool CKvPlotSettingsListImpl::with(const CKvString& name, CKvPlotSettings& settings)
{
    for (const CKvPlotSettings& element : m_elements)
    {
        if (element.name().equalNoCase(name))
        {
            settings = element;
            return true;
        }
    }
    return false;
}

void CKvPlotSettingsListImpl::remove(const CKvString& name)
{
    for (Elements::iterator it = m_elements.begin(); it != m_elements.end(); ++it)
    {
        // The comparison is exact, unlike in with(): removing "a4" leaves an element named "A4" in
        // place.
        if (it->name().compare(name) == 0)
        {
            m_elements.erase(it);
            return;
        }
    }
}

void CKvPlotSettingsListImpl::clear()
{
    m_elements.clear();
}

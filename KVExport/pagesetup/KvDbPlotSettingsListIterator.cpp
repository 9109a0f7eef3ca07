/*
 * Adapts a dictionary iterator to the page-setup list's way of walking: test done, take object,
 * call next.
 */
#include "KvDbPlotSettingsListIterator.h"

#include "KvDbPlotSettings.h"

CKvDbPlotSettingsListIterator::CKvDbPlotSettingsListIterator(const OdDbDictionaryIteratorPtr& iterator)
    : m_iterator(iterator)
{
}

CKvDbPlotSettingsListIterator::~CKvDbPlotSettingsListIterator() = default;

CKvPlotSettings CKvDbPlotSettingsListIterator::object()
{
    // At the end the caller gets an empty handle, and the iterator is not asked for an id.
    if (done())
        return CKvPlotSettings();
    return CKvPlotSettings(new CKvDbPlotSettings(m_iterator->objectId()));
}

bool CKvDbPlotSettingsListIterator::done() const
{
    return m_iterator.isNull() || m_iterator->done();
}

void CKvDbPlotSettingsListIterator::next()
{
    if (!m_iterator.isNull())
        m_iterator->next();
}

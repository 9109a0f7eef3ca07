/*
 * Steps a pair of vector iterators forward for the list's newIterator(); at the end object() gives
 * an empty handle and next() stays put, so neither touches the past-the-end position.
 */
#include "KvPlotSettingsListImplIterator.h"

CKvPlotSettingsListImplIterator::CKvPlotSettingsListImplIterator(
    CKvPlotSettingsListImpl::Elements::const_iterator first,
    CKvPlotSettingsListImpl::Elements::const_iterator end)
    : m_current(first), m_end(end)
{
}

CKvPlotSettingsListImplIterator::~CKvPlotSettingsListImplIterator() = default;

CKvPlotSettings CKvPlotSettingsListImplIterator::object()
{
    return m_current == m_end ? CKvPlotSettings() : *m_current;
}

bool CKvPlotSettingsListImplIterator::done() const
{
    return m_current == m_end;
}

void CKvPlotSettingsListImplIterator::next()
{
    if (m_current != m_end)
        ++m_current;
}

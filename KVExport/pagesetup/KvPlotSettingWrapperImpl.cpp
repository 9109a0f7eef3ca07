/*
 * Builds a heap CKvLayout from the given OdDbLayout; each later call reads or changes the style
 * values through the page setup that getPlotSettings() hands back at that moment.
 */
#include "KvPlotSettingWrapperImpl.h"

#include "KvLayout.h"

#include "DbLayout.h"

CKvPlotSettingWrapperImpl::CKvPlotSettingWrapperImpl(OdDbLayout* layout)
    : m_layout(layout ? new CKvLayout(*layout) : nullptr)
{
}

CKvPlotSettingWrapperImpl::~CKvPlotSettingWrapperImpl()
{
    // Owned by this object alone, which the deleted copy operations keep true; deleting null does
    // nothing.
    delete m_layout;
}

bool CKvPlotSettingWrapperImpl::DisplayPrintStyles() const
{
    return m_layout && m_layout->getPlotSettings().displayPrintStyles();
}

void CKvPlotSettingWrapperImpl::SetDisplayPrintStyles(bool display)
{
    if (m_layout)
        m_layout->getPlotSettings().setDisplayPrintStyles(display);
}

CKvString CKvPlotSettingWrapperImpl::GetPrintStyleTable() const
{
    return m_layout ? m_layout->getPlotSettings().currentStylesheet() : CKvString();
}

void CKvPlotSettingWrapperImpl::SetPrintStyleTable(const CKvString& table)
{
    if (m_layout)
        m_layout->getPlotSettings().setCurrentStylesheet(table);
}

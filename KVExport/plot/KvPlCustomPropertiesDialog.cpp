/*
 * Opens the custom printer properties dialog for one device, or calls a replacement function
 * shared by all dialog objects in the process.
 */
#include "KvPlCustomPropertiesDialog.h"

#include "KvDlgCustomPrinterProperties.h"

#include "KvSystemServices.h"

#include <atomic>

namespace
{
std::atomic<CKvPlCustomPropertiesDialogImpl::ShowFunction> s_showFunction{nullptr};
}

CKvPlCustomPropertiesDialog::~CKvPlCustomPropertiesDialog() = default;

CKvPlCustomPropertiesDialogImpl::CKvPlCustomPropertiesDialogImpl(CKvPlotterBase* device) : m_device(device) {}

int CKvPlCustomPropertiesDialogImpl::Show(QWidget*)
{
    QWidget* mainWindow = GetKvSystemServices()->mainWindow();
    // Loaded once into a local, so another thread that clears the function cannot turn it null
    // between the test and the call.
    ShowFunction function = s_showFunction.load();
    if (!function)
        return CKvDlgCustomPrinterProperties::ShowForDevice(m_device, mainWindow);
    return function(m_device, mainWindow);
}

// Passing null brings the built-in dialog back.
void CKvPlCustomPropertiesDialogImpl::setShowFunction(ShowFunction function)
{
    s_showFunction.store(function);
}

CKvPlCustomPropertiesDialogImpl::ShowFunction CKvPlCustomPropertiesDialogImpl::showFunction()
{
    return s_showFunction.load();
}

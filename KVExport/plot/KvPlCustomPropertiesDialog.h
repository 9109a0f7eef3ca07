#ifndef KV_PL_CUSTOM_PROPERTIES_DIALOG_H
#define KV_PL_CUSTOM_PROPERTIES_DIALOG_H

#include "KvExportDefs.h"

class CKvPlotterBase;
class QWidget;

// Opens a device's custom printer properties dialog.
class KVEXPORT_API CKvPlCustomPropertiesDialog
{
public:
    // Runs the dialog modally and answers its result (1 accepted).
    virtual int Show(QWidget* parent) = 0;
    virtual ~CKvPlCustomPropertiesDialog();
};

// The custom-properties dialog object of a device: Show runs the custom printer properties
// dialog for the device with the host's main window as parent. A function installed with
// setShowFunction runs in its place (the host or a test may script the dialog).
class KVEXPORT_API CKvPlCustomPropertiesDialogImpl : public CKvPlCustomPropertiesDialog
{
public:
    typedef int (*ShowFunction)(CKvPlotterBase* device, QWidget* parent);

    explicit CKvPlCustomPropertiesDialogImpl(CKvPlotterBase* device);

    // The given widget is not used: the dialog is parented to the host's main window.
    int Show(QWidget* parent) override;

    CKvPlotterBase* device() const { return m_device; }

    static void setShowFunction(ShowFunction function);
    static ShowFunction showFunction();

private:
    CKvPlotterBase* m_device;
};

#endif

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

// The custom-properties dialog object of a device. The dialog itself belongs to the print
// dialog: it is reached through a function that the print dialog installs, called with the
// device and the host's main window as parent. Without one installed, Show answers 0, as a
// dialog that was cancelled.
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

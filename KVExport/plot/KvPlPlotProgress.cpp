#include "KvPlPlotProgress.h"

#include "KvSystemServices.h"

#include <QWidget>

CKvPlPlotProgressDialog* CreatePlotProgressDialog(unsigned long long parentWindowId, bool, int,
                                                  void (*)(CKvPlPlotProgressDialog*), bool)
{
    // The parent is looked up already, so that the dialog can be made on it once it exists.
    QWidget* parent = QWidget::find(static_cast<WId>(parentWindowId));
    if (!parent)
        parent = GetKvSystemServices()->mainWindow();
    Q_UNUSED(parent);
    return nullptr;
}

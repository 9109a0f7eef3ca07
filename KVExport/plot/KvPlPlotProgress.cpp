/*
 * Builds the progress dialog behind its abstract interface after turning a numeric window id into
 * a Qt parent.
 */
#include "KvPlPlotProgress.h"

#include "KvDlgPlotProgressImpl.h"

#include "KvSystemServices.h"

#include <QWidget>

CKvPlPlotProgressDialog* CreatePlotProgressDialog(unsigned long long parentWindowId, bool flag,
                                                  int sheetCount, void (*callback)(CKvPlPlotProgressDialog*),
                                                  bool flag2)
{
    // QWidget::find knows only widgets of this process, so another program's window also yields
    // null.
    QWidget* parent = QWidget::find(static_cast<WId>(parentWindowId));
    if (!parent)
        parent = GetKvSystemServices()->mainWindow();
    return new CKvDlgPlotProgressImpl(parent, flag, sheetCount, callback, flag2);
}

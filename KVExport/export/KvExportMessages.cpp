/*
 * Sends errors and questions to a modal box or to the log, deciding anew at each call by the
 * thread it runs on, so export code can call the same functions from a worker.
 */
#include "KvExportMessages.h"

#include "KvMessageBox.h"
#include "KvSystemServices.h"

#include <QCoreApplication>
#include <QThread>
#include <QtDebug>

namespace
{
// The style of an error message.
const int kErrorStyle = 0x10;
} // namespace

namespace KvExportMessages
{
bool onGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void reportError(const QString& text)
{
    const QString title = QCoreApplication::translate("CKvExport", "Export");
    if (onGuiThread())
        GetKvSystemServices()->messageBox(text, title, kErrorStyle);
    else
        qWarning().noquote() << title + ": " + text;
}

int warning(const QString& title, const QString& text, int buttons, int defaultButton)
{
    if (onGuiThread())
        return CKvMessageBox::warning(GetKvSystemServices()->mainWindow(), title, text, buttons,
                                      defaultButton);
    qWarning().noquote() << title + ": " + text;
    if (defaultButton)
        return defaultButton;
    // The order of this list decides, not the values of the buttons: Yes with Cancel answers Yes.
    // When none of the four is offered, the answer is Ok all the same.
    for (int button : {CKvMessageBox::Ok, CKvMessageBox::Yes, CKvMessageBox::No, CKvMessageBox::Cancel})
    {
        if (buttons & button)
            return button;
    }
    return CKvMessageBox::Ok;
}
} // namespace KvExportMessages

#ifndef KV_EXPORT_MESSAGES_H
#define KV_EXPORT_MESSAGES_H

#include <QString>

// What the export tells the user. Message boxes are modal widgets, which the GUI toolkit
// allows on its GUI thread only: an export running on another thread (a worker, a
// preview) reports to the log instead, and a question answers its default button.
namespace KvExportMessages
{
// True on the thread of the application object (false when there is none).
bool onGuiThread();
// An error through the host's message function, titled "Export".
void reportError(const QString& text);
// A modal warning box of the host; off the GUI thread it answers defaultButton, or the
// first of the buttons when that is 0.
int warning(const QString& title, const QString& text, int buttons, int defaultButton);

// A file device's Save of the job; its ErrorText reported when it fails.
template <class TDevice, class TSettings> bool saveOrReport(TDevice& device, const TSettings& settings)
{
    if (device.Save(&settings))
        return true;
    reportError(device.ErrorText().toQString());
    return false;
}
} // namespace KvExportMessages

#endif

#pragma once

// Control over the host's modal dialogs for tests. The stand-in host has no user: a modal
// run of a CKvDialog shows the dialog, lets the next queued script play the user's part
// (set widgets, click buttons, take a screenshot) and closes a dialog that the script left
// open as rejected. Without a queued script a run is rejected at once on the offscreen
// platform; with a display the user answers the dialog.

#include <QString>

#include <functional>
#include <vector>

class QDialog;

namespace KvDialogTest
{
using Script = std::function<void(QDialog& dialog)>;

// Queues the script of the next modal run (first queued, first played).
void pushScript(Script script);

// One modal run: the dialog's object name and window title while it was shown, and what
// exec answered.
struct Run
{
    QString objectName;
    QString title;
    int result = 0;
};
std::vector<Run> runs();

// The help topics that CKvDialog::Help showed, oldest first.
std::vector<int> helpTopics();

// Scripts and records dropped.
void reset();
} // namespace KvDialogTest

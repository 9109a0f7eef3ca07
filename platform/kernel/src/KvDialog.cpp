/*
 * Runs modal dialogs so that a test can answer them in place of a user. exec takes the oldest
 * queued script and lets it work on the shown dialog; without a script the user answers if there
 * is a display, and otherwise the dialog is rejected. The runs and the help topics asked for are
 * gathered in one state behind a mutex, which the KvDialogTest functions fill, copy out and clear.
 */
#include "KvDialog.h"

#include "KvDialogTestSupport.h"

#include <QApplication>

#include <deque>
#include <mutex>

namespace
{
struct DialogState
{
    std::mutex mutex;
    std::deque<KvDialogTest::Script> scripts;
    std::vector<KvDialogTest::Run> runs;
    std::vector<int> helpTopics;
};

DialogState& state()
{
    static DialogState s;
    return s;
}

// Whether someone can answer a dialog: the GUI toolkit shows windows on a display (not the
// offscreen or minimal platform of tests and scripts).
bool hasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && !platform.isEmpty() &&
           platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}
} // namespace

CKvDialog::CKvDialog(QWidget* parent, bool hostStyle, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setProperty("kvHostStyle", hostStyle);
}

CKvDialog::~CKvDialog() = default;

int CKvDialog::exec()
{
    KvDialogTest::Script script;
    {
        // The lock covers only the taking of the script. A script may open another dialog or queue
        // a further script, which locks the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!state().scripts.empty())
        {
            script = std::move(state().scripts.front());
            state().scripts.pop_front();
        }
    }
    setResult(QDialog::Rejected);
    KvDialogTest::Run run;
    run.objectName = objectName();
    run.title = windowTitle();
    if (script)
    {
        show();
        QApplication::processEvents();
        script(*this);
    }
    else if (hasDisplay())
    {
        // No test answers it: the user does, in a modal run of the dialog.
        QDialog::exec();
    }
    // A script that left the dialog open, and a run that nobody could answer, end as a rejection.
    // A dialog the script or the user closed keeps its result.
    if (isVisible() || (!script && !hasDisplay()))
        done(QDialog::Rejected);
    run.result = result() == QDialog::Accepted ? 1 : 0;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().runs.push_back(run);
    }
    return run.result;
}

void CKvDialog::Help()
{
    const int topic = GetHelpId();
    // Topic 0, the base class's answer, means no help and is not recorded.
    if (topic == 0)
        return;
    std::lock_guard<std::mutex> lock(state().mutex);
    state().helpTopics.push_back(topic);
}

int CKvDialog::GetHelpId() const
{
    return 0;
}

void CKvDialog::applySubtitleWidgetStyle(QWidget* widget)
{
    if (!widget)
        return;
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

namespace KvDialogTest
{
void pushScript(Script script)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().scripts.push_back(std::move(script));
}

std::vector<Run> runs()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().runs;
}

std::vector<int> helpTopics()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().helpTopics;
}

void reset()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().scripts.clear();
    state().runs.clear();
    state().helpTopics.clear();
}
} // namespace KvDialogTest

#pragma once

#include <QDialog>

// The host's dialog base: a QDialog in the host's style with a help topic.
class CKvDialog : public QDialog
{
public:
    // hostStyle: the dialog takes the host's style sheet and font.
    explicit CKvDialog(QWidget* parent = nullptr, bool hostStyle = true,
                       Qt::WindowFlags flags = Qt::WindowFlags());
    ~CKvDialog() override;

    // Runs the dialog modally: 1 when it was accepted, 0 otherwise.
    int exec() override;

    // Shows the help topic of GetHelpId(); nothing for topic 0.
    void Help();
    virtual int GetHelpId() const;

    // Gives a widget the look of a dialog's subtitle line.
    static void applySubtitleWidgetStyle(QWidget* widget);
};

/*
 * Forwards the four box kinds to KvStandIn::recordMessage, which differ only in the kind string
 * they pass. The parent widget is ignored. The result is the next queued answer or, when none is
 * queued, a button picked from the flags; defaultButton is recorded but does not influence the
 * choice.
 */
#include "KvMessageBox.h"

#include "KvStandInHost.h"

// The stand-in host shows nothing: each box is recorded and answered at once.

int CKvMessageBox::critical(QWidget*, const CKvString& title, const CKvString& text, int buttons,
                            int defaultButton)
{
    return KvStandIn::recordMessage("critical", title, text, buttons, defaultButton);
}

int CKvMessageBox::warning(QWidget*, const CKvString& title, const CKvString& text, int buttons,
                           int defaultButton)
{
    return KvStandIn::recordMessage("warning", title, text, buttons, defaultButton);
}

int CKvMessageBox::information(QWidget*, const CKvString& title, const CKvString& text, int buttons,
                               int defaultButton)
{
    return KvStandIn::recordMessage("information", title, text, buttons, defaultButton);
}

int CKvMessageBox::question(QWidget*, const CKvString& title, const CKvString& text, int buttons,
                            int defaultButton)
{
    return KvStandIn::recordMessage("question", title, text, buttons, defaultButton);
}

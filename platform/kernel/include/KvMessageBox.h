#pragma once

#include "KvString.h"

class QWidget;

// The host's message boxes. Button flags and answers have the values of
// QMessageBox::StandardButton, so Qt's button flags can be passed as they are.
// Each call answers the button the user pressed.
class CKvMessageBox
{
public:
    enum
    {
        Ok = 0x400,
        Cancel = 0x400000,
        Yes = 0x4000,
        No = 0x10000
    };

    static int critical(QWidget* parent, const CKvString& title, const CKvString& text, int buttons = Ok,
                        int defaultButton = 0);
    static int warning(QWidget* parent, const CKvString& title, const CKvString& text, int buttons = Ok,
                       int defaultButton = 0);
    static int information(QWidget* parent, const CKvString& title, const CKvString& text, int buttons = Ok,
                           int defaultButton = 0);
    static int question(QWidget* parent, const CKvString& title, const CKvString& text,
                        int buttons = Yes | No, int defaultButton = 0);
};

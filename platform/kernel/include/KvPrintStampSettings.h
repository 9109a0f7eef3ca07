#pragma once

#include "KvString.h"

// The host's print-stamp settings: which facts the stamp shows and where and how it is
// written. The host keeps and edits them; the plot library only reads them.
struct KvPrintStampSettings
{
    bool stampOn = false;
    bool drawingName = false;
    bool layoutName = false;
    bool dateTime = false;
    bool loginName = false;
    bool deviceName = false;
    bool paperSize = false;
    bool plotScale = false;
    CKvString userText;
    int location = 2;    // 0 top left, 1 top right, 3 bottom right, any other bottom left
    int orientation = 0; // 0 horizontal, any other vertical
    bool upsideDown = false;
    double offsetXmm = 0.0;
    double offsetYmm = 0.0;
    double offsetXpx = 0.0;
    double offsetYpx = 0.0;
    CKvString fontName;
    double heightMm = 3.0;
    double heightPx = 12.0;
    bool singleLine = true;
    int units = 1; // 2 pixels, any other millimetres
};

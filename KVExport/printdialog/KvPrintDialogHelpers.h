#ifndef KV_PRINT_DIALOG_HELPERS_H
#define KV_PRINT_DIALOG_HELPERS_H

// Small helpers shared by the print dialog's model and dialogs.

#include "DbPlotSettings.h"
#include "KvSystemServices.h"

#include <QString>

namespace KvPrintDialog
{
const double kMillimetresPerInch = 25.4;

// Rotations of 90 and 270 degrees exchange the sheet's width and height.
inline bool quarterTurned(OdDbPlotSettings::PlotRotation rotation)
{
    return rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees;
}

// The host application's title, which its dialogs and message boxes carry.
inline QString applicationTitle()
{
    CKvHostApp* app = GetKvSystemServices()->hostApp();
    return app ? app->appName().toQString() : QString();
}
} // namespace KvPrintDialog

#endif

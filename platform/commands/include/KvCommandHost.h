#pragma once

#include "KvString.h"

class CKvCommandContext;
class OdDbPlotSettings;

// Checks the memory before a command; the answer says whether there is enough.
bool PerformanceMemTest(CKvCommandContext* context);
// Writes one line of the plot log for a finished plot with that page setup.
void SavePlotLog(const OdDbPlotSettings* plotSettings);

// Folders that the host remembers per kind of file (6: plot output) and document; the
// folder ends with a path separator.
void KvGetRememberedFolder(int kind, CKvString& folder, CKvCommandContext* context);
void KvRememberFile(int kind, const CKvString& fileName);
// Whether the host prompts for file names with a dialog rather than on the command line.
bool KvFileDialogSwitch();
// A path from the host's folder settings; its folder is where command-line prompts start.
CKvString KvFolderSettingsPath();

#ifndef KV_CUPS_SUPPORT_TEST_SUPPORT_H
#define KV_CUPS_SUPPORT_TEST_SUPPORT_H

// Test control over the CUPS connection's run-time loading.

#include "KvExportDefs.h"

#include <QString>

namespace KvCupsTest
{
// Forgets what was resolved and loads the library of that name (major version 2) again, as on
// first use; "cups" is the real one, any other name stands for a machine without CUPS.
KVEXPORT_API void reloadLibrary(const QString& name);
} // namespace KvCupsTest

#endif

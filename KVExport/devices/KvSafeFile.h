#ifndef KV_SAFE_FILE_H
#define KV_SAFE_FILE_H

#include "KvExportDefs.h"

#include <QByteArray>
#include <QString>

namespace KvSafeFile
{
// Writes the bytes to a temporary file beside the path and renames it over the path once
// every byte is on disk; any failure (folder missing, disk full, file-size limit, rename)
// removes the temporary file, leaves an existing file as it was and answers false.
KVEXPORT_API bool writeAll(const QString& path, const QByteArray& bytes);
} // namespace KvSafeFile

#endif

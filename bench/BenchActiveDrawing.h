#pragma once

// The plain benchmark drawing of a number of entities written into the work folder, loaded
// and made the host's active document, as the preview benchmarks plot it.

#include "BenchDrawingWriter.h"
#include "BenchWorkFolder.h"

#include "KvDatabase.h"
#include "KvHostProgram.h"

namespace KvBench
{
// Writes and opens the drawing; false when it cannot be written. path receives its file.
inline bool openActiveBenchDrawing(CKvHostProgram& host, int entities, QString& path, CKvDatabasePtr& db)
{
    path = workFile(QString("bench-%1.dxf").arg(entities));
    if (!writeBenchDrawing(path.toStdString(), entities))
        return false;
    db = CKvHostProgram::loadDrawing(CKvString(path));
    host.setActiveDocument(db.get());
    return true;
}
} // namespace KvBench

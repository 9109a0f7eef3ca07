#pragma once

// The temporary folder a benchmark program writes its drawings and files into, removed
// when the program ends.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace KvBench
{
inline QTemporaryDir& workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

inline QString workFile(const QString& name)
{
    return QDir(workFolder().path()).filePath(name);
}
} // namespace KvBench

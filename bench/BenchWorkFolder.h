#pragma once

// The temporary folder a benchmark program writes its drawings and files into, removed
// when the program ends (kept, and its path printed, when KV_BENCH_KEEP is set).

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

namespace KvBench
{
inline QTemporaryDir& workFolder()
{
    static QTemporaryDir dir;
    static const bool keep = [] {
        if (qEnvironmentVariableIsEmpty("KV_BENCH_KEEP"))
            return false;
        dir.setAutoRemove(false);
        std::fprintf(stderr, "the benchmark's files stay in %s\n", qPrintable(dir.path()));
        return true;
    }();
    (void)keep;
    return dir;
}

inline QString workFile(const QString& name)
{
    return QDir(workFolder().path()).filePath(name);
}
} // namespace KvBench

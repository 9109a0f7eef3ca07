/*
 * Builds the host that the inputs of a process run against inside one static initialiser, on the
 * first call of folder(), and leaves it standing between inputs, when clearHost() drops just the
 * messages and log lines.
 */
#include "FuzzHost.h"

#include "KvPlotSettingsManagerImpl.h"

#include "DbPlotSettingsValidator.h"
#include "KvKernelTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace KvFuzz
{
const QString& folder()
{
    static const QString path = []
    {
        // Static, so that the folder outlives the initialiser; QTemporaryDir removes it when it is
        // destroyed at exit.
        static QTemporaryDir dir;
        if (!dir.isValid())
            std::abort();
        const QString text = QDir(dir.path()).absolutePath() + QLatin1Char('/');
        KvKernelTest::resetHost();
        KvKernelTest::setFolder(KvKernelTest::Folder::PrintConfig, text);
        // The host is handed a bare pointer, so the static smart pointer keeps the validator alive
        // after the initialiser returns.
        static OdDbPlotSettingsValidator2Ptr validator = OdDbPlotSettingsValidator2::createObject();
        KvKernelTest::setPlotSettingsValidator(validator.get());
        static CKvPlotSettingsManagerImpl manager;
        CKvPlotSettingsManager::SetManager(&manager);
        return text;
    }();
    return path;
}

void writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void clearHost()
{
    KvKernelTest::clearMessages();
    KvKernelTest::clearLog();
}
} // namespace KvFuzz

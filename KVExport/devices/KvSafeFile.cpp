#include "KvSafeFile.h"

#include <QSaveFile>

namespace KvSafeFile
{
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered, so that each write reports what reached the file rather than the buffer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    qint64 done = 0;
    while (done < bytes.size())
    {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
        {
            file.cancelWriting();
            return false;
        }
        done += written;
    }
    return file.commit();
}
} // namespace KvSafeFile

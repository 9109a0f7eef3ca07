/*
 * Writes files through a temporary file that replaces the target at the end, and reports the
 * reason when that fails. writeAll(), saveImage() and copyFile() share one path: File::open()
 * checks the target with refusal(), File::writeData() sees a block through or records the failure,
 * and File::commit() renames or discards. replaceWith() does the final step for a temporary file
 * that a caller has already written. The reason has to be taken from errorText() before
 * cancelWriting(), which sets an error of its own.
 */
#include "KvSafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace
{
QString tr(const char* text)
{
    return QCoreApplication::translate("KvSafeFile", text);
}

void setReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

// The permissions a new file gets: read and write for all, less the umask.
mode_t newFileMode()
{
    // umask() tells the old mask only while setting a new one, so the old one is put back at once.
    // A mask of 022 gives 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
} // namespace

namespace KvSafeFile
{
QString finalPath(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

QString refusal(const QString& path)
{
    if (path.isEmpty())
        return tr("no file name was given");
    const QString target = finalPath(path);
    struct stat status;
    // stat() follows links, so the type tested is that of the file finally reached. When it fails,
    // the target counts as not yet there, and its folder decides.
    if (::stat(QFile::encodeName(target).constData(), &status) == 0)
    {
        if (S_ISDIR(status.st_mode))
            return tr("%1 is a folder").arg(target);
        if (!S_ISREG(status.st_mode))
            return tr("%1 is not a regular file").arg(target);
        return QString();
    }
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir())
        return tr("the folder %1 does not exist").arg(folder);
    return QString();
}

File::File(const QString& path) : QSaveFile(path) {}

bool File::open(OpenMode mode)
{
    // Tested before the save file opens, so a refused target gets no temporary file beside it.
    m_refusal = refusal(fileName());
    if (!m_refusal.isEmpty())
        return false;
    // Unbuffered: a buffered save file can lose the tail of a write the disk took in part
    // and still commit.
    return QSaveFile::open(mode | QIODevice::Unbuffered);
}

bool File::commit()
{
    if (!m_failed)
        return QSaveFile::commit();
    cancelWriting();
    return false;
}

QString File::errorText() const
{
    if (!m_refusal.isEmpty())
        return m_refusal;
    if (m_failed)
        return m_failure.isEmpty() ? tr("the file could not be written") : m_failure;
    return errorString();
}

qint64 File::writeData(const char* data, qint64 length)
{
    qint64 done = 0;
    // If the disk takes 4 of 10 bytes, the next round offers the remaining 6; a full disk then
    // shows up as a round without progress. A length of zero returns 0 and is no failure.
    while (done < length)
    {
        const qint64 written = QSaveFile::writeData(data + done, length - done);
        if (written <= 0)
        {
            // The save file remembers a failed write and refuses to commit; a write that
            // made no progress without an error is remembered here, and so is the cause (a
            // later seek of the writer clears the device's error).
            if (!m_failed)
                m_failure = errorString();
            m_failed = true;
            return -1;
        }
        done += written;
    }
    return length;
}

bool writeAll(const QString& path, const QByteArray& bytes, QString* reason)
{
    File file(path);
    if (file.open() && file.write(bytes) == bytes.size() && file.commit())
        return true;
    setReason(reason, file.errorText());
    file.cancelWriting();
    return false;
}

bool saveImage(const QImage& image, const QString& path, const char* format, int quality, QString* reason)
{
    File file(path);
    if (!file.open())
    {
        setReason(reason, file.errorText());
        return false;
    }
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    const bool encoded = writer.write(image);
    if (encoded && file.commit())
        return true;
    // A failed write of the file is the cause; the encoder only says what it saw of it.
    if (file.writeFailed() || file.error() != QFileDevice::NoError || encoded)
        setReason(reason, file.errorText());
    else
        setReason(reason, writer.error() != QImageWriter::UnknownError
                              ? writer.errorString()
                              : tr("the image could not be encoded"));
    file.cancelWriting();
    return false;
}

bool copyFile(const QString& from, const QString& path, QString* reason)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
    {
        setReason(reason, in.errorString());
        return false;
    }
    File out(path);
    if (!out.open())
    {
        setReason(reason, out.errorText());
        return false;
    }
    QByteArray block;
    do
    {
        block = in.read(1 << 16);
        if (in.error() != QFileDevice::NoError)
        {
            setReason(reason, in.errorString());
            out.cancelWriting();
            return false;
        }
        // The empty block at the end of the input passes here too, as 0 equals 0, and then ends
        // the loop.
        if (out.write(block) != block.size())
        {
            setReason(reason, out.errorText());
            out.cancelWriting();
            return false;
        }
    } while (!block.isEmpty());
    if (out.commit())
        return true;
    setReason(reason, out.errorText());
    return false;
}

bool replaceWith(const QString& temporary, const QString& path, QString* reason)
{
    const QString refused = refusal(path);
    if (!refused.isEmpty())
    {
        setReason(reason, refused);
        return false;
    }
    const QString target = finalPath(path);
    struct stat status;
    const QByteArray targetName = QFile::encodeName(target);
    // 07777 strips the file type bits and keeps the permissions with the set-id and sticky bits:
    // 0100640 becomes 0640.
    const mode_t mode =
        ::stat(targetName.constData(), &status) == 0 ? (status.st_mode & 07777) : newFileMode();
    const QByteArray temporaryName = QFile::encodeName(temporary);
    // The mode is set before the rename, so the target never appears with the temporary file's
    // permissions. rename() works within one file system, which is why the temporary file must lie
    // beside the target; on failure it is not removed here.
    if (::chmod(temporaryName.constData(), mode) != 0 ||
        std::rename(temporaryName.constData(), targetName.constData()) != 0)
    {
        setReason(reason, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}
} // namespace KvSafeFile

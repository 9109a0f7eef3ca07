#ifndef KV_SAFE_FILE_H
#define KV_SAFE_FILE_H

#include "KvExportDefs.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

class QImage;

// Writing a user's file so that a failure never costs the file that was there: the bytes go
// to a temporary file beside the target, which takes the target's name only when every byte
// is on disk. The target keeps its permissions (a new file gets the umask's), a symbolic
// link is written through to its target, and a target that is not a regular file (a folder,
// a FIFO, a device node) is refused rather than replaced.
namespace KvSafeFile
{
// Why no file can be written at the path, or an empty text when one can.
KVEXPORT_API QString refusal(const QString& path);

// A save file whose every write goes to disk at once and whole: a write the disk takes only
// in part (full disk, file-size limit) fails, and so does the commit.
class KVEXPORT_API File : public QSaveFile
{
public:
    explicit File(const QString& path);

    // Opens for writing, unbuffered; false for a refused target or a temporary file that
    // cannot be made.
    bool open(OpenMode mode = QIODevice::WriteOnly) override;
    // Gives the file its name once every write succeeded (hides the save file's own, which
    // would also commit after a write that made no progress).
    bool commit();
    // The cause of the last failure: the refusal, or the file system's error.
    QString errorText() const;
    // Whether a write failed (the disk took a block in part or not at all).
    bool writeFailed() const { return m_failed; }

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    QString m_refusal;
    bool m_failed = false;
    QString m_failure; // the cause of the first failed write
};

// Writes the bytes; any failure (folder missing, disk full, file-size limit, rename) removes
// the temporary file, leaves an existing file as it was and answers false.
KVEXPORT_API bool writeAll(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// Saves the image in the format (a Qt image format name) with the quality (-1 the default).
KVEXPORT_API bool saveImage(const QImage& image, const QString& path, const char* format, int quality = -1,
                            QString* reason = nullptr);

// Copies a finished file (an intermediate of another program) to the path.
KVEXPORT_API bool copyFile(const QString& from, const QString& path, QString* reason = nullptr);

// Moves a finished temporary file, made beside the path's final file by a writer that needs
// a name of its own, over the path: with the permissions of the file that was there (or the
// umask's), through a symbolic link to its target.
KVEXPORT_API bool replaceWith(const QString& temporary, const QString& path, QString* reason = nullptr);

// The file a write to the path lands in: a symbolic link's target, else the path itself.
KVEXPORT_API QString finalPath(const QString& path);
} // namespace KvSafeFile

#endif

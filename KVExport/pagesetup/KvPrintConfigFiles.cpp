#include "KvPrintConfigFiles.h"

#include "KvMessageBox.h"
#include "KvSystemServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace KvPrintConfigFiles
{
bool isSafeName(const CKvString& name)
{
    const QString text = name.toQString();
    return !text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('\\')) && text != QLatin1String("..") &&
           text != QLatin1String(".");
}

void reportUnsafeName(const CKvString& name)
{
    showMessage(QT_TRANSLATE_NOOP("PrintConfig", "Print Configuration"),
                QT_TRANSLATE_NOOP("PrintConfig", "The print configuration name \"%1\" is not valid.\n\n"
                                                 "A name must not contain path separators or be \"..\"."),
                name.toQString());
}

bool isInFolder(const QString& filePath, const QString& folder)
{
    const QString fileFolder = QDir::cleanPath(QFileInfo(filePath).absolutePath());
    return fileFolder == QDir::cleanPath(QDir(folder).absolutePath());
}

bool read(const QString& path, QDomDocument& document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return document.setContent(&file, true);
}

bool write(const QDomDocument& document, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    // The document has no declaration, so none is written.
    document.save(stream, 4);
    stream.flush();
    if (stream.status() != QTextStream::Ok)
    {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void showMessage(const char* title, const char* text, const QString& argument)
{
    CKvSystemServices* services = GetKvSystemServices();
    QWidget* parent = services ? services->mainWindow() : nullptr;
    CKvMessageBox::critical(parent, CKvString(QCoreApplication::translate("PrintConfig", title)),
                            CKvString(QCoreApplication::translate("PrintConfig", text).arg(argument)),
                            CKvMessageBox::Ok, 0);
}
} // namespace KvPrintConfigFiles

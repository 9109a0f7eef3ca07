/*
 * Reads and writes XML documents within limits on size, nesting and characters. A read goes from
 * bounded bytes, through the replacement of forbidden character references, to a scan that must
 * pass before the tree is built. A write checks the whole document before it touches the disk and
 * counts only once the file is committed. The name check, the text filter, the reference repair
 * and the check before writing all rest on one character test, so they agree on what can be
 * stored.
 */
#include "KvPrintConfigFiles.h"

#include "KvSafeFile.h"

#include "KvMessageBox.h"
#include "KvSystemServices.h"
#include "KvUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

namespace
{
// Whether XML 1.0 can hold the character.
bool isXmlCharacter(unsigned long c)
{
    // The gap between D7FF and E000 is the surrogate range, so an unpaired half, tested as a
    // single UTF-16 unit, fails here.
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Replaces each character reference to a character that XML 1.0 cannot hold ("&#0;",
// "&#xFFFF;", as earlier versions wrote them) by one to U+FFFD; answers how many it replaced.
int replaceForbiddenReferences(QByteArray& data)
{
    int replaced = 0;
    int at = 0;
    while ((at = data.indexOf("&#", at)) >= 0)
    {
        // Only a lower-case x introduces hexadecimal digits, as in XML itself; after "&#X" no
        // digit is found and the text is left for the parser to judge.
        const bool hex = at + 2 < data.size() && (data[at + 2] == 'x');
        const int digits = at + (hex ? 3 : 2);
        int end = digits;
        while (end < data.size() && end - digits < 16 &&
               (hex ? std::isxdigit(static_cast<unsigned char>(data[end]))
                    : std::isdigit(static_cast<unsigned char>(data[end]))))
            ++end;
        // A run of more than 16 digits stops on a digit instead of the semicolon, so it is left
        // unchanged like any other incomplete reference.
        if (end == digits || end >= data.size() || data[end] != ';')
        {
            at += 2;
            continue;
        }
        bool ok = false;
        const unsigned long value = data.mid(digits, end - digits).toULong(&ok, hex ? 16 : 10);
        if (ok && isXmlCharacter(value))
        {
            at = end + 1;
            continue;
        }
        static const QByteArray kReplacement("&#xFFFD;");
        // For "&#0;" at position 10, end is 13: 4 bytes become 8 and the search goes on at 18,
        // behind the replacement.
        data.replace(at, end + 1 - at, kReplacement);
        at += kReplacement.size();
        ++replaced;
    }
    return replaced;
}

bool isStorableElement(const QDomElement& element)
{
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i)
    {
        if (!KvPrintConfigFiles::isStorableText(attributes.item(i).nodeValue()))
            return false;
    }
    return true;
}
} // namespace

namespace KvPrintConfigFiles
{
bool isSafeName(const CKvString& name)
{
    const QString text = name.toQString();
    // Tab, line feed and carriage return need their own tests because isStorableText accepts them
    // as valid XML characters.
    return !text.isEmpty() && text != QLatin1String(".") && text != QLatin1String("..") &&
           !text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('\\')) && isStorableText(text) &&
           !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) &&
           !text.contains(QLatin1Char('\r'));
}

void reportUnsafeName(const CKvString& name)
{
    // The macro only marks the texts for the translation tools; showMessage looks the translations
    // up at run time.
    showMessage(QT_TRANSLATE_NOOP("PrintConfig", "Print Configuration"),
                QT_TRANSLATE_NOOP("PrintConfig",
                                  "The print configuration name \"%1\" is not valid.\n\n"
                                  "A name must not be empty, be \".\" or \"..\", or contain path "
                                  "separators or control characters."),
                name.toQString());
}

bool isStorableText(const QString& text)
{
    // storableText drops characters but never changes or adds one, so an equal length means that
    // nothing was dropped.
    return storableText(text).size() == text.size();
}

QString storableText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    const int size = text.size();
    for (int i = 0; i < size; ++i)
    {
        const QChar c = text.at(i);
        // Both halves of a pair are kept together and the index skips the second. A half without
        // its partner falls through to isXmlCharacter, which rejects it.
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate())
        {
            kept += c;
            kept += text.at(++i);
        }
        else if (isXmlCharacter(c.unicode()))
            kept += c;
    }
    return kept;
}

bool isStorable(const QDomDocument& document)
{
    // Iterative, so that the walk needs no stack in proportion to the depth.
    std::vector<QDomElement> pending{document.documentElement()};
    while (!pending.empty())
    {
        const QDomElement element = pending.back();
        pending.pop_back();
        // A document without a root element puts a null element on the stack, and so counts as
        // storable.
        if (element.isNull())
            continue;
        if (!isStorableElement(element))
            return false;
        for (QDomElement child = element.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            pending.push_back(child);
    }
    return true;
}

bool isInFolder(const QString& filePath, const QString& folder)
{
    // Compares path text, so a file in a subfolder does not match. For "/a/b/../c.cfg" the folder
    // cleans to "/a".
    const QString fileFolder = QDir::cleanPath(QFileInfo(filePath).absolutePath());
    return fileFolder == QDir::cleanPath(QDir(folder).absolutePath());
}

bool readBytes(const QString& path, QByteArray& data)
{
    // Opened without waiting, so that a pipe without a writer does not block; then only a
    // regular file is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // The checks use the open descriptor rather than the path, so they apply to the very file that
    // is read below. A size of exactly kMaxFileSize passes.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileSize)
    {
        ::close(fd);
        return false;
    }
    // A file refused above leaves the caller's bytes as they were; a read that fails later leaves
    // the part read so far.
    data.clear();
    char buffer[16384];
    bool ok = true;
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Tested before the append, so data never holds more than kMaxFileSize bytes even if the
        // size reported by fstat is out of date.
        if (data.size() + n > kMaxFileSize)
        {
            ok = false; // grew while being read
            break;
        }
        data.append(buffer, static_cast<int>(n));
    }
    ::close(fd);
    return ok;
}

bool parse(const QByteArray& data, QDomDocument& document)
{
    // A first pass that keeps no tree: documents with a document type (and so with entity
    // declarations) or with elements nested deeper than any file of ours are refused before
    // the tree is built.
    QXmlStreamReader scan(data);
    int depth = 0;
    while (!scan.atEnd())
    {
        switch (scan.readNext())
        {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return false;
        case QXmlStreamReader::StartElement:
            // The root element has depth 1, so 32 nested elements pass and the 33rd is refused.
            if (++depth > kMaxDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // The loop also ends at the first error, so reaching this point does not yet mean that the
    // text was well-formed.
    if (scan.hasError())
        return false;
    return document.setContent(data, true);
}

// References are replaced in the raw bytes before parsing, since a single forbidden one makes the
// text ill-formed and parse would refuse the whole file.
bool read(const QString& path, QDomDocument& document)
{
    QByteArray data;
    if (!readBytes(path, data))
        return false;
    // Kept rather than refused: the file's other settings are read, and the file is written
    // again only when it is saved.
    if (const int replaced = replaceForbiddenReferences(data))
        log("KvPrintConfigFiles::read",
            QStringLiteral("%1 character references that XML cannot hold read as U+FFFD: %2")
                .arg(replaced)
                .arg(path));
    return parse(data, document);
}

bool write(const QDomDocument& document, const QString& path)
{
    // Checked first, so that a refused document creates neither a folder nor a temporary file.
    if (!isStorable(document))
    {
        log("KvPrintConfigFiles::write",
            QStringLiteral("not written, it would hold characters that XML cannot: ") + path);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    KvSafeFile::File file(path);
    if (!file.open())
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    // The document has no declaration, so none is written.
    document.save(stream, 4);
    // The stream buffers its text; without the flush, the status test would miss a failure in the
    // last part.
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
    // The argument is inserted after the translation, because the lookup needs the text with its
    // "%1" still in place.
    CKvMessageBox::critical(parent, CKvString(QCoreApplication::translate("PrintConfig", title)),
                            CKvString(QCoreApplication::translate("PrintConfig", text).arg(argument)),
                            CKvMessageBox::Ok, 0);
}

void log(const char* function, const QString& text)
{
    CKvUtils::KvLogger(CKvString(QString::fromLatin1(function)), CKvString(L"P1"), CKvString(text));
}
} // namespace KvPrintConfigFiles

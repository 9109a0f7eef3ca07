#include "KvPc3Reader.h"

#include "KvTextCodec.h"

#include <QRegularExpression>
#include <QTextCodec>

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

namespace pc3
{
std::string xml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const Group& group)
{
    out << "<group name=\"" << xml(group.name) << "\">\n";
    for (const auto& value : group.values)
        out << "<node name=\"" << xml(value.first) << "\" value=\"" << xml(value.second) << "\"/>\n";
    for (const auto& child : group.children)
        out << *child;
    return out << "</group>\n";
}
} // namespace pc3

namespace pc3_implementation
{
namespace
{
const int kHeaderSize = 52;
const int kHeadSize = 60; // the header and the two lengths

const QRegularExpression rx_float(QStringLiteral("^(?<f>\\d+\\.?\\d*).*$"));

quint32 readLittleEndian32(const char* bytes)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
    return quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
}

} // namespace

// The file is opened without blocking and tested on the open descriptor, so a path to a device
// or a FIFO is never read, whatever replaced the file in between.
bool readRegularFile(const QString& path, std::string& content)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileSize;
    if (ok)
    {
        content.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < content.size())
        {
            const ssize_t got = ::read(fd, &content[done], content.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break; // the file shrank: what was read is used
            done += static_cast<size_t>(got);
        }
        content.resize(done);
    }
    ::close(fd);
    return ok;
}

namespace
{
// Inflates up to rawLength bytes from the compressed data. The buffer grows with what the
// stream really gives (a header may state far more than the file holds); inflating past
// kMaxBodySize fails. Output that stops early (data cut short, lengths too small) is used as
// far as it goes; bytes of the stream after the stated length, its trailer included, are
// never looked at. textComplete tells whether the stream's last block was decoded whole, so
// that only its trailer (if anything) is missing.
bool inflateBody(const char* packed, size_t packedLength, size_t rawLength, std::string& body,
                 bool& stoppedEarly, bool& textComplete)
{
    stoppedEarly = false;
    textComplete = false;
    const size_t kStep = 1u << 16;
    body.clear();
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (inflateInit(&stream) != Z_OK)
        return false;
    bool ok = true;
    size_t in = 0, out = 0;
    while (out < rawLength && in < packedLength)
    {
        if (out == body.size())
        {
            if (out >= kMaxBodySize)
            {
                ok = false; // the text runs past the cap
                break;
            }
            body.resize(std::min<size_t>({rawLength, out + std::max(kStep, out), size_t(kMaxBodySize)}));
        }
        const size_t inChunk = std::min<size_t>(packedLength - in, 1u << 30);
        const size_t outChunk = body.size() - out;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed + in));
        stream.avail_in = static_cast<uInt>(inChunk);
        stream.next_out = reinterpret_cast<Bytef*>(&body[out]);
        stream.avail_out = static_cast<uInt>(outChunk);
        const int result = inflate(&stream, Z_NO_FLUSH);
        in += inChunk - stream.avail_in;
        out += outChunk - stream.avail_out;
        if (result == Z_STREAM_END)
        {
            textComplete = true;
            break;
        }
        if (result == Z_OK)
        {
            stoppedEarly = out < rawLength && in >= packedLength;
            // Past the last block, outside any block: only the trailer is still to come.
            textComplete = (stream.data_type & 64) != 0 && (inflateMark(&stream) >> 16) == -1;
            continue;
        }
        // The stated length was reached before the error: the error lies beyond the text.
        ok = out == rawLength;
        break;
    }
    inflateEnd(&stream);
    body.resize(out);
    return ok;
}

// Builds the group tree from the body's lines; false at the first line that breaks the rules.
bool parseBody(const std::string& text, pc3::Group& top)
{
    pc3::Group* current = &top;
    int depth = 0;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;

        const size_t first = line.find_first_not_of(" \t");
        if (!line.empty() && line.back() == '}' && current->parent)
        {
            current = current->parent;
            --depth;
        }
        else if (!line.empty() && line.back() == '{')
        {
            if (++depth > kMaxGroupDepth)
                return false;
            std::unique_ptr<pc3::Group> group(new pc3::Group);
            group->name =
                first < line.size() - 1 ? line.substr(first, line.size() - 1 - first) : std::string();
            group->parent = current;
            current->children.push_back(std::move(group));
            current = current->children.back().get();
        }
        else
        {
            const size_t equals = line.find('=');
            if (equals == std::string::npos)
                return false;
            current->values.emplace_back(line.substr(first, equals - first), line.substr(equals + 1));
        }
    }
    return true;
}
} // namespace

QString pc3_to_xml(const QFileInfo& file, const QString& codecName)
{
    std::string content;
    if (!readRegularFile(file.absoluteFilePath(), content) || content.size() < size_t(kHeadSize))
        return QString();
    const quint32 rawLength = readLittleEndian32(content.data() + kHeaderSize);
    const size_t packedLength =
        std::min<size_t>(readLittleEndian32(content.data() + kHeaderSize + 4), content.size() - kHeadSize);
    std::string body;
    bool stoppedEarly = false;
    bool textComplete = false;
    if (!inflateBody(content.data() + kHeadSize, packedLength, rawLength, body, stoppedEarly, textComplete))
        return QString();
    const size_t nul = body.find('\0');
    if (nul != std::string::npos)
        body.resize(nul);
    // A stream that broke off inside its text most likely broke off inside a line: that line
    // is dropped. A text that ended (its NUL, its last block whole) has no cut line.
    if (stoppedEarly && !textComplete && nul == std::string::npos && !body.empty() && body.back() != '\n')
        body.resize(body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1);

    pc3::Group top;
    if (!parseBody(body, top))
        return QString();
    std::ostringstream xmlText;
    xmlText << "<?xml version=\"1.0\"?>\n" << top << "\n";
    const std::string bytes = xmlText.str();

    QTextCodec* codec = codecName.isEmpty() ? nullptr : QTextCodec::codecForName(codecName.toUtf8());
    if (!codec)
        return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
    // Whether the text is Shift_JIS is decided by its bytes, not by what a codec made of them:
    // bytes that are valid UTF-8 are not Shift_JIS (a decoded "é" would look like a lead
    // byte); other bytes that look like Shift_JIS are converted as such, whatever the codec.
    QTextCodec::ConverterState utf8State;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.data(), static_cast<int>(bytes.size()), &utf8State);
    const bool validUtf8 = utf8State.invalidChars == 0 && utf8State.remainingChars == 0;
    if (!validUtf8)
    {
        const CKvString eightBit(QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size())));
        if (CKvTextCodec::isShiftJis(eightBit))
            return CKvTextCodec::ShiftJis2Utf8(eightBit).toQString();
    }
    std::unique_ptr<QTextDecoder> decoder(codec->makeDecoder());
    return decoder->toUnicode(bytes.data(), static_cast<int>(bytes.size()));
}

QDomElement get_element(const QDomNodeList& nodes, const QString& attribute, const QString& value)
{
    for (int i = 0; i < nodes.count(); ++i)
    {
        const QDomElement element = nodes.item(i).toElement();
        if (!element.isNull() && element.attribute(attribute) == value)
            return element;
    }
    return QDomElement();
}

QString get(const QDomNodeList& nodes, const QString& attribute, const QString& name,
            const QString& defaultValue)
{
    const QDomElement element = get_element(nodes, attribute, name);
    if (element.isNull() || !element.hasAttribute(QStringLiteral("value")))
        return defaultValue;
    QString text = element.attribute(QStringLiteral("value"));
    const QChar quote(QLatin1Char('"'));
    if (text.startsWith(quote) && (text.size() == 1 || !text.endsWith(quote)))
        text.remove(0, 1);
    return text;
}

bool get(const QDomNodeList& nodes, const QString& attribute, const QString& name, const bool& defaultValue)
{
    const QDomElement element = get_element(nodes, attribute, name);
    if (element.isNull())
        return defaultValue;
    return element.attribute(QStringLiteral("value")).compare(QLatin1String("true"), Qt::CaseInsensitive) ==
           0;
}

int get(const QDomNodeList& nodes, const QString& attribute, const QString& name, const int& defaultValue)
{
    const QDomElement element = get_element(nodes, attribute, name);
    if (element.isNull())
        return defaultValue;
    bool ok = false;
    const int value = element.attribute(QStringLiteral("value")).toInt(&ok, 10);
    return ok ? value : 0;
}

double get(const QDomNodeList& nodes, const QString& attribute, const QString& name,
           const double& defaultValue)
{
    const QDomElement element = get_element(nodes, attribute, name);
    if (element.isNull())
        return defaultValue;
    const QString text = element.attribute(QStringLiteral("value"));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok)
        return value;
    const QRegularExpressionMatch match = rx_float.match(text);
    return match.hasMatch() ? match.captured(QStringLiteral("f")).toDouble() : defaultValue;
}
} // namespace pc3_implementation

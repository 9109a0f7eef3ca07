#ifndef KV_PC3_READER_H
#define KV_PC3_READER_H

// Plotter-configuration files of other CAD programs (".pc3") and their paper side files
// (".pmp"), read only. A file holds a 52-byte header that is skipped, the uncompressed and
// the compressed length of its body (32-bit little-endian each) and the body as one zlib
// stream: lines of text, "name{" opening a group, "}" closing it and "key=value" pairs.
// pc3_to_xml gives that tree as XML text ("group" elements with a "name", "node" elements
// with a "name" and a "value"); the typed readers below take values out of it.

#include "KvExportDefs.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QFileInfo>
#include <QString>

#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pc3
{
// One group of the body, with its pairs in reading order (repeated keys all kept).
struct Group
{
    std::string name;
    std::vector<std::unique_ptr<Group>> children;
    Group* parent = nullptr;
    std::vector<std::pair<std::string, std::string>> values;
};

// The text escaped for an XML attribute: &, ", < and >.
KVEXPORT_API std::string xml(const std::string& text);
// The group as an XML element: its pairs first, then its child groups.
KVEXPORT_API std::ostream& operator<<(std::ostream& out, const Group& group);
} // namespace pc3

namespace pc3_implementation
{
// Limits of what is read: a file larger than kMaxFileSize, a body that inflates to more than
// kMaxBodySize (whatever its header states), or groups nested deeper than kMaxGroupDepth give
// no result.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
constexpr quint32 kMaxBodySize = 16 * 1024 * 1024;
constexpr int kMaxGroupDepth = 64;

// The whole file, when the path names a regular file (never a device or FIFO) of at most
// kMaxFileSize bytes; false otherwise.
KVEXPORT_API bool readRegularFile(const QString& path, std::string& content);

// The file's tree as XML text, decoded with the named codec (UTF-8 when there is none of
// that name, or the name is empty) and converted from Shift_JIS when the decoded text still
// holds Shift_JIS bytes. A null string when the file is missing, not a regular file, too
// large, shorter than its 60-byte head, not a zlib stream, or its body breaks the line rules.
// A body whose stream stops early is read up to its last complete line.
KVEXPORT_API QString pc3_to_xml(const QFileInfo& file, const QString& codecName);

// The first element of the list whose attribute has exactly that value; null when none.
KVEXPORT_API QDomElement get_element(const QDomNodeList& nodes, const QString& attribute,
                                     const QString& value);

// The "value" of the element that get_element finds, or the default when there is none.
// Text: a leading double quote is dropped unless the text is quoted at both ends.
KVEXPORT_API QString get(const QDomNodeList& nodes, const QString& attribute, const QString& name,
                         const QString& defaultValue);
// True exactly for "true", ignoring case.
KVEXPORT_API bool get(const QDomNodeList& nodes, const QString& attribute, const QString& name,
                      const bool& defaultValue);
// Base 10; text that is no integer gives 0.
KVEXPORT_API int get(const QDomNodeList& nodes, const QString& attribute, const QString& name,
                     const int& defaultValue);
// A number with "." as decimal point, else the leading number of the text, else the default.
KVEXPORT_API double get(const QDomNodeList& nodes, const QString& attribute, const QString& name,
                        const double& defaultValue);
} // namespace pc3_implementation

#endif

/*
 * Checks the reader that inflates a PC3 file and turns its text into XML, from well-formed bodies
 * to damaged or hostile-sized ones. Each case writes a file with writePc3, whose layout argument
 * can misstate lengths or cut the packed stream, and compares the result of pc3_to_xml with the
 * expected XML. Refusal shows as a null string, which differs from the XML of an empty body. The
 * last test skips files and reads typed values from a hand-written XML document.
 */
#include "KvPc3Reader.h"

#include "DeviceFileTestSupport.h"

#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace KvDeviceFileTest;
using pc3_implementation::pc3_to_xml;

namespace
{
// Fixture that takes a body all the way through a real file, so that header, packing and parsing
// are exercised together.
class Pc3ReaderTest : public ::testing::Test
{
protected:
    QString convert(const std::string& body, const Pc3Layout& layout = Pc3Layout(),
                    const QString& codec = QString())
    {
        // Each conversion gets its own file, t1.pc3, t2.pc3 and so on, so one test can convert
        // many bodies.
        const QString path = dir.filePath(QStringLiteral("t%1.pc3").arg(++count));
        writePc3(path, body, layout);
        return pc3_to_xml(QFileInfo(path), codec);
    }

    // Adds the XML declaration and the final newline, which are the same for all results; the
    // comparison is exact down to line breaks.
    static QString document(const char* elements)
    {
        return QStringLiteral("<?xml version=\"1.0\"?>\n") + QString::fromUtf8(elements) +
               QStringLiteral("\n");
    }

    QTemporaryDir dir;
    int count = 0;
};

TEST_F(Pc3ReaderTest, BodyBecomesGroupsWithValuesBeforeChildren)
{
    // Even an empty body gives a document: the unnamed root group that encloses everything else.
    EXPECT_EQ(convert(""), document("<group name=\"\">\n</group>\n"));
    // z=3 follows the group b in the text but precedes it in the XML, because a group's values are
    // written before its subgroups.
    EXPECT_EQ(convert("a{\nx=1\nb{\ny=2\n}\nz=3\n}\n"),
              document("<group name=\"\">\n<group name=\"a\">\n<node name=\"x\" value=\"1\"/>\n"
                       "<node name=\"z\" value=\"3\"/>\n<group name=\"b\">\n<node name=\"y\" value=\"2\"/>\n"
                       "</group>\n</group>\n</group>\n"));
    // Key and value rules, escaping, blanks before a brace, a group left open at the end.
    EXPECT_EQ(convert("top=\"a\\b\nk==v\n  key=val\nkey =val\nq=<&\"\"'\nmeta {\n  }\nopen{\n"),
              document("<group name=\"\">\n<node name=\"top\" value=\"&quot;a\\b\"/>\n"
                       "<node name=\"k\" value=\"=v\"/>\n<node name=\"key\" value=\"val\"/>\n"
                       "<node name=\"key \" value=\"val\"/>\n"
                       "<node name=\"q\" value=\"&lt;&amp;&quot;&quot;'\"/>\n"
                       "<group name=\"meta \">\n</group>\n<group name=\"open\">\n</group>\n</group>\n"));
    // At the top level a value line ending in "}" is a value; inside a group it closes it.
    EXPECT_EQ(
        convert("t=}\ng{\nv=}\n"),
        document(
            "<group name=\"\">\n<node name=\"t\" value=\"}\"/>\n<group name=\"g\">\n</group>\n</group>\n"));
}

TEST_F(Pc3ReaderTest, BrokenLinesFailTheConversion)
{
    // In turn: a blank line, a line of blanks, a brace that closes nothing, a blank after an
    // opening or a closing brace, carriage returns, and a line with neither brace nor equals sign.
    // One such line refuses the whole body.
    const char* bodies[] = {"a=1\n\nb=2\n", "a=1\n   \n",         "}\n",   "g{ \n}\n",
                            "g{\n} \n",     "g{\r\nx=1\r\n}\r\n", "word\n"};
    for (const char* body : bodies)
        EXPECT_TRUE(convert(body).isNull()) << body;
}

TEST_F(Pc3ReaderTest, BodyEndsAtNulOrStatedLengthAndShortStreamsAreReadAsFarAsTheyGo)
{
    // The length is given because the text would otherwise end at its NUL. The blank line behind
    // the NUL would fail the conversion if it were read.
    EXPECT_EQ(convert(std::string("a=1\n\0garbage\n\n", 15)),
              document("<group name=\"\">\n<node name=\"a\" value=\"1\"/>\n</group>\n"));
    Pc3Layout shorter;
    shorter.rawLength = 7; // "a=1\nb=2" of "a=1\nb=22\n"
    EXPECT_EQ(
        convert("a=1\nb=22\n", shorter),
        document(
            "<group name=\"\">\n<node name=\"a\" value=\"1\"/>\n<node name=\"b\" value=\"2\"/>\n</group>\n"));
    // A stated length above the real one is no error; the text simply ends sooner.
    Pc3Layout larger;
    larger.rawLength = 4096;
    EXPECT_EQ(convert("a=1\n", larger),
              document("<group name=\"\">\n<node name=\"a\" value=\"1\"/>\n</group>\n"));
    Pc3Layout trailer;
    trailer.breakTrailer = true;
    EXPECT_EQ(convert("a=1\n", trailer),
              document("<group name=\"\">\n<node name=\"a\" value=\"1\"/>\n</group>\n"))
        << "the trailer lies beyond the stated length";

    // A stream cut short: the text inflated from the bytes present.
    std::string body;
    // Varying values keep the packed stream long enough for half of it to hold the first lines but
    // not the last.
    for (int i = 0; i < 2000; ++i)
        body += "key" + std::to_string(i) + "=value " + std::to_string(i * 7919 % 1000) + "\n";
    Pc3Layout cut;
    cut.keepPacked = static_cast<int>(deflateBody(body).size() / 2);
    cut.packedLength = 100000; // also more than the file holds
    const QString xml = convert(body, cut);
    ASSERT_FALSE(xml.isNull());
    EXPECT_TRUE(xml.contains(QStringLiteral("name=\"key0\" value=\"value 0\"")));
    EXPECT_FALSE(xml.contains(QStringLiteral("key1999")));

    // Only the trailer is cut off (or a stated length larger than the text): the last line
    // is whole and kept, with or without its newline.
    for (const char* text : {"a=1\nb=22", "a=1\nb=22\n"})
    {
        Pc3Layout trailerCut;
        // A zlib stream ends in a four-byte checksum, so this removes the checksum and leaves the
        // text complete.
        trailerCut.keepPacked = static_cast<int>(deflateBody(text).size()) - 4;
        trailerCut.rawLength = 4096;
        EXPECT_EQ(convert(text, trailerCut),
                  document("<group name=\"\">\n<node name=\"a\" value=\"1\"/>\n<node name=\"b\" "
                           "value=\"22\"/>\n</group>\n"))
            << text;
    }
}

TEST_F(Pc3ReaderTest, FilesThatCannotBeReadGiveNothing)
{
    EXPECT_TRUE(pc3_to_xml(QFileInfo(dir.filePath(QStringLiteral("missing.pc3"))), QString()).isNull());
    const QString shortFile = dir.filePath(QStringLiteral("short.pc3"));
    // The packed stream starts at byte 60, so 59 bytes are one short of a full header.
    writeAll(shortFile, pc3Bytes("a=1\n").left(59));
    EXPECT_TRUE(pc3_to_xml(QFileInfo(shortFile), QString()).isNull());
    const QString notZlib = dir.filePath(QStringLiteral("plain.pc3"));
    QByteArray bytes = pc3Bytes("a=1\n");
    // Overwrites the two bytes of the zlib header, so inflating fails at once while the PC3 header
    // stays intact.
    bytes.replace(60, 2, "xx");
    writeAll(notZlib, bytes);
    EXPECT_TRUE(pc3_to_xml(QFileInfo(notZlib), QString()).isNull());
    EXPECT_TRUE(pc3_to_xml(QFileInfo(dir.path()), QString()).isNull()) << "a folder";
}

TEST_F(Pc3ReaderTest, LengthsAreCappedAndDeepNestingRefused)
{
    // A header stating far more than the file holds: the intact body is read.
    const QString one = document("<group name=\"\">\n<node name=\"a\" value=\"1\"/>\n</group>\n");
    Pc3Layout huge;
    huge.rawLength = 0xFFFFFFFFull; // about 4 GiB
    huge.packedLength = 0xFFFFFFFFull;
    EXPECT_EQ(convert("a=1\n", huge), one);
    Pc3Layout overCap;
    // One byte above the cap is only a claim here, since the real body has four bytes; claims do
    // not lead to refusal.
    overCap.rawLength = pc3_implementation::kMaxBodySize + 1ull;
    EXPECT_EQ(convert("a=1\n", overCap), one);
    // A body that really inflates past the cap is refused.
    std::string big;
    // Ends with the first line that takes the text past the cap. The huge stated length keeps the
    // reader from stopping early because of the header.
    while (big.size() <= pc3_implementation::kMaxBodySize)
        big += "key=a value that repeats and packs well\n";
    EXPECT_TRUE(convert(big, huge).isNull());

    std::string deep;
    // The loop includes the limit, so it opens one group too many. Removing three characters, one
    // "g{" line, leaves exactly the allowed depth; groups left open at the end are accepted.
    for (int i = 0; i <= pc3_implementation::kMaxGroupDepth; ++i)
        deep += "g{\n";
    EXPECT_TRUE(convert(deep).isNull());
    deep.erase(0, 3);
    EXPECT_FALSE(convert(deep).isNull());
}

TEST_F(Pc3ReaderTest, DevicesAndFifosAreNeverOpened)
{
    // Neither a device without an end nor a FIFO without a writer may be read: the first would
    // never finish and the second would block.
    EXPECT_TRUE(pc3_to_xml(QFileInfo(QStringLiteral("/dev/zero")), QString()).isNull());
    const QString fifo = dir.filePath(QStringLiteral("pipe.pmp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(pc3_to_xml(QFileInfo(fifo), QString()).isNull()) << "returns at once, no writer needed";
}

// Whether a text is Shift_JIS is decided by its bytes, whatever the codec made of them.
TEST_F(Pc3ReaderTest, ShiftJisIsDecidedByTheBytesWhateverTheCodec)
{
    // Katakana A and I in Shift_JIS, at an even offset of the document (the test walks pairs).
    const std::string sjis = "names=\x83\x41\x83\x43\n";
    const QString katakana = QString::fromUtf8(u8"アイ");
    struct Case
    {
        std::string body;
        const char* codec;
        QString expected; // in the result
        bool contained;
    };
    // The accented phrases come with and without a leading x, which shifts their bytes by one, so
    // that a test walking pairs meets them in both alignments. None of them may be taken for
    // Shift_JIS.
    const Case cases[] = {
        {sjis, "ISO-8859-1", katakana, true},
        {sjis, "windows-1252", katakana, true},
        {sjis, "UTF-8", katakana, true},
        // No codec of that name, or none given: UTF-8, never Shift_JIS.
        {sjis, "no-such-codec", katakana, false},
        {sjis, "", katakana, false},
        // UTF-8 text, Japanese or accented, is kept as the codec decodes it.
        {u8"name=\"用紙\n", "UTF-8", QString::fromUtf8(u8"用紙"), true},
        {u8"comment=Société Générale\n", "UTF-8", QString::fromUtf8(u8"Société Générale"), true},
        {u8"comment=xSociété Générale\n", "UTF-8", QString::fromUtf8(u8"xSociété Générale"), true},
        {u8"comment=xMémé Café\n", "UTF-8", QString::fromUtf8(u8"xMémé Café"), true},
        {u8"comment=Mémé Café\n", "UTF-8", QString::fromUtf8(u8"Mémé Café"), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body + " as " + c.codec);
        const QString xml = convert(c.body, Pc3Layout(), QString::fromLatin1(c.codec));
        // An unknown codec name is not a failure; the text is still converted, just without the
        // katakana.
        ASSERT_FALSE(xml.isNull());
        EXPECT_EQ(xml.contains(c.expected), c.contained) << xml.toStdString();
    }
}

TEST_F(Pc3ReaderTest, FixtureBodyMatchesPythonsInflate)
{
    // The path is empty or ends in NOTFOUND when no interpreter was found at configuration time.
    if (QStringLiteral(KV_PYTHON3).isEmpty() ||
        QStringLiteral(KV_PYTHON3).endsWith(QLatin1String("NOTFOUND")))
        GTEST_SKIP() << "python3 is not installed";
    const std::string body = "meta{\n win_device_name=\"Plotter\n}\n";
    const QString path = dir.filePath(QStringLiteral("cross.pc3"));
    writePc3(path, body);
    // Checks the helper that writes the fixtures against an independent inflater, so that the
    // other tests do not rest on writer and reader sharing the same mistake.
    EXPECT_EQ(pythonInflate(path), QByteArray::fromStdString(body));
}

// The type of the default value selects the reader: text, double, int or bool. The default is
// returned for a missing node.
TEST(Pc3TypedReadersTest, ValuesAreReadAsTheirTypes)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<group name=\"\"><node name=\"q1\" value=\"&quot;abc\"/><node name=\"q2\" "
        "value=\"&quot;abc&quot;\"/>"
        "<node name=\"q3\" value=\"&quot;\"/><node name=\"novalue\"/><node name=\"d1\" value=\"12.5mm\"/>"
        "<node name=\"d2\" value=\"mm12\"/><node name=\"d3\" value=\"-3.25\"/><node name=\"i1\" "
        "value=\"12.5\"/>"
        "<node name=\"i2\" value=\"-42\"/><node name=\"b1\" value=\"TRUE\"/><node name=\"b2\" value=\"1\"/>"
        "<node name=\"Q1\" value=\"upper\"/></group>")));
    const QDomNodeList nodes = document.documentElement().childNodes();
    const QString name = QStringLiteral("name");
    using pc3_implementation::get;
    // A quote is dropped only when it stands alone at the front: a value quoted on both sides
    // keeps both quotes, and a single quote gives an empty text.
    EXPECT_EQ(get(nodes, name, QStringLiteral("q1"), QString()), QStringLiteral("abc"));
    EXPECT_EQ(get(nodes, name, QStringLiteral("q2"), QString()), QStringLiteral("\"abc\""));
    EXPECT_EQ(get(nodes, name, QStringLiteral("q3"), QString()), QString());
    EXPECT_EQ(get(nodes, name, QStringLiteral("novalue"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_EQ(get(nodes, name, QStringLiteral("missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_EQ(get(nodes, name, QStringLiteral("Q1"), QString()), QStringLiteral("upper"))
        << "names are case-sensitive";
    // A number is read as far as it goes, so "12.5mm" is 12.5, while "mm12" has none at its start
    // and gives the default 7.
    EXPECT_DOUBLE_EQ(get(nodes, name, QStringLiteral("d1"), 7.0), 12.5);
    EXPECT_DOUBLE_EQ(get(nodes, name, QStringLiteral("d2"), 7.0), 7.0);
    EXPECT_DOUBLE_EQ(get(nodes, name, QStringLiteral("d3"), 7.0), -3.25);
    // "12.5" is no whole number and gives 0, not the default 7, because the node does exist.
    EXPECT_EQ(get(nodes, name, QStringLiteral("i1"), 7), 0);
    EXPECT_EQ(get(nodes, name, QStringLiteral("i2"), 7), -42);
    EXPECT_EQ(get(nodes, name, QStringLiteral("missing"), 7), 7);
    EXPECT_TRUE(get(nodes, name, QStringLiteral("b1"), false));
    // The default is true, so false shows that "1" was read and does not count as true.
    EXPECT_FALSE(get(nodes, name, QStringLiteral("b2"), true));
    EXPECT_TRUE(get(nodes, name, QStringLiteral("missing"), true));
}
} // namespace

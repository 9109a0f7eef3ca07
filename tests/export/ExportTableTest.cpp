/*
 * Checks the table of export formats, the lookups made on it, the dispatch of an export by format,
 * and separately which plot devices can carry a print stamp. The export tests share the static
 * data behind CKvExport: a test sets the host switches if it needs to, Create() builds the table,
 * queries or Export() follow, and the fixture destroys the table afterwards. Failed exports are
 * told apart by the messages that the host test support records, since Export() itself returns
 * just false. Formats are compared as plain integers, the values of the enum. The print stamp test
 * uses none of this state.
 */
#include "KvExport.h"

#include "KvExportHostTestSupport.h"
#include "KvExportSettings.h"
#include "KvKernelTestSupport.h"
#include "KvMessageBox.h"
#include "KvPlPlotConfig.h"
#include "KvPlotstampSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace
{
using Format = CKvExport::_ExportFormat;

// The filter expected with both switches on: description, ampersand, pattern, ampersand, entry
// after entry in table order. The last three entries close with a double ampersand, and a
// shortened filter has to keep that ending. One test cuts an entry out of this text, so the
// wording must match to the character.
const char* const kFullFilter = "Bitmap (*.bmp)&*.bmp&"
                                "DWF File (*.dwf)&*.dwf&"
                                "DWFx File (*.dwfx)&*.dwfx&"
                                "JPEG (*.jpg)&*.jpg&"
                                "Portable Document Format (*.pdf)&*.pdf&"
                                "PNG (*.png)&*.png&"
                                "Slide (*.sld)&*.sld&"
                                "Scalable Vector Graphics Format (*.svg)&*.svg&"
                                "Encapsulated PostScript (*.eps)&*.eps&"
                                "Tag Image File Format (*.tif)&*.tif&"
                                "Stereolithography (*.stl)&*.stl&&"
                                "STEP (*.stp)&*.stp&&"
                                "IGES (*.igs)&*.igs&&";

// The table is static, so a test that left it built would pass its switch settings on to the next
// one.
class ExportTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Create() is left to the tests, because the switches have to be set before the table is
        // built from them.
        KvKernelTest::resetHost();
        KvKernelTest::resetExportHost();
    }
    void TearDown() override
    {
        // Runs even when an ASSERT has ended the test early. After the first test, which destroys
        // the table itself, this is a second call in a row and has to be harmless.
        CKvExport::Destroy();
        KvKernelTest::resetExportHost();
    }

    // Returns the formats as integers so that they compare with, and print as, the numbers in the
    // expected lists. Were the seed element kept, 33 would show up as an extra first entry.
    static std::vector<int> formatsList()
    {
        OdArray<Format> list;
        list.append(CKvExport::kSTL); // emptied first
        CKvExport::GetFormatsList(list);
        return std::vector<int>(list.begin(), list.end());
    }
};

} // namespace

TEST_F(ExportTableTest, WithBothSwitchesOnEveryFormatIsOfferedInTableOrder)
{
    CKvExport::Create();
    ASSERT_NE(CKvExport::s_ExportData, nullptr);
    EXPECT_EQ(CKvExport::s_ExportData->rows.size(), 13u);
    EXPECT_EQ(CKvExport::GetDefaultFormat(), CKvExport::kBMP);
    EXPECT_EQ(CKvExport::GetFormatsFilter(), CKvString(kFullFilter));
    // Table order is not numeric order: 37, the DWFx format, stands third, right after 2, just as
    // in the filter.
    EXPECT_EQ(formatsList(), (std::vector<int>{1, 2, 37, 8, 16, 17, 20, 24, 25, 32, 33, 34, 36}));

    // The array starts out smaller than the result. The comparison below demands exactly the
    // thirteen pairs, so nothing may be cut off at two or left over from before the call.
    CKvKeywordArray keywords(2);
    CKvExport::GetFormatsKeywords(keywords);
    // Keywords are not always the file extensions: 34 has the keyword STEP but the extension stp,
    // and 36 has IGES but igs.
    const CKvKeywordArray expected = {{"_BMP", "BMP"},  {"_DWF", "DWF"}, {"_DWFX", "DWFX"}, {"_JPG", "JPG"},
                                      {"_PDF", "PDF"},  {"_PNG", "PNG"}, {"_SLD", "SLD"},   {"_SVG", "SVG"},
                                      {"_EPS", "EPS"},  {"_TIF", "TIF"}, {"_STL", "STL"},   {"_STEP", "STEP"},
                                      {"_IGES", "IGES"}};
    EXPECT_EQ(keywords, expected);

    CKvExport::Destroy();
    EXPECT_EQ(CKvExport::s_ExportData, nullptr);
}

TEST_F(ExportTableTest, WithoutThePdfSwitchPdfIsNotOfferedButStillExported)
{
    // Must come before Create(): this switch decides whether the PDF row enters the table at all,
    // hence 12 rows instead of 13.
    KvKernelTest::setPdfExportEnabled(false);
    CKvExport::Create();
    EXPECT_EQ(CKvExport::s_ExportData->rows.size(), 12u);
    const QString filter = CKvExport::GetFormatsFilter().toQString();
    EXPECT_FALSE(filter.contains("*.pdf"));
    // Taking the one entry out of the full text proves that the other entries keep their wording
    // and their order.
    EXPECT_EQ(filter, QString(kFullFilter).remove("Portable Document Format (*.pdf)&*.pdf&"));
    // Starts at a format other than PDF, so the check after the failed lookup shows that the
    // argument was left alone.
    Format format = CKvExport::kSVG;
    EXPECT_FALSE(CKvExport::GetFormatByExtension(format, "pdf"));
    EXPECT_EQ(format, CKvExport::kSVG);
    EXPECT_EQ(formatsList(), (std::vector<int>{1, 2, 37, 8, 17, 20, 24, 25, 32, 33, 34, 36}));

    // The job has neither layout nor page setup, so the export is bound to fail. The title of the
    // message shows that the request still reached the PDF exporter, although the table has no row
    // for it.
    const CKvExportSettings job(OdDbObjectId::kNull, nullptr, "out.pdf", false, nullptr);
    EXPECT_FALSE(CKvExport::Export(CKvExport::kPDF, job));
    const auto messages = KvKernelTest::messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title.toQString(), "PDF error");
}

TEST_F(ExportTableTest, WithoutTheEpsTiffSwitchTheFilterAndListLeaveThemOut)
{
    KvKernelTest::setEpsTiffExportEnabled(false);
    CKvExport::Create();
    // Counted before formatsList() is called, because the list follows the current switch. Up to
    // here building the table accounts for the single query.
    EXPECT_EQ(KvKernelTest::epsTiffExportQueries(), 1);
    EXPECT_EQ(CKvExport::s_ExportData->rows.size(), 13u);
    const QString filter = CKvExport::GetFormatsFilter().toQString();
    EXPECT_FALSE(filter.contains("*.eps"));
    EXPECT_FALSE(filter.contains("*.tif"));
    EXPECT_TRUE(filter.endsWith("IGES (*.igs)&*.igs&&"));
    // Without 25 and 32 eleven formats remain, while the table above still has its 13 rows: this
    // switch hides rows instead of dropping them.
    EXPECT_EQ(formatsList(), (std::vector<int>{1, 2, 37, 8, 16, 17, 20, 24, 33, 34, 36}));
    Format format = CKvExport::kBMP;
    // The hidden row still answers a lookup, unlike the PDF row, which is missing from the table
    // when its switch is off.
    EXPECT_TRUE(CKvExport::GetFormatByExtension(format, "eps"));
    EXPECT_EQ(format, CKvExport::kEPS);

    // The list follows the switch as it is now; the filter keeps what it was built with.
    KvKernelTest::setEpsTiffExportEnabled(true);
    EXPECT_EQ(formatsList().size(), 13u);
    EXPECT_FALSE(CKvExport::GetFormatsFilter().toQString().contains("*.eps"));
}

TEST_F(ExportTableTest, LookupsByKeywordAndExtensionIgnoreCase)
{
    CKvExport::Create();
    struct Case
    {
        bool byKeyword;
        const char* text;
        int expected; // 0: no match
    };
    // Case does not matter, but the rest of the text must match in full. A keyword needs its
    // underscore, so "_dwfx" finds 37 and "dwfx" finds nothing. An extension is given without a
    // dot and in the table's own spelling, so "jpeg" and "tiff" do not match.
    const Case cases[] = {
        {true, "_dwfx", 37}, {true, "_DWFX", 37}, {true, "_Bmp", 1},  {true, "_STEP", 34}, {true, "DWFX", 0},
        {true, "dwfx", 0},   {true, "", 0},       {false, "TIF", 32}, {false, "dwfx", 37}, {false, "igs", 36},
        {false, ".pdf", 0},  {false, "jpeg", 0},  {false, "tiff", 0},
    };
    for (const Case& c : cases)
    {
        // No case expects kSLD, so finding it afterwards means that the lookup did not write to
        // the argument. "igs" turns it into 36, while ".pdf" has to leave it as it was.
        Format format = CKvExport::kSLD;
        const bool found = c.byKeyword ? CKvExport::GetFormatByKeyword(format, c.text)
                                       : CKvExport::GetFormatByExtension(format, c.text);
        EXPECT_EQ(found, c.expected != 0) << c.text;
        EXPECT_EQ(static_cast<int>(format), c.expected ? c.expected : int(CKvExport::kSLD)) << c.text;
    }

    // 4 and 18 are formats without a row in the table; they give an empty extension instead of an
    // error.
    const std::pair<int, const char*> extensions[] = {
        {4, ""}, {18, ""}, {34, "stp"}, {37, "dwfx"}, {32, "tif"}};
    for (const auto& e : extensions)
    {
        Format format = static_cast<Format>(e.first);
        EXPECT_EQ(CKvExport::GetFileExtension(format), CKvString(e.second)) << e.first;
        EXPECT_EQ(format, e.first);
    }
}

TEST_F(ExportTableTest, ExportSendsEachFormatToItsRoadAndUnbuiltRoadsReportFailure)
{
    CKvExport::Create();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("drawing.out");
    // The folder is new and empty, so a file of this name could come only from one of the exports
    // below.
    const CKvExportSettings job(OdDbObjectId::kNull, nullptr, file, false, nullptr);

    struct Case
    {
        // Kept as an integer so that the table can also hold numbers without a row, such as 0, 3,
        // 38 and -1. Those must fail without a message, as 33, 34 and 36 do.
        int format;
        bool result;
        const char* messageKind; // null: no message
        // Null together with a message kind selects the fixed "Beta" notice, which formats 4 and
        // 18 bring up.
        const char* named;       // what the message says, or the format it names unavailable
    };
    const Case cases[] = {
        // A job without paper gives raster, SVG and EPS roads nothing to size.
        {1, false, "messageBox", "no paper"},
        {8, false, "messageBox", "no paper"},
        {17, false, "messageBox", "no paper"},
        {32, false, "messageBox", "no paper"},
        {2, false, "messageBox", "Error (20001)"},
        {37, false, "messageBox", "Error (20001)"},
        {16, false, "messageBox", "Error (10002)"},
        {20, false, "messageBox", "The slide cannot be sized"},
        {24, false, "messageBox", "The SVG file"},
        {25, false, "messageBox", "The EPS file"},
        {4, false, "warning", nullptr},
        {18, false, "warning", nullptr},
        {33, false, nullptr, nullptr},
        {34, false, nullptr, nullptr},
        {36, false, nullptr, nullptr},
        {0, false, nullptr, nullptr},
        {38, false, nullptr, nullptr},
        {3, false, nullptr, nullptr},
        {-1, false, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        // Messages add up in the host, so they are cleared for each format; otherwise the count of
        // one below would include earlier cases.
        KvKernelTest::clearMessages();
        EXPECT_EQ(CKvExport::Export(static_cast<Format>(c.format), job), c.result);
        EXPECT_FALSE(QFile::exists(file));
        const auto messages = KvKernelTest::messages();
        if (!c.messageKind)
        {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        // An ASSERT rather than an EXPECT, because the lines below read the first message and must
        // not run on an empty list.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, CKvString(c.messageKind));
        if (c.named)
        {
            EXPECT_EQ(messages[0].flags, 0x10);
            const QString text = messages[0].text.toQString();
            EXPECT_TRUE(text.contains(QString(c.named) + " is not available") || text.contains(c.named))
                << messages[0].text;
        }
        else
        {
            EXPECT_EQ(messages[0].title, CKvString("Beta"));
            EXPECT_EQ(messages[0].text, CKvString("This is currently not included."));
            EXPECT_EQ(messages[0].flags, CKvMessageBox::Ok);
            EXPECT_EQ(messages[0].defaultButton, CKvMessageBox::Ok);
        }
    }
}

namespace
{
// A device configuration of a given name and kind.
class NamedConfig : public CKvPlPlotConfig
{
public:
    // The name is copied into a member because deviceName() hands out a reference, which has to
    // stay valid as long as the configuration.
    NamedConfig(const char* name, KvDeviceType type) : m_name(name), m_type(type) {}
    const CKvString& deviceName() const override { return m_name; }
    KvDeviceType deviceType() const override { return m_type; }

private:
    CKvString m_name;
    KvDeviceType m_type;
};
} // namespace

TEST(PlotstampSettingsTest, PrintStampIsPossibleOnPrintersTheImageAndPdfDevicesAndNone)
{
    struct Case
    {
        const char* name;
        KvDeviceType type;
        bool expected;
    };
    // For file devices the name decides, and its case counts: "PNG" passes and "png" does not. The
    // printer passes under a name that is no file format, and the uninitialised device passes as
    // "None".
    const Case cases[] = {
        {"Office", kKvSystemPrinter, true},     {"PNG", kKvFileDevice, true},
        {"JPG", kKvFileDevice, true},           {"PDF", kKvFileDevice, true},
        {"png", kKvFileDevice, false},          {"DWF6 ePlot", kKvFileDevice, false},
        {"SVG", kKvOneOffConfiguration, false}, {"None", kKvDeviceUninitialised, true},
    };
    for (const Case& c : cases)
    {
        NamedConfig config(c.name, c.type);
        EXPECT_EQ(CKvPlotstampSettings::isPrintStampPossible(&config), c.expected) << c.name;
    }
    // No configuration at all is a plain no, so callers may pass null.
    EXPECT_FALSE(CKvPlotstampSettings::isPrintStampPossible(nullptr));
}

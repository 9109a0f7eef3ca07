/*
 * Checks the built-in plot devices through the calls a plot job would make: their paper lists, the
 * identity each one reports, the resolution it picks and how it answers the plot steps. The paper
 * tests create a device and read its list through mediaOf, then look rows up by number or, with
 * indexOf, by canonical name. Expected values are literal rows, so a changed, added or moved table
 * row fails here. The alias names depend on a host option, which is why the fixture resets the
 * host around each test.
 */
#include "KvBuiltInPlotters.h"
#include "KvPlCustomProperties.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"

#include "KvKernelTestSupport.h"
#include "KvProfile.h"
#include "KvSystemServices.h"
#include "ResBuf.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>

namespace
{
// PlotterCreate has to come before the list is read. The naming test calls this twice on one DWF
// device, so creating a device again must leave its rows at the same indexes.
MediaList mediaOf(CKvPlotterBase& device)
{
    device.PlotterCreate();
    return device.GetPlotConfigImp()->GetMedias();
}

// Linear search by string equality; the first match wins, so a second row of the same name would
// go unnoticed. The result is signed so that -1 can mean "not listed" while 0 stays a valid row.
int indexOf(const MediaList& list, const CKvString& canonical)
{
    for (unsigned i = 0; i < list.size(); ++i)
        if (list[i].first == canonical)
            return static_cast<int>(i);
    return -1;
}

// The reset before a test gives it the default options: the PDF alias test relies on the alias
// switch being off at its start. The reset afterwards keeps a switch turned on here from reaching
// other suites.
class BuiltInTest : public ::testing::Test
{
protected:
    void SetUp() override { KvKernelTest::resetHost(); }
    void TearDown() override { KvKernelTest::resetHost(); }
};
} // namespace

// --- paper tables ------------------------------------------------------------------------------

TEST_F(BuiltInTest, EachDeviceListsItsOwnTableInRowOrder)
{
    struct Row
    {
        // Held by base pointer so that one loop can run over different plotter classes. It also
        // makes Row impossible to copy, so the loop has to take its rows by reference.
        std::unique_ptr<CKvPlotterBase> device;
        unsigned rows;
        const wchar_t* first;
        const wchar_t* firstShown;
        const wchar_t* last;
    };
    // The base class is a device in its own right, with a table of 46 papers. DWF, DWFx and SVG
    // agree in row count and in both end rows, while PDF has eight rows more between the same
    // ends.
    Row rows[] = {
        {std::make_unique<CKvPlotterBase>(), 46, L"Letter_(8.50_x_11.00_Inches)",
         L"Letter (8.50 x 11.00 Inches)", L"Sun_Standard_(900.00_x_1152.00_Pixels)"},
        {std::make_unique<CKvPlotterDWF>(), 93, L"ISO_full_bleed_B5_(250.00_x_176.00_MM)",
         L"ISO full bleed B5 (250.00 x 176.00 MM)", L"ANSI_A_(8.50_x_11.00_Inches)"},
        {std::make_unique<CKvPlotterDWFx>(), 93, L"ISO_full_bleed_B5_(250.00_x_176.00_MM)",
         L"ISO full bleed B5 (250.00 x 176.00 MM)", L"ANSI_A_(8.50_x_11.00_Inches)"},
        {std::make_unique<CKvPlotterSVG>(), 93, L"ISO_full_bleed_B5_(250.00_x_176.00_MM)",
         L"ISO full bleed B5 (250.00 x 176.00 MM)", L"ANSI_A_(8.50_x_11.00_Inches)"},
        {std::make_unique<CKvPlotterPDF>(), 101, L"ISO_full_bleed_B5_(250.00_x_176.00_MM)",
         L"ISO full bleed B5 (250.00 x 176.00 MM)", L"ANSI_A_(8.50_x_11.00_Inches)"},
        {std::make_unique<CKvPlotterJPG>(), 69, L"UserDefinedRaster (714.00 x 1103.00Pixels)",
         L"User 1 (714.00 x 1103.00 Pixels)", L"VGA_(480.00_x_640.00_Pixels)"},
        {std::make_unique<CKvPlotterPNG>(), 70, L"UserDefinedRaster (1115.00 x 1723.00Pixels)",
         L"User 1 (1115.00 x 1723.00 Pixels)", L"VGA_(480.00_x_640.00_Pixels)"},
    };
    for (Row& row : rows)
    {
        const MediaList list = mediaOf(*row.device);
        SCOPED_TRACE(row.device->GetInfo()->deviceName().toQString().toStdString());
        // Must stop the test on a mismatch, because the checks below index by the expected count:
        // for 46 rows the last one is read at index 45.
        ASSERT_EQ(list.size(), row.rows);
        EXPECT_EQ(list[0].first, CKvString(row.first));
        EXPECT_EQ(list[0].second.localName, CKvString(row.firstShown));
        EXPECT_EQ(list[row.rows - 1].first, CKvString(row.last));
        // The initial paper is the first row, so putting another row on top of a table also
        // changes the paper a device starts with.
        EXPECT_EQ(row.device->initialPaper(), CKvString(row.first));
        for (unsigned i = 0; i < list.size(); ++i)
        {
            const MediaInfo& paper = list[i].second;
            // Paper numbers are zero-based row positions; inserting a row renumbers those after
            // it.
            EXPECT_EQ(paper.paperNumber, static_cast<int>(i));
            EXPECT_TRUE(paper.filled);
            EXPECT_FALSE(paper.custom);
            // Every shown name states the paper's size and units.
            static const QRegularExpression sized(
                QStringLiteral("\\((\\d+\\.\\d+) x (\\d+\\.\\d+) (Inches|MM|Pixels)\\)$"));
            // For "Letter (8.50 x 11.00 Inches)" the three captures are 8.50, 11.00 and Inches.
            // The shown name is parsed and not the canonical one, since some canonical names in
            // the raster tables state another size.
            const QRegularExpressionMatch match = sized.match(paper.localName.toQString());
            ASSERT_TRUE(match.hasMatch()) << paper.localName.toQString().toStdString();
            // Compared without a tolerance: the stored width has to be the very double that the
            // printed text parses to, so a size computed by unit conversion could fail here.
            EXPECT_EQ(match.captured(1).toDouble(), paper.width()) << i;
            EXPECT_EQ(match.captured(2).toDouble(), paper.height()) << i;
            // The paper's unit code is 0 for inches, 1 for millimetres and 2 for pixels.
            const int units = match.captured(3) == "Inches" ? 0 : match.captured(3) == "MM" ? 1 : 2;
            EXPECT_EQ(paper.units, units) << i;
        }
    }
}

TEST_F(BuiltInTest, CanonicalNamesAreTheShownNamesWithUnderscoresSaveTheRowsKeptAsWritten)
{
    CKvPlotterDWF dwf;
    CKvPlotterPDF pdf;
    // The casts give both pointers one type, without which the element type of the braced list
    // could not be deduced.
    for (CKvPlotterBase* device : {static_cast<CKvPlotterBase*>(&dwf), static_cast<CKvPlotterBase*>(&pdf)})
    {
        const MediaList list = mediaOf(*device);
        for (unsigned i = 0; i < list.size(); ++i)
        {
            const QString shown = list[i].second.localName.toQString();
            // DWF row 56 keeps its spaces in the canonical name. Any other row turns "ISO A4
            // (210.00 x 297.00 MM)" into "ISO_A4_(210.00_x_297.00_MM)". The temporary copy is
            // needed because QString::replace changes the string it is called on.
            const QString expected = device == &dwf && i == 56 ? shown : QString(shown).replace(' ', '_');
            EXPECT_EQ(list[i].first.toQString(), expected) << i;
        }
    }
    // The same paper under its two spellings, and under different numbers.
    const MediaList dwfList = mediaOf(dwf);
    // At both papers looked up in the two lists the PDF row is two further down, 58 against 56 and
    // 64 against 62. A row number from one device must therefore not be used with another.
    const MediaList pdfList = mediaOf(pdf);
    EXPECT_EQ(dwfList[56].first, CKvString(L"ISO expand A3 (297.00 x 420.00 MM)"));
    EXPECT_EQ(pdfList[58].first, CKvString(L"ISO_expand_A3_(297.00_x_420.00_MM)"));
    EXPECT_EQ(indexOf(dwfList, L"ISO_A4_(210.00_x_297.00_MM)"), 62);
    EXPECT_EQ(indexOf(pdfList, L"ISO_A4_(210.00_x_297.00_MM)"), 64);
    // The PDF table adds the other orientation of the large papers before each.
    EXPECT_EQ(indexOf(pdfList, L"ISO_expand_A0_(1189.00_x_841.00_MM)"), 45);
    EXPECT_EQ(indexOf(dwfList, L"ISO_expand_A0_(1189.00_x_841.00_MM)"), -1);
}

TEST_F(BuiltInTest, RasterTablesKeepTheirOddNames)
{
    CKvPlotterJPG jpg;
    CKvPlotterPNG png;
    const MediaList jpgList = mediaOf(jpg);
    const MediaList pngList = mediaOf(png);
    struct Row
    {
        const MediaList* list;
        unsigned index;
        const wchar_t* canonical;
        double width, height;
    };
    // A canonical name is an identifier, not a source for the size: JPG row 3 says 8080.00 but is
    // 780 high, and JPG row 1 says 1003.00 but is 1103 wide. Correcting the spelling would change
    // the name by which the paper is found.
    const Row rows[] = {
        {&jpgList, 1, L"UserDefinedRaster (1003.00 x 714.00Pixels)", 1103, 714},
        {&jpgList, 3, L"UserDefinedRaster (1009.00 x 8080.00Pixels)", 1009, 780},
        {&pngList, 23, L"UserDefinedRaster (1103.00 x 714.00Pixels)", 1103, 714},
        {&pngList, 25, L"UserDefinedRaster (1009.00 x 780.00Pixels)", 1009, 780},
        {&pngList, 41, L"UserDefinedRaster (129.00 x 91.00Pixels)", 129, 91},
    };
    for (const Row& row : rows)
    {
        const MediaEntry& entry = (*row.list)[row.index];
        EXPECT_EQ(entry.first, CKvString(row.canonical));
        EXPECT_EQ(entry.second.width(), row.width) << row.index;
        EXPECT_EQ(entry.second.height(), row.height) << row.index;
        // One comparison covers all four margins of a raster paper; it relies on none being
        // negative, as opposite signs would cancel out.
        EXPECT_EQ(entry.second.margins.left + entry.second.margins.bottom + entry.second.margins.right +
                      entry.second.margins.top,
                  0.0);
    }
    EXPECT_EQ(indexOf(jpgList, L"UserDefinedRaster (129.00 x 91.00Pixels)"), -1);
}

TEST_F(BuiltInTest, MarginsFollowThePaperGroup)
{
    CKvPlotterPDF pdf;
    const MediaList list = mediaOf(pdf);
    struct Row
    {
        const wchar_t* canonical;
        // The order is left, bottom, right, top: the checks below compare second with bottom and
        // fourth with top.
        double left, second, right, fourth;
    };
    // Full-bleed papers have no margins; the expand and plain groups share three sides and differ
    // at the top, 15.8 against 29.8 for A4. Margins are in the paper's own unit: 5.8 mm is about
    // 0.228 inches, which the inch papers list as 0.23.
    const Row rows[] = {
        {L"ISO_full_bleed_A4_(210.00_x_297.00_MM)", 0, 0, 0, 0},
        {L"ANSI_full_bleed_F_(28.00_x_40.00_Inches)", 0, 0, 0, 0},
        {L"ISO_expand_A4_(210.00_x_297.00_MM)", 5.8, 5.8, 5.8, 15.8},
        {L"ISO_A4_(210.00_x_297.00_MM)", 5.8, 5.8, 5.8, 29.8},
        {L"ARCH_expand_E1_(42.00_x_30.00_Inches)", 0.23, 0.23, 0.23, 0.62},
        {L"ANSI_C_(17.00_x_22.00_Inches)", 0.23, 0.23, 0.23, 1.17},
    };
    for (const Row& row : rows)
    {
        const int index = indexOf(list, row.canonical);
        // Stops before the cast below, which would turn a -1 into a huge unsigned index.
        ASSERT_GE(index, 0) << CKvString(row.canonical).toQString().toStdString();
        const OdDbPlotSettingsValidator2PE::Margins& m = list[static_cast<unsigned>(index)].second.margins;
        EXPECT_EQ(m.left, row.left);
        EXPECT_EQ(m.bottom, row.second);
        EXPECT_EQ(m.right, row.right);
        EXPECT_EQ(m.top, row.fourth);
    }
}

// --- identities --------------------------------------------------------------------------------

TEST_F(BuiltInTest, IdentitiesOfTheSixDevices)
{
    // Has to precede the rows, because the PDF device takes its aliases while it is being
    // constructed; set later, its alias list would not match.
    KvKernelTest::setAliasNamesOption(true);
    struct Row
    {
        std::unique_ptr<CKvBuiltInPlotter> device;
        const wchar_t* name;
        const wchar_t* extension;
        const wchar_t* filter;
        const wchar_t* driver;
        OdDbPlotSettingsValidator2PE::StdConfigs type;
        std::vector<CKvString> aliases;
        bool vector;
    };
    // DWF and DWFx report the same driver, configuration type and aliases, so only the device
    // name, extension and filter tell them apart. Code that picks a device by type alone cannot
    // separate these two.
    Row rows[] = {
        {std::make_unique<CKvPlotterDWF>(),
         L"DWF",
         L"dwf",
         L"DWF (*.dwf)&*.dwf&&",
         L"DWF6 ePlot",
         OdDbPlotSettingsValidator2PE::kDWF6ePlot,
         {L"DWF6 ePlot.pc3", L"DWFx ePlot (XPS Compatible).pc3"},
         true},
        {std::make_unique<CKvPlotterPDF>(),
         L"PDF",
         L"pdf",
         L"PDF (*.pdf)&*.pdf&&",
         L"Portable Document Format (PDF)",
         OdDbPlotSettingsValidator2PE::kPDF,
         {L"DWG To PDF.pc3", L"AutoCAD PDF (General Documentation).pc3",
          L"AutoCAD PDF (High Quality Print).pc3", L"AutoCAD PDF (Smallest File).pc3",
          L"AutoCAD PDF (Web and Mobile).pc3"},
         true},
        {std::make_unique<CKvPlotterSVG>(),
         L"SVG",
         L"svg",
         L"SVG (*.svg)&*.svg&&",
         L"Scalable Vector Graphics (SVG)",
         OdDbPlotSettingsValidator2PE::kSVG,
         {},
         true},
        {std::make_unique<CKvPlotterDWFx>(),
         L"DWFx",
         L"dwfx",
         L"DWFx (*.dwfx)&*.dwfx&&",
         L"DWF6 ePlot",
         OdDbPlotSettingsValidator2PE::kDWF6ePlot,
         {L"DWF6 ePlot.pc3", L"DWFx ePlot (XPS Compatible).pc3"},
         true},
        {std::make_unique<CKvPlotterJPG>(),
         L"JPG",
         L"jpg",
         L"JPEG (*.jpg)&*.jpg&&",
         L"Independent JPEG Group JFIF (JPEG)",
         OdDbPlotSettingsValidator2PE::kJPG,
         {L"PublishToWeb JPG.pc3"},
         false},
        {std::make_unique<CKvPlotterPNG>(),
         L"PNG",
         L"png",
         L"PNG (*.png)&*.png&&",
         L"Portable Network Graphics (PNG)",
         OdDbPlotSettingsValidator2PE::kPNG,
         {L"PublishToWeb PNG.pc3"},
         false},
    };
    for (Row& row : rows)
    {
        CKvBuiltInPlotter& device = *row.device;
        SCOPED_TRACE(CKvString(row.name).toQString().toStdString());
        EXPECT_EQ(device.GetInfo()->deviceName(), CKvString(row.name));
        EXPECT_EQ(device.GetInfo()->deviceType(), kKvFileDevice);
        CKvString extension, filter, driver, location, comment, port, server, tagLine;
        device.GetPlotConfig()->getDefaultFileExtension(extension, filter);
        EXPECT_EQ(extension, CKvString(row.extension));
        EXPECT_EQ(filter, CKvString(row.filter));
        device.GetPlotConfig()->getDescriptionFields(driver, location, comment, port, server, tagLine);
        EXPECT_EQ(driver, CKvString(row.driver));
        EXPECT_EQ(location, CKvString(L"Built-In Printer"));
        EXPECT_TRUE(comment.isEmpty() && port.isEmpty() && server.isEmpty() && tagLine.isEmpty());
        EXPECT_EQ(device.GetPlotConfig()->plotToFileCapability(), CKvPlPlotConfig::kMustPlotToFile);
        ASSERT_NE(device.GetConfigType(), nullptr);
        EXPECT_EQ(*device.GetConfigType(), row.type);
        // Compares the order as well as the content of the alias list; SVG has none.
        EXPECT_EQ(device.aliasNames(), row.aliases);
        EXPECT_EQ(device.IsVectorPlotter(), row.vector);
        EXPECT_EQ(device.isPDF(), row.type == OdDbPlotSettingsValidator2PE::kPDF);
        EXPECT_EQ(device.GetCustomProperties()->GetDPI(), 600);
        EXPECT_EQ(device.GetCustomProperties()->GetMinDPI(), 100);
        EXPECT_EQ(device.GetCustomProperties()->GetMaxDPI(), 4800);
        // Every step but the document step answers 0.
        EXPECT_EQ(device.BeginPlot(nullptr), 0);
        EXPECT_EQ(device.BeginGenerateGraphics(), 0);
        EXPECT_EQ(device.EndGenerateGraphics(), 0);
        EXPECT_EQ(device.EndPage(), 0);
        EXPECT_EQ(device.EndDocument(), 0);
        EXPECT_EQ(device.EndPlot(), 0);
    }
    CKvPlotterDWF dwf;
    // The DWF device also answers to the DWFx configuration name, because that name is among its
    // aliases.
    EXPECT_TRUE(dwf.matches(L"DWFx ePlot (XPS Compatible).pc3"));
}

TEST_F(BuiltInTest, PdfAliasesComeOnlyWithTheHostSwitchAtConstruction)
{
    CKvPlotterPDF before;
    KvKernelTest::setAliasNamesOption(true);
    // Turning the switch on does not reach a device that already exists: its alias list was
    // settled at construction.
    EXPECT_FALSE(before.matches(L"DWG To PDF.pc3"));
    CKvPlotterPDF after;
    EXPECT_TRUE(after.matches(L"DWG To PDF.pc3"));
    // Alias matching is case-sensitive.
    EXPECT_FALSE(after.matches(L"dwg to pdf.pc3"));
}

TEST_F(BuiltInTest, AdjustPaperGivesTheShadeResolution)
{
    struct Row
    {
        OdDbPlotSettings::ShadePlotResLevel level;
        double custom;
        double expected;
    };
    // Only the custom level uses the passed resolution: Normal stays at 300 although 6000 is
    // given. Custom 300 passes through, while custom 6000 is cut to 4800, the device's maximum.
    // Draft gives 50, so the reported minimum of 100 does not raise it.
    const Row rows[] = {
        {OdDbPlotSettings::kDraft, 0, 50},       {OdDbPlotSettings::kPreview, 0, 150},
        {OdDbPlotSettings::kNormal, 6000, 300},  {OdDbPlotSettings::kPresentation, 0, 600},
        {OdDbPlotSettings::kMaximum, 0, 4800},   {OdDbPlotSettings::kCustom, 300, 300},
        {OdDbPlotSettings::kCustom, 6000, 4800},
    };
    CKvPlotterPNG png;
    const CKvExportSettings::Paper paper(QRectF(0, 0, 640, 480), QRectF(0, 0, 640, 480), 2);
    for (const Row& row : rows)
    {
        CKvExportSettings::Paper out;
        DPI dpi;
        png.AdjustPaper(paper, OdDbPlotSettings::k0degrees, CKvString(), row.level,
                        DPI{row.custom, row.custom}, out, dpi);
        EXPECT_EQ(dpi.x, row.expected) << row.level;
        EXPECT_EQ(dpi.y, row.expected) << row.level;
        EXPECT_EQ(out.sheet(), paper.sheet());
    }
}

TEST_F(BuiltInTest, VectorDevicesExportOnlyToANamedFile)
{
    CKvPlotterSVG svg;
    CKvExportSettings job(OdDbObjectId(), nullptr, CKvString(), true, nullptr);
    // Each of the two calls breaks one condition: first the flag is false although a path is
    // given, then the flag is true but the path is empty. Both are refused with 4.
    EXPECT_EQ(svg.BeginDocument(job, L"doc", 1, false, L"/tmp/x.svg"), 4);
    EXPECT_EQ(svg.BeginDocument(job, L"doc", 1, true, CKvString()), 4);
    CKvPlotterPDF pdf;
    EXPECT_EQ(pdf.BeginDocument(job, L"doc", 1, false, L"/tmp/x.pdf"), 4);
    // The refusal comes before the job is changed, so no PDF parameters are attached to it.
    EXPECT_EQ(job.GetPDFParameters(), nullptr);
}

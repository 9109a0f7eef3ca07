/*
 * Builds small plotter configurations as text, packs them into PC3 files in a temporary folder and
 * imports them through CKvPlotterPCX::CreatePlotter. The resulting plotter is then examined for
 * its device kind, papers, settings and import warnings. A configuration can point to a side file
 * of papers, which has to be written before the import that looks for it. The paper rules are also
 * tested without a plotter: readGroup turns a side file into XML and hands its "mod" group to
 * read_from_media. Later tests write a plotter out again as a device file and read it back, and
 * load a side file of thousands of papers.
 */
#include "KvPc3Import.h"
#include "KvPc3Reader.h"
#include "KvPlCustomProperties.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlotterBase.h"
#include "KvPlotterPCX.h"

#include "DeviceFileTestSupport.h"
#include "KvKernelTestSupport.h"
#include "KvPrinterTestSupport.h"

#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace KvDeviceFileTest;
// Short name for the warning codes; the status object nests them two levels deep.
typedef CKvPlotterBase::PCXImportStatus::Error ImportError;

namespace
{
// A plotter configuration's body: the four groups the reader requires, with these lines.
std::string pc3Body(const std::string& meta, const std::string& media = std::string(),
                    const std::string& more = std::string())
{
    // The media text lands inside its group, while the last argument follows all four groups. A
    // second res_color_mem passed there therefore comes after the empty one written here.
    return "meta{\n" + meta + "}\nmedia{\n" + media + "}\nio{\n}\nres_color_mem{\n}\n" + more;
}

// One paper of a side file's group, with its description entry when bounds are given.
std::string sidePaper(int index, const std::string& name, const std::string& description,
                      const char* bounds = nullptr)
{
    // Text values open with a quote and run to the end of the line, so no closing quote is
    // written. The description name links the paper to the entry of the same name in the group's
    // description list.
    return std::to_string(index) + "{\nname=\"" + name + "\nlocalized_name=\"" + name + " (local)\n" +
           "media_description_name=\"" + description + "\n}\n" + (bounds ? bounds : "");
}

// A side-file group ("mod", "del", ...) holding papers.
std::string sideGroup(const std::string& group, const std::string& papers,
                      const std::string& descriptions = "")
{
    // Papers and descriptions are sibling lists under media. A paper without a matching
    // description must get its size and unit from the description name alone.
    return group + "{\nmedia{\nsize{\n" + papers + "}\ndescription{\n" + descriptions + "}\n}\n}\n";
}

// Fixture for imports: it writes a configuration into its own folder, creates the plotter and
// offers lookups by description field and by paper name.
class Pc3ImportTest : public PrinterHostTest
{
protected:
    // Gives null when the importer refuses the file, so callers assert the result before using it.
    // Two imports under the same name in one test write to the same path; pass another name to
    // keep both files. An empty codec name is passed on as it is.
    std::unique_ptr<CKvPlotterBase> import(const std::string& body,
                                           const QString& name = QStringLiteral("X.pc3"),
                                           const QString& codec = QString())
    {
        const QString path = writePc3(dir.filePath(name), body);
        return std::unique_ptr<CKvPlotterBase>(
            CKvPlotterPCX::CreatePlotter(CKvString(path), CKvString(codec)));
    }

    // All six fields are fetched and one is picked, so the index must lie between 0 and 5. As the
    // tests below show, 0 is the driver name, 1 the network name, 2 the configuration's comment
    // and 5 the tag line.
    static CKvString description(CKvPlotterBase& plotter, int field)
    {
        CKvString f[6];
        plotter.GetPlotConfigImp()->getDescriptionFields(f[0], f[1], f[2], f[3], f[4], f[5]);
        return f[field];
    }

    // Compares the list's key, not the local name shown to users, and returns the first match or
    // null. The pointer leads into the plotter's paper list, so the plotter must outlive it.
    static const MediaInfo* find(CKvPlotterBase& plotter, const wchar_t* canonical)
    {
        for (const MediaEntry& entry : plotter.GetPlotConfigImp()->GetMedias())
            if (entry.first == CKvString(canonical))
                return &entry.second;
        return nullptr;
    }

    // Created anew for each test and deleted with the fixture, so side files never leak from one
    // test to the next.
    QTemporaryDir dir;
};

TEST_F(Pc3ImportTest, PdfConfigurationWithSideFileMergesItsPapers)
{
    // The four groups differ in what they do to a paper: all of them add it to the list, but one
    // from "hidden" is added with its show flag off. The letter paper carries a name the PDF
    // plotter already has, so it replaces that entry instead of being appended.
    const std::string side =
        sideGroup(
            "mod",
            sidePaper(0, "ANSI_A_(8.50_x_11.00_Inches)", "desc_letter") +
                sidePaper(1, "Poster", "desc_poster"),
            "0{\nname=\"desc_letter\nmedia_bounds_urx=8.5\nmedia_bounds_ury=11\nprintable_bounds_llx=0.1\n"
            "printable_bounds_lly=0.2\nprintable_bounds_urx=8.3\nprintable_bounds_ury=10.6\n}\n"
            "1{\nname=\"desc_poster\nmedia_bounds_urx=500\nmedia_bounds_ury=700\n}\n") +
        sideGroup("del", sidePaper(0, "Gone", "210x297")) +
        sideGroup("udm", sidePaper(0, "Mine", "Mine_mm")) +
        sideGroup("hidden", sidePaper(0, "Secret", "Secret_mm"));
    // The side file must exist before the import, which follows the path stated in the
    // configuration.
    writePc3(dir.filePath(QStringLiteral("X.pmp")), side);
    std::unique_ptr<CKvPlotterBase> pdf =
        import(pc3Body("canonical_model_name=\"pdf\nwin_device_name=\"DWG To PDF\n"
                       "user_defined_model_pathname=\"" +
                       dir.filePath(QStringLiteral("X.pmp")).toStdString() + "\n"));
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->isPDF());
    EXPECT_EQ(pdf->GetInfo()->uniqueName(), CKvString(L"X.pc3"));
    EXPECT_TRUE(pdf->isPCX());
    EXPECT_TRUE(pdf->pcxImportStatus().noIssues());

    const MediaInfo* letter = find(*pdf, L"ANSI_A_(8.50_x_11.00_Inches)");
    ASSERT_TRUE(letter);
    EXPECT_FALSE(letter->custom) << "a paper it overwrites keeps its custom flag";
    EXPECT_EQ(letter->localName, CKvString(L"ANSI_A_(8.50_x_11.00_Inches) (local)"));
    // Left and top are the lower printable bounds as written. Right and bottom are what remains up
    // to the paper's edge: 8.5 - 8.3 = 0.2 and 11 - 10.6 = 0.4, compared with a tolerance because
    // of the subtraction.
    EXPECT_DOUBLE_EQ(letter->margins.left, 0.1);
    EXPECT_DOUBLE_EQ(letter->margins.top, 0.2);
    EXPECT_NEAR(letter->margins.right, 0.2, 1e-9);
    EXPECT_NEAR(letter->margins.bottom, 0.4, 1e-9);
    EXPECT_EQ(letter->paperNumber, 0);
    // Numbers run on across the groups in the order mod, del, udm, hidden: the letter paper took
    // 0, so Poster is 1 and Secret 4. Unit 1 is millimetres, reached in three ways: Poster by its
    // 500 x 700 bounds, Gone by the size in "210x297", and the last two by the "_mm" ending.
    const struct
    {
        const wchar_t* name;
        int number;
        bool show;
        int units;
    } appended[] = {
        {L"Poster", 1, true, 1}, {L"Gone", 2, true, 1}, {L"Mine", 3, true, 1}, {L"Secret", 4, false, 1}};
    for (const auto& row : appended)
    {
        const MediaInfo* paper = find(*pdf, row.name);
        ASSERT_TRUE(paper) << CKvString(row.name);
        EXPECT_TRUE(paper->custom);
        EXPECT_EQ(paper->paperNumber, row.number);
        EXPECT_EQ(paper->show, row.show);
        EXPECT_EQ(paper->units, row.units);
    }
    EXPECT_EQ(pdf->pcxData().get(L"vector_quality"), CKvString()) << "no PDF defaults from a PC3 file";
}

TEST_F(Pc3ImportTest, SystemPrinterTakesItsDescriptionAndPlotToFile)
{
    // With the model name "System" the device name is taken from win_device_name, and
    // file_only=TRUE makes plotting to a file compulsory.
    std::unique_ptr<CKvPlotterBase> printer =
        import(pc3Body("canonical_model_name=\"System\nwin_device_name=\"Printer A\nfile_only=TRUE\n"
                       "win_driver_name=\"HP Driver\nfriendly_net_name=\"Floor 2\ndriver_tag_line=\"tag\n"
                       "config_description=\"desc\n"));
    ASSERT_TRUE(printer);
    EXPECT_TRUE(printer->isSystemPrinter());
    EXPECT_EQ(printer->GetInfo()->deviceName(), CKvString(L"Printer A"));
    EXPECT_EQ(printer->GetPlotConfigImp()->plotToFileCapability(), CKvPlPlotConfig::kMustPlotToFile);
    EXPECT_EQ(description(*printer, 0), CKvString(L"HP Driver"));
    EXPECT_EQ(description(*printer, 1), CKvString(L"Floor 2"));
    EXPECT_EQ(description(*printer, 2), CKvString(L"desc"));
    // Fields 3 and 4 have no source in this configuration and stay empty.
    EXPECT_EQ(description(*printer, 3), CKvString());
    EXPECT_EQ(description(*printer, 4), CKvString());
    EXPECT_EQ(description(*printer, 5), CKvString(L"tag"));

    // Without file_only, plotting to a file is merely allowed, and without win_device_name the
    // localized model name serves as the device name.
    std::unique_ptr<CKvPlotterBase> allowed = import(
        pc3Body("canonical_model_name=\"System\nlocalized_model_name=\"Foo\n"), QStringLiteral("Y.pc3"));
    EXPECT_EQ(allowed->GetPlotConfigImp()->plotToFileCapability(), CKvPlPlotConfig::kPlotToFileAllowed);
    EXPECT_EQ(allowed->GetInfo()->deviceName(), CKvString(L"Foo"));

    // Model names are case-sensitive: "PDF" is not "pdf", so the plotter is no PDF plotter and its
    // device is "None". The unique name still comes from the file name.
    std::unique_ptr<CKvPlotterBase> upper =
        import(pc3Body("canonical_model_name=\"PDF\n"), QStringLiteral("Z.pc3"));
    EXPECT_FALSE(upper->isPDF());
    EXPECT_EQ(upper->GetInfo()->deviceName(), CKvString(L"None"));
    EXPECT_EQ(upper->GetInfo()->uniqueName(), CKvString(L"Z.pc3"));
}

TEST_F(Pc3ImportTest, ValuesCurrentPaperAndCustomSettings)
{
    // The printable area runs from 5 to 205 on a width of 210 and from 5 to 292 on a height of
    // 297, which leaves a margin of 5 on all four sides.
    const std::string media =
        "duplexing_mode=3\nnumber_of_copies=4\ndm_orientation=2\nsize{\nname=\"ISO_A4\n"
        "media_description{\nprintable_bounds_llx=5\nprintable_bounds_lly=5\n"
        "printable_bounds_urx=205\nprintable_bounds_ury=292\nmedia_bounds{\nurx=210\nury=297\n}\n"
        "}\n}\n";
    // Three entries are listed, so the names looked up are 0, 1 and 2. Entry 3 is out of reach
    // although it is present, and entry 2 does not exist.
    const std::string custom =
        "custom{\n0{\nname=\"dmDefaultSource\nvalue=\"15\n}\n3{\nname=\"skipped\nvalue=\"x\n}\n"
        "1{\nname=\"bad key<x>\nvalue=\"y\n}\n}\n";
    // The custom group and a second res_color_mem go after the required groups; ism_max=2 must
    // have no effect on the values checked below.
    std::unique_ptr<CKvPlotterBase> plotter =
        import(pc3Body("canonical_model_name=\"png\ntruetype_as_text=false\n", media,
                       custom + "res_color_mem{\nism_max=2\n}\n"));
    ASSERT_TRUE(plotter);
    CKvPlCustomProperties* properties = plotter->GetPlotConfig()->GetCustomProperties();
    // Duplex and copies come from the media group, while the paper source comes from the custom
    // entry dmDefaultSource.
    EXPECT_EQ(properties->duplex(), 3);
    EXPECT_EQ(properties->copies(), 4);
    EXPECT_EQ(properties->defaultSource(), 15);
    const CKvPlotterBase::PCXData& data = plotter->pcxData();
    EXPECT_FALSE(data.truetype_as_text);
    EXPECT_EQ(data.dmOrientation, 2);
    EXPECT_EQ(data.raster_hint, 6) << "the first res_color_mem group is read, and it is empty";
    EXPECT_EQ(data.resolution_colors_tradeoff, 50);
    // "1" holds a name no device file can hold: left out and said so; "3" lies past the count.
    EXPECT_EQ(data.custom, (std::map<CKvString, CKvString>{{L"dmDefaultSource", L"15"}}));
    // Only the entry with the unusable name is reported; the one past the count is passed over in
    // silence.
    ASSERT_EQ(plotter->pcxImportStatus().warnings().size(), 1u);
    EXPECT_EQ(plotter->pcxImportStatus().warnings()[0].code, ImportError::kSettingNotStored);
    // find gives -1 when the text is absent, so the warning has to quote the rejected name.
    EXPECT_NE(plotter->pcxImportStatus().warnings()[0].text.find(L"bad key<x>"), -1);

    const MediaInfo& current = data.currentPaper;
    EXPECT_TRUE(current.filled);
    EXPECT_EQ(current.localName, CKvString(L"ISO_A4"));
    EXPECT_EQ(current.units, 1);
    EXPECT_EQ(current.margins.left, 5.0);
    EXPECT_EQ(current.margins.bottom, 5.0);
    EXPECT_EQ(current.margins.right, 5.0);
    EXPECT_EQ(current.margins.top, 5.0);
    // The current paper is more than a field of the PCX data: it is also in the plotter's list and
    // selected there.
    EXPECT_TRUE(find(*plotter, L"ISO_A4"));
    EXPECT_EQ(plotter->GetPlotConfigImp()->getCurrentMedia(), CKvString(L"ISO_A4"));

    // A name without bounds: a filled 0 x 0 inch paper whose margins come from the bounds.
    std::unique_ptr<CKvPlotterBase> bare = import(
        pc3Body(
            "canonical_model_name=\"jfif\n",
            "size{\nname=\"Odd\nmedia_description{\nprintable_bounds_urx=3\nprintable_bounds_ury=4\n}\n}\n"),
        QStringLiteral("B.pc3"));
    // With a size of 0 x 0 a margin is the distance between the bound and 0, taken as positive:
    // the upper bounds 3 and 4 become a right margin of 3 and a bottom margin of 4.
    EXPECT_TRUE(bare->pcxData().currentPaper.filled);
    EXPECT_EQ(bare->pcxData().currentPaper.units, 0);
    EXPECT_EQ(bare->pcxData().currentPaper.margins.bottom, 4.0);
    EXPECT_EQ(bare->pcxData().currentPaper.margins.right, 3.0);
}

TEST_F(Pc3ImportTest, SideFilePathIsTriedAsGivenThenBesideTheConfiguration)
{
    // One side file beside the configurations serves all rows; no row's stated path leads to it
    // directly, so a hit proves the second try by bare file name.
    writePc3(dir.filePath(QStringLiteral("side.pmp")), sideGroup("mod", sidePaper(0, "Found", "210x297")));
    const struct
    {
        const char* path;
        bool found;
    } rows[] = {
        {"C:\\Users\\someone\\Plotters\\side.pmp", true}, // written on another system
        {"/elsewhere/side.pmp", true},
        {u8"\u00A5elsewhere\u00A5side.pmp", true}, // yen signs stand for separators
        {"/elsewhere/missing.pmp", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.path);
        // The codec is named because the yen sign takes two bytes in UTF-8 and has to be decoded
        // before it can count as a separator. The configuration is rewritten under the same name
        // for each row.
        std::unique_ptr<CKvPlotterBase> plotter =
            import(pc3Body(std::string("canonical_model_name=\"jfif\nuser_defined_model_pathname=\"") +
                           row.path + "\n"),
                   QStringLiteral("X.pc3"), QStringLiteral("UTF-8"));
        ASSERT_TRUE(plotter);
        EXPECT_EQ(find(*plotter, L"Found") != nullptr, row.found);
        // A missing side file costs one warning but not the plotter itself.
        EXPECT_EQ(plotter->pcxImportStatus().warnings().size(), row.found ? 0u : 1u);
    }
    std::unique_ptr<CKvPlotterBase> missing = import(
        pc3Body("canonical_model_name=\"jfif\nuser_defined_model_pathname=\"/elsewhere/missing.pmp\n"));
    const auto warnings = missing->pcxImportStatus().warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].code, ImportError::kPMPFileMissing);
    // The text names both places that were tried: the path as stated, then the same file name in
    // the configuration's folder.
    EXPECT_EQ(warnings[0].text,
              CKvString(QStringLiteral("Could not find PMP file expected at:\n/elsewhere/missing.pmp\n"
                                       "or:\n%1/missing.pmp")
                            .arg(QFileInfo(dir.path()).absoluteFilePath())));
    // With a single warning there is nothing more severe, so the summary message is that warning's
    // text.
    EXPECT_EQ(missing->pcxImportStatus().lastSeverestMessage(), warnings[0].text);
}

TEST_F(Pc3ImportTest, SideFileThatIsNoRegularFileIsNotRead)
{
    // Opening a FIFO for reading blocks until some process opens it for writing, and none does
    // here. An importer that tried to read it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.pmp"))).constData(), 0600), 0);
    std::unique_ptr<CKvPlotterBase> plotter =
        import(pc3Body("canonical_model_name=\"jfif\nuser_defined_model_pathname=\"" +
                       dir.filePath(QStringLiteral("pipe.pmp")).toStdString() + "\n"));
    ASSERT_TRUE(plotter) << "returns without waiting for a writer";
    EXPECT_EQ(plotter->pcxImportStatus().warnings().size(), 1u) << "a FIFO counts as missing";
    // /dev/zero exists and can be opened, but reading it never reaches an end, so it too has to be
    // turned away by its file type.
    std::unique_ptr<CKvPlotterBase> device =
        import(pc3Body("canonical_model_name=\"jfif\nuser_defined_model_pathname=\"/dev/zero\n"),
               QStringLiteral("D.pc3"));
    ASSERT_TRUE(device);
    EXPECT_EQ(device->pcxImportStatus().warnings().size(), 1u);
}

// Text decoding comes first, then files that must give no plotter, then XML stored under a device
// file's name.
TEST_F(Pc3ImportTest, ShiftJisTextsAndBrokenFiles)
{
    // The comment in Shift_JIS, read with a codec that leaves the bytes undecoded.
    std::unique_ptr<CKvPlotterBase> japanese =
        import(pc3Body("canonical_model_name=\"png\nconfig_description=\"\x90\xe0\x96\xbe\n"),
               QStringLiteral("J.pc3"), QStringLiteral("ISO-8859-1"));
    ASSERT_TRUE(japanese);
    EXPECT_EQ(description(*japanese, 2), CKvString::fromUtf8(u8"説明"));
    // The same text already in UTF-8, decoded by the codec: not converted a second time.
    std::unique_ptr<CKvPlotterBase> utf8 =
        import(pc3Body(u8"canonical_model_name=\"png\nconfig_description=\"説明\n"), QStringLiteral("U.pc3"),
               QStringLiteral("UTF-8"));
    EXPECT_EQ(description(*utf8, 2), CKvString::fromUtf8(u8"説明"));

    EXPECT_FALSE(import("meta{\n}\nmedia{\n}\nres_color_mem{\n}\n", QStringLiteral("noio.pc3")))
        << "no io group";
    // The blank line alone already makes the reader fail, and the other required groups are absent
    // as well.
    EXPECT_FALSE(import("meta{\n\n}\n", QStringLiteral("broken.pc3")));
    const QString truncated = dir.filePath(QStringLiteral("cut.pc3"));
    // The packed stream starts at byte 60, so 64 bytes keep the whole header but just four bytes
    // of the stream.
    writeAll(truncated, pc3Bytes(pc3Body("canonical_model_name=\"png\n")).left(64));
    EXPECT_FALSE(CKvPlotterPCX::CreatePlotter(CKvString(truncated), CKvString()))
        << "too little to find the groups";
    // A plotter configuration's XML in a device file is read by the configuration reader.
    const QString xml = dir.filePath(QStringLiteral("asxml.pcx"));
    // The source is an ordinary configuration converted by the reader itself; only its XML goes
    // into the .pcx file, so the choice of reader has to rest on the content and not on the
    // extension.
    writeAll(xml, pc3_implementation::pc3_to_xml(QFileInfo(writePc3(dir.filePath(QStringLiteral("src.pc3")),
                                                                    pc3Body("canonical_model_name=\"png\n"))),
                                                 QString())
                      .toUtf8());
    std::unique_ptr<CKvPlotterBase> fromXml(CKvPlotterPCX::CreatePlotter(CKvString(xml), CKvString()));
    ASSERT_TRUE(fromXml);
    EXPECT_EQ(fromXml->GetInfo()->deviceName(), CKvString(L"PNG"));
}

// --- papers from media names ------------------------------------------------------------------------

struct NamedPaper
{
    // Link between a paper and its description entry, and also the text parsed when there is no
    // entry.
    const char* description; // media description name
    const char* bounds;      // body of the description entry, or null for none
    double width, height;
    // 0 is inches, 1 millimetres and 2 pixels.
    int units;
    // Expected margins in the order left, bottom, right, top.
    double left, second, right, fourth;
};

// Gives the papers of the "mod" group, or an empty list when the body has no such group. The
// default codec keeps Shift_JIS bytes intact. The folder vanishes on return, which is fine because
// the list is read by then.
MediaList readGroup(const std::string& body, const char* codec = "ISO-8859-1")
{
    QTemporaryDir dir;
    const QString path = writePc3(dir.filePath(QStringLiteral("t.pmp")), body);
    QDomDocument document;
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand in a
    // function that returns a list.
    EXPECT_TRUE(document.setContent(pc3_implementation::pc3_to_xml(QFileInfo(path), QLatin1String(codec))));
    return read_from_media(pc3_implementation::get_element(document.documentElement().childNodes(),
                                                           QStringLiteral("name"), QStringLiteral("mod"))
                               .childNodes());
}

TEST(MediaNamesTest, UnitsStatedByNames)
{
    // Capital letters make a difference by position: "MM" counts at the very end of a name, but
    // "=101 MM (x)" does not and falls back to 0, as does a name that states no unit.
    const struct
    {
        const char* name;
        int unit;
    } rows[] = {{"A4 =101 mm (x)", 1}, {"A4 =101 mm", 1},         {"A4 =101 MM (x)", 0}, {"Photo Pixels", 2},
                {"Sheet 20 MM", 1},    {u8"用紙 =5 ミリ (x)", 1}, {u8"用紙ミリ", 1},     {"Letter", 0}};
    for (const auto& row : rows)
        EXPECT_EQ(read_unit_from_name(QString::fromUtf8(row.name)), row.unit) << row.name;
}

TEST(MediaNamesTest, SizesMarginsAndUnitsOfEachRule)
{
    // Stated bounds win, and the unit then follows the size: 8.5 x 11 is inches, 210 x 297
    // millimetres, 2000 x 1500 pixels. Without a size the paper is 5 x 5, so printable bounds of 4
    // and 3 leave 1 on the right and 2 at the bottom. With no printable bounds the upper ones
    // count as 0 and the margins equal the size, unless the name says full_bleed. "210x297" gives
    // a size; "210 x 297" does not.
    const NamedPaper rows[] = {
        {"plain",
         "media_bounds_urx=210\nmedia_bounds_ury=297\nprintable_bounds_llx=1\nprintable_bounds_lly=2\n"
         "printable_bounds_urx=200\nprintable_bounds_ury=290\n",
         210, 297, 1, 1, 7, 10, 2},
        {"big", "media_bounds_urx=2000\nmedia_bounds_ury=1500\n", 2000, 1500, 2, 0, 1500, 2000, 0},
        {"small", "media_bounds_urx=8.5\nmedia_bounds_ury=11\n", 8.5, 11, 0, 0, 11, 8.5, 0},
        {"nobounds", "printable_bounds_urx=4\nprintable_bounds_ury=3\n", 5, 5, 0, 0, 2, 1, 0},
        {"Poster_210.00W_x_297.00H_-_(5,_5)_x_(205,_292)_=101_mm", nullptr, 210, 297, 1, 5, 5, 5, 5},
        {"Sheet_8.50W_x_11.00H_-_(0,_0)_x_(8500,_11000)_=101_In", nullptr, 8.5 * 25.4, 11 * 25.4, 0, 0,
         11000 - 11 * 25.4, 8500 - 8.5 * 25.4, 0},
        {"Sample 640.00W x 480.00H - (0, 0) x (640, 480) =101 Pixels", nullptr, 640, 480, 2, 0, 0, 0, 0},
        {"210x297", nullptr, 210, 297, 1, 0, 0, 0, 0},
        {"210 x 297", nullptr, 5, 5, 0, 0, 5, 5, 0},
        {"210 x 297 full_bleed", nullptr, 5, 5, 0, 0, 0, 0, 0},
        // A Japanese name in Shift_JIS bytes, at an odd offset of its document.
        {"A4 210.00\x95\x9d X 297.00\x8d\x82\x82\xb3 - (5, 5) x (205, 292) = 101 \x83~\x83\x8a", nullptr, 210,
         297, 1, 5, 5, 5, 5},
    };
    std::string papers, descriptions;
    int index = 0;
    for (const NamedPaper& row : rows)
    {
        // Papers are named P0, P1 and so on, so the order of the result can be checked against the
        // table.
        papers += sidePaper(index, "P" + std::to_string(index), row.description);
        // Rows without bounds get no entry at all, which forces the size to come from the name.
        if (row.bounds)
            descriptions +=
                std::to_string(index) + "{\nname=\"" + row.description + "\n" + row.bounds + "}\n";
        ++index;
    }
    const MediaList list = readGroup(sideGroup("mod", papers, descriptions));
    // Every row must yield a paper, or the index used below would pair a paper with the wrong row.
    ASSERT_EQ(list.size(), sizeof rows / sizeof rows[0]);
    for (size_t i = 0; i < list.size(); ++i)
    {
        const NamedPaper& row = rows[i];
        const MediaInfo& paper = list[static_cast<MediaList::size_type>(i)].second;
        SCOPED_TRACE(row.description);
        EXPECT_EQ(list[static_cast<MediaList::size_type>(i)].first, CKvString(QStringLiteral("P%1").arg(i)));
        EXPECT_NEAR(paper.size.x, row.width, 1e-9);
        EXPECT_NEAR(paper.size.y, row.height, 1e-9);
        EXPECT_EQ(paper.units, row.units);
        EXPECT_NEAR(paper.margins.left, row.left, 1e-9);
        EXPECT_NEAR(paper.margins.bottom, row.second, 1e-9);
        EXPECT_NEAR(paper.margins.right, row.right, 1e-9);
        EXPECT_NEAR(paper.margins.top, row.fourth, 1e-9);
        EXPECT_TRUE(paper.filled);
        // Reading alone assigns no number; the import numbers papers when it merges them into a
        // plotter.
        EXPECT_EQ(paper.paperNumber, -1);
    }
}

TEST(MediaNamesTest, JapaneseNameDecodedByTheCodec)
{
    // The same kind of name as the table's Shift_JIS row, this time in UTF-8, so the words for
    // width, height and millimetres must be recognised after normal decoding too.
    const MediaList list = readGroup(
        sideGroup("mod", sidePaper(0, "J", u8"A4 210.00幅 X 297.00高さ - (5, 5) x (205, 292) = 101 ミリ")),
        "UTF-8");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].second.size.x, 210.0);
    EXPECT_EQ(list[0].second.size.y, 297.0);
    EXPECT_EQ(list[0].second.units, 1);
    EXPECT_EQ(list[0].second.margins.bottom, 5.0);
}

TEST(MediaNamesTest, MissingGroupsAndNamesGiveNothingOrUnfilledPapers)
{
    // Each body stops one level earlier than the one before: no size list, no media group, no
    // "mod" group.
    EXPECT_TRUE(readGroup("mod{\nmedia{\n}\n}\n").isEmpty());
    EXPECT_TRUE(readGroup("mod{\n}\n").isEmpty());
    EXPECT_TRUE(readGroup("other{\n}\n").isEmpty());
    // The description name would give a size, yet without a name of its own the paper stays
    // unfilled. It still takes a place in the list.
    const MediaList unnamed = readGroup(sideGroup("mod", "0{\nmedia_description_name=\"210x297\n}\n"));
    ASSERT_EQ(unnamed.size(), 1u);
    EXPECT_FALSE(unnamed[0].second.filled);
}
} // namespace

// Control characters in a PC3 text (a BEL and an ESC in the comment) cannot be in a device
// file: they are left out of it, the import says so, and xmllint reads the file.
TEST_F(Pc3ImportTest, ControlCharactersAreLeftOutOfTheDeviceFileAndReported)
{
    // The blank after each escape also ends it: in "\x1bbell" the letters b and e would be read as
    // further hex digits.
    std::unique_ptr<CKvPlotterBase> plotter =
        import(pc3Body("canonical_model_name=\"png\nconfig_description=\"ring\x07 the\x1b bell\n"),
               QStringLiteral("B.pc3"), QStringLiteral("UTF-8"));
    ASSERT_TRUE(plotter);
    // The warning is raised by the import, before anything is written.
    EXPECT_TRUE(plotter->pcxImportStatus().has(CKvPlotterBase::PCXImportStatus::Error::kSettingNotStored));
    const QString written = dir.filePath(QStringLiteral("B.pcx"));
    ASSERT_TRUE(CKvPlotterPCX::WriteToFile(plotter.get(), CKvString(written)));
    EXPECT_EQ(xmllintErrors(written), QString());
    std::unique_ptr<CKvPlotterBase> read(CKvPlotterPCX::CreatePlotter(CKvString(written), CKvString()));
    ASSERT_TRUE(read);
    // Only the two control characters are gone; the blanks around them are kept, so the words do
    // not run together.
    EXPECT_EQ(description(*read, 2), CKvString(L"ring the bell"));
}

// A side file of many papers (5 000, each with its own description, listed in reverse order)
// gives every paper with its own description's size.
TEST_F(Pc3ImportTest, ASideFileWithManyPapersGivesEachItsDescription)
{
    const int kPapers = 5000;
    std::string papers, descriptions;
    for (int i = 0; i < kPapers; ++i)
    {
        papers += sidePaper(i, "Paper" + std::to_string(i), "desc" + std::to_string(i));
        // Entry i describes paper 4999 - i: entry 0 holds desc4999 with a width of 100 + 4999 =
        // 5099. Matching by position instead of by name would give nearly every paper a wrong
        // width.
        const int d = kPapers - 1 - i;
        descriptions += std::to_string(i) + "{\nname=\"desc" + std::to_string(d) +
                        "\nmedia_bounds_urx=" + std::to_string(100 + d) + "\nmedia_bounds_ury=300\n}\n";
    }
    writePc3(dir.filePath(QStringLiteral("Many.pmp")), sideGroup("mod", papers, descriptions));
    std::unique_ptr<CKvPlotterBase> pdf =
        import(pc3Body("canonical_model_name=\"pdf\nuser_defined_model_pathname=\"" +
                       dir.filePath(QStringLiteral("Many.pmp")).toStdString() + "\n"));
    ASSERT_TRUE(pdf);
    int found = 0;
    for (const MediaEntry& entry : pdf->GetPlotConfigImp()->GetMedias())
    {
        const QString name = entry.first.toQString();
        // The PDF plotter brings papers of its own, which are not counted.
        if (!name.startsWith(QStringLiteral("Paper")))
            continue;
        ++found;
        // The digits after "Paper" give the number back: Paper7 must be 107 wide.
        EXPECT_DOUBLE_EQ(entry.second.width(), 100 + name.mid(5).toInt()) << name.toStdString();
    }
    // Without this count the loop would pass even if papers had been lost.
    EXPECT_EQ(found, kPapers);
}

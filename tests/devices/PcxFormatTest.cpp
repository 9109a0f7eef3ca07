/*
 * Saves plotters as PCX device files, loads them again and compares the results with fixtures,
 * byte by byte on the way out and field by field on the way in. A shared filler holds the values
 * of one fixture, so the same constants serve as writer input and as expected reader output. Saved
 * files also pass an XML check. The rest covers the text conversion of single values, sparse files
 * and a file whose origin contradicts its configuration type.
 */
#include "KvBuiltInPlotters.h"
#include "KvPcxFormat.h"
#include "KvPlCustomProperties.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlotterBase.h"
#include "KvPlotterPCX.h"
#include "KvSystemMacPrinter.h"
#include "KvSystemPrinter.h"

#include "DeviceFileTestSupport.h"
#include "KvKernelTestSupport.h"
#include "KvPrinterTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace KvDeviceFileTest;
using namespace pc3_implementation;

namespace
{
// Margins are taken in the struct's own order, in which the second is the bottom one and the
// fourth the top one, as the read test below shows. Papers made here always count as filled.
MediaInfo paper(const char* local, double w, double h, OdDbPlotSettingsValidator2PE::Margins margins,
                int units, int number, bool custom, bool show)
{
    MediaInfo info;
    info.localName = CKvString(local);
    info.size.set(w, h);
    info.margins = margins;
    info.units = units;
    info.filled = true;
    info.paperNumber = number;
    info.custom = custom;
    info.show = show;
    return info;
}

// Fills a plotter with every value the device file holds (the values of fixtures/full.pcx).
void fill(CKvPlotterBase& plotter)
{
    // The texts hold markup characters, both kinds of quotes and Japanese letters, so a missed
    // escape or a wrong encoding changes the file. The %1 in the comment would be replaced if the
    // text were used as a QString::arg template.
    plotter.GetInfo()->setFullPath(L"/srv/plotters/Office & Co");
    CKvPlPlotConfigImp* config = plotter.GetPlotConfigImp();
    config->SetDriverName(L"Driver <x>");
    config->SetLocationName(CKvString::fromUtf8(u8"Room 'A' 用紙"));
    config->SetTagLine(L"Tag \"q\"");
    config->SetComment(L"a < b & c %1");
    config->SetPortName(L"LPT1");
    config->SetServerName(L"srv");
    config->SetPlotToFileCapability(CKvPlPlotConfig::kMustPlotToFile);
    // This type decides which class the reader creates, so a test that wants another device must
    // set its own type after calling fill.
    plotter.SetConfigType(OdDbPlotSettingsValidator2PE::kPDF);
    config->GetCustomProperties()->setDuplex(2);
    config->GetCustomProperties()->setCopies(3);
    MediaList medias;
    medias.append(MediaEntry(L"ISO_A4_(210.00_x_297.00_MM)",
                             paper("ISO A4", 210, 297, {5, 6.5, 7.25, 8}, 1, -1, false, true)));
    // The same paper goes into the list and becomes the current paper, with show off in both
    // places; the round-trip test relies on that.
    const MediaInfo letter = paper("Letter", 8.5, 11, {0.25, 0.125, 0.25, 0.375}, 0, 12, true, false);
    medias.append(MediaEntry(L"Letter", letter));
    config->SetMedias(medias);
    CKvPlotterBase::PCXData& data = plotter.pcxData();
    data.truetype_as_text = false;
    data.raster_hint = 3;
    data.ole_hint = 4;
    data.resolution_colors_tradeoff = 75;
    data.dmOrientation = 2;
    // Only the first two entries come back when the file is read. The other three keys, one empty,
    // one with a space and angle brackets and one starting with a digit, cannot be XML element
    // names.
    data.custom = {{L"dmDefaultSource", L"15"},
                   {L"vector_quality", L"a&b"},
                   {L"", L"no key"},
                   {L"bad key<x>", L"not a name"},
                   {L"1st", L"starts with a digit"}};
    data.currentPaper = letter;
}

class PcxFormatTest : public PrinterHostTest
{
protected:
    // Failures are recorded with EXPECT because the ASSERT macros return without a value and do
    // not compile in a function that returns a path. A caller therefore gets the path even when
    // writing failed.
    QString write(CKvPlotterBase* plotter, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(CKvPlotterPCX::WriteToFile(plotter, path));
        EXPECT_EQ(xmllintErrors(path), QString());
        return path;
    }

    // The caller owns the plotter and has to check it for null before use, as the tests do with
    // ASSERT_TRUE.
    static std::unique_ptr<CKvPlotterBase> read(const QString& path)
    {
        return std::unique_ptr<CKvPlotterBase>(CKvPlotterPCX::CreatePlotter(path, CKvString()));
    }

    // Google Test builds a new fixture object for each test, so each starts with an empty
    // directory, which is removed together with the object.
    QTemporaryDir dir;
};

TEST_F(PcxFormatTest, WriterMatchesTheHandWrittenFilesByteForByte)
{
    CKvPlotterBase full(L"Office", kKvFileDevice);
    fill(full);
    EXPECT_EQ(readAll(write(&full, QStringLiteral("full.pcx"))),
              readAll(fixture(QStringLiteral("full.pcx"))));

    // The None plotter: no papers, no configuration type, a capability outside the set.
    CKvPlotterBase none;
    none.GetPlotConfigImp()->SetPlotToFileCapability(static_cast<CKvPlPlotConfig::PlotToFileCapability>(7));
    EXPECT_EQ(readAll(write(&none, QStringLiteral("none.pcx"))),
              readAll(fixture(QStringLiteral("none.pcx"))));
    // The document built in memory, turned into UTF-8, must equal the fixture as well, so saving
    // may not add or reformat anything.
    EXPECT_EQ(CKvPlotterPCX::Plotter2Xml(&none).toQString().toUtf8(),
              readAll(fixture(QStringLiteral("none.pcx"))));
    EXPECT_TRUE(CKvPlotterPCX::Plotter2Xml(nullptr).isEmpty());
}

TEST_F(PcxFormatTest, ValueSetsWriteFallbacksAndReadDefaults)
{
    EXPECT_EQ(DeviceType2String(-1), QStringLiteral("Uninitialized"));
    EXPECT_EQ(DeviceType2String(2), QStringLiteral("OneOffConfig"));
    EXPECT_EQ(String2DeviceType(QStringLiteral("Uninitialized")), kKvDeviceUninitialised);
    EXPECT_EQ(String2DeviceType(QStringLiteral("pc3file")), kKvDeviceUninitialised) << "case-sensitive";
    EXPECT_EQ(String2PlotToFileCapability(QString()), CKvPlPlotConfig::kPlotToFileAllowed);
    EXPECT_EQ(String2PlotToFileCapability(QStringLiteral("NoPlotToFile")), CKvPlPlotConfig::kNoPlotToFile);
    // Zero, a negative number and 10 all end at the same name, so reading that name back cannot
    // restore them.
    for (int type : {-3, 0, 10})
        EXPECT_EQ(PlotSettingsStdConfigs2String(type), QStringLiteral("NoneDevice")) << type;
    EXPECT_EQ(PlotSettingsStdConfigs2String(4), QStringLiteral("DWFePlotOptForViewing"));
    EXPECT_EQ(String2PlotSettingsStdConfigs(QStringLiteral("SVG")), OdDbPlotSettingsValidator2PE::kSVG);
    EXPECT_EQ(String2PlotSettingsStdConfigs(QStringLiteral("pdf")),
              OdDbPlotSettingsValidator2PE::kNoneDevice);
    EXPECT_EQ(PlotPaperUnits2String(3), QString());
    EXPECT_EQ(String2PlotPaperUnits(QStringLiteral("Furlongs")), OdDbPlotSettings::kPixels);
    EXPECT_EQ(double2String(0.25), QStringLiteral("0.250000"));
    EXPECT_EQ(double2String(-1234567.5), QStringLiteral("-1234567.500000")) << "no grouping, no exponent";
    // The order of replacement matters: handling the ampersand after the others would escape the
    // ampersands of the new entities a second time.
    EXPECT_EQ(xmlify(QStringLiteral("a<b&c>\"d'")), QStringLiteral("a&lt;b&amp;c&gt;&quot;d&apos;"));
}

TEST_F(PcxFormatTest, ReadWriteReadKeepsEveryField)
{
    // A system printer's file gives back everything it holds.
    std::unique_ptr<CKvPlotterBase> printer(fabricate_plotter(OdDbPlotSettingsValidator2PE::kSystemPrinter,
                                                              kKvSystemPrinter, QStringLiteral("Printer A"),
                                                              CKvPlotterBase::PCXImportStatus::kDeviceFile));
    fill(*printer);
    // fill has just set the PDF type; left that way, the file would be read back as a PDF device
    // despite its origin.
    printer->SetConfigType(OdDbPlotSettingsValidator2PE::kSystemPrinter);
    const QString first = write(printer.get(), QStringLiteral("Office A3.pcx"));
    std::unique_ptr<CKvPlotterBase> back = read(first);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isSystemPrinter());
    EXPECT_EQ(back->GetInfo()->uniqueName(), CKvString(L"Office A3.pcx"));
    EXPECT_EQ(back->GetInfo()->deviceName(), CKvString(L"Printer A"));
    EXPECT_EQ(back->GetInfo()->fullPath(), CKvString(L"/srv/plotters/Office & Co"));
    EXPECT_TRUE(back->isPCX());
    EXPECT_EQ(back->pcxData().filePath, CKvString(QFileInfo(first).absoluteFilePath()));
    // fill sets no default source on the configuration, only the custom entry dmDefaultSource with
    // the text 15, so the reader has to carry it over and convert it.
    EXPECT_EQ(back->GetPlotConfig()->GetCustomProperties()->defaultSource(), 15);
    // fill names no current medium either; Letter comes from the stored current paper.
    EXPECT_EQ(back->GetPlotConfigImp()->getCurrentMedia(), CKvString(L"Letter"));
    back->SetConfigType(OdDbPlotSettingsValidator2PE::kSystemPrinter);
    const QString second = write(back.get(), QStringLiteral("again.pcx"));
    // The pattern includes the end of the map, so it matches the last paper, Letter, and not the
    // separate current paper. A4 is already shown and needs no replacement.
    EXPECT_EQ(readAll(second), readAll(first).replace("<show>false</show>\n</MediaInfo>\n</MediaInfoMap>",
                                                      "<show>true</show>\n</MediaInfo>\n</MediaInfoMap>"))
        << "the current paper is made shown, nothing else changes";

    // Any other device takes its class's identity, capability and description fields.
    std::unique_ptr<CKvPlotterBase> pdf = read(fixture(QStringLiteral("full.pcx")));
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->isPDF());
    EXPECT_EQ(pdf->GetInfo()->deviceName(), CKvString(L"PDF"));
    EXPECT_EQ(pdf->GetInfo()->uniqueName(), CKvString(L"full.pcx"));
    CKvString driver, location, comment, port, server, tagLine;
    pdf->GetPlotConfigImp()->getDescriptionFields(driver, location, comment, port, server, tagLine);
    EXPECT_EQ(comment, CKvString(L"a < b & c %1"));
    EXPECT_EQ(tagLine, CKvString(L"Tag \"q\""));
    EXPECT_EQ(pdf->GetPlotConfigImp()->plotToFileCapability(), CKvPlPlotConfig::kMustPlotToFile);
    const MediaList& medias = pdf->GetPlotConfigImp()->GetMedias();
    ASSERT_EQ(medias.size(), 2u);
    const MediaInfo& a4 = medias[0].second;
    EXPECT_EQ(medias[0].first, CKvString(L"ISO_A4_(210.00_x_297.00_MM)"));
    EXPECT_EQ(a4.localName, CKvString(L"ISO A4"));
    EXPECT_EQ(a4.size.x, 210.0);
    // fill passed 6.5 second and 8 fourth. The file's element name differs from the field name
    // here, so writer and reader must share one mapping; changing one side alone would misplace
    // the margins.
    EXPECT_EQ(a4.margins.bottom, 6.5) << "the second margin, written as top";
    EXPECT_EQ(a4.margins.top, 8.0);
    EXPECT_EQ(a4.paperNumber, -1);
    EXPECT_TRUE(a4.filled);
    EXPECT_TRUE(medias[1].second.custom);
    const CKvPlotterBase::PCXData& data = pdf->pcxData();
    EXPECT_FALSE(data.truetype_as_text);
    EXPECT_EQ(data.raster_hint, 3);
    EXPECT_EQ(data.ole_hint, 4);
    EXPECT_EQ(data.resolution_colors_tradeoff, 75);
    EXPECT_EQ(data.dmOrientation, 2);
    EXPECT_EQ(data.custom,
              (std::map<CKvString, CKvString>{{L"dmDefaultSource", L"15"}, {L"vector_quality", L"a&b"}}))
        << "with vector_quality the map stays as written";
    EXPECT_EQ(data.currentPaper.localName, CKvString(L"Letter"));
    EXPECT_EQ(data.currentPaper.paperNumber, 12);
}

TEST_F(PcxFormatTest, MissingElementsReadAsTheReadersDefaults)
{
    std::unique_ptr<CKvPlotterBase> dwf = read(fixture(QStringLiteral("sparse.pcx")));
    ASSERT_TRUE(dwf) << "a lower-case root is accepted";
    EXPECT_EQ(dwf->GetInfo()->deviceName(), CKvString(L"DWF"));
    EXPECT_EQ(*dwf->GetConfigType(), OdDbPlotSettingsValidator2PE::kDWF6ePlot) << "the class's own type";
    CKvString driver, location, comment, port, server, tagLine;
    dwf->GetPlotConfigImp()->getDescriptionFields(driver, location, comment, port, server, tagLine);
    EXPECT_EQ(tagLine, CKvString(L"  keep  "));
    EXPECT_EQ(comment, CKvString()) << "white space only";
    const CKvPlotterBase::PCXData& data = dwf->pcxData();
    EXPECT_FALSE(data.truetype_as_text);
    EXPECT_EQ(data.raster_hint, 0);
    EXPECT_EQ(data.dmOrientation, 0);
    EXPECT_EQ(data.custom, (std::map<CKvString, CKvString>{{L"k", L"2"}})) << "the later of two keeps";
    EXPECT_TRUE(data.currentPaper.filled);
    const MediaList& medias = dwf->GetPlotConfigImp()->GetMedias();
    ASSERT_EQ(medias.size(), 1u);
    EXPECT_EQ(medias[0].second.paperNumber, 0);
    // Pixels is also what String2PlotPaperUnits gives for a name it does not know.
    EXPECT_EQ(medias[0].second.units, OdDbPlotSettings::kPixels);
    EXPECT_TRUE(medias[0].second.show);

    // A system printer's file: its names, an unknown capability read as allowed; no papers in
    // the file, so the platform's papers for a queue it does not know (its generic papers), in
    // which the default paper is found without an information entry.
    std::unique_ptr<CKvPlotterBase> printer = read(fixture(QStringLiteral("system.pcx")));
    ASSERT_TRUE(printer);
    EXPECT_TRUE(printer->isSystemPrinter());
    EXPECT_EQ(printer->GetInfo()->deviceName(), CKvString(L"Printer A"));
    EXPECT_EQ(printer->GetInfo()->fullPath(), CKvString(L"printer_a"));
    EXPECT_EQ(printer->GetPlotConfigImp()->plotToFileCapability(), CKvPlPlotConfig::kPlotToFileAllowed);
    const std::vector<CKvPlotterBase::PCXImportStatus::Error> infos = printer->pcxImportStatus().infos();
    EXPECT_TRUE(infos.empty());
    MediaList generic;
    // The expected list comes from the platform code at run time, so a change to the generic
    // papers needs no change here. Only the number of papers is compared.
    CKvSystemMacPrinter::genericPaperSizes(generic);
    EXPECT_EQ(printer->GetPlotConfigImp()->GetMedias().size(), generic.size());
}

TEST_F(PcxFormatTest, OnlyASystemPrinterTakesTheSystemPrinterOrigin)
{
    // A PDF device file of origin "SystemPrinter" without papers: the device stays a file
    // device, so nothing takes the PDF device for a system printer.
    const QString path = dir.filePath(QStringLiteral("odd.pcx"));
    // Origin and configuration type disagree: the origin names a system printer, the type names
    // PDF, and the type must win. The file has no papers and an empty data section, so the papers
    // and the capture switch checked below cannot come from it.
    writeAll(path, "<PCX origin=\"SystemPrinter\"><Info><DeviceName>Printer A</DeviceName></Info>"
                   "<PlotConfig><ConfigType>PDF</ConfigType></PlotConfig><PCXData/></PCX>");
    std::unique_ptr<CKvPlotterBase> pdf = read(path);
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->isPDF());
    EXPECT_EQ(pdf->GetInfo()->deviceType(), kKvFileDevice);
    EXPECT_EQ(pdf->GetInfo()->deviceName(), CKvString(L"PDF"));
    EXPECT_FALSE(pdf->GetPlotConfigImp()->GetMedias().isEmpty()) << "its own paper table";
    EXPECT_EQ(pdf->pcxData().get(L"capture_dwg_fonts"), CKvString(L"0"));
}
} // namespace

/*
 * Follows the PDF publish options from a text map through the profile and the open drawing to the
 * export parameters. Options are stored and read back, with the drawing's own layer switch taking
 * precedence while a drawing is open. Maps are then turned into flags and resolutions, and a print
 * job is started to see whether it receives them. Stored options could leak from one test into the
 * next, so the fixture clears them.
 */
#include "KvBuiltInPlotters.h"

#include "KvKernelTestSupport.h"
#include "KvProfile.h"
#include "KvSystemServices.h"
#include "ResBuf.h"

#include <gtest/gtest.h>

namespace
{
typedef CKvPlotterPDF::OptionMap OptionMap;

CKvString profileKey(const wchar_t* key)
{
    return CKvString(QStringLiteral("pdf_publish_options_group/") + CKvString(key).toQString());
}

// Reads the profile directly instead of through the plotter, so a write is checked without help
// from the code that reads options.
OdInt32 stored(const wchar_t* key)
{
    return GetKvSystemServices()
        ->profile()
        ->getValue(profileKey(key), CKvProfile::kSelectInteger)
        ->getInt32();
}

class PdfOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override { KvKernelTest::resetHost(); }
    void TearDown() override
    {
        KvKernelTest::closeActiveDocument();
        GetKvSystemServices()->profile()->clearGroup(L"pdf_publish_options_group");
        KvKernelTest::resetHost();
    }
};

// A job without a layout: the export fails, which these tests do not look at.
OdDbObjectId noLayout;
} // namespace

TEST_F(PdfOptionsTest, AFreshProfileGivesTheDefaults)
{
    // The stale entry must disappear: the map is replaced by the defaults, not merged with them.
    // The result is false even with force, because nothing is stored yet.
    OptionMap options{{L"stale", L"x"}};
    EXPECT_FALSE(CKvPlotterPDF::getBuildInPdfPropertyMap(options, true));
    const OptionMap expected{
        {L"vector_quality", L"600"},  {L"raster_img_quality", L"300"},  {L"merge_control", L"0"},
        {L"add_layer_info", L"1"},    {L"add_hyperlinks", L"1"},        {L"generate_bookmarks", L"1"},
        {L"capture_dwg_fonts", L"1"}, {L"capture_ttf_optimized", L"1"}, {L"convert_note_to_dwg_entity", L"0"},
        {L"capture_shx_geo", L"1"}};
    EXPECT_EQ(options, expected);
}

TEST_F(PdfOptionsTest, WrittenOptionsAreReadBackAndTheDrawingKeepsTheLayerSwitch)
{
    OptionMap options{{L"vector_quality", L"1200"},
                      {L"raster_img_quality", L"-5"},
                      {L"merge_control", L"true"},
                      {L"add_layer_info", L"0"},
                      {L"add_hyperlinks", L"1"}};
    CKvPlotterPDF::setBuildInPdfProperty(options);
    EXPECT_EQ(options.size(), 10u); // the missing keys were added with empty text
    EXPECT_EQ(stored(L"vector_quality"), 1200);
    // Storing does not limit the number; a negative quality is held to the allowed range only when
    // the export parameters are built.
    EXPECT_EQ(stored(L"raster_img_quality"), -5);
    EXPECT_EQ(stored(L"merge_control"), 0); // only "1" is on
    EXPECT_EQ(stored(L"add_layer_info"), 0);
    // A key missing from the map is stored as 0, although its default in a fresh profile is 1.
    EXPECT_EQ(stored(L"capture_shx_geo"), 0);

    OptionMap read;
    EXPECT_TRUE(CKvPlotterPDF::getBuildInPdfPropertyMap(read, true));
    EXPECT_EQ(read[L"vector_quality"], CKvString(L"1200"));
    EXPECT_EQ(read[L"raster_img_quality"], CKvString(L"-5"));
    EXPECT_EQ(read[L"add_layer_info"], CKvString(L"0"));
    EXPECT_EQ(read[L"add_hyperlinks"], CKvString(L"1"));

    // Without force, a map that lacks "vector_quality" gets the defaults whatever is stored.
    OptionMap fresh;
    EXPECT_FALSE(CKvPlotterPDF::getBuildInPdfPropertyMap(fresh, false));
    EXPECT_EQ(fresh[L"vector_quality"], CKvString(L"600"));
    EXPECT_TRUE(CKvPlotterPDF::getBuildInPdfPropertyMap(read, false));

    // With a drawing open its own switch stands in for the stored one, both ways.
    KvKernelTest::setActiveDocument(nullptr);
    ASSERT_NE(ACTIVE_DOCUMENT(), nullptr);
    // The profile still holds 0 for this switch, so the 1 read next can only come from the
    // drawing.
    ACTIVE_DOCUMENT()->setPdfLayers(true);
    EXPECT_TRUE(CKvPlotterPDF::getBuildInPdfPropertyMap(read, true));
    EXPECT_EQ(read[L"add_layer_info"], CKvString(L"1"));
    read[L"add_layer_info"] = L"0";
    CKvPlotterPDF::setBuildInPdfProperty(read);
    EXPECT_FALSE(ACTIVE_DOCUMENT()->pdfLayers());
    ACTIVE_DOCUMENT()->setPdfLayers(true);
}

TEST_F(PdfOptionsTest, ParameterBlockForEachOption)
{
    const OptionMap off{
        {L"vector_quality", L"600"},  {L"raster_img_quality", L"300"},  {L"merge_control", L"0"},
        {L"add_layer_info", L"0"},    {L"add_hyperlinks", L"0"},        {L"generate_bookmarks", L"0"},
        {L"capture_dwg_fonts", L"0"}, {L"capture_ttf_optimized", L"0"}, {L"convert_note_to_dwg_entity", L"0"},
        {L"capture_shx_geo", L"0"}};
    struct Row
    {
        std::vector<std::pair<const wchar_t*, const wchar_t*>> set;
        OdUInt32 flags, flags2;
    };
    // capture_dwg_fonts decides which of two other options counts. With it on,
    // capture_ttf_optimized adds 64 to its 1 and the note conversion is ignored; with it off, the
    // conversion gives 2 in both fields and capture_ttf_optimized is ignored. Bookmarks set no
    // flag, and a switch with text other than 1, such as yes, is off.
    const Row rows[] = {
        {{}, 0, 0},
        {{{L"capture_dwg_fonts", L"1"}}, 1, 0},
        {{{L"capture_dwg_fonts", L"1"},
          {L"capture_ttf_optimized", L"1"},
          {L"convert_note_to_dwg_entity", L"1"}},
         1 + 64,
         0},
        {{{L"convert_note_to_dwg_entity", L"1"}}, 2, 2},
        {{{L"convert_note_to_dwg_entity", L"1"}, {L"capture_ttf_optimized", L"1"}}, 2, 2},
        {{{L"capture_shx_geo", L"1"}}, 4, 1},
        {{{L"add_layer_info", L"1"}}, 16, 0},
        {{{L"add_hyperlinks", L"1"}}, 1024, 0},
        {{{L"merge_control", L"1"}}, 8192, 0},
        {{{L"generate_bookmarks", L"1"}}, 0, 0},
        {{{L"add_layer_info", L"yes"}}, 0, 0},
    };
    for (const Row& row : rows)
    {
        // Each row starts from a new copy, because pdfExportParams can add keys to the map it is
        // given.
        OptionMap options = off;
        for (const auto& entry : row.set)
            options[entry.first] = entry.second;
        const TD_PDF_2D_EXPORT::PDFExportParams params = CKvPlotterPDF::pdfExportParams(options);
        EXPECT_EQ(params.m_flags, row.flags) << row.set.size();
        EXPECT_EQ(params.m_flags2, row.flags2) << row.set.size();
    }
}

TEST_F(PdfOptionsTest, QualitiesAreLimitedAndNeverWrap)
{
    struct Row
    {
        const wchar_t* vector;
        const wchar_t* raster;
        OdUInt16 first, second, third;
    };
    // The raster number becomes the geometry resolution, held to 0 to 65535. The vector number is
    // held to 72 to 40000, and the image resolution is the raster number held to that range and to
    // no more than the vector result: with 50 and 100, vector rises to 72 and images drop from 100
    // to 72. Text that is no number counts as 0.
    const Row rows[] = {
        {L"600", L"300", 300, 600, 300},
        {L"50", L"100", 100, 72, 72},
        {L"40001", L"50000", 50000, 40000, 40000},
        {L"65535", L"300", 300, 40000, 300},
        // Beyond 16 bits the qualities are held at the largest value instead of wrapping
        // round to a small resolution (70000 would otherwise become 4464).
        {L"70000", L"70000", 65535, 40000, 40000},
        {L"abc", L"", 0, 72, 72},
        {L"-1", L"-1", 0, 72, 72},
    };
    for (const Row& row : rows)
    {
        OptionMap options{{L"vector_quality", row.vector}, {L"raster_img_quality", row.raster}};
        const TD_PDF_2D_EXPORT::PDFExportParams params = CKvPlotterPDF::pdfExportParams(options);
        SCOPED_TRACE(CKvString(row.vector).toQString().toStdString());
        EXPECT_EQ(params.m_geomDPI, row.first);
        EXPECT_EQ(params.m_vectorDPI, row.second);
        EXPECT_EQ(params.m_colorImagesDPI, row.third);
        EXPECT_EQ(params.m_bwImagesDPI, row.third);
        // The keys read are added with empty text: without DWG fonts neither the TrueType
        // switch nor the bookmarks are read.
        EXPECT_EQ(options.size(), 8u);
    }
}

TEST_F(PdfOptionsTest, BeginDocumentStoresParametersOnlyWhenTheMapHoldsTheVectorQuality)
{
    CKvPlotterPDF pdf;
    for (bool withOptions : {false, true})
    {
        // The same plotter serves both passes, so its map is emptied first.
        pdf.pcxData().custom.clear();
        if (withOptions)
            CKvPlotterPDF::getBuildInPdfPropertyMap(pdf.pcxData().custom, true);
        CKvExportSettings job(noLayout, nullptr, L"/nonexistent/out.pdf", true, nullptr);
        // The result is ignored because the export fails; the job must hold the parameters all the
        // same.
        pdf.BeginDocument(job, L"doc", 1, true, L"/nonexistent/out.pdf");
        ASSERT_EQ(job.GetPDFParameters() != nullptr, withOptions);
        if (withOptions)
        {
            EXPECT_EQ(job.GetPDFParameters()->m_vectorDPI, 600);
            // The defaults add up to capture_dwg_fonts 1, capture_shx_geo 4, add_layer_info 16,
            // capture_ttf_optimized 64 and add_hyperlinks 1024. generate_bookmarks is on too but
            // adds nothing.
            EXPECT_EQ(job.GetPDFParameters()->m_flags, 1u + 4 + 16 + 64 + 1024);
        }
    }
}

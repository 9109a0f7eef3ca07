/*
 * Implements the built-in PDF plotter: its identity, its media table, the export of a document and
 * the handling of its options. The options live as text in a map keyed by name. They are loaded
 * from the profile or from defaults, stored back to the profile, and turned into export parameters
 * when a document begins. The layer option is also tied to the active drawing, whose own switch
 * takes precedence on loading and is updated on storing. Export runs while the layouts temporarily
 * carry the job's page setups.
 */
#include "KvBuiltInPlotters.h"

#include "KvBuiltInMediaTables.h"
#include "KvExport.h"
#include "KvLayoutState.h"
#include "KvPlPlotConfigImp.h"
#include "KvProfile.h"
#include "KvSystemServices.h"

#include <QString>

#include <algorithm>
#include <memory>

namespace
{
const CKvString kGroup(L"pdf_publish_options_group");
const CKvString kVectorQuality(L"vector_quality");
const CKvString kLayerInfo(L"add_layer_info");

// The options, in the order in which they are written to the profile, with their defaults.
struct Option
{
    // The bare option name, used as the map key; keyOf puts the group and a slash before it to
    // form the profile key, as in "pdf_publish_options_group/vector_quality".
    const wchar_t* key;
    const wchar_t* defaultText;
    bool quality; // a number rather than a switch
};
const Option kOptions[] = {
    {L"vector_quality", L"600", true},
    {L"raster_img_quality", L"300", true},
    {L"merge_control", L"0", false},
    {L"add_layer_info", L"1", false},
    {L"add_hyperlinks", L"1", false},
    {L"generate_bookmarks", L"1", false},
    {L"capture_dwg_fonts", L"1", false},
    {L"capture_ttf_optimized", L"1", false},
    {L"convert_note_to_dwg_entity", L"0", false},
    {L"capture_shx_geo", L"1", false},
};

CKvString keyOf(const CKvString& name)
{
    return CKvString(kGroup.toQString() + QLatin1Char('/') + name.toQString());
}

// The text as a base-10 number; 0 when it is none.
int numberOf(const CKvString& text)
{
    return text.toQString().toInt(nullptr, 10);
}

// A map entry's number; a missing entry is added with empty text.
int optionNumber(CKvPlotterPDF::OptionMap& options, const wchar_t* key)
{
    return numberOf(options[CKvString(key)]);
}

// The resolution fields are 16 bits wide: larger qualities are held at the largest value
// instead of wrapping round to a small one.
OdUInt16 resolution(int quality)
{
    // A quality of 70000 becomes 65535; a plain cast would leave 4464. Negative numbers become 0.
    return static_cast<OdUInt16>(std::clamp(quality, 0, 65535));
}

CKvString layerText(const CKvDocument* document)
{
    // Layers are on unless there is a document that switches them off, so no document gives "1".
    return CKvString(document && !document->pdfLayers() ? L"0" : L"1");
}
} // namespace

CKvPlotterPDF::CKvPlotterPDF() : CKvBuiltInPlotter(L"PDF", L"PDF", kKvFileDevice)
{
    Identity identity{"pdf",
                      "PDF (*.pdf)&*.pdf&&",
                      QT_TRANSLATE_NOOP("CKvPlot", "Portable Document Format (PDF)"),
                      OdDbPlotSettingsValidator2PE::kPDF,
                      {}};
    // Read once: switching the host setting later leaves this device as it is.
    if (GetKvSystemServices()->aliasNamesOption())
        identity.aliases = {"DWG To PDF.pc3", "AutoCAD PDF (General Documentation).pc3",
                            "AutoCAD PDF (High Quality Print).pc3", "AutoCAD PDF (Smallest File).pc3",
                            "AutoCAD PDF (Web and Mobile).pc3"};
    setIdentity(identity);
}

bool CKvPlotterPDF::IsVectorPlotter()
{
    return true;
}

bool CKvPlotterPDF::isPDF() const
{
    return true;
}

void CKvPlotterPDF::CreateMediaMap(CKvPlPlotConfigImp* config)
{
    int count = 0;
    const MediaInfoBase* rows = KvBuiltInMediaTables::pdf(count);
    config->SetMedias(rows, count, "CKvPlotterPDF");
}

// Returns 0 on success and 4 otherwise. Only output to a named file is accepted.
int CKvPlotterPDF::BeginDocument(CKvExportSettings& settings, const CKvString&, int, bool plotToFile,
                                 const CKvString& fileName)
{
    if (!plotToFile || fileName.isEmpty())
        return 4;
    OdArray<OdDbObjectId> layouts;
    settings.GetLayoutIdArray(layouts);
    OdArray<OdSmartPtr<OdDbPlotSettings>> pageSetups;
    settings.GetPlotSettingsArray(pageSetups);
    // Every layout carries its page setup while the file is written and is put back on
    // every way out.
    std::unique_ptr<CKvLayoutState> state;
    // Several layouts are handled only when each has its own page setup. With one layout, or with
    // 3 layouts and 2 setups, the job's current layout and setup are used instead.
    if (layouts.size() < 2 || pageSetups.size() != layouts.size())
        state.reset(new CKvLayoutState(settings.GetLayoutId(), settings.GetPlotSettings()));
    else
    {
        KvLayoutIdArray ids;
        KvPlotSettingsArray setups;
        for (unsigned i = 0; i < layouts.size(); ++i)
        {
            ids.append(layouts[i]);
            setups.append(pageSetups[i]);
        }
        state.reset(new CKvLayoutState(ids, setups));
    }
    OptionMap& options = pcxData().custom;
    // The vector quality entry marks a filled option map; without it the job keeps the PDF
    // parameters it came with. count is used because operator[] would add the entry it looks for.
    if (options.count(kVectorQuality))
    {
        const TD_PDF_2D_EXPORT::PDFExportParams params = pdfExportParams(options);
        settings.SetPDFParameters(&params);
    }
    return CKvExport::Export(CKvExport::kPDF, settings) ? 0 : 4;
}

// Reads the options into two flag words and the resolutions. With the default options the first
// word is 1 + 4 + 16 + 64 + 1024 = 1109 and the second is 1. Names absent from the map are added
// to it with empty text and read as 0.
TD_PDF_2D_EXPORT::PDFExportParams CKvPlotterPDF::pdfExportParams(OptionMap& options)
{
    const int merge = optionNumber(options, L"merge_control");
    const int layers = optionNumber(options, L"add_layer_info");
    const int hyperlinks = optionNumber(options, L"add_hyperlinks");
    const int dwgFonts = optionNumber(options, L"capture_dwg_fonts");
    int ttfOptimized = 0;
    int noteToEntity = 0;
    // The two options exclude each other: optimised TTF capture counts only while DWG fonts are
    // captured, and note conversion only while they are not. The value of the other one is
    // ignored, whatever the map holds.
    if (dwgFonts != 0)
        ttfOptimized = optionNumber(options, L"capture_ttf_optimized");
    else
        noteToEntity = optionNumber(options, L"convert_note_to_dwg_entity");
    const int shxGeometry = optionNumber(options, L"capture_shx_geo");

    TD_PDF_2D_EXPORT::PDFExportParams params;
    OdUInt32 flags = 0;
    OdUInt32 flags2 = 0;
    if (dwgFonts != 0)
        flags |= 1;
    if (noteToEntity != 0)
    {
        flags |= 2;
        flags2 |= 2;
    }
    if (shxGeometry != 0)
    {
        flags |= 4;
        flags2 |= 1;
    }
    if (layers != 0)
        flags |= 16;
    if (ttfOptimized != 0)
        flags |= 64;
    if (hyperlinks != 0)
        flags |= 1024;
    if (merge != 0)
        flags |= 8192;
    params.m_flags = flags;
    params.m_flags2 = flags2;

    const OdUInt16 vector = resolution(optionNumber(options, L"vector_quality"));
    const OdUInt16 raster = resolution(optionNumber(options, L"raster_img_quality"));
    // Held between 72 and 40000, so a missing or unreadable quality, which reads as 0, becomes 72.
    params.m_vectorDPI = std::max<OdUInt16>(72, std::min<OdUInt16>(vector, 40000));
    params.m_geomDPI = raster;
    // Images never get a finer resolution than vectors, nor less than 72: with vectors at 600, a
    // raster quality of 300 stays 300, 1200 becomes 600 and 0 becomes 72. The vector value must
    // therefore be settled first.
    params.m_colorImagesDPI = std::max<OdUInt16>(72, std::min(raster, params.m_vectorDPI));
    params.m_bwImagesDPI = params.m_colorImagesDPI;
    return params;
}

// Refills the map and returns true only when the values came from the profile. That needs a map
// that already held options, or force, and a stored vector quality; otherwise the defaults are put
// in and the result is false.
bool CKvPlotterPDF::getBuildInPdfPropertyMap(OptionMap& options, bool force)
{
    // Must be taken before the map is cleared, since it asks what the caller passed in.
    const bool held = force || options.count(kVectorQuality) != 0;
    options.clear();
    const CKvDocument* document = ACTIVE_DOCUMENT();
    const CKvProfile* profile = GetKvSystemServices()->profile();
    // A stored integer reads as non-empty text; a missing key as empty text.
    const bool stored =
        profile && profile->hasGroup(kGroup) &&
        !profile->getValue(keyOf(kVectorQuality), CKvProfile::kSelectString)->getString().isEmpty();
    if (!held || !stored)
    {
        for (const Option& option : kOptions)
            options[CKvString(option.key)] = CKvString(option.defaultText);
        // Replaces the default just written, so the drawing's own switch counts here as well.
        options[kLayerInfo] = layerText(document);
        return false;
    }
    // The open drawing's layer switch stands in for the profile's.
    if (document)
        options[kLayerInfo] = layerText(document);
    for (const Option& option : kOptions)
    {
        const CKvString key(option.key);
        if (document && key == kLayerInfo)
            continue;
        const OdResBufPtr value = profile->getValue(keyOf(key), CKvProfile::kSelectInteger);
        // A key missing from an otherwise stored group becomes "0", not its default.
        options[key] = CKvString(QString::number(value ? value->getInt32() : 0, 10));
    }
    return true;
}

// Writes the options to the profile as integers and passes the layer switch to the active drawing.
// Without a profile, the drawing is still updated.
void CKvPlotterPDF::setBuildInPdfProperty(OptionMap& options)
{
    CKvProfile* profile = GetKvSystemServices()->profile();
    CKvDocument* document = ACTIVE_DOCUMENT();
    for (const Option& option : kOptions)
    {
        const CKvString key(option.key);
        const CKvString& text = options[key];
        // Qualities are stored as their number, while a switch is on only for the exact text "1";
        // "true" or "2" is stored as 0. An option absent from the map is added as empty text and
        // also stored as 0.
        const OdInt32 value = option.quality ? numberOf(text) : (text == CKvString(L"1") ? 1 : 0);
        if (profile)
        {
            OdResBufPtr buffer = OdResBuf::newRb(CKvProfile::kRtLong);
            buffer->setInt32(value);
            profile->setValue(keyOf(key), buffer.get());
        }
        if (key == kLayerInfo && document)
            document->setPdfLayers(text == CKvString(L"1"));
    }
}

/*
 * Holds the table of export formats and sends a job to the function that writes its format. Create
 * turns the fixed rows of kRows into s_ExportData, dropping PDF when the host disables it and
 * translating the labels, and builds the dialog filter beside it. The queries read that shared
 * table and give empty or default answers while it is null. Export works from the format number
 * alone and needs no table. The shared pointer has no lock, so Create and Destroy must not overlap
 * with a query.
 */
#include "KvExport.h"

#include "KvDODIVADGate.h"
#include "KvExportMessages.h"
#include "KvMessageBox.h"
#include "KvPlPlotConfig.h"
#include "KvPlotstampSettings.h"
#include "KvResources.h"
#include "KvSystemServices.h"

#include <QCoreApplication>

CKvExport::ExportData* CKvExport::s_ExportData = nullptr;

namespace
{
// Must equal the context written in the QT_TRANSLATE_NOOP entries below, or the translations are
// not found.
const char* const kContext = "CKvExport";

// The offered formats, in table order. Labels and filter descriptions are translated.
struct FormatRow
{
    CKvExport::_ExportFormat format;
    const char* extension;
    const char* keyword;
    const char* label;
    const char* description;
    bool endsFilterGroup; // the filter entry ends in "&&"
};

// The texts here are only marked for translation. tr() translates them when Create runs, so a
// language chosen later shows up only after another Create.
const FormatRow kRows[] = {
    {CKvExport::kBMP, "bmp", "_BMP", QT_TRANSLATE_NOOP("CKvExport", "BMP"),
     QT_TRANSLATE_NOOP("CKvExport", "Bitmap"), false},
    {CKvExport::kDWF, "dwf", "_DWF", QT_TRANSLATE_NOOP("CKvExport", "DWF"),
     QT_TRANSLATE_NOOP("CKvExport", "DWF File"), false},
    {CKvExport::kDWFx, "dwfx", "_DWFX", QT_TRANSLATE_NOOP("CKvExport", "DWFX"),
     QT_TRANSLATE_NOOP("CKvExport", "DWFx File"), false},
    {CKvExport::kJPEG, "jpg", "_JPG", QT_TRANSLATE_NOOP("CKvExport", "JPG"),
     QT_TRANSLATE_NOOP("CKvExport", "JPEG"), false},
    {CKvExport::kPDF, "pdf", "_PDF", QT_TRANSLATE_NOOP("CKvExport", "PDF"),
     QT_TRANSLATE_NOOP("CKvExport", "Portable Document Format"), false},
    {CKvExport::kPNG, "png", "_PNG", QT_TRANSLATE_NOOP("CKvExport", "PNG"),
     QT_TRANSLATE_NOOP("CKvExport", "PNG"), false},
    {CKvExport::kSLD, "sld", "_SLD", QT_TRANSLATE_NOOP("CKvExport", "SLD"),
     QT_TRANSLATE_NOOP("CKvExport", "Slide"), false},
    {CKvExport::kSVG, "svg", "_SVG", QT_TRANSLATE_NOOP("CKvExport", "SVG"),
     QT_TRANSLATE_NOOP("CKvExport", "Scalable Vector Graphics Format"), false},
    {CKvExport::kEPS, "eps", "_EPS", QT_TRANSLATE_NOOP("CKvExport", "EPS"),
     QT_TRANSLATE_NOOP("CKvExport", "Encapsulated PostScript"), false},
    {CKvExport::kTIFF, "tif", "_TIF", QT_TRANSLATE_NOOP("CKvExport", "TIF"),
     QT_TRANSLATE_NOOP("CKvExport", "Tag Image File Format"), false},
    {CKvExport::kSTL, "stl", "_STL", QT_TRANSLATE_NOOP("CKvExport", "STL"),
     QT_TRANSLATE_NOOP("CKvExport", "Stereolithography"), true},
    {CKvExport::kSTEP, "stp", "_STEP", QT_TRANSLATE_NOOP("CKvExport", "STEP"),
     QT_TRANSLATE_NOOP("CKvExport", "STEP"), true},
    {CKvExport::kIGES, "igs", "_IGES", QT_TRANSLATE_NOOP("CKvExport", "IGES"),
     QT_TRANSLATE_NOOP("CKvExport", "IGES"), true},
};

QString tr(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

bool isEpsOrTiff(CKvExport::_ExportFormat format)
{
    return format == CKvExport::kEPS || format == CKvExport::kTIFF;
}

// "Bitmap (*.bmp)&*.bmp&": the description, the pattern in parentheses, the pattern
// between two "&".
QString filterEntry(const FormatRow& row)
{
    // For STL this yields "Stereolithography (*.stl)&*.stl&" and, because its row ends a group,
    // one more "&".
    const QString pattern = QStringLiteral("*.") + QLatin1String(row.extension);
    QString entry = tr(row.description) + " (" + pattern + ")&" + pattern + "&";
    if (row.endsFilterGroup)
        entry += '&';
    return entry;
}

// The first row whose field equals the text ignoring case, or null.
const CKvExport::FormatData* findRow(CKvString CKvExport::FormatData::*field, const CKvString& text)
{
    if (!CKvExport::s_ExportData)
        return nullptr;
    // The returned pointer leads into the table and is valid only until the next Create or
    // Destroy; findFormat copies the format out at once.
    for (const CKvExport::FormatData& row : CKvExport::s_ExportData->rows)
    {
        if ((row.*field).equalNoCase(text))
            return &row;
    }
    return nullptr;
}

bool findFormat(CKvExport::_ExportFormat& format, CKvString CKvExport::FormatData::*field,
                const CKvString& text)
{
    const CKvExport::FormatData* row = findRow(field, text);
    if (!row)
        return false;
    format = row->format;
    return true;
}
} // namespace

// May be called again: the old table is deleted and a new one follows the switches as they stand
// then.
void CKvExport::Create()
{
    delete s_ExportData;
    s_ExportData = new ExportData;

    for (const FormatRow& row : kRows)
    {
        // Only PDF is left out of the rows. EPS and TIFF stay in them whatever their switch says,
        // so look-ups by keyword or extension still find them.
        if (row.format == kPDF && !GetKvDODIVADGate()->isPdfExportEnabled())
            continue;
        s_ExportData->rows.append(FormatData{row.format, row.extension, row.keyword, tr(row.label)});
    }
    s_ExportData->defaultFormat = kBMP;

    const bool pdf = GetKvDODIVADGate()->isPdfExportEnabled();
    const bool epsTiff = GetKvResources()->isEpsTiffExportEnabled();
    QString filter;
    for (const FormatRow& row : kRows)
    {
        // Walks kRows again instead of the finished rows, because the filter needs the description
        // and the group ending, which FormatData does not carry. The EPS/TIFF switch is therefore
        // fixed in the filter until the next Create.
        if ((row.format == kPDF && !pdf) || (isEpsOrTiff(row.format) && !epsTiff))
            continue;
        filter += filterEntry(row);
    }
    s_ExportData->filter = filter;
}

void CKvExport::Destroy()
{
    delete s_ExportData;
    // The null is what the queries test for; a pointer left behind would lead them into freed
    // memory.
    s_ExportData = nullptr;
}

CKvExport::_ExportFormat CKvExport::GetDefaultFormat()
{
    return s_ExportData ? s_ExportData->defaultFormat : kBMP;
}

// The format is only read, although it is passed by reference. Metafiles have no row and give an
// empty string, as does PDF while it is switched off.
CKvString CKvExport::GetFileExtension(_ExportFormat& format)
{
    if (s_ExportData)
    {
        for (const FormatData& row : s_ExportData->rows)
        {
            if (row.format == format)
                return row.extension;
        }
    }
    return CKvString();
}

CKvString CKvExport::GetFormatsFilter()
{
    return s_ExportData ? s_ExportData->filter : CKvString();
}

void CKvExport::GetFormatsKeywords(CKvKeywordArray& keywords)
{
    // Cleared before the table is tested, so the caller never keeps entries of an earlier call.
    keywords.clear();
    if (!s_ExportData)
        return;
    for (const FormatData& row : s_ExportData->rows)
        keywords.emplace_back(row.keyword, row.label);
}

// "_pdf" finds the row "_PDF".
bool CKvExport::GetFormatByKeyword(_ExportFormat& format, const CKvString& keyword)
{
    return findFormat(format, &FormatData::keyword, keyword);
}

// The text must be the bare extension of a row: "JPG" matches, while ".jpg" and "jpeg" do not.
bool CKvExport::GetFormatByExtension(_ExportFormat& format, const CKvString& extension)
{
    return findFormat(format, &FormatData::extension, extension);
}

void CKvExport::GetFormatsList(OdArray<_ExportFormat>& formats)
{
    formats.clear();
    if (!s_ExportData)
        return;
    // Asked on every call, unlike the filter, so the list follows a switch changed after Create.
    const bool epsTiff = GetKvResources()->isEpsTiffExportEnabled();
    for (const FormatData& row : s_ExportData->rows)
    {
        if (epsTiff || !isEpsOrTiff(row.format))
            formats.append(row.format);
    }
}

bool CKvExport::Export(_ExportFormat format, const CKvExportSettings& settings)
{
    // Rejects numbers outside 1 to 37. The unused numbers between, such as 3, pass here and end in
    // the default case.
    if (format < kBMP || format > kDWFx)
        return false;
    switch (format)
    {
    // The four raster formats share one function, which therefore needs the format as an argument.
    case kBMP:
    case kJPEG:
    case kPNG:
    case kTIFF:
        return ExportToRaster(format, settings);
    case kDWF:
        return ExportToDWF(settings);
    // DWFx has no function in CKvExport; the one in CKvExport2 serves two formats and is told
    // which.
    case kDWFx:
        return CKvExport2::ExportToDWF(settings, kDWFx);
    case kPDF:
        return ExportToPDF(settings);
    case kSLD:
        return ExportToSLD(settings);
    case kSVG:
        return ExportToSVG(settings);
    case kEPS:
        return ExportToEPS(settings);
    case kWMF:
    case kEMF:
        // Metafiles are written by their own export; here the user only learns so. Nothing is
        // written, so the export did not succeed.
        KvExportMessages::warning(tr("Beta"), tr("This is currently not included."), CKvMessageBox::Ok,
                                  CKvMessageBox::Ok);
        return false;
    case kSTL:
        return ExportToSTL(settings);
    default: // STEP, IGES and the numbers without a format
        return false;
    }
}

bool CKvExport::ExportToSTL(const CKvExportSettings&)
{
    // STL output is not written by this library: no file, so no success either.
    return false;
}

// Without a configuration the answer is no. A system printer is accepted whatever its name, any
// other device only under one of the four names below.
bool CKvPlotstampSettings::isPrintStampPossible(CKvPlPlotConfig* config)
{
    if (!config)
        return false;
    if (config->deviceType() == kKvSystemPrinter)
        return true;
    const CKvString& name = config->deviceName();
    return name == "JPG" || name == "PNG" || name == "PDF" || name == "None";
}

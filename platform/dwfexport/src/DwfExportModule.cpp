// The DWF export module: each page of the block is a layout painted by the render library's
// QPainter context, packed with libzip either as a DWFx file (an XPS package of fixed pages
// of vector paths, one per sheet) or as a DWF 6 package (the format's header, then a zip with
// the manifest and one section per sheet, the sheet as an image of its paper). A DWFx page is
// written to a temporary file while it is painted, which libzip packs from there: the pages'
// paths are not held in memory.

#include "DwfExport.h"

#include "KvLayoutPainter.h"
#include "XpsFixedPage.h"

#include "DbDatabase.h"
#include "EdCancel.h"
#include "KvString.h"

#include <zip.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTemporaryFile>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace TD_DWF_EXPORT
{
namespace
{
// The resolutions sheets are drawn at, in dots per inch: the images of DWF 6 sheets, and the
// device of DWFx pages (whose paths keep two decimals of 1/96 inch).
const int kSheetDpi = 150;
const int kVectorDpi = 600;

QString text(const OdString& value)
{
    return CKvString(value).toQString();
}

QString xml(const QString& value)
{
    return value.toHtmlEscaped();
}

struct Sheet
{
    QString name;
    double widthMm = 0.0, heightMm = 0.0;
    // DWF 6: the sheet's image.
    QByteArray png;
    // DWFx: the page's size in 1/96 inch, the file of the whole page part and the images its
    // elements show.
    double width = 0.0, height = 0.0;
    std::shared_ptr<QTemporaryFile> page;
    std::vector<XpsFixedPage::Image> images;
};

// The entries of a zip file, written with libzip in one go.
class ZipWriter
{
public:
    void add(const QString& name, const QByteArray& data) { m_entries.push_back({name.toStdString(), data, {}}); }
    // An entry read from a file when the zip is written.
    void addFile(const QString& name, const QString& file)
    {
        m_entries.push_back({name.toStdString(), QByteArray(), QFile::encodeName(file).toStdString()});
    }

    bool write(const QString& path) const
    {
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive)
            return false;
        for (const Entry& entry : m_entries)
        {
            zip_source_t* source =
                entry.file.empty() ? zip_source_buffer(archive, entry.data.constData(), entry.data.size(), 0)
                                   : zip_source_file(archive, entry.file.c_str(), 0, -1);
            if (!source ||
                zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
            {
                if (source)
                    zip_source_free(source);
                zip_discard(archive);
                return false;
            }
        }
        if (zip_close(archive) == 0)
            return true;
        // A close that fails (the disk, the folder) leaves the archive to its caller.
        zip_discard(archive);
        return false;
    }

private:
    struct Entry
    {
        std::string name;
        QByteArray data;
        std::string file; // read from this file when it is named
    };
    std::vector<Entry> m_entries;
};

QByteArray utf8(const QString& value)
{
    return value.toUtf8();
}

// The size of a DWFx page in the package's markup.
QString xpsLength(double units)
{
    return QString::number(units, 'f', 2);
}

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// DWFx: the XPS package of the sheets.
void addXpsPackage(ZipWriter& zip, const std::vector<Sheet>& sheets)
{
    zip.add(
        "[Content_Types].xml",
        utf8(QString(kXmlHead) +
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"fdseq\" "
             "ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
             "<Default Extension=\"fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
             "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>"
             "<Default Extension=\"png\" ContentType=\"image/png\"/>"
             "</Types>"));
    zip.add(
        "_rels/.rels",
        utf8(QString(kXmlHead) +
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"R0\" Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" "
             "Target=\"/FixedDocumentSequence.fdseq\"/></Relationships>"));
    zip.add("FixedDocumentSequence.fdseq",
            utf8(QString(kXmlHead) +
                 "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
                 "<DocumentReference Source=\"/Documents/1/FixedDocument.fdoc\"/></FixedDocumentSequence>"));
    QString document =
        QString(kXmlHead) + "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">";
    for (size_t i = 0; i < sheets.size(); ++i)
    {
        const Sheet& sheet = sheets[i];
        const QString n = QString::number(i + 1);
        const QString w = xpsLength(sheet.width);
        const QString h = xpsLength(sheet.height);
        document += "<PageContent Source=\"/Documents/1/Pages/" + n + ".fpage\" Width=\"" + w +
                    "\" Height=\"" + h + "\"/>";
        zip.addFile("Documents/1/Pages/" + n + ".fpage", sheet.page->fileName());
        if (sheet.images.empty())
            continue;
        QString rels =
            QString(kXmlHead) +
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        for (size_t k = 0; k < sheet.images.size(); ++k)
        {
            rels += "<Relationship Id=\"R" + QString::number(k + 1) +
                    "\" Type=\"http://schemas.microsoft.com/xps/2005/06/required-resource\" Target=\"" +
                    sheet.images[k].name + "\"/>";
            zip.add(sheet.images[k].name.mid(1), sheet.images[k].png);
        }
        rels += "</Relationships>";
        zip.add("Documents/1/Pages/_rels/" + n + ".fpage.rels", utf8(rels));
    }
    document += "</FixedDocument>";
    zip.add("Documents/1/FixedDocument.fdoc", utf8(document));
}

// DWF 6: the manifest and one section per sheet, its descriptor and its image.
void addDwfPackage(ZipWriter& zip, const std::vector<Sheet>& sheets, const DwExportParams& params)
{
    QString manifest = QString(kXmlHead) +
                       "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\" objectId=\"manifest\">"
                       "<dwf:Interfaces><dwf:Interface name=\"ePlot\" href=\"ePlot\" "
                       "objectId=\"ePlotInterface\"/></dwf:Interfaces>"
                       "<dwf:Properties><dwf:Property name=\"Title\" category=\"DWF\" value=\"" +
                       xml(text(params.sTitle)) + "\"/></dwf:Properties><dwf:Sections>";
    for (size_t i = 0; i < sheets.size(); ++i)
    {
        const Sheet& sheet = sheets[i];
        const QString n = QString::number(i + 1);
        const QString folder = "sheet" + n + "/";
        manifest += "<dwf:Section type=\"com.autodesk.dwf.ePlot\" title=\"" + xml(sheet.name) +
                    "\" name=\"sheet" + n + "\" version=\"1.0\" objectId=\"sheet" + n +
                    "\"><dwf:Resources>"
                    "<dwf:Resource role=\"descriptor\" mime=\"text/xml\" href=\"" +
                    folder +
                    "descriptor.xml\"/>"
                    "<dwf:Resource role=\"raster overlay\" mime=\"image/png\" href=\"" +
                    folder +
                    "sheet.png\"/>"
                    "</dwf:Resources></dwf:Section>";
        zip.add(folder + "descriptor.xml",
                utf8(QString(kXmlHead) + "<ePlot:Page xmlns:ePlot=\"DWF-ePlot:1.0\" version=\"1.0\" name=\"" +
                     xml(sheet.name) + "\" objectId=\"page" + n + "\"><ePlot:Paper units=\"mm\" width=\"" +
                     QString::number(sheet.widthMm, 'f', 3) + "\" height=\"" +
                     QString::number(sheet.heightMm, 'f', 3) + "\" color=\"255 255 255\"/></ePlot:Page>"));
        zip.add(folder + "sheet.png", sheet.png);
    }
    manifest += "</dwf:Sections></dwf:Manifest>";
    zip.add("manifest.xml", utf8(manifest));
}

// A DWFx sheet: the page part, its paths written to the sheet's file as they are painted.
OdUInt32 drawXpsPage(Sheet& sheet, const CKvPageDrawing& drawing, CKvPageRequest& request)
{
    if (!(sheet.widthMm > 0.0 && sheet.heightMm > 0.0))
        return dwfBadPageParams;
    request.dpi = kVectorDpi;
    const QString n = QString::number(request.index + 1);
    XpsFixedPage page(sheet.widthMm, sheet.heightMm, kVectorDpi, "/Documents/1/Resources/Images/" + n + "-");
    sheet.page = std::make_shared<QTemporaryFile>(QDir(QDir::tempPath()).filePath("kv-dwfx-page-XXXXXX.fpage"));
    if (!sheet.page->open())
        return dwfWriteFailed;
    const QByteArray w = utf8(xpsLength(page.width()));
    const QByteArray h = utf8(xpsLength(page.height()));
    // White paper under the sheet's paths.
    const QByteArray head = QByteArray(kXmlHead) + "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"" +
                            w + "\" Height=\"" + h + "\" xml:lang=\"und\" Name=\"Sheet" + utf8(n) + "\">" +
                            "<Path Data=\"M 0,0 L " + w + ",0 " + w + "," + h + " 0," + h + " Z\" Fill=\"#FFFFFF\"/>";
    if (sheet.page->write(head) != head.size())
        return dwfWriteFailed;
    page.setOutputDevice(sheet.page.get());
    QPainter painter;
    if (!painter.begin(&page))
        return dwfDrawingFailed;
    try
    {
        KvPaintLayout(painter, drawing, request);
    }
    catch (...)
    {
        painter.end();
        return dwfDrawingFailed;
    }
    const QByteArray tail = "</FixedPage>";
    if (!painter.end() || page.writeFailed() || sheet.page->write(tail) != tail.size() || !sheet.page->flush())
        return dwfWriteFailed;
    sheet.width = page.width();
    sheet.height = page.height();
    sheet.images = page.images();
    return dwfOk;
}

// A DWF 6 sheet: the image of its paper.
OdUInt32 drawSheetImage(Sheet& sheet, const CKvPageDrawing& drawing, CKvPageRequest& request)
{
    const int w = int(std::lround(sheet.widthMm / 25.4 * kSheetDpi));
    const int h = int(std::lround(sheet.heightMm / 25.4 * kSheetDpi));
    if (w <= 0 || h <= 0)
        return dwfBadPageParams;
    request.dpi = kSheetDpi;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        try
        {
            KvPaintLayout(painter, drawing, request);
        }
        catch (...)
        {
            return dwfDrawingFailed;
        }
    }
    QBuffer png(&sheet.png);
    png.open(QIODevice::WriteOnly);
    if (!image.save(&png, "PNG"))
        return dwfWriteFailed;
    return dwfOk;
}

class DwfExporter : public OdDwfExport
{
public:
    OdUInt32 exportDwf(const DwExportParams& params) override
    {
        if (!params.pDb)
            return dwfNoDatabase;
        if (params.arPageData.isEmpty())
            return dwfNoPages;
        if (!params.pPageDrawing)
            return dwfNoPageDrawing;
        const bool xps = params.format == DW_XPS;
        if (!xps && params.format != DW_COMPRESSED_BINARY && params.format != DW_UNCOMPRESSED_BINARY &&
            params.format != DW_ASCII)
            return dwfBadFormat;
        std::vector<Sheet> sheets;
        for (unsigned index = 0; index < params.arPageData.size(); ++index)
        {
            const DwfPageData& page = params.arPageData[index];
            const OdDbObjectId layoutId = params.pDb->findLayoutNamed(page.sLayout);
            if (layoutId.isNull())
                return dwfLayoutNotFound;
            const OdGsPageParams& p = page.pageParams;
            Sheet sheet;
            sheet.name = text(page.sLayout);
            sheet.widthMm = p.getPaperWidth();
            sheet.heightMm = p.getPaperHeight();
            CKvPageRequest request;
            request.layoutId = layoutId;
            request.index = index;
            request.page = p;
            request.zoomToExtents = page.zoomToExtents;
            const OdUInt32 drawn = xps ? drawXpsPage(sheet, *params.pPageDrawing, request)
                                       : drawSheetImage(sheet, *params.pPageDrawing, request);
            if (drawn != dwfOk)
                return drawn;
            sheets.push_back(sheet);
        }

        ZipWriter zip;
        const QString path = text(params.sDwfFileName);
        if (xps)
        {
            addXpsPackage(zip, sheets);
            return zip.write(path) ? dwfOk : dwfWriteFailed;
        }
        // DWF 6: the header, then the zip package.
        addDwfPackage(zip, sheets, params);
        const QString part = path + ".zip-part";
        if (!zip.write(part))
            return dwfWriteFailed;
        // The zip is copied behind the header a piece at a time.
        QFile packed(part);
        QFile out(path);
        bool written = packed.open(QIODevice::ReadOnly) && packed.size() > 0 &&
                       out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && out.write("(DWF V06.00)") == 12;
        while (written && !packed.atEnd())
        {
            const QByteArray piece = packed.read(1 << 20);
            written = !piece.isEmpty() && out.write(piece) == piece.size();
        }
        written = written && out.flush();
        packed.close();
        packed.remove();
        if (!written)
            return dwfWriteFailed;
        return dwfOk;
    }

    OdString errorText(OdUInt32 errorCode) override
    {
        switch (errorCode)
        {
        case dwfOk:
            return OdString("No error.");
        case dwfNoDatabase:
            return OdString("There is no drawing to export.");
        case dwfNoPages:
            return OdString("There is no page to export.");
        case dwfLayoutNotFound:
            return OdString("A layout to export is not in the drawing.");
        case dwfBadFormat:
            return OdString("The file format is not known.");
        case dwfDrawingFailed:
            return OdString("A layout cannot be drawn.");
        case dwfBadPageParams:
            return OdString("The page parameters describe no page.");
        case dwfNoPageDrawing:
            return OdString("Nothing was given to draw the pages with.");
        default:
            return OdString("The DWF file cannot be written.");
        }
    }
};

class DwfExportModuleImpl : public DwfExportModule
{
public:
    OdDwfExportPtr create() override { return OdDwfExportPtr(OdRxObjectImpl<DwfExporter>::createObject()); }
};
} // namespace
} // namespace TD_DWF_EXPORT

ODRX_DEFINE_DYNAMIC_MODULE(TD_DWF_EXPORT::DwfExportModuleImpl)

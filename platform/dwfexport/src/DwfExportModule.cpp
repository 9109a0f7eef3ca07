// The DWF export module: each page of the block is a layout painted by the render library's
// QPainter context onto an image of its paper, packed with libzip either as a DWFx file (an
// XPS package of fixed pages, one per sheet) or as a DWF 6 package (the format's header,
// then a zip with the manifest and one section per sheet).

#include "DwfExport.h"

#include "KvLayoutPainter.h"

#include "DbDatabase.h"
#include "EdCancel.h"
#include "KvString.h"

#include <zip.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace TD_DWF_EXPORT
{
namespace
{
// The resolution sheets are drawn at, in dots per inch; XPS measures in 1/96 inch.
const int kSheetDpi = 150;
const double kXpsUnitsPerMm = 96.0 / 25.4;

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
    QByteArray png;
};

// The entries of a zip file, written with libzip in one go.
class ZipWriter
{
public:
    void add(const QString& name, const QByteArray& data) { m_entries.push_back({name.toStdString(), data}); }

    bool write(const QString& path) const
    {
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive)
            return false;
        for (const Entry& entry : m_entries)
        {
            zip_source_t* source = zip_source_buffer(archive, entry.data.constData(), entry.data.size(), 0);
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
    };
    std::vector<Entry> m_entries;
};

QByteArray utf8(const QString& value)
{
    return value.toUtf8();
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
        const QString w = QString::number(sheet.widthMm * kXpsUnitsPerMm, 'f', 2);
        const QString h = QString::number(sheet.heightMm * kXpsUnitsPerMm, 'f', 2);
        const QString image = "/Documents/1/Resources/" + n + ".png";
        document += "<PageContent Source=\"/Documents/1/Pages/" + n + ".fpage\" Width=\"" + w +
                    "\" Height=\"" + h + "\"/>";
        const QImage decoded = QImage::fromData(sheet.png, "PNG");
        zip.add("Documents/1/Pages/" + n + ".fpage",
                utf8(QString(kXmlHead) +
                     "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"" + w +
                     "\" Height=\"" + h + "\" xml:lang=\"und\" Name=\"" + "Sheet" + n + "\">" +
                     "<Path Data=\"M 0,0 L " + w + ",0 " + w + "," + h + " 0," + h + " Z\"><Path.Fill>" +
                     "<ImageBrush ImageSource=\"" + image + "\" Viewbox=\"0,0," +
                     QString::number(decoded.width()) + "," + QString::number(decoded.height()) +
                     "\" ViewboxUnits=\"Absolute\" Viewport=\"0,0," + w + "," + h +
                     "\" ViewportUnits=\"Absolute\"/></Path.Fill></Path></FixedPage>"));
        zip.add(
            "Documents/1/Pages/_rels/" + n + ".fpage.rels",
            utf8(
                QString(kXmlHead) +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"R1\" Type=\"http://schemas.microsoft.com/xps/2005/06/required-resource\" "
                "Target=\"" +
                image + "\"/></Relationships>"));
        zip.add(image.mid(1), sheet.png);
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

class DwfExporter : public OdDwfExport
{
public:
    OdUInt32 exportDwf(const DwExportParams& params) override
    {
        if (!params.pDb)
            return dwfNoDatabase;
        if (params.arPageData.isEmpty())
            return dwfNoPages;
        const bool xps = params.format == DW_XPS;
        if (!xps && params.format != DW_COMPRESSED_BINARY && params.format != DW_UNCOMPRESSED_BINARY &&
            params.format != DW_ASCII)
            return dwfBadFormat;
        std::vector<Sheet> sheets;
        for (const DwfPageData& page : params.arPageData)
        {
            const OdDbObjectId layoutId = params.pDb->findLayoutNamed(page.sLayout);
            if (layoutId.isNull())
                return dwfLayoutNotFound;
            const OdGsPageParams& p = page.pageParams;
            Sheet sheet;
            sheet.name = text(page.sLayout);
            sheet.widthMm = p.getPaperWidth();
            sheet.heightMm = p.getPaperHeight();
            const int w = int(std::lround(sheet.widthMm / 25.4 * kSheetDpi));
            const int h = int(std::lround(sheet.heightMm / 25.4 * kSheetDpi));
            if (w <= 0 || h <= 0)
                return dwfBadPageParams;
            QImage image(w, h, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing, true);
                try
                {
                    KvPaintLayout(painter, layoutId, p, page.zoomToExtents, true, kSheetDpi);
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
        QFile packed(part);
        QByteArray bytes = "(DWF V06.00)";
        if (packed.open(QIODevice::ReadOnly))
            bytes += packed.readAll();
        packed.remove();
        QFile out(path);
        if (bytes.size() <= 12 || !out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            out.write(bytes) != bytes.size() || !out.flush())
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

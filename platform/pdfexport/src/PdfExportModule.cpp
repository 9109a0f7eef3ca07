// The PDF export module: each layout of the block becomes one page of its own paper size,
// drawn with the layout's page setup (or its extents fitted to the page) by the render
// library's QPainter context on a QPdfWriter. libqpdf then gives every page its exact
// size (QPdfWriter keeps whole points) and writes the document information.

#include "PdfExport.h"

#include "KvBitmapDevices.h"
#include "KvExportSettings.h"
#include "KvGDIContext.h"

#include "DbDatabase.h"
#include "DbLayout.h"
#include "DbPlotSettingsValidator.h"
#include "DbSymbolTable.h"
#include "DbViewport.h"
#include "KvAbstractViewPE.h"
#include "EdCancel.h"
#include "KvString.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace TD_PDF_2D_EXPORT
{
namespace
{

// The resolution pages are drawn at, in dots per inch.
const int kDrawingDpi = 600;
const double kPointsPerMm = 72.0 / 25.4;

// The QPainter context of a page: text of line fonts, drawn as strokes, is also laid under
// them as invisible text, so that the page's text can be searched and copied.
class PdfPageContext : public CKvGDIFullScreenContext
{
public:
    void textOut(const CKvTextRun& text) override
    {
        CKvGDIFullScreenContext::textOut(text);
        QPainter* painter = GetPainter();
        if (!text.lineFont || !painter || text.text.isEmpty())
            return;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(100);
        const double capHeight = QFontMetricsF(font).capHeight();
        if (!(capHeight > 0.0))
            return;
        // The text frame has y up and one unit a capital's height; the font's y is downward.
        const OdGeMatrix3d& m = text.textToOutput;
        const QTransform toOutput(m.entry[0][0], m.entry[1][0], m.entry[0][1], m.entry[1][1], m.entry[0][3],
                                  m.entry[1][3]);
        const double s = 1.0 / capHeight;
        painter->save();
        painter->setTransform(QTransform::fromScale(s, -s) * toOutput, true);
        painter->setPen(QColor(0, 0, 0, 0));
        painter->setFont(font);
        painter->drawText(QPointF(0, 0), QString::fromWCharArray(text.text.c_str(), text.text.getLength()));
        painter->restore();
    }
};

// A device that draws each view with the page's context on the painter it is given.
class PdfPageDevice : public CKvGDIBitmapDevice
{
public:
    void addRef() override {}
    void release() override {}
    bool CreatePainter() override { return GetPainter() != nullptr; }
    void DestroyPainter() override {}
    CKvViewDrawContext* CreateGDIContext() const override
    {
        PdfPageContext* context = new PdfPageContext;
        context->SetPainter(GetPainter());
        context->SetProgressor(GetProgressor());
        return context;
    }
};

struct Page
{
    OdDbObjectId layoutId;
    OdGsPageParams params;
};

std::string utf8(const OdString& text)
{
    return CKvString(text).toQString().toStdString();
}

bool describesPage(const OdGsPageParams& page)
{
    const double width = page.getPaperWidth() - page.getLeftMargin() - page.getRightMargin();
    const double height = page.getPaperHeight() - page.getTopMargin() - page.getBottomMargin();
    return page.getPaperWidth() > 0.0 && page.getPaperHeight() > 0.0 && width > 0.0 && height > 0.0;
}

// The page setup to draw a layout with: its own, or its extents fitted and centred, on the
// page's paper (the page is the paper as the layout turns it, so it is not turned again).
OdDbPlotSettingsPtr pageSetupOf(const OdDbLayout& layout, bool zoomToExtents, const OdGsPageParams& page)
{
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    settings->copyFrom(&layout);
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    validator->setPlotPaperUnits(settings.get(), OdDbPlotSettings::kMillimeters);
    validator->setPlotRotation(settings.get(), OdDbPlotSettings::k0degrees);
    validator->setPlotPaperSize(settings.get(), page.getPaperWidth(), page.getPaperHeight());
    validator->setPlotPaperMargins(settings.get(), page.getLeftMargin(), page.getTopMargin(),
                                   page.getRightMargin(), page.getBottomMargin());
    if (zoomToExtents)
    {
        validator->setPlotType(settings.get(), OdDbPlotSettings::kExtents);
        validator->setUseStandardScale(settings.get(), true);
        validator->setStdScaleType(settings.get(), OdDbPlotSettings::kScaleToFit);
        validator->setPlotCentered(settings.get(), true);
    }
    return settings;
}

// Draws the layout on the painter, whose device is the page at kDrawingDpi.
void drawLayout(QPainter& painter, const Page& page, bool zoomToExtents, bool clipViewports)
{
    const OdDbLayoutPtr layout = OdDbLayout::cast(page.layoutId.openObject(OdDb::kForRead));
    const OdDbPlotSettingsPtr settings = pageSetupOf(*layout, zoomToExtents, page.params);
    CKvExportSettings job(page.layoutId, settings.get(), CKvString(), true, nullptr);
    job.SetDPI(kDrawingDpi, kDrawingDpi);
    job.EnableClipping(clipViewports);
    const OdGsPageParams& p = page.params;
    const QRectF sheet(0.0, 0.0, p.getPaperWidth(), p.getPaperHeight());
    const QRectF printable(p.getLeftMargin(), p.getTopMargin(),
                           p.getPaperWidth() - p.getLeftMargin() - p.getRightMargin(),
                           p.getPaperHeight() - p.getTopMargin() - p.getBottomMargin());
    job.SetPaper(CKvExportSettings::Paper(sheet, printable, OdDbPlotSettings::kMillimeters));

    // The layout is drawn as the current one (a model layout keeps only its active view).
    OdDbDatabase* database = layout->database();
    const OdDbObjectId current = database->currentLayoutId();
    struct CurrentLayout
    {
        OdDbDatabase* database;
        OdDbObjectId restore;
        ~CurrentLayout()
        {
            if (database->currentLayoutId() != restore)
                database->setCurrentLayout(restore);
        }
    } keep{database, current};
    if (current != page.layoutId)
        database->setCurrentLayout(page.layoutId);

    // The model layout shows its active view: aimed at the plot area while the page is drawn,
    // then put back as it was.
    struct ModelView
    {
        OdDbObjectPtr viewport;
        OdAbstractViewPEPtr view;
        OdGePoint3d target;
        OdGeVector3d direction, up;
        double width = 0.0, height = 0.0;
        bool perspective = false;
        ~ModelView()
        {
            if (!view.isNull())
                view->setView(viewport.get(), target, direction, up, width, height, perspective);
        }
    } model;
    if (layout->getBlockTableRecordId() == database->getModelSpaceId())
    {
        OdDbViewportTablePtr table = database->getViewportTableId().safeOpenObject(OdDb::kForRead);
        model.viewport = table->getAt(OD_T("*Active")).openObject(OdDb::kForWrite);
        model.view = OdAbstractViewPE::cast(model.viewport.get());
        if (!model.view.isNull())
        {
            model.target = model.view->target(model.viewport.get());
            model.direction = model.view->direction(model.viewport.get());
            model.up = model.view->upVector(model.viewport.get());
            model.width = model.view->fieldWidth(model.viewport.get());
            model.height = model.view->fieldHeight(model.viewport.get());
            model.perspective = model.view->isPerspective(model.viewport.get());
            job.AimLayoutView();
        }
    }

    PdfPageDevice device;
    device.SetPainter(&painter);
    device.SetBackground(ODRGB(255, 255, 255));
    device.onSize(job.GetDCPaperRect());
    OdGiContextForDbDatabasePtr context;
    job.SetupDeviceForPrinting(&device, context);
    const OdGsDCRectDouble rect = job.GetDCPaperRect();
    try
    {
        device.Update(std::fabs(rect.m_max.x - rect.m_min.x), std::fabs(rect.m_max.y - rect.m_min.y), false);
    }
    catch (...)
    {
        device.DestroyLayout();
        throw;
    }
    device.DestroyLayout();
}

// Gives every page its exact size and writes the document information; false when the
// bytes are no PDF qpdf can read or write.
bool finish(const QByteArray& drawn, const std::vector<Page>& pages, const PDFExportParams& params,
            std::string& out)
{
    try
    {
        QPDF pdf;
        pdf.processMemoryFile("pages", drawn.constData(), static_cast<size_t>(drawn.size()));
        std::vector<QPDFPageObjectHelper> helpers = QPDFPageDocumentHelper(pdf).getAllPages();
        if (helpers.size() != pages.size())
            return false;
        for (size_t i = 0; i < helpers.size(); ++i)
        {
            // The drawing was moved down by the rounding of the page's height: its top is the
            // paper's exact top.
            const double width = pages[i].params.getPaperWidth() * kPointsPerMm;
            const double height = pages[i].params.getPaperHeight() * kPointsPerMm;
            QPDFObjectHandle box = QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                QPDFObjectHandle::newReal(0.0, 4), QPDFObjectHandle::newReal(0.0, 4),
                QPDFObjectHandle::newReal(width, 4), QPDFObjectHandle::newReal(height, 4)});
            QPDFObjectHandle pageObject = helpers[i].getObjectHandle();
            pageObject.replaceKey("/MediaBox", box);
            if (pageObject.hasKey("/CropBox"))
                pageObject.removeKey("/CropBox");
        }
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary())
        {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        const std::pair<const char*, const OdString*> strings[] = {
            {"/Title", &params.m_title},     {"/Author", &params.m_author},
            {"/Subject", &params.m_subject}, {"/Keywords", &params.m_keywords},
            {"/Creator", &params.m_creator}, {"/Producer", &params.m_producer}};
        for (const auto& entry : strings)
            if (!entry.second->isEmpty())
                info.replaceKey(entry.first, QPDFObjectHandle::newUnicodeString(utf8(*entry.second)));
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        out.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

class PdfExporter : public PdfExport
{
public:
    OdUInt32 exportPdf(PDFExportParams& params) override
    {
        if (!params.m_database)
            return exNullDatabase;
        if (params.m_outputStream.isNull())
            return exNullOutputStream;
        std::vector<Page> pages;
        const OdUInt32 count = params.m_layouts.size();
        if (count == 0 || (params.m_pageParams.size() != 1 && params.m_pageParams.size() != count))
            return exBadPageParams;
        const bool zoomToExtents = (params.m_flags & PDFExportParams::kZoomToExtentsMode) != 0;
        for (OdUInt32 i = 0; i < count; ++i)
        {
            Page page;
            page.layoutId = params.m_database->findLayoutNamed(params.m_layouts[i]);
            if (page.layoutId.isNull())
                return exLayoutNotFound;
            page.params = params.m_pageParams[params.m_pageParams.size() == 1 ? 0 : i];
            if (!describesPage(page.params))
                return exBadPageParams;
            // A layout whose page setup names no paper has no plot area of its own.
            const OdDbLayoutPtr layout = OdDbLayout::cast(page.layoutId.openObject(OdDb::kForRead));
            double width = 0.0, height = 0.0;
            layout->getPlotPaperSize(width, height);
            if (!zoomToExtents && !(width > 0.0 && height > 0.0))
                return exBadPageParams;
            pages.push_back(page);
        }

        QBuffer drawn;
        drawn.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&drawn);
            writer.setResolution(kDrawingDpi);
            writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
            QPainter painter;
            for (size_t i = 0; i < pages.size(); ++i)
            {
                const OdGsPageParams& p = pages[i].params;
                const QPageLayout layout(QPageSize(QSizeF(p.getPaperWidth(), p.getPaperHeight()),
                                                   QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF());
                if (!writer.setPageLayout(layout))
                    return exBadPageParams;
                if (i == 0)
                {
                    if (!painter.begin(&writer))
                        return exWriteFailed;
                }
                else if (!writer.newPage())
                {
                    return exWriteFailed;
                }
                const double heightPt = writer.pageLayout().fullRectPoints().height();
                painter.save();
                // Whole points of QPdfWriter: the drawing starts at the paper's exact top.
                const double shift = (heightPt - p.getPaperHeight() * kPointsPerMm) * kDrawingDpi / 72.0;
                painter.translate(0.0, shift);
                try
                {
                    drawLayout(painter, pages[i], zoomToExtents, (params.m_exportOptions & 1) == 0);
                }
                catch (const OdEdCancel&)
                {
                    painter.restore();
                    painter.end();
                    return exCancelled;
                }
                catch (...)
                {
                    painter.restore();
                    painter.end();
                    return exInternalError;
                }
                painter.restore();
            }
            if (!painter.end())
                return exWriteFailed;
        }
        std::string bytes;
        if (!finish(drawn.data(), pages, params, bytes))
            return exInternalError;
        const OdUInt32 size = static_cast<OdUInt32>(bytes.size());
        if (params.m_outputStream->putBytes(bytes.data(), size) != size)
            return exWriteFailed;
        return exOk;
    }

    OdString exportPdfErrorCode(OdUInt32 errorCode) override
    {
        switch (errorCode)
        {
        case exOk:
            return OdString("No error.");
        case exNullDatabase:
            return OdString("There is no drawing to export.");
        case exNullOutputStream:
            return OdString("There is no file to write to.");
        case exLayoutNotFound:
            return OdString("A layout to export is not in the drawing.");
        case exWriteFailed:
            return OdString("The PDF file cannot be written.");
        case exCancelled:
            return OdString("The export was cancelled.");
        case exBadPageParams:
            return OdString("The page parameters describe no page.");
        default:
            return OdString("Internal error of the PDF export.");
        }
    }
};

class PdfExportModuleImpl : public PdfExportModule
{
public:
    PdfExportPtr create() override { return PdfExportPtr(OdRxObjectImpl<PdfExporter>::createObject()); }
};

} // namespace
} // namespace TD_PDF_2D_EXPORT

ODRX_DEFINE_DYNAMIC_MODULE(TD_PDF_2D_EXPORT::PdfExportModuleImpl)

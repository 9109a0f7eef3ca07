// The print dialog's live preview, played through as the host plays it: the dialog's model on
// the sample plan's sheet for the PDF device, a preview handler whose results go to a small
// preview widget, the paper and the scale changed a few times in quick succession (each change
// a new request that stops the one before), then the widget's final picture and the quick
// paper images of the sheet at the four plot rotations saved as PNG files.
//
//     kvdialogpreview DRAWING.dxf OUTPUT-FOLDER
//
// Writes OUTPUT-FOLDER/dialog-preview-widget.png and dialog-preview-quick-0.png to -3.png;
// prints a line per request and per file. Exits 0 when every file was written, 1 otherwise.

#include "KvPlotMain.h"
#include "KvPreviewHandler.h"
#include "KvQtPrintSettings.h"
#include "KvRenderThreadBase.h"
#include "KvSafeFile.h"
#include "KvSmallPreviewWidget.h"

#include "DbDatabase.h"
#include "DbLayout.h"
#include "KvDatabase.h"
#include "KvHostProgram.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <map>

// The offscreen platform plugin does not free its screen at exit, nor fontconfig its font
// cache; those are no leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libfontconfig.so\n";
}

namespace
{
// Any type but the fixed ones asks for the live paper preview: the blank page first, then
// the drawing composed into it.
const PreviewType kLivePaperPreview = static_cast<PreviewType>(1);
const QSize kPreviewSize(440, 340);

// Processes the application's events until the condition holds (at most a minute).
bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition())
    {
        if (clock.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(500);
    }
    return true;
}

bool save(const QImage& image, const QString& path)
{
    QString reason;
    if (!KvSafeFile::saveImage(image, path, "PNG", -1, &reason))
    {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(reason));
        return false;
    }
    std::printf("wrote %s (%d x %d)\n", qPrintable(path), image.width(), image.height());
    return true;
}

// The first shown paper name of the model's device that starts so, or empty.
QString paperNamed(const CKvQtPrintSettings& model, const QString& start)
{
    for (const QString& name : model.allPaperNames())
        if (name.startsWith(start, Qt::CaseInsensitive))
            return name;
    return QString();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s DRAWING OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    CKvHostProgram host(argc, argv, "kvdialogpreview");
    host.startModule(&CKvPlotMain::init, &CKvPlotMain::uninit);
    CKvDatabasePtr drawing;
    try
    {
        drawing = CKvHostProgram::loadDrawing(CKvString(argv[1]));
    }
    catch (const OdError& error)
    {
        std::fprintf(stderr, "cannot read %s: %ls\n", argv[1], error.description().c_str());
        return 1;
    }
    host.setActiveDocument(drawing.get());
    const QDir output(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(output.path());
    int status = 0;
    {
        // The dialog's model on the current layout's page setup, for the PDF device.
        OdDbLayoutPtr layout = drawing->currentLayoutId().safeOpenObject(OdDb::kForRead);
        CKvQtPrintSettings model;
        model.assign(static_cast<const OdDbPlotSettings&>(*layout));
        model.setDatabase(drawing.get());
        model.setBackgroundColor(QColor(236, 236, 236));
        // The live preview draws at the page setup's own resolution, fitted to the widget.
        model.setShadePlotResLevel(OdDbPlotSettings::kCustom);
        model.setShadePlotCustomDPI(50);
        if (!model.setSystemPrinterName(L"PDF"))
        {
            std::fprintf(stderr, "no PDF device\n");
            return 1;
        }

        // The dialog's preview area and the small preview widget over it.
        QWidget area;
        area.resize(kPreviewSize);
        CKvSmallPreviewWidget* widget = new CKvSmallPreviewWidget(&area);
        area.show();

        CKvDlgPreviewThreadHandler handler;
        CKvPreviewParameters parameters;
        std::map<int, CKvRenderThreadResult> finals;
        int blankPages = 0;
        QObject::connect(&handler, &CKvPreviewHandler::on_preview_task_finished, widget,
                         [&](CKvRenderThreadResult result)
                         {
                             // The page comes at twice its size, for screens of two pixels a point.
                             CKvRenderThreadResult shown = result;
                             shown.image.setDevicePixelRatio(2.0);
                             widget->setPreviewImage(shown);
                             if (result.status == CKvRenderThreadResult::Running)
                                 ++blankPages;
                             else
                                 finals[result.requestId] = result;
                         });
        int request = 0;
        auto preview = [&](PreviewType type)
        {
            handler.beginRender(++request, model, parameters, kPreviewSize, type);
            return request;
        };
        auto finalOf = [&](int id) { return waitUntil([&] { return finals.count(id) > 0; }); };

        // The user goes through papers and scales quickly: every edit is a new request. A
        // scale of 0 is the page setup's own, scaled to fit.
        struct Edit
        {
            const char* paper;
            double denominator;
        };
        const Edit edits[] = {{"ISO A4 (297", 0}, {"ISO A2 (594", 0},   {"ISO A2 (594", 100},
                              {"ISO A3 (420", 150}, {"ISO A3 (420", 100}, {"ISO A3 (420", 0}};
        for (const Edit& edit : edits)
        {
            const QString paper = paperNamed(model, QString::fromLatin1(edit.paper));
            if (!paper.isEmpty())
                model.setPaperName(CKvString(paper));
            const bool fit = edit.denominator == 0;
            model.setUseStdScale(fit);
            if (fit)
                model.setScaleType(OdDbPlotSettings::kScaleToFit);
            else
                model.setCustomPrintScale(1.0, edit.denominator);
            const int id = preview(kLivePaperPreview);
            std::printf("request %d: %s, %s\n", id, qPrintable(model.paperName().toQString()),
                        fit ? "scaled to fit" : qPrintable(QString("1:%1").arg(edit.denominator)));
        }
        if (!finalOf(request) || !waitUntil([&] { return !handler.currentTask()->isBusy(); }))
        {
            std::fprintf(stderr, "the last request did not end\n");
            return 1;
        }
        QCoreApplication::processEvents();
        int stopped = 0;
        for (const auto& entry : finals)
            stopped += entry.first < request && entry.second.stopped;
        const CKvRenderThreadResult& last = finals[request];
        std::printf("request %d: status %d, %d x %d; %d earlier requests stopped, %d blank pages shown\n", request,
                    last.status, last.image.width(), last.image.height(), stopped, blankPages);
        widget->setToolTip(model.getToolTip());
        if (last.status != CKvRenderThreadResult::Rendered || last.image.isNull() ||
            !save(area.grab().toImage(), output.filePath("dialog-preview-widget.png")))
            status = 1;

        // The quick paper image of each rotation frames the live preview of that rotation,
        // scaled to the sheet it is drawn as: the plot-oriented sheet, which stands across the
        // preview area when the plot is turned by a quarter.
        for (int r = 0; r < 4; ++r)
        {
            model.setRotation(static_cast<OdDbPlotSettings::PlotRotation>(r));
            const int id = preview(kLivePaperPreview);
            if (!finalOf(id))
            {
                std::fprintf(stderr, "request %d did not end\n", id);
                status = 1;
                continue;
            }
            QSize area = CKvQtPrintSettings::livePreviewPaperImageSize(kPreviewSize);
            if (r % 2 == 1)
                area.transpose();
            QImage sheet =
                finals[id].image.scaled(model.quickImageSize(area), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const CKvRenderedImage quick = model.previewQuickImage(sheet, kPreviewSize, false, true);
            std::printf("rotation %d: %s\n", r, qPrintable(quick.paperSizeText));
            if (quick.image.isNull() ||
                !save(quick.image, output.filePath(QString("dialog-preview-quick-%1.png").arg(r))))
                status = 1;
        }
        waitUntil([&] { return !handler.currentTask()->isBusy(); });
        model.setDatabase(nullptr);
    }
    // The render thread ends with its render objects, before the drawing and the devices go.
    CKvRenderThreadBase::deallocateRenderThreads();
    host.setActiveDocument(nullptr);
    drawing.release();
    host.stopModule();
    return status;
}

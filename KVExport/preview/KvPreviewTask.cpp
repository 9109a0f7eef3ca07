/*
 * Carries one preview request from its caller to a drawn image. A set() call copies the settings
 * and parameters into the task and notes the output device and screen size; runBody() then picks a
 * way to draw by preview type and finish() sends the outcome as a signal. The shared state is the
 * result record, which each step fills or clears, so set() has to come before runBody(). The live
 * paper preview sends twice: first a blank page, then the page with its picture.
 */
#include "KvPreviewTask.h"

#include "KvExportSettings.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotSettingsInternal.h"
#include "KvPreviewPlotter.h"
#include "KvSceneUpdateLock.h"

#include "DbDatabase.h"
#include "EdCancel.h"
#include "KvDisplayDeviceBase.h"
#include "KvResources.h"
#include "OdError.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The closest integer, halves going up.
double whole(double x)
{
    // 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
    return std::floor(x + 0.5);
}

bool isLength(double x)
{
    return std::isfinite(x) && x > 0.0;
}

// Assigns through the base type, so the fields that the thread result itself adds, beyond those of
// the image record, keep their values.
void clearRecord(CKvRenderThreadResult& result)
{
    static_cast<CKvRenderedImage&>(result) = CKvRenderedImage();
}
} // namespace

CKvPreviewTask::CKvPreviewTask() = default;

CKvPreviewTask::~CKvPreviewTask()
{
    disconnect();
}

// Fills the task for a preview that fits a target size. The render factor keeps its former value
// here, just as the page-setup overload leaves the target size alone.
void CKvPreviewTask::set(unsigned long requestId, CKvQtPrintSettings& from, CKvPreviewParameters& request,
                         QSize targetSize, PreviewType previewType)
{
    result = CKvRenderThreadResult();
    parameters = request;
    settings.assign(from);
    size = targetSize;
    type = PreviewType(
        KvPreviewRender::acceptedPreviewType(previewType, GetKvResources()->isGLPrintContextVetoed()));
    // Keeps the low 32 bits, read as signed: 4294967295 becomes -1, and runBody() ends negative
    // ids as Invalid without drawing.
    result.requestId = static_cast<int>(static_cast<std::uint32_t>(requestId));
    // Has to follow the assignment of the type, which decides whether the screen size is read.
    takeCompatibleDevice();
}

void CKvPreviewTask::set(unsigned long requestId, OdDbPlotSettings& pageSetup, CKvPreviewParameters& request,
                         double renderScale, QObject*, PreviewType previewType)
{
    result = CKvRenderThreadResult();
    parameters = request;
    settings.assign(static_cast<const OdDbPlotSettings&>(pageSetup));
    scale = renderScale;
    type = PreviewType(
        KvPreviewRender::acceptedPreviewType(previewType, GetKvResources()->isGLPrintContextVetoed()));
    result.requestId = static_cast<int>(static_cast<std::uint32_t>(requestId));
    takeCompatibleDevice();
}

// Without a configuration manager the device stays empty, and render() hands a null device on.
void CKvPreviewTask::takeCompatibleDevice()
{
    // Under the manager's lock the device cannot be let go before the reference is taken.
    m_device.reset();
    if (CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager())
    {
        CKvMutex::Locker lock = manager->lockScoped();
        m_device.reset(manager->GetCurrentDevice());
    }
    // The screens belong to the application thread too.
    if (type == SmallPreview)
    {
        unsigned dpiX = 0, dpiY = 0, width = 0, height = 0;
        // Read now because runBody() may be on a worker thread later; it uses the stored size
        // instead of asking the screens.
        CKvPreviewPlotter::GetScreenParameters(dpiX, dpiY, width, height);
        m_screenSize = QSize(int(width), int(height));
    }
}

// Forgets just the outcome, request id included; the settings, parameters and device reference
// stay.
void CKvPreviewTask::reset()
{
    result = CKvRenderThreadResult();
}

void CKvPreviewTask::stopPreviewRendering()
{
    settings.stopPreviewRendering();
}

// Leaves the image as it is, so a caller that may hold an incomplete picture clears the record
// first.
void CKvPreviewTask::recordStop()
{
    result.status = CKvRenderThreadResult::Aborted;
    result.stopped = true;
}

void CKvPreviewTask::runBody(const IKvWorkerThreads*)
{
    if (isAborted())
        recordStop();
    else if (result.requestId < 0)
        result.status = CKvRenderThreadResult::Invalid;
    else
    {
        result.started = true;
        result.status = CKvRenderThreadResult::Running;
        // Any type without a case of its own is drawn as a live paper preview.
        switch (static_cast<unsigned>(type))
        {
        case EmptyPreview:
            clearRecord(result);
            break;
        case SmallPreview:
        {
            QSize screen = m_screenSize;
            render(&screen, RenderFlags(RenderSmall | RenderHardware));
            break;
        }
        case SoftwarePreview:
            render(nullptr, RenderNormal);
            break;
        case HardwarePreview:
            render(nullptr, RenderHardware);
            break;
        default:
            renderLivePaper();
            break;
        }
    }
    // The null image makes finish() send the record as it stands, so refused, stopped and failed
    // requests are answered too. An exception that render() passes on skips this signal.
    finish(QImage());
}

void CKvPreviewTask::renderLivePaper()
{
    const QSize live = CKvQtPrintSettings::livePreviewPaperImageSize(size);
    // No room for a page (the page-setup form leaves the size at (-1, -1)): nothing to render.
    if (live.width() <= 0 || live.height() <= 0)
    {
        clearRecord(result);
        result.ok = false;
        result.status = CKvRenderThreadResult::Invalid;
        return;
    }
    // With no target and no locals this only computes a size and changes nothing.
    QSize pageSize = computeRenderImageSize(live, &settings, nullptr, nullptr, nullptr, nullptr);
    // A quarter turn swaps the sides: a 283 × 400 page becomes 400 × 283. A half turn needs no
    // swap.
    if (settings.rotation() == OdDbPlotSettings::k90degrees || settings.rotation() == OdDbPlotSettings::k270degrees)
        pageSize.transpose();
    // A page setup without paper (or without a resolution) has no page to fit: the final
    // result is the placeholder the dialog shows while no preview exists.
    if (pageSize.isEmpty())
    {
        static_cast<CKvRenderedImage&>(result) = settings.previewQuickImageNotAvailable(size);
        result.ok = false;
        result.status = CKvRenderThreadResult::Invalid;
        return;
    }

    // Without a picture this gives the blank page, which is sent below so that something shows
    // during the slow drawing.
    static_cast<CKvRenderedImage&>(result) = composePage(QImage(), pageSize);
    if (result.isNull())
    {
        clearRecord(result);
        result.ok = false;
        recordStop();
        return;
    }
    if (isAborted())
    {
        recordStop();
        return;
    }
    finish(result.image);
    if (isAborted())
    {
        recordStop();
        return;
    }
    QSize renderSize = live;
    render(&renderSize, RenderFlags(RenderSmall | RenderHardware));
    // Held separately because the assignment below replaces the image in the record. After a
    // failed render it is null, as in the first pass.
    const QImage picture = result.image;
    static_cast<CKvRenderedImage&>(result) = composePage(picture, pageSize);
}

CKvRenderedImage CKvPreviewTask::composePage(const QImage& picture, const QSize& pageSize)
{
    return settings.previewImageWithoutMargins(picture, pageSize, size, true, true, false, false);
}

// Draws the current layout into the result image. With a null fit size the paper keeps its own
// size, times the scale for pixel papers; otherwise the copied page setup is fitted first. Each
// successful beginRender() must be matched by an endRender() on every way out, which the armed
// flag tracks for the handlers.
void CKvPreviewTask::render(QSize* fitSize, RenderFlags flags)
{
    CKvRenderThreadLocals& locals = CKvRenderThreadLocals::forCurrentThread();
    OdDbDatabase* database = settings.database();
    if (!database)
    {
        clearRecord(result);
        result.ok = false;
        result.status = CKvRenderThreadResult::NoDatabase;
        return;
    }
    OdDbPlotSettingsPtr pageSetup = OdDbPlotSettings::createObject();
    bool armed = false;
    try
    {
        CKvMutex::Locker painting = CKvDisplayDeviceBase::lockDisplayDevicePainting();
        // Owner-aware: a hold of another library thread (a plot on the application thread)
        // is waited for, never borrowed.
        CKvSceneUpdateLock sceneUpdates;

        locals.beginRender(result, flags, settings, scale, m_device.get());
        // Set only after beginRender() has returned, so that a throw from it does not end a render
        // that was not begun.
        armed = true;
        const OdDbObjectId layoutId = database->currentLayoutId();
        settings.copy(*pageSetup);
        // A pixel paper is scaled through its own measures: 800 × 600 with a margin of 10 becomes
        // 400 × 300 with 5 at scale 0.5. All values are read before the first is written, and only
        // the copy changes.
        if (settings.paperUnits() == OdDbPlotSettings::kPixels)
        {
            CKvPlotSettingsInternal direct(*pageSetup);
            const double width = direct.paperWidth(), height = direct.paperHeight();
            const double left = direct.leftMargin(), top = direct.topMargin(), right = direct.rightMargin(),
                         bottom = direct.bottomMargin();
            const CKvPlotSettingsBase::Offset offset = direct.relativeOffset();
            direct.setPaperSize(width * scale, height * scale);
            direct.setMargins(left * scale, top * scale, right * scale, bottom * scale);
            direct.setRelativeOffset({offset.x * scale, offset.y * scale});
        }
        CKvRenderThreadLocals::PlotSettingsArray plotSettings;
        plotSettings.push_back(pageSetup);
        CKvRenderThreadLocals::LayoutIdArray layoutIds;
        layoutIds.push_back(layoutId);
        // Must come after beginRender(), as it also sets the scales of the current plotter, and
        // after the scaling above, whose paper size it fits.
        if (fitSize)
            computeRenderImageSize(*fitSize, pageSetup.get(), pageSetup.get(), &locals, nullptr, nullptr);

        CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
        CKvPlPlotConfig* config = manager ? manager->getCurrentConfig() : nullptr;
        if (!config)
        {
            locals.endRender();
            armed = false;
            clearRecord(result);
            result.ok = false;
            result.status = CKvRenderThreadResult::NoPlotDevice;
            return;
        }
        locals.render(&result.image, plotSettings, layoutIds, 1, parameters.clipping, config, &parameters.hairline);
        locals.endRender();
        armed = false;
        // A preview plotter can end a stopped page without an exception, so a normal return does
        // not prove a complete image.
        if (isStopRaised())
        {
            clearRecord(result);
            result.ok = false;
            recordStop();
        }
        else
        {
            result.status = CKvRenderThreadResult::Rendered;
            result.ok = true;
        }
    }
    catch (const OdError& error)
    {
        qDebug() << "CKvPreviewTask::render:" << QString::fromWCharArray(error.description().c_str());
        // The step through 32 bits prevents sign extension: code -1 is stored as 4294967295.
        result.errorCode = static_cast<std::uint64_t>(static_cast<std::uint32_t>(error.code()));
        result.status = CKvRenderThreadResult::SdkError;
        if (armed)
            locals.endRender();
        clearRecord(result);
        result.ok = false;
    }
    catch (const OdEdCancel&)
    {
        // The drawing SDK's cancellation: a stop when the stop flag asked for it.
        if (armed)
            locals.endRender();
        clearRecord(result);
        result.ok = false;
        if (isStopRaised())
            recordStop();
        else
        {
            // Not an error with a code of its own.
            qDebug() << "CKvPreviewTask::render: cancelled";
            result.errorCode = 0;
            result.status = CKvRenderThreadResult::SdkError;
        }
    }
    catch (...)
    {
        // Closes the render but leaves the record alone, since the exception goes on to the
        // caller.
        if (armed)
            locals.endRender();
        throw;
    }
}

// Sends a copy of the record. A given image replaces the one in the copy only, so the interim page
// goes out while the task's record stays unchanged.
void CKvPreviewTask::finish(QImage image)
{
    if (image.isNull())
    {
        // Recorded before the copy is made, so the stopped flag reaches the receiver even where
        // the status sent becomes Invalid.
        if (isStopRaised())
            recordStop();
        // A result without an image goes out as -1; the task's own record keeps how the
        // request ended.
        CKvRenderThreadResult sent = result;
        if (sent.isNull())
            sent.status = CKvRenderThreadResult::Invalid;
        emit finished(sent);
        return;
    }
    CKvRenderThreadResult sent = result;
    sent.image = image;
    emit finished(sent);
}

// Finds the one factor that fits the sheet into the given size with its proportions kept, and
// optionally applies it to a page setup and the current plotter. A 210 × 297 mm sheet at 96 DPI is
// about 794 × 1123 pixels; fitted into 400 × 400 the factor is about 0.356 and the result 283 ×
// 400. Small sheets are enlarged, as the factor may exceed 1.
QSize CKvPreviewTask::computeRenderImageSize(const QSize& fit, const OdDbPlotSettings* source,
                                             OdDbPlotSettings* target, CKvRenderThreadLocals* locals, DPI* dpiOut,
                                             double* scaleOut)
{
    if (!source)
        return QSize(0, 0);
    double pw = 0.0, ph = 0.0;
    source->getPlotPaperSize(pw, ph);
    const double dpi = double(OdInt16(source->shadePlotCustomDPI()));
    const bool pixels = source->plotPaperUnits() == OdDbPlotSettings::kPixels;
    double rw = pw, rh = ph;
    if (!pixels)
    {
        const QRectF sheet = CKvExportSettings::ConvertUnits(QRectF(0.0, 0.0, pw, ph), OdDbPlotSettings::kMillimeters,
                                                             OdDbPlotSettings::kPixels, dpi, dpi);
        rw = sheet.width();
        rh = sheet.height();
    }
    // A sheet of no size (or a size to fit into of none) has no fit: a factor from it would
    // be infinite or not a number.
    if (!isLength(rw) || !isLength(rh))
        return QSize(0, 0);
    const double s = std::min(fit.width() / rw, fit.height() / rh);
    // Also catches a fit size of zero or below, such as (-1, -1), which gives a factor that is not
    // positive.
    if (!isLength(s))
        return QSize(0, 0);

    if (target)
    {
        if (dpiOut)
        {
            dpiOut->x = dpi * s;
            dpiOut->y = dpi * s;
        }
        CKvPlotSettingsInternal from(*source);
        // Read in full before the target is touched: render() passes the same page setup as source
        // and target.
        const double left = from.leftMargin(), top = from.topMargin(), right = from.rightMargin(),
                     bottom = from.bottomMargin();
        const CKvPlotSettingsBase::Offset offset = from.relativeOffset();
        CKvPlotSettingsInternal to(*target);
        // The unscaled resolution is stored; the plotter multiplies it by its DPI scale, set
        // below, in AdjustPaper(). Scaling it here too would apply the factor twice.
        to.setShadePlotCustomDPI(int(dpi));
        to.setShadePlotResLevel(OdDbPlotSettings::kCustom);
        if (pixels)
        {
            to.setPaperSize(whole(pw * s), whole(ph * s));
            to.setMargins(whole(left * s), whole(top * s), whole(right * s), whole(bottom * s));
            to.setRelativeOffset({offset.x * s, offset.y * s});
        }
    }
    if (locals && locals->current && locals->current->plotter)
    {
        locals->current->plotter->SetPreviewScale(s);
        locals->current->plotter->SetDPIScale(s);
    }
    if (scaleOut)
        *scaleOut = s;
    // A very thin sheet can round to nothing: 1000 × 1 pixels fitted into 100 × 100 gives 100 × 0,
    // which the live preview treats as no page.
    return QSize(int(whole(rw * s)), int(whole(rh * s)));
}

QSize CKvPreviewTask::computeRenderImageSize(const QSize& fit, const CKvQtPrintSettings* model,
                                             OdDbPlotSettings* target, CKvRenderThreadLocals* locals, DPI* dpiOut,
                                             double* scaleOut)
{
    if (!model)
        return QSize(0, 0);
    OdDbPlotSettingsPtr pageSetup = OdDbPlotSettings::createObject();
    {
        // Held just for the copy; the computation works on the private page setup.
        CKvMutex::Locker painting = CKvDisplayDeviceBase::lockDisplayDevicePainting();
        model->copy(*pageSetup);
    }
    return computeRenderImageSize(fit, pageSetup.get(), target, locals, dpiOut, scaleOut);
}

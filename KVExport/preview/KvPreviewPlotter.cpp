#include "KvPreviewPlotter.h"

#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPlotInfo.h"
#include "KvPreviewBitmapDevice.h"

#include "ColorMapping.h"
#include "DbPlotSettingsValidator.h"
#include "EdCancel.h"
#include "Gi/GiContext.h"
#include "KvDevicePlotFlagSetter.h"
#include "KvGiContextForDbDatabase.h"
#include "KvThreadAnnotations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QGraphicsEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

CKvMutex CKvPreviewPlotter::graphicsSceneMutex;

namespace
{
// The side, in pixels, that the size cap keeps a page's two sides near on average.
const double kCapSide = 10000.0;
// A page whose image QImage cannot hold (its bytes do not fit an int) is not drawn.
bool drawableSize(double width, double height)
{
    return std::isfinite(width) && std::isfinite(height) && width >= 1.0 && height >= 1.0 &&
           width * height * 4.0 <= double(std::numeric_limits<int>::max());
}

// The compatible device belongs to the application thread, and a preview may run on a render
// thread: every call into it holds the configuration manager's lock, then the device's own
// (the order a system printer takes them in), so it meets no list refresh, no change of its
// papers and no other caller of its printer object (nor of CUPS, which a system printer asks
// under these locks) half-way.
class CompatibleDeviceLock
{
public:
    explicit CompatibleDeviceLock(const CKvPlotterBase& device)
        : m_manager(GetPlotConfigManager() ? std::optional<CKvMutex::Locker>(GetPlotConfigManager()->lockScoped())
                                           : std::nullopt),
          m_device(device.lockScoped())
    {
    }

private:
    std::optional<CKvMutex::Locker> m_manager;
    CKvMutex::Locker m_device;
};
} // namespace

CKvPreviewPlotter::CKvPreviewPlotter(CKvPlotterBase* compatible, double previewScale, double dpiScale)
    : m_compatible(compatible), m_settings(OdDbObjectId::kNull, nullptr, CKvString(), true, nullptr),
      m_previewScale(previewScale), m_dpiScale(dpiScale), m_renderPreviewScale(previewScale)
{
    setStandsFor(compatible);
}

CKvPreviewPlotter::~CKvPreviewPlotter()
{
    m_device.release();
    m_compatible = nullptr;
}

void CKvPreviewPlotter::PlotterCreate() {}

void CKvPreviewPlotter::PlotterDestroy() {}

void CKvPreviewPlotter::SetExportSettings(CKvExportSettings* settings)
{
    if (settings)
        m_settings = *settings;
    CKvPlotterBase::SetExportSettings(&m_settings);
}

void CKvPreviewPlotter::Prepare(const CKvString& fileName, bool plotToFile)
{
    if (m_compatible)
    {
        CompatibleDeviceLock lock(*m_compatible);
        m_compatible->Prepare(fileName, plotToFile);
    }
}

void CKvPreviewPlotter::AdjustCompatiblePaper(const CKvExportSettings::Paper& paper,
                                              OdDbPlotSettings::PlotRotation rotation,
                                              const CKvString& canonicalMediaName,
                                              OdDbPlotSettings::ShadePlotResLevel level, const DPI& dpi,
                                              CKvExportSettings::Paper& adjustedPaper, DPI& adjustedDpi)
{
    if (m_compatible)
    {
        CompatibleDeviceLock lock(*m_compatible);
        m_compatible->AdjustPaper(paper, rotation, canonicalMediaName, level, dpi, adjustedPaper,
                                  adjustedDpi);
    }
}

double CKvPreviewPlotter::SizeCapFactor(double widthPixels, double heightPixels)
{
    if (!(widthPixels > 0.0) || !(heightPixels > 0.0) || !std::isfinite(widthPixels) ||
        !std::isfinite(heightPixels))
        return 1.0;
    const double s = (kCapSide / widthPixels + kCapSide / heightPixels) * 0.5;
    return s < 1.0 ? s : 1.0;
}

void CKvPreviewPlotter::AdjustPaper(const CKvExportSettings::Paper& paper,
                                    OdDbPlotSettings::PlotRotation rotation,
                                    const CKvString& canonicalMediaName,
                                    OdDbPlotSettings::ShadePlotResLevel level, const DPI& dpi,
                                    CKvExportSettings::Paper& adjustedPaper, DPI& adjustedDpi)
{
    CKvExportSettings::Paper workPaper = paper;
    DPI workDpi = dpi;
    AdjustCompatiblePaper(paper, rotation, canonicalMediaName, level, dpi, workPaper, workDpi);
    adjustedPaper = workPaper;
    adjustedDpi = workDpi;
    m_compatibleDpi = workDpi;

    workDpi.x *= m_dpiScale;
    workDpi.y *= m_dpiScale;
    const QRectF sheet = adjustedPaper.toUnits(OdDbPlotSettings::kPixels, workDpi);
    const double s = SizeCapFactor(sheet.width(), sheet.height());
    // The cap belongs to this render: a pixel paper keeps its size and draws its line
    // weights thinner, the plotter's own preview scale stays as it was set.
    m_renderPreviewScale = m_previewScale;
    if (s < 1.0)
    {
        if (adjustedPaper.units() == OdDbPlotSettings::kPixels)
            m_renderPreviewScale = m_previewScale * s;
        else
        {
            workDpi.x *= s;
            workDpi.y *= s;
        }
    }
    adjustedPaper = workPaper;
    adjustedDpi = workDpi;
}

DPI CKvPreviewPlotter::ComputeCompatibleDPI(CKvPlPlotInfo& info)
{
    OdDbPlotSettings* pageSetup = info.validatedSettings();
    if (!pageSetup)
        return DPI();
    CKvExportSettings settings(info.layout(), pageSetup, CKvString(), true, nullptr);
    settings.SetLayoutIdArray(info.layouts());
    settings.SetPlotSettingsArray(info.overrideSettingsArray());
    const CKvExportSettings::Paper paper = settings.GetPaper();
    Prepare(CKvString(), false);
    DPI in;
    in.x = in.y = double(OdInt16(pageSetup->shadePlotCustomDPI()));
    CKvExportSettings::Paper outPaper;
    DPI out;
    AdjustPaper(paper, pageSetup->plotRotation(), CKvString(pageSetup->getCanonicalMediaName()),
                pageSetup->shadePlotResLevel(), in, outPaper, out);
    return out;
}

void CKvPreviewPlotter::SetStopFlag(std::atomic<bool>*) {}

void CKvPreviewPlotter::SetDPIScale(double scale)
{
    m_dpiScale = scale;
}

void CKvPreviewPlotter::SetCompatiblePlotDevice(CKvPlotterBase* device)
{
    m_compatible = device;
    setStandsFor(device);
}

void CKvPreviewPlotter::EnableHwAcceleration(bool on)
{
    m_hwAcceleration = on;
}

std::atomic<bool>* CKvPreviewPlotter::GetAbortFlag()
{
    return nullptr;
}

void CKvPreviewPlotter::addRef() {}

void CKvPreviewPlotter::release() {}

int CKvPreviewPlotter::BeginPlot(CKvPlPlotProgress*)
{
    return 0;
}

int CKvPreviewPlotter::EndPlot()
{
    return 0;
}

int CKvPreviewPlotter::BeginPage(CKvPlPlotPageInfo&, CKvPlPlotInfo&, bool)
{
    return 0;
}

int CKvPreviewPlotter::EndPage()
{
    return 0;
}

int CKvPreviewPlotter::BeginGenerateGraphics()
{
    return 0;
}

int CKvPreviewPlotter::BeginGenerateGraphics(CKvPlViewport*&)
{
    return 0;
}

int CKvPreviewPlotter::EndGenerateGraphics()
{
    return 0;
}

CKvVectorizeDevice* CKvPreviewPlotter::CreatePlotDevice(const Options& options)
{
    if (CKvVectorizeDevice* device = CKvPlotterBase::CreatePlotDevice(options))
        return device;
    return new CKvPreviewBitmapDevice(this, m_renderPreviewScale, m_hwAcceleration);
}

void CKvPreviewPlotter::AdjustBeforeUpdate(CKvVectorizeDevice& device, CKvViewDrawContext& context,
                                           CKvViewDrawInfo& info, CKvView& view)
{
    if (&device != m_device.get())
        return;
    if (const CKvExportSettings* settings = GetExportSettings())
        settings->AdjustViewBeforeUpdateImpl(*this, device, context, info, view);
}

int CKvPreviewPlotter::BeginDocument(CKvExportSettings& settings, const CKvString&, int, bool,
                                     const CKvString&)
{
    m_stopped = false;
    Options options(this);
    options.hairline = settings.IsHairline();
    m_device = CreatePlotDevice(options);
    if (m_device.isNull())
        return 4;
    return renderPage(settings);
}

int CKvPreviewPlotter::renderPage(CKvExportSettings& settings)
{
    const CKvExportSettings* copy = GetExportSettings();
    const OdGsDCRectDouble rect = (copy ? copy : &settings)->GetDCPaperRect();
    const double width = std::fabs(rect.m_max.x - rect.m_min.x);
    const double height = std::fabs(rect.m_max.y - rect.m_min.y);
    // A paper or resolution of zero (or one beyond any image) draws nothing: the document
    // then has no device.
    if (!drawableSize(width, height))
    {
        m_device.release();
        return 4;
    }

    // The stop flag reaches the drawing through the device's plot-flag scope and the draw
    // contexts, and the passes of the device's set-up (the fit to the drawing's extents,
    // which draws the whole drawing once more) through the job's abort flag, which stands in
    // for the job's own while the page is drawn.
    std::atomic<bool>* stop = GetAbortFlag();
    struct KeptAbortFlag
    {
        CKvExportSettings& job;
        volatile bool* kept;
        ~KeptAbortFlag() { job.SetAbortFlag(kept); }
    } keptAbortFlag{settings, settings.GetAbortFlag()};
    if (stop)
        settings.SetAbortFlag(JobAbortFlag(stop));
    m_device->onSize(OdGsDCRectDouble(OdGePoint2d(0.0, height), OdGePoint2d(width, 0.0)));
    CKvDevicePlotFlagSetter plotting(m_device.get(), true, stop);
    settings.SetPixelDeviceScaleFactor(m_dpiScale);
    OdGiContextForDbDatabasePtr context;
    settings.SetupDeviceForPrinting(m_device.get(), context);
    m_device->setLogicalPalette(odcmAcadLightPalette(), 256);
    m_device->setBackgroundColor(0xFFFFFF);
    if (!context.isNull())
        context->setPaletteBackground(m_device->GetBackground());
    m_device->SetUsePlotTransparency(settings.UsePlotTransparency());
    plotting.InvalidatePlotDependents();

    // The device reports through the plotter's progressor while it draws.
    KvProgressorUtils::Progressible* progressible =
        dynamic_cast<KvProgressorUtils::Progressible*>(m_device.get());
    if (progressible)
        progressible->SetProgressor(GetProgressor());
    try
    {
        m_device->Update(width, height, false);
    }
    catch (const OdEdCancel&)
    {
        if (progressible)
            progressible->SetProgressor(nullptr);
        // A raised stop flag ends the page early; that is not a failure of the plot.
        if (!(stop && stop->load()))
            throw;
        m_stopped = true;
    }
    catch (...)
    {
        if (progressible)
            progressible->SetProgressor(nullptr);
        throw;
    }
    if (progressible)
        progressible->SetProgressor(nullptr);
    context.release();
    return 0;
}

int CKvPreviewPlotter::EndDocument()
{
    // Fresh settings that keep only the finished job's plot rotation.
    OdDbPlotSettingsPtr rotationSetup = OdDbPlotSettings::createObject();
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    validator->setPlotRotation(rotationSetup.get(), m_settings.GetPlotRotation());
    m_settings = CKvExportSettings(OdDbObjectId::kNull, rotationSetup.get(), CKvString(), true, nullptr);
    m_rotationSetup = rotationSetup;

    if (m_device.isNull())
        return 4;
    if (const CKvBitmapDevice* bitmap = dynamic_cast<const CKvBitmapDevice*>(m_device.get()))
    {
        if (const QImage* image = bitmap->GetImage())
            m_image = image->copy(QRect());
    }
    m_device->DestroyLayout();
    m_device.release();
    return 0;
}

QImage CKvPreviewPlotter::GetDocumentImage() const
{
    if (const CKvBitmapDevice* bitmap = dynamic_cast<const CKvBitmapDevice*>(m_device.get()))
    {
        if (const QImage* image = bitmap->GetImage())
            return *image;
    }
    return QImage();
}

void CKvPreviewPlotter::ReleaseImage(QImage* out)
{
    if (out)
        *out = m_image;
    m_image = QImage();
}

volatile bool* CKvPreviewPlotter::JobAbortFlag(std::atomic<bool>* stopFlag)
{
    static_assert(sizeof(std::atomic<bool>) == sizeof(bool) && std::atomic<bool>::is_always_lock_free &&
                      std::is_standard_layout<std::atomic<bool>>::value,
                  "the stop flag is a plain byte");
    return reinterpret_cast<volatile bool*>(stopFlag);
}

CKvPreviewPlotter::ScreenParameters CKvPreviewPlotter::TallestScreen(const QVector<ScreenParameters>& screens)
{
    ScreenParameters best;
    for (int i = 0; i < screens.size(); ++i)
    {
        if (i == 0 || int(screens[i].height) > int(best.height))
            best = screens[i];
    }
    return best;
}

void CKvPreviewPlotter::GetScreenParameters(unsigned& dpiX, unsigned& dpiY, unsigned& width, unsigned& height)
{
    auto facts = [](const QScreen* screen)
    {
        ScreenParameters p;
        if (!screen)
            return p;
        const QRect geometry = screen->geometry();
        p.width = unsigned(geometry.right() + 1 - geometry.left());
        p.height = unsigned(geometry.bottom() + 1 - geometry.top());
        p.dpiX = unsigned(qRound(screen->physicalDotsPerInchX()));
        p.dpiY = unsigned(qRound(screen->physicalDotsPerInchY()));
        return p;
    };
    // The default screen first, then every screen in order.
    QVector<ScreenParameters> screens;
    screens.push_back(facts(QGuiApplication::primaryScreen()));
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(facts(screen));
    const ScreenParameters tallest = TallestScreen(screens);
    dpiX = tallest.dpiX;
    dpiY = tallest.dpiY;
    width = tallest.width;
    height = tallest.height;
}

QImage CKvPreviewPlotter::applyEffectToImage(QImage image, QGraphicsEffect* effect, int extent)
{
    if (image.isNull())
    {
        delete effect; // taken, as when it is drawn
        return QImage();
    }
    if (!effect)
        return image;
    const int m = qRound(extent * 2.25);
    QImage result(image.width() + m, image.height() + m, QImage::Format_ARGB32);
    auto draw = [&]()
    {
        QGraphicsScene scene;
        QGraphicsPixmapItem* item = new QGraphicsPixmapItem(QPixmap::fromImage(image));
        item->setGraphicsEffect(effect);
        scene.addItem(item);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        scene.render(&painter, QRectF(), QRectF(-m / 2.0, -m / 2.0, image.width() + m, image.height() + m),
                     Qt::KeepAspectRatio);
        painter.end();
    };
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
    {
        draw();
        return result;
    }
    // The caller waits on Qt's semaphore, out of ThreadSanitizer's sight: the marks (on a
    // fixed address, read before anything of the call) tell it that the drawing comes after
    // the call was made and the result after the drawing. The call runs on the application's
    // thread; Qt frees the call object in the caller afterwards (tools/tsan-qt.supp).
    static const char effectCall = 0;
    auto call = [&]()
    {
        KvThreadAnnotations::acquired(&effectCall);
        draw();
        KvThreadAnnotations::releasing(&effectCall);
    };
    KvThreadAnnotations::releasing(&effectCall);
    QMetaObject::invokeMethod(application, call, Qt::BlockingQueuedConnection);
    KvThreadAnnotations::acquired(&effectCall);
    return result;
}

CKvMutex::Locker CKvPreviewPlotter::LockQGraphicsScene()
{
    return graphicsSceneMutex.lockScoped();
}

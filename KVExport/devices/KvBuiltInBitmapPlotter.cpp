/*
 * Draws a plot job into a raster image and writes it as a JPG or PNG file, with one object acting
 * as both the plotter and the drawing device. BeginDocument carries the whole job in a fixed
 * order: it checks the paper size, sizes the device, sets up the layout through the export
 * settings, renders with Update and saves the image. The other device overrides shape that
 * rendering: view adjustment, draw context, progress and print stamp. EndDocument and
 * PlotterDestroy drop the layout.
 */
#include "KvBuiltInPlotters.h"

#include "KvBuiltInMediaTables.h"
#include "KvDevicePlotFlagSetter.h"
#include "KvExportImage.h"
#include "KvGLPrintContext.h"
#include "KvExportMessages.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlotterBitmapDevice.h"
#include "KvResources.h"
#include "KvSafeFile.h"

#include "ColorMapping.h"
#include "Gi/GiContext.h"

#include <QCoreApplication>
#include <QImage>

#include <cmath>

CKvBuiltInBitmapPlotter::CKvBuiltInBitmapPlotter(const CKvString& deviceName, const CKvString& baseName,
                                                 KvDeviceType type)
    : CKvBuiltInPlotter(deviceName, baseName, type)
{
}

void CKvBuiltInBitmapPlotter::PlotterCreate()
{
    CreateMediaMap(GetPlotConfigImp());
}

void CKvBuiltInBitmapPlotter::PlotterDestroy()
{
    DestroyLayout();
}

int CKvBuiltInBitmapPlotter::EndDocument()
{
    DestroyLayout();
    return 0;
}

int CKvBuiltInBitmapPlotter::BeginDocument(CKvExportSettings&, const CKvString&, int, bool, const CKvString&)
{
    // The settings come from the plotter itself, not from the first argument, so they must have
    // been given to it before this call; without them the job ends with 4.
    const CKvExportSettings* settings = GetExportSettings();
    if (!settings)
        return 4;
    // The corners may come in either order, so the absolute differences give the size: y from 600
    // to 0 still gives a height of 600.
    const OdGsDCRectDouble paper = settings->GetDCPaperRect();
    const double w = std::fabs(paper.m_max.x - paper.m_min.x);
    const double h = std::fabs(paper.m_max.y - paper.m_min.y);
    // Checked before onSize and Update, so an oversized job ends with a message before the device
    // is sized or anything is drawn.
    const QString tooLarge = KvRasterSize::problem(w, h);
    if (!tooLarge.isEmpty())
    {
        KvExportMessages::reportError(QCoreApplication::translate("CKvExport", "The image file %1 cannot be written: %2")
                                          .arg(settings->GetFileName().toQString(), tooLarge));
        return 4;
    }
    // The arguments are x min, x max, y min, y max. Passing the height as y min and 0 as y max
    // puts the origin at the top left with y running down, as in an image. The casts drop
    // fractions, so 1056.7 becomes 1056.
    onSize(OdGsDCRect(0, static_cast<long>(w), static_cast<long>(h), 0));

    // Lives until the function returns, so it spans the layout setup, the rendering and the
    // saving.
    CKvDevicePlotFlagSetter plotting(this, true);
    OdGiContextForDbDatabasePtr context;
    settings->SetupDeviceForPrinting(this, context);
    plotting.InvalidatePlotDependents();

    setLogicalPalette(odcmAcadLightPalette(), 256);
    setBackgroundColor(0xFFFFFF);
    // Read back after setBackgroundColor, so the drawing context resolves its palette against the
    // same white as the device.
    if (!context.isNull())
        context->setPaletteBackground(GetBackground());
    SetUsePlotTransparency(settings->UsePlotTransparency());

    Update(w, h, false);

    // Starts as failure and becomes 0 only after the file is written, so a missing image also
    // answers 4, though without a message.
    int result = 4;
    if (const QImage* image = GetImage())
    {
        // The device name doubles as the image format, so renaming the device changes what is
        // written. The byte array needs a name of its own because constData points into it during
        // the save.
        const QByteArray format = GetInfo()->deviceName().toQString().toLatin1();
        // Through a temporary file: a failed or concurrent write never leaves a broken image.
        QString reason;
        if (KvSafeFile::saveImage(*image, settings->GetFileName().toQString(), format.constData(), -1,
                                  &reason))
            result = 0;
        else
            KvExportMessages::reportError(
                QCoreApplication::translate("CKvExport", "The image file %1 cannot be written: %2")
                    .arg(settings->GetFileName().toQString(), reason));
    }
    context.release();
    return result;
}

void CKvBuiltInBitmapPlotter::AdjustBeforeUpdate(CKvVectorizeDevice&, CKvViewDrawContext& context,
                                                 CKvViewDrawInfo& info, CKvView& view)
{
    if (const CKvExportSettings* settings = GetExportSettings())
        settings->AdjustViewBeforeUpdateImpl(*this, *this, context, info, view);
}

CKvViewDrawContext* CKvBuiltInBitmapPlotter::CreateDrawContext(int, void* painter, int level) const
{
    // The same choice as the plotter bitmap device's, asked for every context: an OpenGL print
    // context on the device's painter unless the host vetoes it (it does on this platform) or
    // the driver is unfit.
    if (level >= CKvPlotterBitmapDevice::kGLLevel && !GetKvResources()->isGLPrintContextVetoed() &&
        !GLDriver::GetGlobalBlacklist(QString()).UseQPainterRenderer())
        return new CKvGLPrintContext(GetPainter());
    // The kind argument is ignored: the base is asked for kind 1 whatever the caller passed.
    return CKvGDIBitmapDevice::CreateDrawContext(1, painter, level);
}

void CKvBuiltInBitmapPlotter::Update(double width, double height, bool initial)
{
    // The plot run lends the plotter its progressor; the device reports through it.
    KvProgressorUtils::Progressor* saved = CKvGDIBitmapDevice::GetProgressor();
    // The plotter base and the device base each have a progressor, hence the qualified calls. The
    // device's own one is put back on the normal path and on an exception, so the borrowed one
    // does not outlast the update.
    CKvGDIBitmapDevice::SetProgressor(CKvBuiltInPlotter::GetProgressor());
    try
    {
        CKvGDIBitmapDevice::Update(width, height, initial);
    }
    catch (...)
    {
        CKvGDIBitmapDevice::SetProgressor(saved);
        throw;
    }
    CKvGDIBitmapDevice::SetProgressor(saved);
}

void CKvBuiltInBitmapPlotter::EndDeviceUpdate()
{
    PrintPrintStamp(GetPainter());
    CKvGDIBitmapDevice::EndDeviceUpdate();
}

CKvPlotterJPG::CKvPlotterJPG() : CKvBuiltInBitmapPlotter(L"JPG", L"JPG", kKvFileDevice)
{
    // The driver name is only marked for translation here; setIdentity looks up the translated
    // text.
    setIdentity({"jpg",
                 "JPEG (*.jpg)&*.jpg&&",
                 QT_TRANSLATE_NOOP("CKvPlot", "Independent JPEG Group JFIF (JPEG)"),
                 OdDbPlotSettingsValidator2PE::kJPG,
                 {"PublishToWeb JPG.pc3"}});
}

void CKvPlotterJPG::CreateMediaMap(CKvPlPlotConfigImp* config)
{
    int count = 0;
    // The call fills count, so it must be a statement of its own before SetMedias: inside one
    // argument list the order of evaluation is not fixed and count could still be passed as 0.
    const MediaInfoBase* rows = KvBuiltInMediaTables::jpg(count);
    config->SetMedias(rows, count, "CKvPlotterJPG");
}

CKvPlotterPNG::CKvPlotterPNG() : CKvBuiltInBitmapPlotter(L"PNG", L"PNG", kKvFileDevice)
{
    setIdentity({"png",
                 "PNG (*.png)&*.png&&",
                 QT_TRANSLATE_NOOP("CKvPlot", "Portable Network Graphics (PNG)"),
                 OdDbPlotSettingsValidator2PE::kPNG,
                 {"PublishToWeb PNG.pc3"}});
}

void CKvPlotterPNG::CreateMediaMap(CKvPlPlotConfigImp* config)
{
    int count = 0;
    const MediaInfoBase* rows = KvBuiltInMediaTables::png(count);
    config->SetMedias(rows, count, "CKvPlotterPNG");
}

/*
 * Paints a plot onto a system printer's page and settles at the end whether the job is printed.
 * BeginDeviceUpdate() opens the painter, which starts the job, and insets the coordinates;
 * EndDeviceUpdate() stamps or aborts the page and closes the painter. Both work on m_painter,
 * while m_jobStarted and m_jobSent stay readable afterwards as the outcome.
 */
#include "KvPrinterBitmapDevice.h"

#include "KvQPrinter.h"
#include "KvSystemPrinter.h"

#include "KvDevicePlotFlagSetter.h"

#include <QPainter>

#include <algorithm>

CKvPrinterBitmapDevice::CKvPrinterBitmapDevice(CKvSystemPrinter* printer) : m_printer(printer) {}

CKvPrinterBitmapDevice::~CKvPrinterBitmapDevice()
{
    delete m_painter;
}

void CKvPrinterBitmapDevice::AdjustBeforeUpdate(CKvViewDrawContext& context, CKvViewDrawInfo& info,
                                                CKvView& view)
{
    m_printer->AdjustBeforeUpdate(*this, context, info, view);
}

bool CKvPrinterBitmapDevice::CreatePainter()
{
    CKvQPrinter* printer = m_printer->getPrinter();
    delete m_painter;
    m_painter = new QPainter;
    if (!m_painter->begin(printer->paintDevice()))
    {
        // Clears m_painter before the throw, so the destructor does not delete the same painter
        // again.
        DestroyPainter();
        throw OdEdCancel();
    }
    m_jobStarted = true;
    SetPainter(m_painter);
    QPaintDevice* device = printer->paintDevice();
    m_painter->fillRect(QRect(0, 0, device->width(), device->height()), Qt::white);
    return true;
}

void CKvPrinterBitmapDevice::DestroyPainter()
{
    if (!m_painter)
        return;
    if (m_painter->isActive())
        m_painter->end();
    SetPainter(nullptr);
    delete m_painter;
    m_painter = nullptr;
}

void CKvPrinterBitmapDevice::BeginDeviceUpdate()
{
    CreatePainter();
    if (!m_painter)
        return;
    const double w = GetDeviceWidth();
    const double h = GetDeviceHeight();
    if (w <= 0 || h <= 0)
        return;
    // The inset is a 20000th of the page, at most one unit: a width of 10000 gives dx 0.5 and
    // scale 0.9999, so x runs from 0.51 to 9999.51.
    const double dx = std::min(1.0, w / 20000.0);
    const double dy = std::min(1.0, h / 20000.0);
    m_painter->translate(dx + 0.01, dy + 0.01);
    m_painter->scale(1 - 2 * dx / w, 1 - 2 * dy / h);
}

void CKvPrinterBitmapDevice::EndDeviceUpdate()
{
    volatile bool* abortFlag = CKvDevicePlotFlagSetter::GetAbortFlag(this);
    const bool cancelled = IsUpdateInterrupted() || (abortFlag && *abortFlag);
    if (m_painter && m_painter->isActive())
    {
        if (cancelled)
        {
            // What was painted so far is dropped with the job.
            m_printer->getPrinter()->abort();
        }
        else
        {
            m_printer->PrintPrintStamp(m_painter);
            m_jobSent = true;
        }
    }
    // Ending the painter closes the job, so the stamp or the abort must come first.
    DestroyPainter();
}

#ifndef KV_QPRINTER_H
#define KV_QPRINTER_H

#include "KvExportDefs.h"

#include "DbPlotSettings.h"
#include "Ge/GePoint2d.h"

#include <QPrinter>
#include <QPrinterInfo>

// The printer object a system printer prints through: a QPrinter whose operations the library
// and the host reach through one overridable interface.
class KVEXPORT_API CKvQPrinter : public QPrinter
{
public:
    CKvQPrinter(const QPrinterInfo& info, QPrinter::PrinterMode mode);
    ~CKvQPrinter() override;

    virtual bool isTransformSupported() const;
    // Left, top, right and bottom in the unit.
    virtual void getPageMargins(double* left, double* top, double* right, double* bottom,
                                QPrinter::Unit unit) const;
    virtual QPagedPaintDevice::PageSize paperSize() const;
    // The printer itself.
    virtual QPaintDevice* paintDevice();
    virtual QString printerName() const;
    virtual int resolution() const;
    // In device pixels.
    virtual QRect paperRect() const;
    virtual QRect pageRect() const;
    virtual QRectF paperRect(QPrinter::Unit unit) const;
    virtual QRectF pageRect(QPrinter::Unit unit) const;
    // Sets only the orientation; the paper index, size and units are for the platform's form.
    virtual void setPaper(QPrinter::Orientation orientation, int paperIndex, const OdGePoint2d& size,
                          OdDbPlotSettings::PlotPaperUnits units);
    virtual void setResolution(int dpi);
    virtual void setNumCopies(int copies);
    virtual int numCopies() const;
    virtual void setOutputFileName(const QString& fileName);
    virtual void setColorMode(QPrinter::ColorMode mode);
    virtual void setPaperSource(QPrinter::PaperSource source);
    virtual void setDuplex(QPrinter::DuplexMode duplex);
    virtual void setCollateCopies(bool collate);
    virtual void setFullPage(bool fullPage);
    virtual void setPageMargins(double left, double top, double right, double bottom, QPrinter::Unit unit);
    virtual void setOrientation(const QPrinter::Orientation& orientation);
    virtual void setPaperSize(const QSizeF& size, const QPrinter::Unit& unit);
    virtual void setPaperSize(QPagedPaintDevice::PageSize size);
    virtual void AdjustRotation(OdDbPlotSettings::PlotRotation& rotation);
    // Always empty: the platform has no forms.
    virtual QString GetFormName();
    virtual void SetFormName(const QString& name);

    QPrintEngine* printEngine() const { return QPrinter::printEngine(); }
    // "PLT", the system printer's default file extension.
    static QString getNativeFormatExtension();
};

// The platform's form of the printer object, the one the library makes: paper selection goes
// to the platform's paper list (CKvSystemMacPrinter::setPaper).
class KVEXPORT_API CKvQPrinter_mac : public CKvQPrinter
{
public:
    CKvQPrinter_mac(const QPrinterInfo& info, QPrinter::PrinterMode mode);

    void setPaper(QPrinter::Orientation orientation, int paperIndex, const OdGePoint2d& size,
                  OdDbPlotSettings::PlotPaperUnits units) override;
    void AdjustRotation(OdDbPlotSettings::PlotRotation& rotation) override;
    // The print engine of the printer; null when it has none.
    QPrintEngine* getEngine() const;
};

#endif

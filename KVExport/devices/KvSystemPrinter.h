#ifndef KV_SYSTEM_PRINTER_H
#define KV_SYSTEM_PRINTER_H

#include "KvPlotterBase.h"

#include <QPageLayout>
#include <QPrinter>
#include <QString>

#include <memory>
#include <optional>

class CKvQPrinter;

// The output device of one printer of the operating system (a CUPS queue): its identity,
// its description from CUPS, its papers from the queue's media, and the plot protocol, which
// paints the whole job with a QPainter on the printer object inside BeginDocument.
//
// Lock order: whoever takes a system printer's media mutex takes the configuration
// manager's mutex first (lockMediaList does both), so a thread in the manager that calls
// into a printer and a thread in a printer that asks the manager cannot deadlock.
class KVEXPORT_API CKvSystemPrinter : public CKvPlotterBase
{
public:
    // The configuration manager's mutex (when there is a manager), then the media mutex.
    class MediaLock
    {
    public:
        explicit MediaLock(const CKvSystemPrinter& printer);
        MediaLock(MediaLock&&) = default;

    private:
        std::optional<CKvMutex::Locker> m_manager;
        CKvMutex::Locker m_media;
    };

    // The printer object's settings as they were when it was made.
    struct Settings
    {
        bool collateCopies = false;
        QPrinter::ColorMode colorMode = QPrinter::GrayScale;
        int numCopies = 1;
        QString docName;
        QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
        QPageLayout pageLayout;
        QPrinter::PageOrder pageOrder = QPrinter::FirstPageFirst;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        QPrinter::PaperSource paperSource = QPrinter::Auto;
        QPrinter::PrintRange printRange = QPrinter::AllPages;
        int resolution = 0;

        void save(QPrinter& printer);
        void apply(QPrinter& printer) const;
    };

    CKvSystemPrinter(const CKvString& name, KvDeviceType type, bool fileFlag, PCXImportStatus::Source source);
    ~CKvSystemPrinter() override;

    // --- plot protocol ---------------------------------------------------------------------
    // The default file extension "PLT" with its file-dialog filter.
    void PlotterCreate() override;
    void PlotterDestroy() override;
    // The printer's output file (empty: the queue itself), native output format.
    void Prepare(const CKvString& fileName, bool plotToFile) override;
    // Resolution from the printer's list nearest at or above the wanted one, page size and
    // orientation of the media; a printer of type other than 0 answers its own paper rectangle.
    void AdjustPaper(const CKvExportSettings::Paper& paper, OdDbPlotSettings::PlotRotation rotation,
                     const CKvString& canonicalMediaName, OdDbPlotSettings::ShadePlotResLevel level,
                     const DPI& dpi, CKvExportSettings::Paper& adjustedPaper, DPI& adjustedDpi) override;
    void AdjustColor(bool color) override;
    // The source (a QPrinter::PaperSource) when the queue offers paper sources, else automatic.
    void AdjustPaperSource(int source) override;
    // 1 none, 2 long side, 3 short side; other values change nothing.
    void AdjustDuplexMode(int duplex) override;
    void AdjustCollate(bool collate) override;
    int BeginPlot(CKvPlPlotProgress* progress) override;
    int EndPlot() override;
    // Prints the whole job: 0 when it went to the platform, 4 when it could not (plotting to
    // a file with several copies or no file name, a job that did not start, a cancelled job).
    int BeginDocument(CKvExportSettings& settings, const CKvString& documentName, int copies, bool plotToFile,
                      const CKvString& fileName) override;
    int EndDocument() override;
    int BeginPage(CKvPlPlotPageInfo& pageInfo, CKvPlPlotInfo& plotInfo, bool lastPage) override;
    int EndPage() override;
    int BeginGenerateGraphics() override;
    int BeginGenerateGraphics(CKvPlViewport*& viewport) override;
    int EndGenerateGraphics() override;
    bool IsVectorPlotter() override;
    // The base's device, else a printer bitmap device for this printer.
    CKvVectorizeDevice* CreatePlotDevice(const Options& options) override;
    void AdjustBeforeUpdate(CKvVectorizeDevice& device, CKvViewDrawContext& context, CKvViewDrawInfo& info,
                            CKvView& view) override;
    // Puts the printer object's first settings back.
    void Reset() override;
    bool isSystemPrinter() const override;
    // The base paper table while the configuration type is 0 (the None system printer).
    void CreateMediaMap(CKvPlPlotConfigImp* config) override;
    virtual bool ChangeDriver(const CKvString& deviceName);
    // Plot to file allowed, description read again, platform printer dropped.
    virtual void ReInitialize();

    // Description fields from the CUPS destination whose "printer-info" is the device name,
    // and configuration type 1.
    void SetDescriptionFields(CKvPlPlotConfigImp* config);

    // The platform printer, made on first use and owned by the device.
    CKvQPrinter* getPrinter();
    void deletePrinter();

    // Paints the job on the printer: 1 when the job went to the platform, 0 when it did not
    // start or was cancelled. The printer object is dropped afterwards.
    int Print(CKvExportSettings& settings, const CKvString& documentName, int copies);
    // The print queue's id of the last job sent to it; 0 when the last job went to a file or
    // was not sent.
    int lastJobId() const { return m_lastJobId; }

    static int CreateSystemPrintersList(QStringList& names);

    // Fills the list with the platform's papers for this printer; when it gives none, with a
    // copy of the None configuration's papers.
    void GetMediasList(MediaList& list);
    // Marks the paper filled and stores the printer's margins for it at that rotation.
    void GetMediaBounds(OdDbPlotSettings::PlotRotation rotation, MediaInfo& paper);
    QString GetFormName();
    // 1 landscape, else 0.
    int GetRotation();

    MediaLock lockMediaList() const { return MediaLock(*this); }

private:
    // The size and units of the device's paper closest to the sheet (millimetres), either way
    // round; false when the device lists no paper of known size.
    bool closestMedia(const QSizeF& sheet, OdGePoint2d& size, OdDbPlotSettings::PlotPaperUnits& units);

    std::unique_ptr<CKvQPrinter> m_printer;
    int m_lastJobId = 0;
    Settings m_settings;
    bool m_fileFlag;
};

#endif

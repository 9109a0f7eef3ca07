#ifndef KV_SYSTEM_PRINTER_H
#define KV_SYSTEM_PRINTER_H

#include "KvPlotterBase.h"

#include <QString>

#include <memory>
#include <optional>

class QPrinter;

// The output device of one printer of the operating system, as far as the device lists
// need it: its identity, its description from CUPS, its papers from the platform printer.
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

    CKvSystemPrinter(const CKvString& name, KvDeviceType type, bool fileFlag,
                     PCXImportStatus::Source source);
    ~CKvSystemPrinter() override;

    // The default file extension "PLT" with its file-dialog filter.
    void PlotterCreate() override;
    void PlotterDestroy() override;
    bool IsVectorPlotter() override;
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
    QPrinter* getPrinter();
    void deletePrinter();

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
    std::unique_ptr<QPrinter> m_printer;
    bool m_fileFlag;
};

#endif

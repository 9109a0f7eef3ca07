#ifndef KV_QT_PRINT_SETTINGS_H
#define KV_QT_PRINT_SETTINGS_H

#include "KvExportDefs.h"
#include "KvPrintSettings.h"
#include "KvRenderedImage.h"

#include "Ge/GePoint2d.h"

#include <QColor>
#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

class CKvPlPlotConfig;
class CKvPlotSettingsImpl;

// The model behind the host's print dialog: a print page setup whose every edit comes in
// through one public slot and whose every resulting change goes out through one update
// signal per value, then modified() with the change mask. A refused edit sends the value
// the model keeps back to its control and a message through validationError().
//
// The signals and slots, their names, parameter types and order are the interface to the
// host's dialog, which connects to them by name. Everything runs on the GUI thread except
// the preview stop flag, which a render thread polls on its copy of the model.
class KVEXPORT_API CKvQtPrintSettings : public QObject, public CKvPrintSettings
{
    Q_OBJECT

public:
    // The printer and paper part of the dialog, in both directions.
    struct Common
    {
        enum : quint64
        {
            kPrinter = 0x1, // printer carries a value
            kPaper = 0x2    // paper carries a value
        };
        quint64 flags = 0;
        bool update = true;   // set in every record the model writes
        bool validate = true; // validateCommon ignores a record without it
        QString printer;      // shown device name
        QString paper;        // shown paper name
        qint32 depth = 0;     // round trips of the record
    };

    CKvQtPrintSettings();
    ~CKvQtPrintSettings() override;

    // Background colour and tag, then the page-setup values; no signal.
    void assign(const CKvQtPrintSettings& other);
    using CKvPlotSettingsBase::assign;
    // The page-setup values only; no signal.
    CKvQtPrintSettings& operator=(const CKvPlotSettingsBase& other);
    // The target's page setup takes this one's values.
    void copy(CKvQtPrintSettings& target) const;
    using CKvPlotSettingsBase::copy;

    // The signals of the bits of the mask, then modified() with it (nothing for 0).
    void signalChanges(CKvPlotSettingsBase::Values mask);
    void signalAll();

    // The dialog's lists.
    static QStringList allPrinterNames();
    QStringList allPaperNames() const;
    QStringList allStyleNames() const;
    QStringList allViewNames() const;
    QStringList availablePlotSettingNames() const;

    // Whether the attached drawing's active layout is model space; false when detached.
    bool isModel() const override;
    bool setOffset(CKvPlotSettingsBase::Offset offset) override;
    CKvPlotSettingsBase::Offset offset() const override;

    OdDbPlotSettings::PlotRotation validRotation(OdDbPlotSettings::PlotRotation rotation) const;

    // The stop flag of a preview render working on this object.
    bool isPreviewAborted() const { return m_previewAborted.load(std::memory_order_relaxed); }
    void stopPreviewRendering() { m_previewAborted.store(true, std::memory_order_relaxed); }
    void enablePreviewRendering() { m_previewAborted.store(false, std::memory_order_relaxed); }
    // The flag itself, for the render objects that poll it while they draw.
    std::atomic<bool>* previewAbortedFlag() { return &m_previewAborted; }

    // The previous-paper-size media on the "None" device, which keeps the paper size of the
    // previous page setup while the "None" device is chosen. Each model holds at most one
    // and gives it up when it goes.
    void addFakePreviousPaperSize(CKvPlotSettingsImpl& previous);
    void removeFakePreviousPaperSize();
    QString fakePaperName() const { return m_fakePaperName; }

    // --- the quick paper image (KvQtPrintSettingsQuickPreview.cpp) ---------------------------
    // The sheet of the page setup on the current device, in plot orientation: the sheet and
    // its printable area in pixels at 1200 DPI (the page setup's own pixels for pixel paper
    // units), the printable area in millimetres and, when plotArea is given, the area the
    // plot covers on the sheet in the same pixels. Any pointer may be null. True when the
    // plot area stays inside the printable area (or is not asked for); false, with nothing
    // written, without a current device configuration, without its custom properties, or
    // for a plot window of no width or height. The model must have a database. Runs under
    // the host's display-painting lock, then the scene-update lock; errors of the drawing
    // SDK pass through once both are given back.
    bool activeLayoutFitsPaper(QRectF* paper, QRectF* printable, QRectF* printableMm, QRectF* plotArea) const;
    // The quick paper image on a canvas of that size: the sheet as the device holds it with
    // the rendered image on it (may be null; for rotations 1 to 3 it is replaced by its turned
    // copy), a drop shadow, the printable-area frame and, with withPlotArea, the plot area's
    // geometry and the lines of the sheet edges it overflows. highlightPlotArea fills the plot
    // area while print debugging is on. Sets the tool tip and the paper-size text.
    CKvRenderedImage previewQuickImage(QImage& image, QSize size, bool highlightPlotArea, bool withPlotArea);
    CKvRenderedImage previewQuickImage(QSize size, bool highlightPlotArea, bool withPlotArea);
    // The plot-oriented sheet fitted into the size with its proportions; (0, 0) without a
    // database or sheet.
    QSize quickImageSize(QSize size) const;
    // The area into which the quick paper image fits the sheet: the size less 40 each way.
    static QSize livePreviewPaperImageSize(QSize size);
    // The record of no quick paper image.
    static CKvRenderedImage previewNotAvailable(QSize size);

    // --- composition of rendered images (KvQtPrintSettingsPreviewImage.cpp) -----------------
    // With asPage: a white page of twice pageSize with the image stretched into its printable
    // part; the empty record when the preview is stopped. Otherwise the scaling form. The
    // last two flags have no effect.
    CKvRenderedImage previewImageWithoutMargins(QImage image, QSize pageSize, QSize targetSize, bool keepMargins,
                                                bool asPage, bool, bool) const;
    // The image scaled into a white canvas of that size, with the margins kept in proportion
    // or centred; the caller's image becomes the scaled one. The last flag has no effect.
    CKvRenderedImage _previewImageWithoutMargins(QImage& image, QSize size, bool keepMargins, bool) const;
    // The whole sheet with the image on it, fitted into the size on a grey surround; the
    // caller's image becomes the scaled one.
    CKvRenderedImage previewImage(QImage& image, QSize size) const;
    // A white sheet of the page setup's proportions on black (transparent on macOS 11 and
    // later), shown while no preview exists.
    CKvRenderedImage previewQuickImageNotAvailable(QSize size) const;

    QString getToolTip() const { return m_toolTip; }
    QString getPaperSizeText() const { return m_paperSizeText; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }

signals:
    void modified(CKvPlotSettingsBase::Values v);
    void validationError(QString error);
    void updatePaperNames(QStringList list);
    void updatePrinterInfo(QString name, QString where, QString description);
    void updateGuiCommon(CKvQtPrintSettings::Common common);
    void updateNonePrinter();
    void updateSystemPrinter();
    void updateSystemFilePrinter();
    void updateBuiltInPrinter();
    void updatePaperUnits(OdDbPlotSettings::PlotPaperUnits paper_units);
    void updatePaperWidth(double paper_width);
    void updatePaperHeight(double paper_height);
    void updateTopMargin(double top_margin);
    void updateRightMargin(double right_margin);
    void updateBottomMargin(double bottom_margin);
    void updateLeftMargin(double left_margin);
    void updateUseStdScale(bool use_std_scale);
    void updateScaleType(OdDbPlotSettings::StdScaleType scale_type);
    void updateScaleFactor(double scale_factor);
    void updateCustomPrintScale(double numerator, double denominator);
    void updateScaleLineweights(bool scale_lineweights);
    void updatePlotType(OdDbPlotSettings::PlotType plot_type);
    void updateViewName(QString view_name);
    void updateWindow(CKvPlotSettingsBase::Window window);
    void updateCurrentStylesheet(QString current_stylesheet);
    void updateShadePlot(OdDbPlotSettings::ShadePlotType shade_plot);
    void updateShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel shade_plot_res_level);
    void updateShadePlotCustomDPI(int shade_plot_custom_DPI);
    void updateRotation(OdDbPlotSettings::PlotRotation rotation);
    void updateCentered(bool centered);
    void updateOffset(CKvPlotSettingsBase::Offset offset);
    void updateOffsetGui(CKvPlotSettingsBase::Offset offset);
    void updatePaperImageOrigin(OdGePoint2d paper_image_origin);
    void updateUsePrintStyles(bool use_print_styles);
    void updateDisplayPrintStyles(bool display_print_styles);
    void updateUseLineWeights(bool use_line_weights);
    void updatePrintSheetLast(bool print_sheet_last);
    void updateHideGeometry(bool hide_geometry);
    void updatePrintToFile(bool print_to_file, bool enable_copies);
    void updatePrintToFileCapability(bool print_to_file_capability);
    void updateNumberOfCopies(int number_of_copies);
    void updatePlotStampValue(bool plot_stamp_on);
    void updateUsePlotTransparency(bool value);

public slots:
    // Printer and paper (KvQtPrintSettingsCommon.cpp).
    void validateCommon(CKvQtPrintSettings::Common common);
    // One setting each (KvQtPrintSettingsValidation.cpp).
    void validatePaperUnits(OdDbPlotSettings::PlotPaperUnits paper_units);
    void validateUseStdScale(bool use_std_scale);
    void validateScaleType(OdDbPlotSettings::StdScaleType scale_type);
    void validateCustomPrintScale(double numerator, double denominator);
    void validateScaleLineweights(bool scale_lineweights);
    void validatePlotType(OdDbPlotSettings::PlotType plot_type);
    void validateViewName(const QString& view_name);
    void validateWindow(CKvPlotSettingsBase::Window window);
    void validateCurrentStylesheet(const QString& current_stylesheet);
    void validateShadePlot(OdDbPlotSettings::ShadePlotType shade_plot);
    void validateShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel shade_plot_res_level);
    void validateShadePlotCustomDPI(int shade_plot_custom_DPI);
    void validateRotation(OdDbPlotSettings::PlotRotation rotation);
    void validateCentered(bool centered);
    void validateOffset(CKvPlotSettingsBase::Offset offset);
    void validatePaperImageOrigin(OdGePoint2d paper_image_origin);
    void validateUsePrintStyles(bool use_print_styles);
    void validateDisplayPrintStyles(bool use_print_styles);
    void validateUseLineWeights(bool use_line_weights);
    void validatePrintSheetLast(bool print_sheet_last);
    void validateHideGeometry(bool hide_geometry);
    void validatePrintToFile(bool print_to_file);
    void validateNumberOfCopies(int number_of_copies);
    void validatePrintStamp(bool print_stamp);
    void validateMargins(double left, double top, double right, double bottom);
    void validateUsePlotTransparency(bool value);
    // Takes the values of the platform's print information.
    void set(NSPrintInfo* info);

private:
    CKvQtPrintSettings(const CKvQtPrintSettings&) = delete;
    CKvQtPrintSettings& operator=(const CKvQtPrintSettings&) = delete;

    // An offset in millimetres as the dialog shows it: divided by 25.4 for inches.
    CKvPlotSettingsBase::Offset inPaperUnits(CKvPlotSettingsBase::Offset offset) const;
    // The offset with the margins that the host's offset setting adds, in paper units.
    CKvPlotSettingsBase::Offset shownOffset() const;
    // Whether the print to file may come with copies: not for the "None" device.
    bool enableCopies() const;
    // The model's values as they are, in the snapshot of an edit (the plot transparency
    // too while it is unknown, which the page setup's own copying cannot keep).
    void takeSnapshot(CKvPlotSettingsImpl& snapshot) const;
    // Every value of the snapshot back, the drawing kept attached.
    void restore(const CKvPlotSettingsImpl& snapshot);
    // One edit of the common pattern: snapshot, setter, then the change signals with the
    // extra bits, or the refusal (after undoing what the setter changed on the way).
    template <class Setter, class Refused>
    void tryChange(Setter setter, Refused refused, CKvPlotSettingsBase::Values extra = 0);
    // Takes a hold on a previous-paper-size media that the model shows but did not make.
    void holdFakePaperInUse();
    // The previous-paper-size media's configuration on the "None" device, or null.
    static CKvPlPlotConfig* noneConfiguration();

    std::atomic<bool> m_previewAborted{false};
    QString m_fakePaperName;
    QColor m_backgroundColor{0, 0, 0, 0};
    QString m_toolTip;
    QString m_paperSizeText;
    qint64 m_tag = -1;
};

// For rotations of 90 and 270 degrees the rectangle with x and y and width and height
// exchanged; otherwise the rectangle itself. Always normalized.
template <class Rect> Rect rotateRect(const Rect& rect, OdDbPlotSettings::PlotRotation rotation)
{
    if (rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees)
        return Rect(rect.y(), rect.x(), rect.height(), rect.width()).normalized();
    return rect.normalized();
}

// The strings in order as a QStringList.
KVEXPORT_API QStringList CKvQtPrintSettings_toQt(const std::vector<CKvString>& strings);

Q_DECLARE_METATYPE(CKvQtPrintSettings::Common)
Q_DECLARE_METATYPE(CKvPlotSettingsBase::Offset)
Q_DECLARE_METATYPE(CKvPlotSettingsBase::Window)
Q_DECLARE_METATYPE(OdGePoint2d)
Q_DECLARE_METATYPE(OdDbPlotSettings::PlotPaperUnits)
Q_DECLARE_METATYPE(OdDbPlotSettings::StdScaleType)
Q_DECLARE_METATYPE(OdDbPlotSettings::PlotType)
Q_DECLARE_METATYPE(OdDbPlotSettings::ShadePlotType)
Q_DECLARE_METATYPE(OdDbPlotSettings::ShadePlotResLevel)
Q_DECLARE_METATYPE(OdDbPlotSettings::PlotRotation)

#endif

#ifndef KV_WIDGET_PAPER_SIZES_H
#define KV_WIDGET_PAPER_SIZES_H

#include "KvExportDefs.h"
#include "KvMediaInfo.h"

#include "DbPlotSettings.h"
#include "KvString.h"

#include <QListWidgetItem>
#include <QString>
#include <QWidget>

class CKvPlotterBase;
class CKvQtTitleLabel;
class Ui_CKvWidgetPaperSizes;

// The papers of one output device: which of them the print dialog offers, the device's own
// custom paper sizes (add, remove, rename, size, units) and the margins of every paper. The
// editor works on a copy of the device's media list and writes it back only in
// modifyMediaList(), which the hosting dialog calls before it accepts.
class KVEXPORT_API CKvWidgetPaperSizes : public QWidget
{
    Q_OBJECT

public:
    enum Mode : int
    {
        Standard = 0, // the device's standard papers
        Custom = 1,   // the device's custom papers
        Filter = 2    // every paper, with a check box for its show flag
    };

    // One entry of the list. It names its paper by its position in the working list and by
    // its canonical name, never by a reference: the working list may reallocate or detach
    // from the device's list at any write.
    class KVEXPORT_API MediaInfoItem : public QListWidgetItem
    {
    public:
        MediaInfoItem(const QString& text, int index, const MediaEntry& entry, Mode mode);

        int index() const { return m_index; }
        const CKvString& canonicalName() const { return m_canonicalName; }
        void setCanonicalName(const CKvString& name) { m_canonicalName = name; }

    private:
        int m_index;
        CKvString m_canonicalName;
    };

    explicit CKvWidgetPaperSizes(QWidget* parent = nullptr);
    ~CKvWidgetPaperSizes() override;

    // Takes the device (not owned) and fills the editor from it; null empties the editor.
    void initialize(CKvPlotterBase* device);

    void showFilter();
    void hideFilter();
    void populate();
    void populate_combobox();
    void blockSignalsUI(bool block);

    // The text of the list's current entry; a null string when no entry is current.
    QString getPaperName() const;
    // The canonical name of the current entry's paper (for system printers the list shows
    // local names); a null string when no entry is current.
    QString getCanonicalPaperName() const;
    // A copy of the first paper of that canonical name (ignoring case), else a default paper.
    MediaInfo getPaper(const CKvString& name) const;
    bool isBuiltInPrinter() const;
    bool isSystemPrinter() const;
    bool hasCustomPaperSizes() const;
    CKvQtTitleLabel* lbMargins() const;
    CKvQtTitleLabel* lbSize() const;
    int GetHelpId() const;
    Mode mode() const { return m_mode; }
    // The working copy of the device's papers.
    const MediaList& medias() const { return m_medias; }
    Ui_CKvWidgetPaperSizes* GetUI() const { return m_ui; }

    // Field display and commits.
    void from_paper(const MediaInfo& paper);
    void from_paper();
    void to_paper(MediaInfo& paper);
    void to_paper();
    void top_to_paper(MediaInfo& paper);
    void bottom_to_paper(MediaInfo& paper);
    void left_to_paper(MediaInfo& paper);
    void right_to_paper(MediaInfo& paper);
    void height_to_paper(MediaInfo& paper);
    void width_to_paper(MediaInfo& paper);
    void top_to_paper();
    void bottom_to_paper();
    void left_to_paper();
    void right_to_paper();
    void height_to_paper();
    void width_to_paper();

    // 0 "Ignore", 1 "Minimum", 2 "Reset".
    int prompt(const QString& message);

    static OdDbPlotSettings::PlotPaperUnits s2u(const QString& text);
    static QString u2s(OdDbPlotSettings::PlotPaperUnits units);

    void get_initial_margin_bounds(CKvString name, double& m1, double& m2, double& m3, double& m4) const;
    void change_name(MediaInfoItem* item);
    void change_visibility(QListWidgetItem* item);
    // Whether the working list differs from the device's.
    bool changed() const;

signals:
    void signalDataChanged();

public slots:
    void modifyMediaList();
    void switchUnits();
    void onAdd();
    void onRemove();
    void setMode(CKvWidgetPaperSizes::Mode mode);
    void on_rbStandard_clicked(bool checked);
    void on_rbCustom_clicked(bool checked);
    void on_rbFilter_clicked(bool checked);
    void on_cbPapers_currentTextChanged(QString name);
    void on_pbSelectAll_clicked();
    void on_pbUnselectAll_clicked();
    void on_pbInvertSelection_clicked();
    void on_pbSelectCustom_clicked();
    void on_paperList_itemChanged(QListWidgetItem* item);
    void update_filter_buttons();

private:
    struct Fields
    {
        double left, top, right, bottom, height, width;
    };
    enum Side
    {
        kLeft = 0,
        kBottom = 1,
        kRight = 2,
        kTop = 3
    };

    Fields readFields() const;
    void store(MediaInfo& paper, const Fields& fields) const;
    bool verticalSumRefused(const MediaInfo& paper, const Fields& fields);
    bool horizontalSumRefused(const MediaInfo& paper, const Fields& fields);
    void margin_to_paper(MediaInfo& paper, Side side);
    void size_to_paper(MediaInfo& paper, bool height);
    double printableMinimum(const MediaInfo& paper, Side side) const;
    void setDecimals(int decimals);
    // The current entry's paper in the working list, or null.
    MediaInfo* currentPaper();
    MediaInfo* paperOf(QListWidgetItem* item);
    // Runs a commit on the current entry's paper (when there is one), then signals.
    void commitCurrent(void (CKvWidgetPaperSizes::*commit)(MediaInfo&));
    void unitsChanged(const QString& text);
    // The factor from one paper unit to another; pixels go to lengths and back at the
    // device's resolution (dots per inch), and without one (0) there is no factor (0).
    static double unitFactor(int from, int to, double dpi);
    // The device's resolution in dots per inch; 0 when there is no device to ask.
    double deviceResolution() const;
    bool configTypeAtLeast(int type) const;
    bool anyCustom() const;
    void refuseName(MediaInfoItem* item, const QString& text);
    bool hasPaperNamed(const QString& name) const;

    Ui_CKvWidgetPaperSizes* m_ui;
    Mode m_mode = Standard;
    MediaList m_medias;
    MediaList m_systemMedias;
    CKvPlotterBase* m_plotter = nullptr;
    CKvString m_currentName;
    int m_defaultUnits = OdDbPlotSettings::kPixels;
    bool m_committing = false;
};

#endif

#ifndef KV_DLG_PRINTER_PROPERTIES_H
#define KV_DLG_PRINTER_PROPERTIES_H

#include "KvExportDefs.h"

#include "KvDialog.h"
#include "KvString.h"

#include <QList>

#include <memory>

class QPrinter;
class QTabWidget;
class QTreeView;
struct ppd_file_s;
struct ppd_option_s;

namespace KvCups
{
class QCUPSSupport;
class QPPDOptionsModel;
struct QOptionTreeItem;
} // namespace KvCups

// The PPD options of one CUPS printer in a tree on an "Advanced" tab. OK saves the changed
// options as the user's defaults for that printer; results() then tells which paper,
// resolution and colour model the printer is set to. The static queries serve the system
// printer before it plots.
class KVEXPORT_API CKvDlgPrinterProperties : public CKvDialog
{
    Q_OBJECT
public:
    // The paper is the page setup's: a canonical media name, or the PPD's own paper keyword
    // or text; the tree shows it as the printer's PageSize choice. The fifth text (the
    // orientation) is not used.
    CKvDlgPrinterProperties(const CKvString& printerName, const CKvString& paper, const CKvString& resolution,
                            const CKvString& colorModel, const CKvString& unused, QWidget* parent = nullptr);
    ~CKvDlgPrinterProperties() override;

    // The paper (the canonical media name of the current PageSize choice, which the page setup
    // takes; the choice's keyword when it has no canonical name), resolution (dots per inch)
    // and colour model ("Color" or "Monochrome") that the printer's saved options now give;
    // each is written only when its rule yields a value. The fourth text is never written. The option tree stays
    // valid: the saved options are read through a connection of its own.
    void results(CKvString& paper, CKvString& resolution, CKvString& colorModel, CKvString& unused) const;

    // Makes current the destination whose queue name, else whose "printer-info", equals the
    // name, and answers its freshly opened PPD; null when none matches or it has no PPD.
    static ppd_file_s* getCupsPrinter(const CKvString& name, KvCups::QCUPSSupport& cups);
    static void markedPaperSize(ppd_file_s* ppd, CKvString* keyword, CKvString* text);
    static void findPaperSizeChoice(ppd_file_s* ppd, const CKvString& paperText, CKvString& keyword);
    // The text of the PageSize choice that a page setup's paper names: the choice of that text
    // or keyword, else the choice of the canonical (PWG) media name's PPD keyword; the paper
    // as it is when no choice fits.
    static CKvString paperChoiceText(ppd_file_s* ppd, const CKvString& paper);
    // The canonical media name of a PageSize choice keyword: its PWG name, or the keyword
    // itself when CUPS knows none.
    static CKvString canonicalMediaName(const CKvString& keyword);
    static int currentResolution(const QPrinter& printer);
    static void supportedResolutions(const QPrinter& printer, QList<int>& list);

    QTreeView* treeView() const { return m_treeView; }
    QTabWidget* tabWidget() const { return m_tabWidget; }
    KvCups::QPPDOptionsModel* optionsModel() const { return m_model; }
    KvCups::QCUPSSupport* cups() const { return m_cups.get(); }

public slots:
    void accept() override;

private:
    void initAdvancedTab(const CKvString& paper, const CKvString& resolution, const CKvString& colorModel,
                         const CKvString& unused);
    void setupPrinter() const;
    void addItemToOptions(KvCups::QOptionTreeItem* parent, QList<const ppd_option_s*>& options,
                          QList<const char*>& changes) const;

    QWidget* m_advancedPage = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    QTreeView* m_treeView = nullptr;
    KvCups::QPPDOptionsModel* m_model = nullptr;
    std::unique_ptr<KvCups::QCUPSSupport> m_cups;
    CKvString m_printerName;
};

#endif

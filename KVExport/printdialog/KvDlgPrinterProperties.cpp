/*
 * Shows the PPD options of a CUPS printer for editing and translates between their keywords and
 * the paper, resolution and colour names of a page setup. The constructor makes the named printer
 * current on m_cups and builds the model over its PPD; accept() walks the model's tree and saves
 * the choices through the same connection. results() reads the saved options through a second
 * connection, so it reports an edit only after OK has stored it. Tree items point into the PPD
 * held by m_cups, which fixes the order of teardown. The two resolution queries work without a
 * dialog.
 */
#include "KvDlgPrinterProperties.h"

#include "KvCUPSSupport.h"
#include "KvCUPSTool.h"
#include "KvPPDOptionsModel.h"
#include "KvQtDialogButtonBox.h"
#include "KvSystemMacPrinter.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <cups/cups.h>
#include <cups/ppd.h>
#include <cups/pwg.h>

#include <cstring>
#include <strings.h>

namespace
{
// Searches depth first: a group's own options, then its subgroups, then the next group. The first
// exact, case-sensitive match wins.
const ppd_option_t* findOptionInGroups(const ppd_group_t* groups, int count, const char* keyword)
{
    for (int g = 0; g < count; ++g)
    {
        for (int o = 0; o < groups[g].num_options; ++o)
            if (std::strcmp(groups[g].options[o].keyword, keyword) == 0)
                return &groups[g].options[o];
        if (const ppd_option_t* found =
                findOptionInGroups(groups[g].subgroups, groups[g].num_subgroups, keyword))
            return found;
    }
    return nullptr;
}

// The option of that keyword in any group or subgroup of the PPD.
const ppd_option_t* findOption(const ppd_file_t* ppd, const char* keyword)
{
    return ppd ? findOptionInGroups(ppd->groups, ppd->num_groups, keyword) : nullptr;
}

// The number of a Resolution keyword such as "600dpi" (ignoring case); -1 for any other.
int resolutionOfKeyword(const char* keyword)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)dpi$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(keyword));
    // The whole keyword has to match, so "600dpi" gives 600 while "600x1200dpi" gives -1.
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const int value = match.captured(1).toInt(&ok);
    return ok ? value : -1;
}

// The PPD of the printer of that QPrinter on a connection of its own.
template <typename Visit> void withPrinterPPD(const QPrinter& printer, Visit visit)
{
    // The visitor is simply skipped without CUPS, a matching printer or a PPD, so callers need a
    // fallback of their own.
    if (!KvCups::QCUPSSupport::isAvailable())
        return;
    // The PPD belongs to this local connection, so a visitor must not keep pointers into it.
    KvCups::QCUPSSupport cups;
    if (ppd_file_s* ppd = CKvDlgPrinterProperties::getCupsPrinter(CKvString(printer.printerName()), cups))
        visit(ppd);
}
} // namespace

CKvDlgPrinterProperties::CKvDlgPrinterProperties(const CKvString& printerName, const CKvString& paper,
                                                 const CKvString& resolution, const CKvString& colorModel,
                                                 const CKvString& unused, QWidget* parent)
    : CKvDialog(parent, false, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_printerName(printerName)
{
    setObjectName(QStringLiteral("CKvDlgPrinterProperties"));
    setWindowTitle(tr("Printer Properties"));
    QVBoxLayout* layout = new QVBoxLayout(this);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_advancedPage = new QWidget;
    m_advancedPage->setObjectName(QStringLiteral("tabAdvanced"));
    QHBoxLayout* pageLayout = new QHBoxLayout(m_advancedPage);
    m_treeView = new QTreeView(m_advancedPage);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setAlternatingRowColors(true);
    pageLayout->addWidget(m_treeView);
    m_tabWidget->addTab(m_advancedPage, tr("Advanced"));
    layout->addWidget(m_tabWidget);
    CKvQtDialogButtonBox* buttons = new CKvQtDialogButtonBox(this);
    buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CKvDlgPrinterProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CKvDlgPrinterProperties::reject);
    initAdvancedTab(paper, resolution, colorModel, unused);
}

CKvDlgPrinterProperties::~CKvDlgPrinterProperties()
{
    // The tree view and the model point into the connection's PPD: they go before it.
    m_treeView->setModel(nullptr);
    // The model is a child of the dialog, and QObject would delete it only after the member m_cups
    // is gone, hence the explicit delete.
    delete m_model;
    m_model = nullptr;
    // removeTab() takes the page out without deleting it, so the page is deleted by hand before
    // the connection goes.
    m_tabWidget->removeTab(0);
    delete m_advancedPage;
    m_cups.reset();
}

void CKvDlgPrinterProperties::initAdvancedTab(const CKvString& paper, const CKvString& resolution,
                                              const CKvString& colorModel, const CKvString& unused)
{
    m_treeView->setModel(nullptr);
    // Stays false without CUPS, a matching printer, a PPD or option groups, and the tab is then
    // disabled.
    bool rows = false;
    if (KvCups::QCUPSSupport::isAvailable())
    {
        m_cups.reset(new KvCups::QCUPSSupport);
        if (getCupsPrinter(m_printerName, *m_cups))
        {
            // The model compares presets with choice texts, so the page setup's paper is
            // translated into the PageSize choice's text first.
            m_model = new KvCups::QPPDOptionsModel(m_cups.get(), paperChoiceText(m_cups->currentPPD(), paper),
                                                   resolution, colorModel, unused, this);
            m_treeView->setItemDelegate(new KvCups::QPPDOptionsEditor(this));
            rows = m_model->rowCount() > 0;
            if (rows)
            {
                // The view gets the model only when there are rows; setupPrinter() takes a view
                // without a model to mean nothing to save.
                m_treeView->setModel(m_model);
                for (int row = 0; row < m_model->rowCount(); ++row)
                    m_treeView->expand(m_model->index(row, 0));
            }
        }
    }
    m_tabWidget->setTabEnabled(0, rows);
}

ppd_file_s* CKvDlgPrinterProperties::getCupsPrinter(const CKvString& name, KvCups::QCUPSSupport& cups)
{
    cups_dest_t* dests = const_cast<cups_dest_t*>(cups.availablePrinters());
    cups_dest_t* dest = CKvCUPSTool::findDest(dests, cups.availablePrintersCount(), name.toQString());
    if (!dest)
        return nullptr;
    // The pointer difference serves as the printer's index, so dest has to point into the dests
    // array.
    return const_cast<ppd_file_s*>(cups.setCurrentPrinter(static_cast<int>(dest - dests)));
}

void CKvDlgPrinterProperties::accept()
{
    // Saving comes before the dialog closes, so results() can read the new options as soon as
    // exec() returns.
    setupPrinter();
    QDialog::accept();
}

void CKvDlgPrinterProperties::setupPrinter() const
{
    if (!m_treeView->model() || !m_model || !m_cups)
        return;
    QList<const ppd_option_s*> options;
    // Flat keyword and choice pairs: PageSize with default A4 and Letter selected adds "PageSize",
    // "Letter". The pointers lead into the open PPD and are not copied.
    QList<const char*> changes;
    addItemToOptions(m_model->rootItem(), options, changes);
    m_cups->saveOptions(options, changes);
}

void CKvDlgPrinterProperties::addItemToOptions(KvCups::QOptionTreeItem* parent,
                                               QList<const ppd_option_s*>& options,
                                               QList<const char*>& changes) const
{
    for (KvCups::QOptionTreeItem* item : parent->childItems)
    {
        if (item->type == KvCups::QOptionTreeItem::Option)
        {
            const ppd_option_t* option = static_cast<const ppd_option_t*>(item->ptr);
            options.append(option);
            // An option without a selection, or one left at its default, is still listed in
            // options but adds no pair to changes.
            if (item->selected >= 0)
            {
                const char* choice = option->choices[item->selected].choice;
                if (std::strcmp(choice, option->defchoice) != 0)
                    changes << option->keyword << choice;
            }
        }
        else if (item->type != KvCups::QOptionTreeItem::Choice)
        {
            addItemToOptions(item, options, changes);
        }
    }
}

void CKvDlgPrinterProperties::results(CKvString& paper, CKvString& resolution, CKvString& colorModel,
                                      CKvString&) const
{
    if (!KvCups::QCUPSSupport::isAvailable() || !m_cups || !m_cups->currentPPD())
        return;
    // A connection of its own reads the saved options; the dialog's PPD, which the option
    // tree points into, stays open.
    KvCups::QCUPSSupport saved;
    ppd_file_s* ppd = getCupsPrinter(m_printerName, saved);
    if (!ppd)
        return;
    CKvString keyword;
    markedPaperSize(ppd, &keyword, nullptr);
    // Without a current PageSize choice the keyword stays empty and the caller's paper is left
    // alone.
    if (!keyword.isEmpty())
        paper = canonicalMediaName(keyword);
    if (const ppd_choice_s* choice = KvCups::currentChoice(findOption(ppd, "Resolution")))
    {
        const QString text = QString::fromLocal8Bit(choice->text).toUpper();
        if (text.endsWith(QLatin1String("DPI")))
        {
            // The figure before the first X is kept, so "600x600 dpi" and "600x1200 dpi" both give
            // 600; without an X the cut falls at the space, so "1200 DPI" gives 1200. A text such
            // as "600dpi" has neither and leaves the resolution as it was.
            int cut = text.indexOf(QLatin1Char('X'));
            if (cut < 0)
                cut = text.indexOf(QLatin1Char(' '));
            if (cut >= 0)
                resolution = CKvString(text.left(cut));
        }
    }
    if (const ppd_choice_s* choice = KvCups::currentChoice(findOption(ppd, "ColorModel")))
    {
        const char* keyword = choice->choice;
        // Only these exact keywords and Gray are translated; any other choice leaves the caller's
        // colour model unchanged.
        if (!std::strcmp(keyword, "RGB") || !std::strcmp(keyword, "CMY") || !std::strcmp(keyword, "CMYK") ||
            !std::strcmp(keyword, "KCMY"))
            colorModel = CKvString(QStringLiteral("Color"));
        else if (!std::strcmp(keyword, "Gray"))
            colorModel = CKvString(QStringLiteral("Monochrome"));
    }
}

CKvString CKvDlgPrinterProperties::paperChoiceText(ppd_file_s* ppd, const CKvString& paper)
{
    const ppd_option_t* option = findOption(ppd, "PageSize");
    if (!option || paper.isEmpty())
        return paper;
    const QByteArray name = paper.toQString().toUtf8();
    // A canonical name such as iso_a4_210x297mm leads to the PPD keyword A4, which is then looked
    // for among the choices.
    const pwg_media_t* media = pwgMediaForPWG(name.constData());
    const char* mediaKeyword = media ? media->ppd : nullptr;
    const ppd_choice_t* byKeyword = nullptr;
    const ppd_choice_t* byMedia = nullptr;
    for (int i = 0; i < option->num_choices; ++i)
    {
        const ppd_choice_t& choice = option->choices[i];
        // A choice with exactly this text ends the search at once, ahead of keyword matches found
        // earlier in the loop.
        if (name == choice.text)
            return paper;
        if (!byKeyword && !strcasecmp(name.constData(), choice.choice))
            byKeyword = &choice;
        if (!byMedia && mediaKeyword && !strcasecmp(mediaKeyword, choice.choice))
            byMedia = &choice;
    }
    // A direct keyword match outranks the one by way of the media name, whatever their order in
    // the PPD.
    const ppd_choice_t* found = byKeyword ? byKeyword : byMedia;
    return found ? CKvString(QString::fromUtf8(found->text)) : paper;
}

CKvString CKvDlgPrinterProperties::canonicalMediaName(const CKvString& keyword)
{
    const QByteArray name = keyword.toQString().toUtf8();
    // The reverse lookup: A4 gives iso_a4_210x297mm.
    const pwg_media_t* media = pwgMediaForPPD(name.constData());
    return media && media->pwg ? CKvString(QString::fromUtf8(media->pwg)) : keyword;
}

void CKvDlgPrinterProperties::markedPaperSize(ppd_file_s* ppd, CKvString* keyword, CKvString* text)
{
    if (!keyword && !text)
        return;
    const ppd_option_t* option = findOption(ppd, "PageSize");
    if (!option || option->num_choices == 0)
        return;
    // Both outputs keep their former values when no choice is current, so callers set them
    // beforehand.
    if (const ppd_choice_s* choice = KvCups::currentChoice(option))
    {
        if (keyword)
            *keyword = CKvString(QString::fromLocal8Bit(choice->choice));
        if (text)
            *text = CKvString(QString::fromLocal8Bit(choice->text));
    }
}

void CKvDlgPrinterProperties::findPaperSizeChoice(ppd_file_s* ppd, const CKvString& paperText,
                                                  CKvString& keyword)
{
    const ppd_option_t* option = findOption(ppd, "PageSize");
    if (!option)
        return;
    const QByteArray wanted = paperText.toQString().toLocal8Bit();
    // The loop runs to the end, so the last choice with this text wins; without a match keyword is
    // not written.
    for (int c = 0; c < option->num_choices; ++c)
        if (wanted == option->choices[c].text)
            keyword = CKvString(QString::fromLocal8Bit(option->choices[c].choice));
}

int CKvDlgPrinterProperties::currentResolution(const QPrinter& printer)
{
    int result = -1;
    withPrinterPPD(printer,
                   [&result](ppd_file_s* ppd)
                   {
                       const ppd_option_t* option = findOption(ppd, "Resolution");
                       // Stops at the first marked choice whose keyword parses; a marked
                       // "600x600dpi" gives -1 and the search goes on.
                       for (int c = 0; option && c < option->num_choices && result < 0; ++c)
                           if (option->choices[c].marked)
                               result = resolutionOfKeyword(option->choices[c].choice);
                   });
    return result > 0 ? result : printer.resolution();
}

void CKvDlgPrinterProperties::supportedResolutions(const QPrinter& printer, QList<int>& list)
{
    withPrinterPPD(printer,
                   [&list](ppd_file_s* ppd)
                   {
                       const ppd_option_t* option = findOption(ppd, "Resolution");
                       for (int c = 0; option && c < option->num_choices; ++c)
                       {
                           const int dpi = resolutionOfKeyword(option->choices[c].choice);
                           if (dpi > 0)
                               list.append(dpi);
                       }
                   });
    // The test looks at the whole list, so entries the caller left in it also suppress this
    // fallback.
    if (list.isEmpty() && CKvSystemMacPrinter::hasRealPrinter())
        list = printer.supportedResolutions();
}

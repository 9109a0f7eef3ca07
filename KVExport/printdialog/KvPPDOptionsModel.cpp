/*
 * Offers the groups, options and choices of a printer's PPD as a two-column Qt tree whose values
 * are changed in combo boxes. The constructor turns the page setup's values into preset texts and
 * then builds the item tree, where a preset outranks the PPD's own mark. Items point into the PPD,
 * so the tree must not outlive the connection that opened it. An edit goes from the delegate's
 * combo box to setModelDataHelper(), which marks the option in the PPD and updates the item.
 * Nothing is stored here; the dialog saves by walking the tree.
 */
#include "KvPPDOptionsModel.h"

#include "KvCUPSSupport.h"
#include "KvDlgPrinterProperties.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QTreeView>

#include <cups/ppd.h>

#include <cstdlib>
#include <cstring>

namespace KvCups
{
namespace
{
bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Whole keywords only; startsWithColorKeyword() also takes longer ones that begin with them.
bool isColorKeyword(const char* keyword)
{
    return !std::strcmp(keyword, "RGB") || !std::strcmp(keyword, "CMY") || !std::strcmp(keyword, "CMYK") ||
           !std::strcmp(keyword, "KCMY");
}

bool startsWithColorKeyword(const char* keyword)
{
    // "CMY" covers "CMYK"; both are named as the rule names them.
    return startsWith(keyword, "RGB") || startsWith(keyword, "CMY") || startsWith(keyword, "CMYK") ||
           startsWith(keyword, "KCMY");
}

const ppd_option_t* option(const QOptionTreeItem* item)
{
    // Valid for Option items only, since ptr refers to a different PPD structure for each item
    // type.
    return static_cast<const ppd_option_t*>(item->ptr);
}
} // namespace

QOptionTreeItem::~QOptionTreeItem()
{
    // Each item owns its children, so deleting the root frees the tree; the PPD data that ptr
    // refers to is left alone.
    while (!childItems.isEmpty())
        delete childItems.takeFirst();
}

QPPDOptionsModel::QPPDOptionsModel(QCUPSSupport* cups, const CKvString& paper, const CKvString& resolution,
                                   const CKvString& colorModel, const CKvString&, QObject* parent)
    : QAbstractItemModel(parent), m_cups(cups)
{
    m_ppd = m_cups ? m_cups->currentPPD() : nullptr;
    // The presets have to exist before parsing, because parseChoices() consults them for the first
    // selection.
    buildPresets(paper, resolution, colorModel);
    parseItems();
}

QPPDOptionsModel::~QPPDOptionsModel()
{
    delete m_rootItem;
}

void QPPDOptionsModel::buildPresets(const CKvString& paper, const CKvString& resolution,
                                    const CKvString& colorModel)
{
    if (!paper.isEmpty())
        m_presets.append(qMakePair(QStringLiteral("PageSize"), paper.toQString()));
    if (!m_cups)
        return;
    if (const ppd_option_t* option = m_cups->ppdOption("Resolution"); option && !resolution.isEmpty())
    {
        // The text has to equal a choice's text to count later, so its form is copied from the
        // printer's own choices: for 600, a printer that writes "300x300 dpi" gives "600x600 dpi",
        // one that writes "300X300 DPI" gives "600X600 DPI", and one without an x gives "600 DPI".
        const QString r = resolution.toQString();
        const ppd_choice_t* decider = nullptr;
        char letter = 'x';
        for (int c = 0; c < option->num_choices && !decider; ++c)
            if (std::strchr(option->choices[c].text, 'x'))
                decider = &option->choices[c];
        if (!decider)
        {
            letter = 'X';
            for (int c = 0; c < option->num_choices && !decider; ++c)
                if (std::strchr(option->choices[c].text, 'X'))
                    decider = &option->choices[c];
        }
        QString text;
        if (decider)
        {
            const bool upper = QByteArray(decider->text).endsWith("DPI");
            text = r + QLatin1Char(letter) + r + (upper ? QStringLiteral(" DPI") : QStringLiteral(" dpi"));
        }
        else
        {
            text = r + QStringLiteral(" DPI");
        }
        m_presets.append(qMakePair(QStringLiteral("Resolution"), text));
    }
    if (const ppd_option_t* option = m_cups->ppdOption("ColorModel"))
    {
        QString text;
        if (colorModel.toQString() == QLatin1String("Color"))
        {
            // A colour choice that is already current is kept. Otherwise the loop runs to the end
            // and the last colour choice wins: with Gray current and RGB, then CMYK offered, CMYK
            // is taken.
            const ppd_choice_t* current = currentChoice(option);
            if (current && isColorKeyword(current->choice))
                text = QString::fromLatin1(current->text);
            else
                for (int c = 0; c < option->num_choices; ++c)
                    if (startsWithColorKeyword(option->choices[c].choice))
                        text = QString::fromLatin1(option->choices[c].text);
        }
        else if (colorModel.toQString() == QLatin1String("Monochrome"))
        {
            for (int c = 0; c < option->num_choices; ++c)
                if (startsWith(option->choices[c].choice, "Gray"))
                    text = QString::fromLatin1(option->choices[c].text);
        }
        // Without a preset the PPD's own mark decides in parseChoices().
        if (!text.isEmpty())
            m_presets.append(qMakePair(QStringLiteral("ColorModel"), text));
    }
}

void QPPDOptionsModel::parseItems()
{
    emit layoutAboutToBeChanged();
    m_ppd = m_cups ? m_cups->currentPPD() : nullptr;
    delete m_rootItem;
    // With no PPD the root's pointer is null and parseGroups() adds nothing, which leaves an empty
    // tree.
    m_rootItem = new QOptionTreeItem(QOptionTreeItem::Root, 0, m_ppd, "Root Item", nullptr);
    parseGroups(m_rootItem);
    emit layoutChanged();
}

void QPPDOptionsModel::parseGroups(QOptionTreeItem* parent)
{
    const ppd_group_t* groups = nullptr;
    int count = 0;
    if (parent->type == QOptionTreeItem::Root && parent->ptr)
    {
        const ppd_file_t* ppd = static_cast<const ppd_file_t*>(parent->ptr);
        groups = ppd->groups;
        count = ppd->num_groups;
    }
    else if (parent->type == QOptionTreeItem::Group)
    {
        const ppd_group_t* group = static_cast<const ppd_group_t*>(parent->ptr);
        groups = group->subgroups;
        count = group->num_subgroups;
    }
    for (int g = 0; g < count; ++g)
    {
        QOptionTreeItem* item =
            new QOptionTreeItem(QOptionTreeItem::Group, g, &groups[g], groups[g].text, parent);
        parent->childItems.append(item);
        // Subgroups are added before options, so a group's index g is also its row, which parent()
        // relies on. Option indexes can differ from their rows, because subgroups precede them and
        // PageRegion is skipped.
        parseGroups(item);
        parseOptions(item);
    }
}

void QPPDOptionsModel::parseOptions(QOptionTreeItem* parent)
{
    const ppd_group_t* group = static_cast<const ppd_group_t*>(parent->ptr);
    for (int o = 0; o < group->num_options; ++o)
    {
        const ppd_option_t& option = group->options[o];
        // Without an item this option is neither shown nor among those the dialog collects for
        // saving.
        if (std::strcmp(option.keyword, "PageRegion") == 0)
            continue;
        QOptionTreeItem* item = new QOptionTreeItem(QOptionTreeItem::Option, o, &option, option.text, parent);
        parent->childItems.append(item);
        parseChoices(item, option.keyword);
    }
}

void QPPDOptionsModel::parseChoices(QOptionTreeItem* parent, const char* keyword)
{
    const ppd_option_t* opt = option(parent);
    char* preset = nullptr;
    getPPDCurrentChoice(keyword, &preset);
    bool decided = false;
    for (int c = 0; c < opt->num_choices; ++c)
    {
        const ppd_choice_t& choice = opt->choices[c];
        parent->childItems.append(
            new QOptionTreeItem(QOptionTreeItem::Choice, c, &choice, choice.text, parent));
        // A preset, when there is one, replaces the PPD's mark as the test.
        const bool wanted = preset ? std::strcmp(choice.text, preset) == 0 : choice.marked != 0;
        if (wanted)
        {
            decided = true;
            // Only the item changes here; the PPD's marks are left as they were.
            parent->selected = c;
            parent->selDescription = choice.text;
        }
        else if (!decided && std::strcmp(choice.choice, opt->defchoice) == 0)
        {
            // The default choice serves until a wanted one turns up. With choices Letter, A4, A3,
            // default Letter and preset "A4", Letter is selected first, then A4, and A3 changes
            // nothing; with a preset that fits no choice, Letter stays.
            parent->selected = c;
            parent->selDescription = choice.text;
        }
    }
    // getPPDCurrentChoice() hands over a copy made by strdup(); freeing null is harmless.
    std::free(preset);
}

void QPPDOptionsModel::getPPDCurrentChoice(const char* keyword, char** text) const
{
    *text = nullptr;
    const QString key = QString::fromLatin1(keyword);
    for (const QPair<QString, QString>& preset : m_presets)
        if (preset.first == key)
        {
            // Frees the copy of an earlier preset for the same keyword, so the last one wins
            // without a leak.
            std::free(*text);
            *text = ::strdup(preset.second.toLatin1().constData());
        }
}

QModelIndex QPPDOptionsModel::index(int row, int column, const QModelIndex& parent) const
{
    QOptionTreeItem* parentItem =
        parent.isValid() ? static_cast<QOptionTreeItem*>(parent.internalPointer()) : m_rootItem;
    if (!parentItem || row < 0 || row >= parentItem->childItems.size() || column < 0 || column > 1)
        return QModelIndex();
    return createIndex(row, column, parentItem->childItems.at(row));
}

QModelIndex QPPDOptionsModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    QOptionTreeItem* item = static_cast<QOptionTreeItem*>(index.internalPointer());
    QOptionTreeItem* parentItem = item->parentItem;
    // Qt expects an invalid index as the parent of top-level rows, so the root item is never
    // handed out.
    if (!parentItem || parentItem == m_rootItem)
        return QModelIndex();
    return createIndex(parentItem->index, 0, parentItem);
}

int QPPDOptionsModel::rowCount(const QModelIndex& parent) const
{
    QOptionTreeItem* item =
        parent.isValid() ? static_cast<QOptionTreeItem*>(parent.internalPointer()) : m_rootItem;
    // Options count as leaves although they hold choice items; the choices appear in the combo box
    // instead.
    if (!item || item->type == QOptionTreeItem::Option || item->type == QOptionTreeItem::Choice)
        return 0;
    return item->childItems.size();
}

int QPPDOptionsModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant QPPDOptionsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QOptionTreeItem* item = static_cast<QOptionTreeItem*>(index.internalPointer());
    if (role == Qt::DisplayRole)
    {
        // Items exist only when m_cups supplied a PPD, so it is not null here.
        if (index.column() == 0)
            return m_cups->unicodeString(item->description);
        if (index.column() == 1 && item->type == QOptionTreeItem::Option && item->selected >= 0)
            return m_cups->unicodeString(item->selDescription);
    }
    else if (role == Qt::FontRole && item->type == QOptionTreeItem::Group)
    {
        QFont font = QApplication::font();
        font.setWeight(75);
        return font;
    }
    return QVariant();
}

QVariant QPPDOptionsModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return QCoreApplication::translate("QPPDOptionsModel", "Name");
    if (section == 1)
        return QCoreApplication::translate("QPPDOptionsModel", "Value");
    return QVariant();
}

Qt::ItemFlags QPPDOptionsModel::flags(const QModelIndex& index) const
{
    // Groups can be opened and closed but not selected or edited.
    if (!index.isValid() ||
        static_cast<QOptionTreeItem*>(index.internalPointer())->type == QOptionTreeItem::Group)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 1)
        result |= Qt::ItemIsEditable;
    return result;
}

// --- editor ----------------------------------------------------------------------------------

QPPDOptionsEditor::QPPDOptionsEditor(CKvDlgPrinterProperties* dialog)
    : QStyledItemDelegate(dialog), m_dialog(dialog)
{
}

QWidget* QPPDOptionsEditor::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const
{
    if (index.column() == 1 &&
        static_cast<QOptionTreeItem*>(index.internalPointer())->type == QOptionTreeItem::Option)
        return new QComboBox(parent);
    return nullptr;
}

void QPPDOptionsEditor::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (index.column() != 1)
        return;
    QComboBox* comboBox = qobject_cast<QComboBox*>(editor);
    QOptionTreeItem* item = static_cast<QOptionTreeItem*>(index.internalPointer());
    if (!comboBox || item->type != QOptionTreeItem::Option)
        return;
    // cbChanged() receives no index of the model, so the box and the item it edits are remembered
    // here.
    m_comboBox = comboBox;
    m_editItem = item;
    const ppd_option_t* opt = option(item);
    // An option without a selection gets a blank first entry, which shifts the choices down by
    // one.
    if (item->selected < 0)
        comboBox->addItem(QString());
    for (int c = 0; c < opt->num_choices; ++c)
        comboBox->addItem(QString::fromLocal8Bit(opt->choices[c].text));
    if (item->selected >= 0)
        comboBox->setCurrentIndex(item->selected);
    // Connected after the box is filled, so that filling it does not count as a user's change.
    connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QPPDOptionsEditor::cbChanged, Qt::UniqueConnection);
}

void QPPDOptionsEditor::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const
{
    QComboBox* comboBox = qobject_cast<QComboBox*>(editor);
    QPPDOptionsModel* optionsModel = dynamic_cast<QPPDOptionsModel*>(model);
    if (!comboBox || !optionsModel || !index.isValid())
        return;
    QOptionTreeItem* item = static_cast<QOptionTreeItem*>(index.internalPointer());
    if (item->type != QOptionTreeItem::Option)
        return;
    // The entry count shows whether the blank entry exists: 4 choices and 5 entries make entry 3
    // choice 2.
    const bool leadingEmpty = comboBox->count() == option(item)->num_choices + 1;
    const int choice = comboBox->currentIndex() - (leadingEmpty ? 1 : 0);
    // Equal already when cbChanged() has applied the pick.
    if (choice != item->selected)
        setModelDataHelper(comboBox, item, optionsModel);
}

void QPPDOptionsEditor::cbChanged(int)
{
    if (!m_comboBox || !m_editItem || !m_dialog || !m_dialog->treeView())
        return;
    if (QPPDOptionsModel* model = dynamic_cast<QPPDOptionsModel*>(m_dialog->treeView()->model()))
        setModelDataHelper(m_comboBox, m_editItem, model);
}

void setModelDataHelper(QComboBox* comboBox, QOptionTreeItem* item, QPPDOptionsModel* model)
{
    if (!comboBox || !item || !model || !model->cups() || item->type != QOptionTreeItem::Option)
        return;
    const ppd_option_t* opt = option(item);
    const bool leadingEmpty = comboBox->count() == opt->num_choices + 1;
    const int choice = comboBox->currentIndex() - (leadingEmpty ? 1 : 0);
    // The blank entry gives -1 and is turned away here.
    if (choice < 0 || choice >= opt->num_choices)
        return;
    // The item follows only when markOption() answers 0; otherwise the tree keeps the former
    // choice.
    if (model->cups()->markOption(opt->keyword, opt->choices[choice].choice) == 0)
    {
        item->selected = choice;
        item->selDescription = opt->choices[choice].text;
    }
}
} // namespace KvCups

/*
 * Lets the user view, edit, add, remove and hide the paper sizes of a plotter. initialize() loads
 * the device's list into the working list m_medias, the controls change that list, and
 * modifyMediaList() hands it back to the device. Each row holds an index into m_medias plus a
 * canonical name, so populate() must follow whenever entries are added or removed. Selecting a row
 * fills the fields through from_paper(); finishing a field goes through commitCurrent() to a
 * method that checks margins against size before storing. m_systemMedias holds a system printer's
 * own values, used as the lower limits of the margins.
 */
#include "KvWidgetPaperSizes.h"

#include "ui_KvWidgetPaperSizes.h"

#include "KvPlCustomProperties.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlotSettingsInternal.h"
#include "KvPlotterBase.h"
#include "KvPrintDialogHelpers.h"
#include "KvSystemPrinter.h"

#include "DbPlotSettingsValidator.h"
#include "KvMessageBox.h"
#include "KvSystemServices.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

using KvPrintDialog::applicationTitle;
using KvPrintDialog::kMillimetresPerInch;

namespace
{
// Characters that a paper name may not hold.
const QString kInvalidNameCharacters = QStringLiteral("<>/\\\":;?*|,=`");

// Callers pass a Side value as a plain number, so the numbering here (0 left, 1 bottom, 2 right,
// otherwise top) has to agree with that enum.
double marginOf(const MediaInfo& paper, int side)
{
    switch (side)
    {
    case 0:
        return paper.margins.left;
    case 1:
        return paper.margins.bottom;
    case 2:
        return paper.margins.right;
    default:
        return paper.margins.top;
    }
}

// Inches need more digits than millimetres: a step of 0.0001 inch is 0.00254 mm, while three
// digits would give 0.0254 mm, coarser than the 0.01 mm step. Pixels are whole. switchUnits() sets
// the same digits by unit text, so change both together.
int decimalsOf(int units)
{
    return units == OdDbPlotSettings::kInches ? 4 : units == OdDbPlotSettings::kPixels ? 0 : 2;
}
} // namespace

// changed() relies on this comparison, so a member left out here could be edited without the edit
// being noticed. The size is compared within a tolerance, the margins exactly.
bool MediaInfo::operator!=(const MediaInfo& other) const
{
    return localName != other.localName || !size.isEqualTo(other.size, OdGeContext::gTol) ||
           margins.left != other.margins.left || margins.bottom != other.margins.bottom ||
           margins.right != other.margins.right || margins.top != other.margins.top || units != other.units ||
           filled != other.filled || paperNumber != other.paperNumber || custom != other.custom ||
           show != other.show;
}

// A row remembers where its paper stands in the working list and under which canonical name, since
// the shown text may be a local name. The mode decides whether the row can be ticked, renamed or
// neither.
CKvWidgetPaperSizes::MediaInfoItem::MediaInfoItem(const QString& text, int index, const MediaEntry& entry,
                                                  Mode mode)
    : QListWidgetItem(text), m_index(index), m_canonicalName(entry.first)
{
    switch (mode)
    {
    case Filter:
        setFlags(flags() | Qt::ItemIsUserCheckable);
        // The item is not in a list yet, so setting the tick here raises no itemChanged signal and
        // is not taken for an edit by the user.
        setData(Qt::CheckStateRole, entry.second.show ? Qt::Checked : Qt::Unchecked);
        break;
    case Custom:
        setFlags(flags() | Qt::ItemIsEditable);
        break;
    default:
        setFlags(flags() & ~Qt::ItemIsEditable);
        break;
    }
}

CKvWidgetPaperSizes::CKvWidgetPaperSizes(QWidget* parent) : QWidget(parent), m_ui(new Ui_CKvWidgetPaperSizes)
{
    // Has to come first, since it creates the controls used below. It also connects the slots
    // whose names follow Qt's on_object_signal pattern, so renaming such a slot or its control
    // cuts the connection without a compile error.
    m_ui->setupUi(this);
    m_ui->rbFilter->hide();

    // With the English locale the fields read and show a decimal point whatever the system
    // language is.
    const QLocale english(QLocale::English, QLocale::AnyCountry);
    for (QDoubleSpinBox* field :
         {m_ui->sbWidth, m_ui->sbHeight, m_ui->top, m_ui->bottom, m_ui->left, m_ui->right})
        field->setLocale(english);

    connect(m_ui->paperList, &QListWidget::currentItemChanged, this, [this] { from_paper(); });
    // The fields commit on editingFinished, that is on Enter or loss of focus, and not on each
    // keystroke. Otherwise a half-typed number could already be refused by the margin checks.
    connect(m_ui->top, &QDoubleSpinBox::editingFinished, this,
            [this] { commitCurrent(&CKvWidgetPaperSizes::top_to_paper); });
    connect(m_ui->bottom, &QDoubleSpinBox::editingFinished, this,
            [this] { commitCurrent(&CKvWidgetPaperSizes::bottom_to_paper); });
    connect(m_ui->left, &QDoubleSpinBox::editingFinished, this,
            [this] { commitCurrent(&CKvWidgetPaperSizes::left_to_paper); });
    connect(m_ui->right, &QDoubleSpinBox::editingFinished, this,
            [this] { commitCurrent(&CKvWidgetPaperSizes::right_to_paper); });
    connect(m_ui->sbHeight, &QDoubleSpinBox::editingFinished, this,
            [this] { commitCurrent(&CKvWidgetPaperSizes::height_to_paper); });
    connect(m_ui->sbWidth, &QDoubleSpinBox::editingFinished, this,
            [this] { commitCurrent(&CKvWidgetPaperSizes::width_to_paper); });
    connect(m_ui->cbUnits, &QComboBox::currentTextChanged, this, &CKvWidgetPaperSizes::unitsChanged);
    connect(m_ui->pbAdd, &QPushButton::clicked, this, &CKvWidgetPaperSizes::onAdd);
    connect(m_ui->pbRemove, &QPushButton::clicked, this, &CKvWidgetPaperSizes::onRemove);

    setMode(Standard);
}

CKvWidgetPaperSizes::~CKvWidgetPaperSizes()
{
    // Frees just the structure of pointers. The controls themselves are children of this widget
    // and are deleted by Qt.
    delete m_ui;
}

// Binds the widget to a device and rebuilds its state from it; edits not yet handed over by
// modifyMediaList() are dropped. Null is allowed and leaves the widget empty.
void CKvWidgetPaperSizes::initialize(CKvPlotterBase* device)
{
    m_plotter = device;
    m_medias.clear();
    m_systemMedias.clear();
    m_currentName = CKvString();
    if (!device)
    {
        m_ui->paperList->clear(); // the entries of an earlier device name nothing any more
        return;
    }

    {
        // Refilling the box is no edit of the shown paper.
        const QSignalBlocker blocker(m_ui->cbUnits);
        m_ui->cbUnits->clear();
        m_ui->cbUnits->addItems({tr("mm"), tr("Inches"), tr("Pixels")});
    }

    // Sets the units that a new or blank custom paper starts with: millimetres if the device name
    // begins with PDF, DWF or SVG in any case, pixels for the rest.
    const QString name = device->GetInfo()->deviceName().toQString();
    const bool lengthDevice = name.startsWith(QLatin1String("PDF"), Qt::CaseInsensitive) ||
                              name.startsWith(QLatin1String("DWF"), Qt::CaseInsensitive) ||
                              name.startsWith(QLatin1String("SVG"), Qt::CaseInsensitive);
    m_defaultUnits = lengthDevice ? OdDbPlotSettings::kMillimeters : OdDbPlotSettings::kPixels;

    CKvPlPlotConfig* config = device->GetPlotConfig();
    if (config)
        m_medias = config->impl()->GetMedias();

    if (device->isSystemPrinter())
    {
        if (CKvSystemPrinter* printer = dynamic_cast<CKvSystemPrinter*>(device))
            printer->GetMediasList(m_systemMedias);
        for (MediaEntry& entry : m_systemMedias)
        {
            MediaInfo& paper = entry.second;
            // The bounds are asked for in the rotation that suits the sheet: 297 wide by 210 high
            // asks at 90 degrees, 210 by 297 at 0. A square sheet counts as wide.
            const OdDbPlotSettings::PlotRotation rotation =
                paper.height() <= paper.width() ? OdDbPlotSettings::k90degrees : OdDbPlotSettings::k0degrees;
            // The units go through a local of the enum type and are written back below. Without a
            // plot configuration the entry so keeps the units it came with.
            OdDbPlotSettings::PlotPaperUnits units =
                static_cast<OdDbPlotSettings::PlotPaperUnits>(paper.units);
            if (config)
                config->getMediaBounds(entry.first, rotation, paper.size, paper.margins, units);
            paper.units = units;
        }
    }

    m_ui->rbCustom->setEnabled(configTypeAtLeast(2));
    // Repeats the current mode to refill the list from the new m_medias and to set the buttons for
    // the new device. It has to come before the search below, which walks the rows.
    setMode(m_mode);

    // The paper of the custom properties' page setup, found by its canonical name (entries of
    // system printers show local names).
    CKvPlCustomProperties* properties = device->GetCustomProperties();
    OdDbPlotSettings* settings = properties ? properties->getPlotSettings() : nullptr;
    if (!settings)
        return;
    const CKvString canonical(settings->getCanonicalMediaName());
    for (int row = 0; row < m_ui->paperList->count(); ++row)
    {
        MediaInfoItem* item = dynamic_cast<MediaInfoItem*>(m_ui->paperList->item(row));
        if (item && item->canonicalName() == canonical)
        {
            // Making the row current also fills the fields, through the currentItemChanged
            // connection. If no row matches, the first row chosen by populate() stays current.
            m_ui->paperList->setCurrentItem(item);
            break;
        }
    }
}

void CKvWidgetPaperSizes::showFilter()
{
    m_ui->rbFilter->show();
}

void CKvWidgetPaperSizes::hideFilter()
{
    m_ui->rbFilter->hide();
}

// Gives false without a device and for a device without a configuration type, so callers need no
// null checks of their own.
bool CKvWidgetPaperSizes::configTypeAtLeast(int type) const
{
    const OdDbPlotSettingsValidator2PE::StdConfigs* configType =
        m_plotter ? m_plotter->GetConfigType() : nullptr;
    return configType && int(*configType) >= type;
}

bool CKvWidgetPaperSizes::anyCustom() const
{
    for (const MediaEntry& entry : static_cast<const MediaList&>(m_medias))
        if (entry.second.custom)
            return true;
    return false;
}

// Switches between standard, custom and filter view. It sets which controls are visible and
// enabled, then rebuilds the list, because both the rows and their flags depend on the mode.
void CKvWidgetPaperSizes::setMode(CKvWidgetPaperSizes::Mode mode)
{
    m_mode = mode;
    QRadioButton* button = mode == Custom   ? m_ui->rbCustom
                           : mode == Filter ? m_ui->rbFilter
                                            : m_ui->rbStandard;
    // setChecked() does not emit clicked, so this does not lead back here through the on_rb...
    // slots.
    button->setChecked(true);

    m_ui->cbPapers->setVisible(mode == Custom);
    m_ui->sbWidth->setEnabled(mode == Custom);
    m_ui->sbHeight->setEnabled(mode == Custom);
    m_ui->cbUnits->setEnabled(mode == Custom && m_ui->cbUnits->count() > 1);
    // The margins of a standard paper can be edited too; just its size belongs to the device, and
    // store() keeps to that.
    for (QDoubleSpinBox* field : {m_ui->top, m_ui->bottom, m_ui->left, m_ui->right})
        field->setEnabled(mode != Filter);
    m_ui->pbAdd->setVisible(mode == Custom);
    m_ui->pbRemove->setVisible(mode == Custom);
    m_ui->pbSelectAll->setVisible(mode == Filter);
    m_ui->pbUnselectAll->setVisible(mode == Filter);
    m_ui->pbInvertSelection->setVisible(mode == Filter);
    m_ui->pbSelectCustom->setVisible(mode == Filter);
    // A first setting: update_filter_buttons(), reached through populate(), sets this button again
    // and also asks whether pressing it would change anything.
    m_ui->pbSelectCustom->setEnabled(configTypeAtLeast(2) && anyCustom());
    populate();
}

void CKvWidgetPaperSizes::populate()
{
    m_ui->paperList->clear();
    const bool byLocalName = isSystemPrinter();
    // Read through a const reference, because a non-const access would make the list give up its
    // shared buffer and copy it without need.
    const MediaList& medias = m_medias;
    // i is the place in m_medias, not the row: entries are skipped and the rows are sorted
    // afterwards. The item needs this number to find its paper again.
    for (unsigned i = 0; i < medias.size(); ++i)
    {
        const MediaEntry& entry = medias[i];
        if (entry.first.isEmpty())
            continue;
        const MediaInfo& paper = entry.second;
        // The filter view lists hidden papers too, as it is the place to show them again. The
        // other two views list shown papers, split by the custom flag.
        const bool listed =
            m_mode == Filter || (m_mode == Custom ? paper.show && paper.custom : paper.show && !paper.custom);
        if (!listed)
            continue;
        const QString text = (byLocalName ? paper.localName : entry.first).toQString();
        m_ui->paperList->addItem(new MediaInfoItem(text, int(i), entry, m_mode));
    }
    // Sorts by the text shown, so User_10 comes before User_2.
    m_ui->paperList->sortItems(Qt::AscendingOrder);
    // Chosen after sorting, so the top row is the one made current. The previous selection is lost
    // on each rebuild.
    m_ui->paperList->setCurrentRow(0);

    populate_combobox();
    m_ui->cbPapers->setEnabled(m_mode == Custom && configTypeAtLeast(2) && anyCustom());
    m_ui->pbRemove->setEnabled(configTypeAtLeast(2) && m_mode == Custom && m_ui->paperList->count() > 0);
    update_filter_buttons();
}

void CKvWidgetPaperSizes::populate_combobox()
{
    // Adding the first entry changes the box's current text. Unblocked, that would run
    // on_cbPapers_currentTextChanged() and overwrite the current paper with the blank one.
    blockSignalsUI(true);
    m_ui->cbPapers->clear();
    m_ui->cbPapers->addItem(tr("Select a paper"));
    for (const MediaEntry& entry : static_cast<const MediaList&>(m_medias))
        if (!entry.first.isEmpty() && entry.second.show)
            m_ui->cbPapers->addItem(entry.first.toQString());
    m_ui->cbPapers->setCurrentIndex(0);
    blockSignalsUI(false);
}

// Enables each bulk button only if pressing it would change something. With two papers shown and
// one hidden, both select all and unselect all are enabled; with none hidden, select all is not.
void CKvWidgetPaperSizes::update_filter_buttons()
{
    bool anyHidden = false;
    bool anyShown = false;
    bool anyDiffers = false;
    for (const MediaEntry& entry : static_cast<const MediaList&>(m_medias))
    {
        anyHidden = anyHidden || !entry.second.show;
        anyShown = anyShown || entry.second.show;
        // Selecting the custom papers sets show to custom, so it has an effect only where the two
        // differ.
        anyDiffers = anyDiffers || entry.second.show != entry.second.custom;
    }
    m_ui->pbSelectAll->setEnabled(anyHidden);
    m_ui->pbUnselectAll->setEnabled(anyShown);
    m_ui->pbSelectCustom->setEnabled(anyDiffers && configTypeAtLeast(2) && anyCustom());
}

// Qt keeps a plain flag here, not a count: a nested pair of calls would unblock the controls at
// the inner end. The paper list is not included, so its signals still arrive.
void CKvWidgetPaperSizes::blockSignalsUI(bool block)
{
    for (QObject* control :
         std::initializer_list<QObject*>{m_ui->cbPapers, m_ui->sbWidth, m_ui->sbHeight, m_ui->top,
                                         m_ui->bottom, m_ui->left, m_ui->right, m_ui->cbUnits})
        control->blockSignals(block);
}

// Returns the text of the row, which is the local name on a system printer. Use
// getCanonicalPaperName() to identify the paper to the page setup.
QString CKvWidgetPaperSizes::getPaperName() const
{
    const QListWidgetItem* item = m_ui->paperList->currentItem();
    return item ? item->text() : QString();
}

QString CKvWidgetPaperSizes::getCanonicalPaperName() const
{
    const MediaInfoItem* item = dynamic_cast<const MediaInfoItem*>(m_ui->paperList->currentItem());
    return item ? item->canonicalName().toQString() : QString();
}

// The lookup ignores case. A miss returns a paper of size zero, not an error;
// on_cbPapers_currentTextChanged() recognises it by the filled flag.
MediaInfo CKvWidgetPaperSizes::getPaper(const CKvString& name) const
{
    for (const MediaEntry& entry : static_cast<const MediaList&>(m_medias))
        if (entry.first.toQString().compare(name.toQString(), Qt::CaseInsensitive) == 0)
            return entry.second;
    MediaInfo paper;
    paper.size.set(0.0, 0.0);
    return paper;
}

bool CKvWidgetPaperSizes::isBuiltInPrinter() const
{
    return configTypeAtLeast(2);
}

// Either sign is enough: the type in the device's info, or its configuration type where it has
// one.
bool CKvWidgetPaperSizes::isSystemPrinter() const
{
    if (!m_plotter)
        return false;
    const OdDbPlotSettingsValidator2PE::StdConfigs* type = m_plotter->GetConfigType();
    return m_plotter->GetInfo()->deviceType() == kKvSystemPrinter ||
           (type && *type == OdDbPlotSettingsValidator2PE::kSystemPrinter);
}

bool CKvWidgetPaperSizes::hasCustomPaperSizes() const
{
    return configTypeAtLeast(2) && anyCustom();
}

CKvQtTitleLabel* CKvWidgetPaperSizes::lbMargins() const
{
    return m_ui->lbMargins;
}

CKvQtTitleLabel* CKvWidgetPaperSizes::lbSize() const
{
    return m_ui->lbSize;
}

int CKvWidgetPaperSizes::GetHelpId() const
{
    return 2213;
}

// Returns a pointer into m_medias, or null if the row no longer fits the list. The pointer must
// not be kept across adding, removing or reloading papers.
MediaInfo* CKvWidgetPaperSizes::paperOf(QListWidgetItem* item)
{
    const MediaInfoItem* entry = dynamic_cast<const MediaInfoItem*>(item);
    // The sign is tested before the cast, because a negative index cast to unsigned would turn
    // into a huge number.
    if (!entry || entry->index() < 0 || unsigned(entry->index()) >= m_medias.size())
        return nullptr;
    // A non-const access: the working list stops sharing the device's buffer before any write.
    MediaEntry& pair = m_medias[unsigned(entry->index())];
    // The name guards against rows left over from before a change: if entry 2 is removed, a row
    // still holding index 3 now points at its neighbour, and the names differ.
    return pair.first == entry->canonicalName() ? &pair.second : nullptr;
}

MediaInfo* CKvWidgetPaperSizes::currentPaper()
{
    return paperOf(m_ui->paperList->currentItem());
}

// Common frame for the edits of the single fields: finds the current paper, runs the given commit
// on it and reports the change. With no current paper the commit is skipped.
void CKvWidgetPaperSizes::commitCurrent(void (CKvWidgetPaperSizes::*commit)(MediaInfo&))
{
    // A question box of a commit takes the focus, and the field that loses it finishes its
    // edit again: that second commit would run inside the first.
    if (m_committing)
        return;
    m_committing = true;
    if (MediaInfo* paper = currentPaper())
        (this->*commit)(*paper);
    m_committing = false;
    // Sent even if the commit refused the value or found no paper, so a listener that needs to
    // know about real changes has to ask changed().
    emit signalDataChanged();
}

void CKvWidgetPaperSizes::on_rbStandard_clicked(bool checked)
{
    if (checked)
        setMode(Standard);
}

void CKvWidgetPaperSizes::on_rbCustom_clicked(bool checked)
{
    if (checked)
        setMode(Custom);
}

void CKvWidgetPaperSizes::on_rbFilter_clicked(bool checked)
{
    if (checked)
        setMode(Filter);
}

void CKvWidgetPaperSizes::on_pbSelectAll_clicked()
{
    for (MediaEntry& entry : m_medias)
        entry.second.show = true;
    // Rebuilds the rows so that their ticks follow the new flags. The same goes for the other
    // three bulk buttons.
    populate();
    emit signalDataChanged();
}

void CKvWidgetPaperSizes::on_pbUnselectAll_clicked()
{
    for (MediaEntry& entry : m_medias)
        entry.second.show = false;
    populate();
    emit signalDataChanged();
}

void CKvWidgetPaperSizes::on_pbInvertSelection_clicked()
{
    for (MediaEntry& entry : m_medias)
        entry.second.show = !entry.second.show;
    populate();
    emit signalDataChanged();
}

void CKvWidgetPaperSizes::on_pbSelectCustom_clicked()
{
    // Custom papers become shown and standard ones hidden, whatever was ticked before.
    for (MediaEntry& entry : m_medias)
        entry.second.show = entry.second.custom;
    populate();
    emit signalDataChanged();
}

void CKvWidgetPaperSizes::on_paperList_itemChanged(QListWidgetItem* item)
{
    // A changed item means a new name in the custom view and a new tick in the filter view. In the
    // standard view nothing is editable, so the signal is dropped without a report.
    switch (m_mode)
    {
    case Custom:
        change_name(dynamic_cast<MediaInfoItem*>(item));
        break;
    case Filter:
        change_visibility(item);
        break;
    default:
        return;
    }
    emit signalDataChanged();
}

void CKvWidgetPaperSizes::change_visibility(QListWidgetItem* item)
{
    if (!item)
        return;
    if (MediaInfo* paper = paperOf(item))
        paper->show = item->data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Only the buttons are refreshed. Calling populate() here would delete the very item whose
    // change signal is still being handled.
    update_filter_buttons();
}

// --- showing and committing the fields -------------------------------------------------

void CKvWidgetPaperSizes::setDecimals(int decimals)
{
    for (QDoubleSpinBox* field :
         {m_ui->sbWidth, m_ui->sbHeight, m_ui->top, m_ui->bottom, m_ui->left, m_ui->right})
        field->setDecimals(decimals);
}

void CKvWidgetPaperSizes::from_paper(const MediaInfo& paper)
{
    // Setting the units box would otherwise run unitsChanged(), which would convert and store the
    // paper that is merely being shown.
    blockSignalsUI(true);
    const bool sizeEditable = configTypeAtLeast(2) && m_mode == Custom;
    m_ui->cbUnits->setEnabled(sizeEditable && m_ui->cbUnits->count() > 1);
    m_ui->sbWidth->setEnabled(sizeEditable);
    m_ui->sbHeight->setEnabled(sizeEditable);
    for (QDoubleSpinBox* field : {m_ui->top, m_ui->bottom, m_ui->left, m_ui->right})
        field->setEnabled(m_mode != Filter);

    // Units outside this range leave the units box and the digits as they were.
    if (paper.units >= OdDbPlotSettings::kInches && paper.units <= OdDbPlotSettings::kPixels)
    {
        const int index = m_ui->cbUnits->findText(u2s(OdDbPlotSettings::PlotPaperUnits(paper.units)),
                                                  Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            m_ui->cbUnits->setCurrentIndex(index);
        // The digits are set before the values, because a spin box rounds each value to its
        // current digits: 0.1667 inch would be kept as 0.17 at two digits.
        setDecimals(decimalsOf(paper.units));
    }

    // The limits are set before the values, since a spin box cuts a value down to its maximum and
    // the old limit may belong to a smaller sheet. Each limit covers one margin alone; the sum of
    // two is checked when committing.
    m_ui->top->setMaximum(paper.height());
    m_ui->bottom->setMaximum(paper.height());
    m_ui->left->setMaximum(paper.width());
    m_ui->right->setMaximum(paper.width());

    m_ui->top->setValue(paper.margins.top);
    m_ui->bottom->setValue(paper.margins.bottom);
    m_ui->left->setValue(paper.margins.left);
    m_ui->right->setValue(paper.margins.right);
    m_ui->sbWidth->setValue(paper.width());
    m_ui->sbHeight->setValue(paper.height());
    blockSignalsUI(false);
}

void CKvWidgetPaperSizes::from_paper()
{
    QListWidgetItem* item = m_ui->paperList->currentItem();
    if (!item)
        return;
    // Keeps the name as it was before any renaming. change_name() compares against it and
    // refuseName() puts it back.
    m_currentName = CKvString(item->text());
    if (const MediaInfo* paper = paperOf(item))
        from_paper(*paper);
}

CKvWidgetPaperSizes::Fields CKvWidgetPaperSizes::readFields() const
{
    Fields fields;
    fields.left = m_ui->left->value();
    fields.top = m_ui->top->value();
    fields.right = m_ui->right->value();
    fields.bottom = m_ui->bottom->value();
    fields.height = m_ui->sbHeight->value();
    fields.width = m_ui->sbWidth->value();
    return fields;
}

// Makes no checks of its own, so callers test the margins against the size first.
void CKvWidgetPaperSizes::store(MediaInfo& paper, const Fields& fields) const
{
    paper.margins.left = fields.left;
    paper.margins.bottom = fields.bottom;
    paper.margins.right = fields.right;
    paper.margins.top = fields.top;
    if (paper.custom) // the size of a standard paper is the device's
        paper.size.set(fields.width, fields.height);
}

// Tests the margins and, if they do not fit, resets both fields and warns; true means the caller
// must not store. The comparison is strict: on a height of 297, margins of 150 and 147 leave no
// printable area and are refused.
bool CKvWidgetPaperSizes::verticalSumRefused(const MediaInfo& paper, const Fields& fields)
{
    if (fields.top + fields.bottom < fields.height)
        return false;
    // The fields go back to the stored margins, while the message below still shows the refused
    // numbers, as these were read into fields beforehand.
    m_ui->top->setValue(paper.margins.top);
    m_ui->bottom->setValue(paper.margins.bottom);
    CKvMessageBox::warning(this, CKvString(tr("Warning")),
                           CKvString(tr("Top (%1) and bottom (%2) margins cannot exceed (%3) (%4)")
                                         .arg(fields.top)
                                         .arg(fields.bottom)
                                         .arg(fields.height)
                                         .arg(u2s(OdDbPlotSettings::PlotPaperUnits(paper.units)))));
    return true;
}

bool CKvWidgetPaperSizes::horizontalSumRefused(const MediaInfo& paper, const Fields& fields)
{
    // The same strict test across the width: 10 and 5 on 210 pass, 105 and 105 do not.
    if (fields.left + fields.right < fields.width)
        return false;
    m_ui->left->setValue(paper.margins.left);
    m_ui->right->setValue(paper.margins.right);
    CKvMessageBox::warning(this, CKvString(tr("Warning")),
                           CKvString(tr("Left (%1) and right (%2) margins cannot exceed (%3) (%4)")
                                         .arg(fields.left)
                                         .arg(fields.right)
                                         .arg(fields.width)
                                         .arg(u2s(OdDbPlotSettings::PlotPaperUnits(paper.units)))));
    return true;
}

void CKvWidgetPaperSizes::to_paper(MediaInfo& paper)
{
    const Fields fields = readFields();
    // A standard paper keeps the device's units. For a custom one the units are taken before the
    // checks, so they stay changed even if the margins are refused, and the warnings name the new
    // unit.
    if (paper.custom)
        paper.units = s2u(m_ui->cbUnits->currentText());
    // The second test runs only if the first passes, so the user gets one warning at a time.
    if (verticalSumRefused(paper, fields) || horizontalSumRefused(paper, fields))
        return;
    store(paper, fields);
}

void CKvWidgetPaperSizes::to_paper()
{
    if (MediaInfo* paper = currentPaper())
        to_paper(*paper);
}

// Looks the paper up in the printer's own list by its local name. Zero, the result for other
// devices or an unknown paper, means there is no lower limit to ask about.
double CKvWidgetPaperSizes::printableMinimum(const MediaInfo& paper, Side side) const
{
    for (const MediaEntry& entry : static_cast<const MediaList&>(m_systemMedias))
        if (entry.second.localName == paper.localName)
            return marginOf(entry.second, side);
    return 0.0;
}

// Commits one margin: first the sum with the opposite margin is tested, then the printable
// minimum, where the user decides. The value finally stored may be the typed one, the minimum or
// the old one.
void CKvWidgetPaperSizes::margin_to_paper(MediaInfo& paper, Side side)
{
    Fields fields = readFields();
    const double minimum = printableMinimum(paper, side);
    const bool vertical = side == kTop || side == kBottom;
    if (vertical ? verticalSumRefused(paper, fields) : horizontalSumRefused(paper, fields))
        return;

    // Points into fields, so that a replacement chosen below reaches store() without a second
    // switch over the sides.
    double* value = nullptr;
    QDoubleSpinBox* field = nullptr;
    QString message;
    switch (side)
    {
    case kTop:
        value = &fields.top;
        field = m_ui->top;
        message = tr("Specified top margin value (%1) is below the printable margin (%2)");
        break;
    case kBottom:
        value = &fields.bottom;
        field = m_ui->bottom;
        message = tr("Specified bottom margin value (%1) is below the printable margin (%2)");
        break;
    case kLeft:
        value = &fields.left;
        field = m_ui->left;
        message = tr("Specified left margin value (%1) is below the printable margin (%2)");
        break;
    case kRight:
        value = &fields.right;
        field = m_ui->right;
        message = tr("Specified right margin value (%1) is below the printable margin (%2)");
        break;
    }

    // A field that leaves its edit unchanged (it also finishes when it loses the focus) is
    // not asked about again.
    const double difference = *value - minimum;
    // With a minimum of 4.23 an entry of 3.00 falls short by 1.23 and is asked about, unless 3.00
    // is already stored. A shortfall under 0.001, such as 0.1666 against 0.16667, counts as
    // rounding and passes.
    if (difference < 0.0 && std::abs(difference) >= 0.001 && *value != marginOf(paper, side))
    {
        switch (prompt(message.arg(*value).arg(minimum)))
        {
        case 1:
            *value = minimum;
            // setValue() does not emit editingFinished, so correcting the field does not start
            // another commit.
            field->setValue(*value);
            break;
        case 2:
            *value = marginOf(paper, side);
            field->setValue(*value);
            break;
        default:
            break;
        }
    }
    store(paper, fields);
}

// Commits a new height or width if the margins in that direction still fit inside it. With margins
// of 60 and 50 a height of 110 is refused and 110.01 is accepted.
void CKvWidgetPaperSizes::size_to_paper(MediaInfo& paper, bool height)
{
    const Fields fields = readFields();
    const double size = height ? fields.height : fields.width;
    const double first = height ? fields.top : fields.left;
    const double second = height ? fields.bottom : fields.right;
    if (first + second < size)
    {
        store(paper, fields);
        return;
    }
    // On refusal the size and its two margins go back to the stored values, so that the fields
    // again show a combination that was in force.
    QDoubleSpinBox* sizeField = height ? m_ui->sbHeight : m_ui->sbWidth;
    (height ? m_ui->top : m_ui->left)->setValue(height ? paper.margins.top : paper.margins.left);
    (height ? m_ui->bottom : m_ui->right)->setValue(height ? paper.margins.bottom : paper.margins.right);
    sizeField->setValue(height ? paper.height() : paper.width());
    // Puts the user back in the refused field. Another field that loses the focus through this
    // finishes its edit, but commitCurrent() ignores it while this commit is running.
    sizeField->setFocus(Qt::OtherFocusReason);
    const QString text =
        height ? tr("Height (%1) cannot be less than sum of top (%2) and bottom (%3) margins (%4)")
               : tr("Width (%1) cannot be less than sum of left (%2) and right (%3) margins (%4)");
    CKvMessageBox::warning(this, CKvString(QCoreApplication::applicationName()),
                           CKvString(text.arg(size).arg(first).arg(second).arg(
                               u2s(OdDbPlotSettings::PlotPaperUnits(paper.units)))));
}

void CKvWidgetPaperSizes::top_to_paper(MediaInfo& paper)
{
    margin_to_paper(paper, kTop);
}

void CKvWidgetPaperSizes::bottom_to_paper(MediaInfo& paper)
{
    margin_to_paper(paper, kBottom);
}

void CKvWidgetPaperSizes::left_to_paper(MediaInfo& paper)
{
    margin_to_paper(paper, kLeft);
}

void CKvWidgetPaperSizes::right_to_paper(MediaInfo& paper)
{
    margin_to_paper(paper, kRight);
}

void CKvWidgetPaperSizes::height_to_paper(MediaInfo& paper)
{
    size_to_paper(paper, true);
}

void CKvWidgetPaperSizes::width_to_paper(MediaInfo& paper)
{
    size_to_paper(paper, false);
}

void CKvWidgetPaperSizes::top_to_paper()
{
    // The parameter type of commitCurrent() picks the overload that takes a MediaInfo, so this
    // does not call itself. The five methods below work the same way.
    commitCurrent(&CKvWidgetPaperSizes::top_to_paper);
}

void CKvWidgetPaperSizes::bottom_to_paper()
{
    commitCurrent(&CKvWidgetPaperSizes::bottom_to_paper);
}

void CKvWidgetPaperSizes::left_to_paper()
{
    commitCurrent(&CKvWidgetPaperSizes::left_to_paper);
}

void CKvWidgetPaperSizes::right_to_paper()
{
    commitCurrent(&CKvWidgetPaperSizes::right_to_paper);
}

void CKvWidgetPaperSizes::height_to_paper()
{
    commitCurrent(&CKvWidgetPaperSizes::height_to_paper);
}

void CKvWidgetPaperSizes::width_to_paper()
{
    commitCurrent(&CKvWidgetPaperSizes::width_to_paper);
}

// Asks what to do with a margin below the minimum and returns 0 to keep it, 1 to use the minimum
// and 2 to go back to the stored value. margin_to_paper() switches on these numbers.
int CKvWidgetPaperSizes::prompt(const QString& message)
{
    QMessageBox box(QMessageBox::Question, tr("Input value below minimum margin"),
                    tr("%1\nIgnore - Use the value anyway\nMinimum - Use the minimum margin instead\nReset - "
                       "Reset to previous value")
                        .arg(message),
                    QMessageBox::NoButton, this);
    QPushButton* ignore = box.addButton(tr("Ignore"), QMessageBox::ActionRole);
    QPushButton* minimum = box.addButton(tr("Minimum"), QMessageBox::ActionRole);
    QPushButton* reset = box.addButton(tr("Reset"), QMessageBox::ActionRole);
    // Enter keeps the typed value, while Escape or closing the box resets it. The escape button
    // has to be named because none of the three has a cancelling role.
    box.setDefaultButton(ignore);
    box.setEscapeButton(reset);
    box.exec();
    if (box.clickedButton() == minimum)
        return 1;
    if (box.clickedButton() == reset)
        return 2;
    return 0;
}

// --- units -----------------------------------------------------------------------------

OdDbPlotSettings::PlotPaperUnits CKvWidgetPaperSizes::s2u(const QString& text)
{
    // The reverse of u2s(). Both compare or return translated texts, as does the filling of the
    // units box, so the three must use the same strings. Any other text, an empty one included,
    // gives inches.
    if (text.compare(tr("mm"), Qt::CaseInsensitive) == 0)
        return OdDbPlotSettings::kMillimeters;
    if (text.compare(tr("Pixels"), Qt::CaseInsensitive) == 0)
        return OdDbPlotSettings::kPixels;
    return OdDbPlotSettings::kInches;
}

QString CKvWidgetPaperSizes::u2s(OdDbPlotSettings::PlotPaperUnits units)
{
    if (units == OdDbPlotSettings::kPixels)
        return tr("Pixels");
    if (units == OdDbPlotSettings::kMillimeters)
        return tr("mm");
    return tr("Inches");
}

// Sets the digits from the text in the box, so it works even when no paper is current. An unknown
// text leaves them alone.
void CKvWidgetPaperSizes::switchUnits()
{
    const QString text = m_ui->cbUnits->currentText();
    if (text.compare(tr("mm"), Qt::CaseInsensitive) == 0)
        setDecimals(2);
    else if (text.compare(tr("Inches"), Qt::CaseInsensitive) == 0)
        setDecimals(4);
    else if (text.compare(tr("Pixels"), Qt::CaseInsensitive) == 0)
        setDecimals(0);
}

// Gives the number to multiply a length in the first unit by to get the second, or 0 if there is
// none. Inches to millimetres is 1 / (1 / 25.4) = 25.4; at 300 dpi, 600 pixels times 1/300 are 2
// inches.
double CKvWidgetPaperSizes::unitFactor(int from, int to, double dpi)
{
    // Comes first so that pixels to pixels gives 1 even when the resolution is unknown.
    if (from == to)
        return 1.0;
    // Inches per unit of each side; a pixel has a length only at a resolution.
    auto inchesPer = [dpi](int units)
    {
        switch (units)
        {
        case OdDbPlotSettings::kInches:
            return 1.0;
        case OdDbPlotSettings::kMillimeters:
            return 1.0 / kMillimetresPerInch;
        case OdDbPlotSettings::kPixels:
            return dpi > 0.0 ? 1.0 / dpi : 0.0;
        default:
            return 0.0;
        }
    };
    const double source = inchesPer(from), target = inchesPer(to);
    return source > 0.0 && target > 0.0 ? source / target : 0.0;
}

// Returns 0 if the device has no custom properties, which unitFactor() takes as no way to convert
// to or from pixels.
double CKvWidgetPaperSizes::deviceResolution() const
{
    const CKvPlCustomProperties* properties = m_plotter ? m_plotter->GetCustomProperties() : nullptr;
    return properties ? static_cast<double>(properties->GetDPI()) : 0.0;
}

void CKvWidgetPaperSizes::unitsChanged(const QString& text)
{
    if (MediaInfo* paper = currentPaper())
    {
        // A custom paper keeps its size when its units change: the numbers are converted.
        const int to = s2u(text);
        // Zero for a standard paper, which skips the conversion, as its size and units belong to
        // the device.
        const double factor = paper->custom ? unitFactor(paper->units, to, deviceResolution()) : 0.0;
        if (factor > 0.0 && paper->units != to)
        {
            Fields fields = readFields();
            for (double* value :
                 {&fields.left, &fields.top, &fields.right, &fields.bottom, &fields.height, &fields.width})
                *value *= factor;
            // The stored paper is converted along with the fields. If to_paper() then refuses the
            // margins, it resets the fields from the paper, and those values must already be in
            // the new unit.
            paper->size.set(paper->size.x * factor, paper->size.y * factor);
            paper->margins = {paper->margins.left * factor, paper->margins.bottom * factor,
                              paper->margins.right * factor, paper->margins.top * factor};
            paper->units = to;

            // Digits, then limits, then values, in the same order as from_paper() and for the same
            // reason. Here the limits come from the converted size.
            blockSignalsUI(true);
            setDecimals(decimalsOf(to));
            m_ui->top->setMaximum(fields.height);
            m_ui->bottom->setMaximum(fields.height);
            m_ui->left->setMaximum(fields.width);
            m_ui->right->setMaximum(fields.width);
            m_ui->top->setValue(fields.top);
            m_ui->bottom->setValue(fields.bottom);
            m_ui->left->setValue(fields.left);
            m_ui->right->setValue(fields.right);
            m_ui->sbWidth->setValue(fields.width);
            m_ui->sbHeight->setValue(fields.height);
            blockSignalsUI(false);
        }
        // Reads the fields back, so a custom paper ends up with the rounded numbers shown: 100 mm
        // becomes 3.937 inches, not 3.93700787.
        to_paper(*paper);
    }
    switchUnits();
    emit signalDataChanged();
}

// Hands out the printer's own margins in the order left, bottom, right, top. The name is a local
// name, and an unknown one gives four zeros.
void CKvWidgetPaperSizes::get_initial_margin_bounds(CKvString name, double& m1, double& m2, double& m3,
                                                    double& m4) const
{
    m1 = m2 = m3 = m4 = 0.0;
    for (const MediaEntry& entry : static_cast<const MediaList&>(m_systemMedias))
        if (entry.second.localName == name)
        {
            m1 = entry.second.margins.left;
            m2 = entry.second.margins.bottom;
            m3 = entry.second.margins.right;
            m4 = entry.second.margins.top;
            return;
        }
}

// --- names, adding and removing --------------------------------------------------------

void CKvWidgetPaperSizes::refuseName(MediaInfoItem* item, const QString& text)
{
    CKvMessageBox::critical(this, CKvString(applicationTitle()), CKvString(text));
    // Setting the text raises itemChanged and so enters change_name() again, which returns at once
    // because the text then equals m_currentName.
    item->setText(m_currentName.toQString());
}

// Takes over a name typed into a row. An empty name, a forbidden character or a name already in
// use is refused with a message and the old text comes back.
void CKvWidgetPaperSizes::change_name(MediaInfoItem* item)
{
    if (!item)
        return;
    const QString name = item->text();
    if (name.compare(m_currentName.toQString(), Qt::CaseInsensitive) == 0)
        return;

    bool invalid = name.isEmpty(); // a paper without a name is never listed again
    for (const QChar character : kInvalidNameCharacters)
        invalid = invalid || name.contains(character);
    if (invalid)
    {
        refuseName(item, tr("The following characters are not valid in paper names: "
                            "&lt;&gt;/\\&quot;:;?*|,=`"));
        return;
    }
    // The test ignores case, as do getPaper() and onRemove(). Two names that differ in case alone
    // could not be told apart there.
    if (hasPaperNamed(name))
    {
        refuseName(item, tr("Paper name already exists!"));
        return;
    }

    // Must be looked up before the entry is renamed, since paperOf() compares the row's canonical
    // name with the entry's.
    MediaInfo* paper = paperOf(item);
    if (!paper)
        return;
    // The entry, the paper's local name and the row take the new name together. If the row kept
    // the old one, paperOf() would no longer find its paper, and changed() notices a rename
    // through the local name.
    m_medias[unsigned(item->index())].first = CKvString(name);
    paper->localName = CKvString(name);
    item->setCanonicalName(CKvString(name));
    m_currentName = CKvString(name);
}

bool CKvWidgetPaperSizes::hasPaperNamed(const QString& name) const
{
    for (const MediaEntry& entry : static_cast<const MediaList&>(m_medias))
        if (entry.first.toQString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void CKvWidgetPaperSizes::onAdd()
{
    QString name;
    // Takes the lowest free number: with User_0 and User_2 present the new paper is User_1. The
    // loop ends because the list is finite.
    for (int n = 0;; ++n)
    {
        name = QStringLiteral("User_%1").arg(n);
        if (!hasPaperNamed(name))
            break;
    }
    MediaInfo paper;
    paper.localName = CKvString(name);
    // The 100 by 100 is in the device's default units, so it means millimetres for a PDF device
    // but pixels for most other names.
    paper.size.set(100.0, 100.0);
    paper.margins = {0.0, 0.0, 0.0, 0.0};
    paper.units = m_defaultUnits;
    // Marks the entry as a real paper; without it on_cbPapers_currentTextChanged() would treat it
    // as not found.
    paper.filled = true;
    paper.paperNumber = -1;
    paper.custom = true;
    paper.show = true;
    m_medias.append(MediaEntry(CKvString(name), paper));
    populate();
    emit signalDataChanged();
}

void CKvWidgetPaperSizes::onRemove()
{
    const MediaInfoItem* item = dynamic_cast<const MediaInfoItem*>(m_ui->paperList->currentItem());
    if (item && !m_medias.isEmpty())
    {
        const QString canonical = item->canonicalName().toQString();
        const MediaList& medias = m_medias;
        for (unsigned i = 0; i < medias.size(); ++i)
            if (medias[i].first.toQString().compare(canonical, Qt::CaseInsensitive) == 0)
            {
                // Removing shifts the later entries down by one, so the rows hold wrong indexes
                // until populate() rebuilds them. The loop stops here because its list has
                // changed.
                m_medias.removeAt(i);
                populate();
                break;
            }
    }
    emit signalDataChanged();
}

// Uses the chosen paper as a template: its units, size and margins are copied to the current
// paper, which keeps its own name. The template itself is not altered, since getPaper() returns a
// copy.
void CKvWidgetPaperSizes::on_cbPapers_currentTextChanged(QString name)
{
    MediaInfo copy = getPaper(CKvString(name));
    if (!copy.filled) // no such paper, as for the first entry "Select a paper"
    {
        copy.size.set(100.0, 100.0);
        copy.margins = {0.0, 0.0, 0.0, 0.0};
        copy.units = m_defaultUnits;
        copy.filled = true;
        copy.custom = true;
    }
    // The values travel through the fields: this fills them, and to_paper() reads them back with
    // its usual checks. A standard paper thus takes over only the margins.
    from_paper(copy);
    if (MediaInfo* paper = currentPaper())
        to_paper(*paper);
    emit signalDataChanged();
}

// --- committing ------------------------------------------------------------------------

void CKvWidgetPaperSizes::modifyMediaList()
{
    if (!m_plotter || !m_plotter->GetPlotConfig())
        return;
    m_plotter->GetPlotConfig()->impl()->SetMedias(m_medias);

    CKvPlCustomProperties* properties = m_plotter->GetCustomProperties();
    OdDbPlotSettings* settings = properties ? properties->getPlotSettings() : nullptr;
    if (!settings)
        return;
    CKvPlotSettingsInternal view(*settings);
    // The relative offset is saved before the paper changes and put back at the end, because
    // setting another paper can alter the margins and with them the offset.
    const CKvPlotSettingsBase::Offset offset = view.relativeOffset();
    const QListWidgetItem* item = m_ui->paperList->currentItem();
    CKvHostApp* host = GetKvSystemServices()->hostApp();
    OdDbPlotSettingsValidator* validator = host ? host->plotSettingsValidator() : nullptr;
    // The page setup takes the paper's canonical name, not the name the list shows.
    if (item && !item->text().isEmpty() && validator)
        validator->setCanonicalMediaName(settings, CKvString(getCanonicalPaperName()).toOdString());
    view.setRelativeOffset(offset);
}

// Compares the working list with the device's, entry by entry and in order. Without a device or
// configuration to compare with, a list that holds anything counts as changed.
bool CKvWidgetPaperSizes::changed() const
{
    if (!m_plotter || !m_plotter->GetPlotConfig())
        return !m_medias.isEmpty();
    // The cast to const picks the reading form of GetMedias(), so that a mere question does not
    // touch the device's list.
    const MediaList& device =
        static_cast<const CKvPlPlotConfigImp*>(m_plotter->GetPlotConfig()->impl())->GetMedias();
    const MediaList& working = m_medias;
    if (device.size() != working.size())
        return true;
    for (unsigned i = 0; i < device.size(); ++i)
        if (device[i].second != working[i].second)
            return true;
    return false;
}

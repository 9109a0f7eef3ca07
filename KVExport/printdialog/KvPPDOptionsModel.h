#ifndef KV_PPD_OPTIONS_MODEL_H
#define KV_PPD_OPTIONS_MODEL_H

#include "KvExportDefs.h"

#include "KvString.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPair>
#include <QStyledItemDelegate>

class CKvDlgPrinterProperties;
class QComboBox;
struct ppd_file_s;

namespace KvCups
{
class QCUPSSupport;

// One node of the PPD options tree. The texts and elements point into the PPD that the CUPS
// connection owns: the tree is valid only while that PPD stays open.
struct KVEXPORT_API QOptionTreeItem
{
    enum ItemType
    {
        Root = 0,
        Group = 1,
        Option = 2,
        Choice = 3
    };

    QOptionTreeItem(int type, int index, const void* element, const char* description,
                    QOptionTreeItem* parent)
        : type(type), index(index), ptr(element), description(description), parentItem(parent)
    {
    }
    ~QOptionTreeItem();

    int type;
    int index;
    const void* ptr;
    const char* description;
    int selected = -1;
    const char* selDescription = nullptr;
    QOptionTreeItem* parentItem;
    QList<QOptionTreeItem*> childItems;

private:
    QOptionTreeItem(const QOptionTreeItem&) = delete;
    QOptionTreeItem& operator=(const QOptionTreeItem&) = delete;
};

// Two columns (name, value) over the groups, options and choices of the connection's current
// PPD. Presets for the paper, resolution and colour model make those options show the page
// setup's values rather than the printer's saved ones.
class KVEXPORT_API QPPDOptionsModel : public QAbstractItemModel
{
public:
    QPPDOptionsModel(QCUPSSupport* cups, const CKvString& paper, const CKvString& resolution,
                     const CKvString& colorModel, const CKvString& unused, QObject* parent = nullptr);
    ~QPPDOptionsModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Builds the tree again from the connection's current PPD.
    void parseItems();

    QOptionTreeItem* rootItem() const { return m_rootItem; }
    QCUPSSupport* cups() const { return m_cups; }
    const QList<QPair<QString, QString>>& presets() const { return m_presets; }

private:
    void parseGroups(QOptionTreeItem* parent);
    void parseOptions(QOptionTreeItem* parent);
    void parseChoices(QOptionTreeItem* parent, const char* keyword);
    // A new Latin-1 copy of the last preset for the keyword, or null; the caller frees it.
    void getPPDCurrentChoice(const char* keyword, char** text) const;
    void buildPresets(const CKvString& paper, const CKvString& resolution, const CKvString& colorModel);

    QOptionTreeItem* m_rootItem = nullptr;
    QCUPSSupport* m_cups;
    const ppd_file_s* m_ppd = nullptr;
    QList<QPair<QString, QString>> m_presets;
};

// Edits an option's choice in a combo box and marks it in the PPD at once.
class KVEXPORT_API QPPDOptionsEditor : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit QPPDOptionsEditor(CKvDlgPrinterProperties* dialog);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

public slots:
    void cbChanged(int index);

private:
    CKvDlgPrinterProperties* m_dialog;
    mutable QComboBox* m_comboBox = nullptr;
    mutable QOptionTreeItem* m_editItem = nullptr;
};

// Marks the combo box's current choice for the option item on the model's connection.
KVEXPORT_API void setModelDataHelper(QComboBox* comboBox, QOptionTreeItem* item, QPPDOptionsModel* model);
} // namespace KvCups

#endif

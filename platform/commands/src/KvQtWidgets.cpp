#include "KvQtComboBox.h"
#include "KvQtDialogButtonBox.h"
#include "KvQtTitleLabel.h"

// Each widget is marked with the host's style; the stand-in host draws them as Qt does.

namespace
{
void markHostStyle(QWidget* widget)
{
    widget->setProperty("kvHostStyle", true);
}
} // namespace

CKvQtDialogButtonBox::CKvQtDialogButtonBox(QWidget* parent) : QDialogButtonBox(parent)
{
    markHostStyle(this);
}

CKvQtDialogButtonBox::~CKvQtDialogButtonBox() = default;

CKvQtComboBox::CKvQtComboBox(QWidget* parent) : QComboBox(parent)
{
    markHostStyle(this);
}

CKvQtComboBox::~CKvQtComboBox() = default;

CKvQtTitleLabel::CKvQtTitleLabel(QWidget* parent) : QLabel(parent)
{
    markHostStyle(this);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

CKvQtTitleLabel::~CKvQtTitleLabel() = default;

#pragma once

#include <QDialogButtonBox>

// The host's dialog button box: a QDialogButtonBox in the host's style.
class CKvQtDialogButtonBox : public QDialogButtonBox
{
public:
    explicit CKvQtDialogButtonBox(QWidget* parent = nullptr);
    ~CKvQtDialogButtonBox() override;
};

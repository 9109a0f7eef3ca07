#pragma once

#include <QComboBox>

// The host's combo box: a QComboBox in the host's style.
class CKvQtComboBox : public QComboBox
{
public:
    explicit CKvQtComboBox(QWidget* parent = nullptr);
    ~CKvQtComboBox() override;
};

#pragma once

#include <QLabel>

// The host's title label: a QLabel in the host's style.
class CKvQtTitleLabel : public QLabel
{
public:
    explicit CKvQtTitleLabel(QWidget* parent = nullptr);
    ~CKvQtTitleLabel() override;
};

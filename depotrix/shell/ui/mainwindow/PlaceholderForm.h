#pragma once

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// Stands in for a window of a function this version does not offer yet, so the menu item still
// answers visibly.
class PlaceholderForm : public QWidget {
public:
    explicit PlaceholderForm(const QString &caption, QWidget *parent = nullptr) : QWidget(parent)
    {
        setWindowTitle(caption);
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(QStringLiteral("[%1]功能暂未提供。").arg(caption), this);
        label->setObjectName(QStringLiteral("PlaceholderText"));
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        resize(400, 200);
    }
};

/*
 * Declares a QDialog subclass that has only a constructor with an optional parent.
 */
#pragma once

#include <QDialog>

class AboutDialog : public QDialog {
public:
    explicit AboutDialog(QWidget *parent = nullptr);
};

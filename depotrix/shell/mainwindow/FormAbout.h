/*
 * Declares the about dialog, which is built with only a parent widget.
 */
#pragma once

#include <QDialog>

// "关于本软件"
class FormAbout : public QDialog {
public:
    explicit FormAbout(QWidget *parent);
};

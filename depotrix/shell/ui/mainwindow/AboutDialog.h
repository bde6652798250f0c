/*
 * The about box, whose content is built entirely by its constructor.
 */
#pragma once

#include <QDialog>

// "关于本软件"
class AboutDialog : public QDialog {
public:
    AboutDialog(const QString &applicationTitle, QWidget *parent);
};

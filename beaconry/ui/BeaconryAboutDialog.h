/*
 * Declares the about dialog, which has only a constructor with an optional parent.
 */
#pragma once

#include <QDialog>

class BeaconryAboutDialog : public QDialog {
public:
    explicit BeaconryAboutDialog(QWidget *parent = nullptr);
};

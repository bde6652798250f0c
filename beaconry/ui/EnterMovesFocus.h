#pragma once

#include <QObject>

// In Beaconry's dialogs Enter moves to the next field, as Tab does, instead of pressing the default
// button. Install on the dialog; it watches the dialog's edits.
class EnterMovesFocus : public QObject {
public:
    using QObject::QObject;
    static void install(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

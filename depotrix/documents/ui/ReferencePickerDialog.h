#pragma once

#include "depotrix/documents/reference/ReferencePicker.h"

#include <QDialog>

class DataGrid;
class DataModule;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

// 参考单据: chooses an earlier document of one kind to copy lines from. Opens on today's audited
// documents (of the caller's partner while 限制往来单位 is ticked); a number typed searches by it alone.
class ReferencePickerDialog : public QDialog {
    Q_OBJECT
public:
    ReferencePickerDialog(DataModule &dm, DocumentKind source, const QString &partnerCode, QWidget *parent = nullptr);
    ~ReferencePickerDialog() override;

    // The number chosen, empty when the dialog was closed without a choice.
    QString chosenNumber() const { return m_chosen; }
    ReferencePicker &picker() { return m_picker; }

    // Shows the dialog modally and returns the number chosen (empty: none).
    static QString choose(DataModule &dm, DocumentKind source, const QString &partnerCode, QWidget *parent);

    void search();
    void searchNumber();
    void choose();

protected:
    void done(int result) override;

private:
    ReferencePicker m_picker;
    QString m_chosen;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_period = nullptr;
    QLineEdit *m_number = nullptr;
    QCheckBox *m_limit = nullptr;
    DataGrid *m_grid = nullptr;
};

#pragma once

#include "depotrix/masterdata/CodeChoice.h"

#include <QDialog>

#include <optional>

class DataModule;
class PartnerForm;
class QCheckBox;
class QKeyEvent;

// "<<往来单位>>选择": the partner form inside a dialog, with enabled categories only and the button
// "选中[&O]". Partners may be added and edited here; choosing a row with unsaved changes saves them
// silently first, and a failed save keeps the dialog open.
// Keys: "+" chooses wherever it is typed; F1 goes to the filter, F2 to the list, F3 to the tree; in
// the filter Up and Down go to the list, and Enter of an unpaged list chooses when a filter is typed.
class PartnerChoiceDialog : public QDialog {
    Q_OBJECT
public:
    // `kindText` "GHS" starts on suppliers, anything else on customers.
    PartnerChoiceDialog(DataModule &dm, const QString &kindText, QWidget *parent = nullptr);

    PartnerForm *form() const { return m_form; }
    // The chosen partner's code and name, after the dialog was accepted.
    const std::optional<CodeChoice> &choice() const { return m_choice; }

    void choose();
    // "热键[&H]": which key goes where.
    void showHotKeys();
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataModule &m_dm;
    PartnerForm *m_form = nullptr;
    QCheckBox *m_doubleClickChooses = nullptr;
    std::optional<CodeChoice> m_choice;
};

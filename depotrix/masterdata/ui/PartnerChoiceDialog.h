#pragma once

#include "depotrix/masterdata/CodeChoice.h"

#include <QDialog>

#include <optional>

class DataModule;
class PartnerForm;
class QCheckBox;

// "<<往来单位>>选择": the partner form inside a dialog, with enabled categories only and the button
// "选中[&O]". Partners may be added and edited here; choosing a row with unsaved changes saves them
// silently first, and a failed save keeps the dialog open.
class PartnerChoiceDialog : public QDialog {
    Q_OBJECT
public:
    // `kindText` "GHS" starts on suppliers, anything else on customers.
    PartnerChoiceDialog(DataModule &dm, const QString &kindText, QWidget *parent = nullptr);

    PartnerForm *form() const { return m_form; }
    // The chosen partner's code and name, after the dialog was accepted.
    const std::optional<CodeChoice> &choice() const { return m_choice; }

    void choose();
    void done(int result) override;

private:
    DataModule &m_dm;
    PartnerForm *m_form = nullptr;
    QCheckBox *m_doubleClickChooses = nullptr;
    std::optional<CodeChoice> m_choice;
};

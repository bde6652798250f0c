#pragma once

#include "depotrix/accounts/options/AccountSetOptions.h"

#include <QDialog>

#include <array>

class DataGrid;
class DataModule;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

// "帐套选项": company data, goods attributes, decimals and user fields of the account set, and a few
// settings of this installation.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(DataModule &dm, QWidget *parent = nullptr);

    AccountSetOptions &options() { return m_options; }
    // Saves, then tells the user; true when saved.
    bool save();
    // Saves first, then retypes the user fields in the detail tables.
    bool retype();

    QLineEdit *fullName() const { return m_fullName; }
    QComboBox *goodsWord() const { return m_goodsWord; }
    DataGrid *decimalsGrid() const { return m_decimals; }
    DataGrid *userFieldsGrid() const { return m_userFields; }

private:
    void showOptions();
    void takeEdits();
    bool saveQuietly();

    DataModule &m_dm;
    AccountSetOptions m_options;
    InstallationOptions m_installation;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_fullName = nullptr;
    QLineEdit *m_shortName = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_phone = nullptr;
    QCheckBox *m_allowNegative = nullptr;
    QComboBox *m_goodsWord = nullptr;
    std::array<QLineEdit *, 4> m_attributes{};
    QComboBox *m_pictureStorage = nullptr;
    QLineEdit *m_barcodeLibrary = nullptr;
    QLineEdit *m_inputMethod = nullptr;
    QCheckBox *m_accumulate = nullptr;
    DataGrid *m_decimals = nullptr;
    DataGrid *m_userFields = nullptr;
};

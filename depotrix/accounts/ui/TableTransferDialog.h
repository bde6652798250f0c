/*
 * Declares the dialog that copies whole account-set tables to or from files in a folder; the
 * dialog keeps the table list, the chosen folder and the two option groups as its state. tables(),
 * request(), setFolder() and start() let callers drive it without clicking, and done() is
 * overridden so the folder is stored whenever the dialog closes.
 */
#pragma once

#include "depotrix/accounts/transfer/TableTransfer.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include <QDialog>

class DataModule;
class QButtonGroup;
class QLineEdit;
class QProgressBar;

// "数据导入导出": whole tables of the account set to files in a folder, or back.
class TableTransferDialog : public QDialog {
    Q_OBJECT
public:
    explicit TableTransferDialog(DataModule &dm, QWidget *parent = nullptr);

    CachedDataSet &tables() { return m_tables; }
    TableTransfer::Request request() const;
    void setFolder(const QString &folder);
    void start();

protected:
    void done(int result) override;

private:
    DataModule &m_dm;
    // Holds the table list that the grid shows and the group checkboxes tick; request() reads the
    // ticked tables from it.
    CachedDataSet m_tables;
    QLineEdit *m_folder = nullptr;
    QButtonGroup *m_operation = nullptr;
    QButtonGroup *m_kind = nullptr;
    QProgressBar *m_progress = nullptr;
};

/*
 * Declares the clearing dialog, which owns its table list and clearing helper and exposes clear
 * and removeUnusedGoods for direct calls.
 */
#pragma once

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/yearend/AccountSetClearing.h"

#include <QDialog>

class DataModule;
class QProgressBar;

// "帐套数据清理": empties chosen groups of tables and removes disabled goods nothing uses.
class DataClearingDialog : public QDialog {
    Q_OBJECT
public:
    explicit DataClearingDialog(DataModule &dm, QWidget *parent = nullptr);

    CachedDataSet &tables() { return m_tables; }
    bool clear();
    bool removeUnusedGoods();

private:
    void tick(const QString &group, bool ticked);

    // Held by reference, so the DataModule must outlive the dialog.
    DataModule &m_dm;
    AccountSetClearing m_clearing;
    CachedDataSet m_tables;
    QProgressBar *m_progress = nullptr;
};

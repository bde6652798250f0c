#pragma once

#include "depotrix/shell/rights/RightsGroupList.h"

#include <QDialog>

class Database;
class DataGrid;
class MessageSink;

// "权限组定义": the rights groups (BM_QXZ) in a grid, edited in memory and saved in one transaction.
class RightsGroupsDialog : public QDialog {
    Q_OBJECT
public:
    // `inOutPath`: the installation's import/export folder, where the export's save dialog opens.
    RightsGroupsDialog(Database &db, MessageSink &messages, QString inOutPath = {}, QWidget *parent = nullptr);
    ~RightsGroupsDialog() override;

    RightsGroupList &groups() { return *m_groups; }
    DataGrid &grid() { return *m_grid; }

    // The buttons' actions.
    void appendGroup();
    void deleteCurrentGroup();
    // False when nothing was saved (a missing code, or a database error, both reported).
    bool save();
    void exportGroups();
    void printGroups();

    void reject() override;

private:
    void moveTo(int row);
    int currentRow() const;

    MessageSink &m_messages;
    QString m_inOutPath;
    RightsGroupList *m_groups = nullptr;
    DataGrid *m_grid = nullptr;
};

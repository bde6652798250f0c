#pragma once

#include "depotrix/masterdata/EditedTable.h"

#include <QList>

// One of the small tables of code, name and enabled flag that classify documents and employees.
// Every name here is fixed.
struct KindTable {
    QString menuItem; // the menu item that opens it
    QString table;
    QString caption;
    QString closeQuestion; // asked on closing with unsaved changes
    QString term;          // what refusals call a row
    QString usingTable;    // where a code is used: deleting or recoding it is refused there
    QString usingColumn;
    QString usingCaption; // the user's name for usingTable

    static const QList<KindTable> &all();
};

// The editor of a kind table: every row, disabled ones too, in code order; two-digit codes proposed
// from "01"; a code must be filled and unique; a code in use is neither deleted nor changed.
//
//     KindTableEditor kinds(db, messages, KindTable::all().first());
//     kinds.load();
//     kinds.appendRow();   // 01
//     kinds.save();
class KindTableEditor : public EditedTable {
public:
    KindTableEditor(Database &db, MessageSink &messages, KindTable table);

    const KindTable &table() const { return m_table; }
    void load();
    // Appends a row with the code after the grid's last one and QY_FLAG "T".
    int appendRow();

protected:
    QString rowProblem(int row) const override;
    QString codeEditRefusal(const QString &code, CodeEdit edit) override;
    QStringList codeUsers() override;
    QString closeQuestion() const override { return m_table.closeQuestion; }

private:
    KindTable m_table;
};

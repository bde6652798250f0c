#pragma once

#include "common/Database.h"

#include <QList>
#include <QString>

// One column of the catalogue (a row of TB_MX / GG_TB_MX).
struct CatalogueColumn {
    QString tableName;     // TableName
    int xh = 0;            // XH: position in the table, from 1
    QString name;          // MC
    QString type;          // LX: varchar, numeric, int, datetime, text, blob or identity
    int width = 0;         // KD: width of varchar, precision of numeric
    int decimals = 0;      // XSW
    bool allowNull = true; // AllowNull; a not-null column is part of the primary key
    QString defaultClause; // MR: the whole default clause, or "@@datetime"

    bool operator==(const CatalogueColumn &) const = default;
};

// One table of the catalogue (a row of TB_ZB / GG_TB_ZB) with its columns in order.
struct CatalogueTable {
    int id = 0;           // ID: creation order
    QString name;         // TableName
    bool inUse = true;    // IsUse "T": the table belongs to an account set
    QString group;        // IsType: "1" basic, "2" business, "3" stock, "8" opening, "9" system, "5" never cleared
    bool yearEnd = false; // IsEnd "T": emptied at year end
    QString displayName;  // DisplayName
    QString billName;     // BillName: the document title of a document header
    QList<CatalogueColumn> columns;

    const CatalogueColumn *column(const QString &columnName) const;
    bool operator==(const CatalogueTable &) const = default;
};

// The tables of an account set. The program ships it as a text file (see catalogue/tables.txt); the
// registry keeps it in TB_ZB/TB_MX and every account set a copy in GG_TB_ZB/GG_TB_MX.
class TableCatalogue {
public:
    TableCatalogue() = default;
    explicit TableCatalogue(QList<CatalogueTable> tables);

    // Parses the catalogue text; throws DbError naming the line of a fault.
    static TableCatalogue parse(const QString &text);
    // The catalogue compiled into the program.
    static const TableCatalogue &shipped();
    // Reads the catalogue tables `tableTable`/`columnTable` (TB_ZB/TB_MX or GG_TB_ZB/GG_TB_MX).
    static TableCatalogue read(Database &db, const QString &tableTable, const QString &columnTable);

    // Replaces all rows of `tableTable`/`columnTable` with this catalogue, in one transaction.
    void write(Database &db, const QString &tableTable, const QString &columnTable) const;

    // In ID order.
    const QList<CatalogueTable> &tables() const { return m_tables; }
    QList<CatalogueTable> tablesInUse() const;
    const CatalogueTable *table(const QString &name) const;
    bool operator==(const TableCatalogue &) const = default;

private:
    QList<CatalogueTable> m_tables;
};

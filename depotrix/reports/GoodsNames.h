#pragma once

#include <QHash>
#include <QString>

class Database;

struct GoodsNameRow {
    QString name;       // MC
    QString attribute1; // SX01
    QString attribute2; // SX02
    QString unit;       // JLDW
};

// The names a report shows beside its goods codes: the goods of a category ("%" = all), looked up by
// code without regard to letter case.
class GoodsNames {
public:
    // Throws DbError.
    static GoodsNames load(Database &db, const QString &categoryKey);
    const GoodsNameRow *find(const QString &code) const;

private:
    QHash<QString, GoodsNameRow> m_rows;
};

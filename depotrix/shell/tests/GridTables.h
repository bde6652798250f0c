/*
 * Builds four tables with engine-specific column types and creates them one after another on the
 * given database, so the same setup runs on whichever engine the Database wraps. Each column type
 * comes from the dialect rather than from literal SQL types.
 */
#pragma once

#include "common/Database.h"

#include <QStringList>

// The layout, decimals and user-field tables with the account set's columns, for tests that run
// without a full account set.
inline void createGridTables(Database &db)
{
    const SqlDialect &d = db.dialect();
    const QString integer = d.columnType(ColumnKind::Integer);
    // arg fills %1, %2 and so on in order, and a placeholder used twice takes the same type both
    // times. So in GG_TB_GS, %2 makes both DisplayName columns 50-character text, and %3 makes
    // DisplayWidth an integer like XH.
    const QStringList statements{
        QStringLiteral("CREATE TABLE GG_TB_XS (FW %1, XSW %2)").arg(d.columnType(ColumnKind::Memo), integer),
        QStringLiteral("CREATE TABLE GG_TB_GS (CZYBM %1, BBName %2, XH %3, DisplayName_Old %2, DisplayName_New %2, "
                       "DisplayWidth %3, AllowDisplay %4)")
            .arg(d.columnType(ColumnKind::Text, 4), d.columnType(ColumnKind::Text, 50), integer,
                 d.columnType(ColumnKind::Text, 1)),
        QStringLiteral("CREATE TABLE GG_TB_LS (CZYBM %1, BBName %2, LS %3)")
            .arg(d.columnType(ColumnKind::Text, 4), d.columnType(ColumnKind::Text, 50), integer),
        QStringLiteral("CREATE TABLE GG_ZD (MC %1, LX %1, KD %2, XSW %2, SM %1, XH %2)")
            .arg(d.columnType(ColumnKind::Text, 50), integer),
    };
    for (const QString &sql : statements)
        db.exec(sql);
}

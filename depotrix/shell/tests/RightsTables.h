#pragma once

#include "common/Database.h"

#include <QStringList>

// The tables the rights routines read, with the account set's columns, for tests that run before a
// full account set is created.
inline void createRightsTables(Database &db)
{
    const SqlDialect &d = db.dialect();
    const QString text = d.columnType(ColumnKind::Text, 20);
    const QString memo = d.columnType(ColumnKind::Memo);
    const QString rights = QStringLiteral("QX_CD %1, QX_DJ %1, QX_CK %1, QX_QT %1").arg(memo);
    const QStringList statements{
        QStringLiteral("CREATE TABLE BM_YG (BM %1 NOT NULL PRIMARY KEY, MC %1, DLMC %1, QXZ %1, %2)").arg(text, rights),
        QStringLiteral("CREATE TABLE BM_QXZ (BM %1 NOT NULL PRIMARY KEY, MC %1, QY_FLAG %1, %2)").arg(text, rights),
        QStringLiteral("CREATE TABLE GG_QX (BM %1, MC %1, ZJF %1, XZ %1)").arg(text),
        QStringLiteral("CREATE TABLE BM_CK (BM %1 NOT NULL PRIMARY KEY, MC %1, CC %2, QY_FLAG %1)").arg(text, d.columnType(ColumnKind::Integer)),
        QStringLiteral("CREATE TABLE GG_TB_ZB (ID %1, TableName %2, BillName %2)").arg(d.columnType(ColumnKind::Integer), text),
    };
    for (const QString &sql : statements)
        db.exec(sql);
}

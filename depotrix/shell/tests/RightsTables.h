#pragma once

#include "common/Database.h"
#include "testsupport/AccountSetFixture.h"

#include <QSqlQuery>
#include <QStringList>

// An account set whose rights-related tables are empty, so each test states the rows it reads.
inline void createRightsTables(Database &db)
{
    testsupport::createAccountSetSchema(db);
    for (const char *table : {"BM_YG", "BM_QXZ", "GG_QX", "BM_CK", "GG_TB_ZB"})
        db.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
}

// The stored rights groups as "BM|MC|QY_FLAG", in code order.
inline QStringList storedRightsGroups(Database &db)
{
    QStringList rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT BM, MC, QY_FLAG FROM BM_QXZ ORDER BY BM"));
    while (q.next())
        rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
    return rows;
}

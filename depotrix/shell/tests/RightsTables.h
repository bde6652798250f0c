#pragma once

#include "common/Database.h"
#include "testsupport/AccountSetFixture.h"

#include <QStringList>

// An account set whose rights-related tables are empty, so each test states the rows it reads.
inline void createRightsTables(Database &db)
{
    testsupport::createAccountSetSchema(db);
    for (const char *table : {"BM_YG", "BM_QXZ", "GG_QX", "BM_CK", "GG_TB_ZB"})
        db.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
}

#pragma once

#include "depotrix/shell/catalogue/CatalogueDdl.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"

#include "common/Database.h"

#include <QStringList>

// Some tables of an account set, built from the shipped catalogue as a new account set builds them.
inline void createCatalogueTables(Database &db, const QStringList &names)
{
    for (const QString &name : names)
        db.exec(CatalogueDdl::createTableSql(db.dialect(), *TableCatalogue::shipped().table(name)));
}

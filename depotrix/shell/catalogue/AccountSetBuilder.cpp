/*
 * Builds a new account set's schema and starting rows from a TableCatalogue, walking its in-use
 * tables in catalogue order. createTables drops and recreates each table, then adds indexes, size
 * columns and the goods text index. inputData then loads CSV rows table by table and ends with
 * copyCatalogue, which rewrites the two catalogue copy tables. Both steps report to progress,
 * which can stop them, and turn each failing table into a question to the user.
 */
#include "depotrix/shell/catalogue/AccountSetBuilder.h"

#include "depotrix/shell/catalogue/CatalogueDdl.h"
#include "depotrix/shell/catalogue/GoodsTextIndex.h"
#include "depotrix/shell/catalogue/InitialData.h"
#include "depotrix/shell/catalogue/StoredNames.h"

namespace AccountSetBuilder {

namespace {

// These are the two catalogue copy tables. inputData does not load them from CSV, because
// copyCatalogue fills them from the catalogue itself.
const QString kCopyTables = tbl::GG_TB_ZB;
const QString kCopyColumns = tbl::GG_TB_MX;

bool isCatalogueCopy(const QString &table)
{
    return table.compare(kCopyTables, Qt::CaseInsensitive) == 0
           || table.compare(kCopyColumns, Qt::CaseInsensitive) == 0;
}

} // namespace

bool isDemoOnlyTable(const QString &table)
{
    // The list is matched case-insensitively, so a catalogue spelling such as bm_sp still counts
    // as demo-only.
    static const QStringList demoOnly = {tbl::BM_SP,   tbl::BM_CP,   tbl::BM_YP,   tbl::BM_SCCJ,
                                         tbl::BM_WLDW, tbl::BM_GHS,  tbl::BM_DWLB, tbl::BM_GHSLB,
                                         tbl::BM_SPLB, tbl::BM_CPLB, tbl::BM_YPLB};
    return demoOnly.contains(table, Qt::CaseInsensitive);
}

bool createTables(Database &db, const TableCatalogue &catalogue, int cmMax, MessageSink &messages, Progress *progress)
{
    BusyScope busy(messages);
    // One transaction keeps a file-based account set fast; each statement has its own savepoint, so
    // a failed one spoils nothing else and what was created is kept even when the user stops.
    Transaction transaction(db);
    // This is cleared only when the user declines to go on after a failed table. It then also
    // skips the indexes, the size columns and the goods text index.
    bool complete = true;
    const QList<CatalogueTable> tables = catalogue.tablesInUse();
    for (qsizetype done = 0; done < tables.size(); ++done) {
        const CatalogueTable &table = tables[done];
        // A false from advance (a cancel) returns before the commit below is reached.
        if (!advance(progress, done, tables.size()))
            return false;
        // Dropping first lets a rebuild replace an older table; the outcome of the drop is not
        // checked.
        db.execMayFail(QStringLiteral("drop table if exists %1").arg(table.name));
        QString error;
        // A failure arrives either as returned text or as a thrown DbError. Both become one
        // message, and an empty message means the table was created.
        try {
            error = db.execMayFail(CatalogueDdl::createTableSql(db.dialect(), table));
        } catch (const DbError &e) {
            error = errorText(e);
        }
        if (!error.isEmpty()
            && !messages.confirm(QStringLiteral("创建系统表%1失败！原因：%2继续吗？").arg(table.name, error))) {
            complete = false;
            break;
        }
    }
    if (complete) {
        for (const QString &statement : CatalogueDdl::indexStatements())
            db.execMayFail(statement);
        for (const QString &statement : CatalogueDdl::sizeColumnStatements(db.dialect(), cmMax))
            db.execMayFail(statement);
        GoodsTextIndex::ensure(db);
    }
    // The commit runs even after a refusal, so the tables created before the failing one are kept.
    transaction.commit();
    return complete;
}

bool inputData(Database &db, const TableCatalogue &catalogue, bool demo, const QString &dataFolder,
               MessageSink &messages, Progress *progress)
{
    BusyScope busy(messages);
    const QList<CatalogueTable> tables = catalogue.tablesInUse();
    for (qsizetype done = 0; done < tables.size(); ++done) {
        const CatalogueTable &table = tables[done];
        if (!advance(progress, done, tables.size()))
            return false;
        if (isCatalogueCopy(table.name) || (!demo && isDemoOnlyTable(table.name)))
            continue;
        try {
            InitialData::loadTable(db, table, dataFolder);
        } catch (const DbError &e) {
            if (!messages.confirm(QStringLiteral("导入%1失败！原因：%2。继续吗？").arg(table.name, errorText(e))))
                return false;
        }
    }
    copyCatalogue(db, catalogue);
    return true;
}

void copyCatalogue(Database &db, const TableCatalogue &catalogue)
{
    catalogue.write(db, kCopyTables, kCopyColumns);
}

} // namespace AccountSetBuilder

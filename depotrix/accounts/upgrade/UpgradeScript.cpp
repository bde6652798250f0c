/*
 * Interprets the line-based upgrade script. run walks the lines, tracks whether the current
 * section targets the account set or the registry, and hands each remaining line to runLine.
 * runLine filters by engine prefix, dispatches on the first word to the table, index and catalogue
 * steps or to the conditional forms, and otherwise runs the line as SQL. Failures are thrown as
 * std::runtime_error through fail and caught once per line in run, which numbers them and carries
 * on; changes adds up what each line reports.
 */
#include "depotrix/accounts/upgrade/UpgradeScript.h"

#include "depotrix/shell/catalogue/CatalogueDdl.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"

#include "common/Database.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextCodec>

#include <stdexcept>

namespace UpgradeScript {

namespace {

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// Runs a statement outside any transaction; its failure becomes the step's.
bool runStatement(Database &db, const QString &sql)
{
    const QString error = db.execMayFail(sql);
    if (!error.isEmpty())
        fail(error);
    return true;
}

int createMissingTables(Database &db)
{
    int changes = 0;
    // A missing table is created whole; only tables that already exist have their columns checked
    // one by one.
    for (const CatalogueTable &table : TableCatalogue::shipped().tablesInUse()) {
        if (!db.tableExists(table.name)) {
            runStatement(db, CatalogueDdl::createTableSql(db.dialect(), table));
            ++changes;
            continue;
        }
        for (const CatalogueColumn &column : table.columns) {
            if (db.columnExists(table.name, column.name))
                continue;
            // Rows already there get the default, or null: a key column cannot be added later.
            QString definition = CatalogueDdl::columnType(db.dialect(), column);
            // The @@datetime marker becomes the dialect's current-time expression; any other
            // default clause is appended exactly as written.
            if (column.defaultClause == u"@@datetime")
                definition += QStringLiteral(" default (%1)").arg(db.dialect().nowExpression());
            else if (!column.defaultClause.isEmpty())
                definition += u' ' + column.defaultClause;
            runStatement(db, QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                                 .arg(db.dialect().quoteIdentifier(table.name),
                                      db.dialect().quoteIdentifier(column.name), definition));
            ++changes;
        }
    }
    return changes;
}

int createMissingIndexes(Database &db)
{
    // Only statements of the exact shape "create index NAME on TABLE(COLUMN)" are considered; a
    // statement of any other shape is skipped, not run.
    static const QRegularExpression shape(QStringLiteral("^create index (\\w+) on (\\w+)\\((\\w+)\\)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    int changes = 0;
    for (const QString &statement : CatalogueDdl::indexStatements()) {
        const QRegularExpressionMatch m = shape.match(statement);
        if (!m.hasMatch() || db.indexExists(m.captured(1)) || !db.columnExists(m.captured(2), m.captured(3)))
            continue; // tables of other editions are not in every account set
        runStatement(db, statement);
        ++changes;
    }
    return changes;
}

int refreshCatalogue(Database &db, const QString &tables, const QString &columns)
{
    // The stored copy is rewritten only when it differs from the shipped catalogue, so this step
    // counts as at most one change.
    if (TableCatalogue::read(db, tables, columns) == TableCatalogue::shipped())
        return 0;
    TableCatalogue::shipped().write(db, tables, columns);
    return 1;
}

// Splits "head => statement"; fails when the arrow is missing.
QPair<QString, QString> conditional(const QString &rest)
{
    // The split is at the first arrow, so the statement part may itself contain =>.
    const int arrow = int(rest.indexOf(QStringLiteral("=>")));
    if (arrow < 0)
        fail(QStringLiteral("缺少\"=>\""));
    return {rest.left(arrow).trimmed(), rest.mid(arrow + 2).trimmed()};
}

// Runs one line on `db`; returns the number of changes it made.
int runLine(QString line, Database &db, bool onRegistry)
{
    // The prefix is cut off by its length (8 for [SQLITE], 4 for [PG]) and the rest goes through
    // the same dispatch; on another engine the line does nothing and counts zero.
    if (line.startsWith(QStringLiteral("[SQLITE]"), Qt::CaseInsensitive)) {
        if (db.engine() != Engine::SQLite)
            return 0;
        line = line.mid(8).trimmed();
    } else if (line.startsWith(QStringLiteral("[PG]"), Qt::CaseInsensitive)) {
        if (db.engine() != Engine::PostgreSQL)
            return 0;
        line = line.mid(4).trimmed();
    }
    // The keyword ends at the first single space and is matched in any case, so "unless-table
    // GG_XX => ..." gives word unless-table and rest "GG_XX => ...".
    const QString word = line.section(u' ', 0, 0).toLower();
    const QString rest = line.section(u' ', 1).trimmed();
    if (word == u"tables" || word == u"indexes") {
        if (onRegistry)
            fail(QStringLiteral("%1只用于[DB]").arg(word));
        // These two steps work from the catalogue's account-set tables, so on the registry they
        // fail the line.
        return word == u"tables" ? createMissingTables(db) : createMissingIndexes(db);
    }
    // On the registry the catalogue copy is kept in TB_ZB/TB_MX; on the account set it is kept in
    // the tables named by tbl.
    if (word == u"catalogue")
        return onRegistry ? refreshCatalogue(db, QStringLiteral("TB_ZB"), QStringLiteral("TB_MX"))
                          : refreshCatalogue(db, tbl::GG_TB_ZB, tbl::GG_TB_MX);
    if (word == u"unless-table") {
        const auto [table, sql] = conditional(rest);
        return db.tableExists(table) ? 0 : runStatement(db, sql);
    }
    if (word == u"unless-column") {
        const auto [target, sql] = conditional(rest);
        const QString table = target.section(u'.', 0, 0);
        // Everything after the first dot is the column, so only that dot separates the table from
        // the column.
        const QString column = target.section(u'.', 1);
        if (table.isEmpty() || column.isEmpty())
            fail(QStringLiteral("应为\"表.字段\""));
        return db.columnExists(table, column) ? 0 : runStatement(db, sql);
    }
    if (word == u"unless-row") {
        const auto [query, sql] = conditional(rest);
        // The statement is skipped when the query returns a valid scalar, which is taken to mean
        // that a row was found.
        return db.scalar(query).isValid() ? 0 : runStatement(db, sql);
    }
    // Any other line, unknown keywords included, runs exactly as written as SQL.
    return runStatement(db, line);
}

} // namespace

QString shipped()
{
    QFile file(QStringLiteral(":/upgrade/upgrade.txt"));
    // A missing or unreadable resource gives an empty script, which run treats as having nothing
    // to do.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString decode(const QByteArray &bytes)
{
    // The whole buffer is decoded in one go; any invalid sequence sets the error flag, and the GBK
    // codec then decodes the original bytes instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QTextCodec::codecForName("GBK")->toUnicode(bytes);
}

UpgradeOutcome run(const QString &script, Database &accountSet, Database *registry)
{
    UpgradeOutcome outcome;
    // Lines that come before any section header run on the account set.
    bool onRegistry = false;
    const QStringList lines = script.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(QStringLiteral("//")))
            continue;
        if (line.compare(QStringLiteral("[DB]"), Qt::CaseInsensitive) == 0
            || line.compare(QStringLiteral("[ZT]"), Qt::CaseInsensitive) == 0) {
            onRegistry = line.compare(QStringLiteral("[ZT]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        // Without a registry, [ZT] lines are skipped silently, with no change and no failure
        // recorded.
        if (onRegistry && !registry)
            continue;
        try {
            outcome.changes += runLine(line, onRegistry ? *registry : accountSet, onRegistry);
        } catch (const std::exception &e) {
            // Line numbers start at 1 and count blank and comment lines too, so they match the
            // script file's own lines.
            outcome.failures << QStringLiteral("第%1行：%2\n%3").arg(n + 1).arg(line, errorText(e));
        }
    }
    return outcome;
}

} // namespace UpgradeScript

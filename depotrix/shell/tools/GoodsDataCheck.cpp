/*
 * Builds the goods data check report. run first reads from GG_TB_MX the names of the tables listed
 * with a goods-code column. It checks each name that is a plain identifier and exists here for
 * codes missing from BM_SP, then lists bar codes that several goods share. Lines go to the
 * caller's sink as they are found, and each section heading is written only when its query returns
 * a first row. The whole pass runs inside guarded and a BusyScope, so a database error ends it and
 * skips the closing notice.
 */
#include "depotrix/shell/tools/GoodsDataCheck.h"

#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

#include <QStringList>

bool GoodsDataCheck::run(const LineSink &line, const Progress &progress)
{
    // All names are collected before any table is checked so that progress can be given against
    // the total: with three tables the callback sees (0,3), (1,3), (2,3) and finally (3,3).
    const bool ran = guarded(m_messages, QStringLiteral("检验"), [&] {
        BusyScope busy(m_messages);
        QStringList tables;
        QSqlQuery query = m_db.exec(
            QStringLiteral("SELECT DISTINCT TableName FROM GG_TB_MX WHERE MC = ? ORDER BY TableName"), {col::SPBM});
        while (query.next())
            tables.append(query.value(0).toString());
        for (int i = 0; i < tables.size(); ++i) {
            if (progress)
                progress(i, int(tables.size()));
            // The names come from the catalogue table, which anyone with the database can edit: only
            // plain names of tables that exist here are read.
            const QString &table = tables.at(i);
            if (SqlDialect::isPlainIdentifier(table) && m_db.tableExists(table))
                checkTable(table, line);
        }
        if (progress)
            progress(int(tables.size()), int(tables.size()));
        checkBarcodes(line);
    });
    if (ran)
        m_messages.info(QStringLiteral("检测完成！"), kNoticeCaption);
    return ran;
}

void GoodsDataCheck::checkTable(const QString &table, const LineSink &line)
{
    const bool hasName = m_db.columnExists(table, col::SPMC);
    // The table name is spliced into the SQL text because identifiers cannot be bound, which is
    // why run passes only plain identifiers. SPMC is selected only when the column exists, so
    // value(1) is read only in that case.
    QSqlQuery query = m_db.exec(
        QStringLiteral("SELECT DISTINCT SPBM%1 FROM %2 WHERE SPBM NOT IN (SELECT BM FROM BM_SP) "
                       "ORDER BY SPBM%1")
            .arg(hasName ? QStringLiteral(", SPMC") : QString(), table));
    // first makes the blank line and heading appear once, and only when the table has at least one
    // missing code, so a clean table adds nothing to the report.
    bool first = true;
    while (query.next()) {
        if (first) {
            // The display name is looked up only for tables that have findings, once per table.
            const QString displayName =
                m_db.scalar(QStringLiteral("SELECT DisplayName FROM GG_TB_ZB WHERE TableName = ?"), {table}).toString();
            line(QStringLiteral(" "));
            line(QStringLiteral("=>在[%1]有，在[%2编码表]不存在的%2：").arg(displayName, m_goodsWord));
            first = false;
        }
        QString text = m_goodsWord + QStringLiteral("编码：") + query.value(0).toString();
        if (hasName)
            text += QStringLiteral("  ") + m_goodsWord + QStringLiteral("名称：") + query.value(1).toString();
        line(text);
    }
}

void GoodsDataCheck::checkBarcodes(const LineSink &line)
{
    // The inner query groups the non-empty bar codes and keeps those used more than once. Joining
    // back yields every goods row carrying such a code, ordered so that goods sharing a code sit
    // together. For example, two goods with TM 6901 and one with 6902 give two lines, both for
    // 6901.
    QSqlQuery query = m_db.exec(
        QStringLiteral("SELECT BM_SP.BM, BM_SP.MC, T.TM FROM BM_SP "
                       "INNER JOIN (SELECT TM FROM BM_SP WHERE TM IS NOT NULL AND TM <> '' GROUP BY TM "
                       "HAVING COUNT(*) > 1) T ON BM_SP.TM = T.TM ORDER BY T.TM, BM_SP.BM"));
    bool first = true;
    while (query.next()) {
        if (first) {
            line(QStringLiteral(" "));
            line(QStringLiteral("=>在[%1编码表]中[条码]重复的%1：").arg(m_goodsWord));
            first = false;
        }
        line(QStringLiteral("%1编码：%2  %1名称：%3  %1条码：%4")
                 .arg(m_goodsWord, query.value(0).toString(), query.value(1).toString(), query.value(2).toString()));
    }
}

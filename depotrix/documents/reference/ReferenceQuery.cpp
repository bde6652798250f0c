/*
 * Builds the column list the reference picker shows for each source kind and the parameterised
 * SELECT the picker runs on that kind's header table. referenceColumnsOf pairs stored field names
 * with their captions. referenceQuery checks each field of such a list, makes sure the document
 * number is selected, and adds either the number-prefix filter or the audited, date and partner
 * filter. It then adds the ownership condition and the warehouse-rights conditions. The SQL text
 * and the bound values grow together, so each placeholder stays matched, in order, with the value
 * bound for it.
 */
#include "depotrix/documents/reference/ReferenceQuery.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/numbering/DocNumbering.h"
#include "depotrix/shell/numbering/DocumentOwnership.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/Database.h"
#include "common/SqlDialect.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"

#include <QStringList>

namespace {

// Field names are turned from Latin-1 and captions from UTF-8, since the captions are Chinese
// literals; the pairs keep the order they are written in, which is the order the picker shows
// them.
QList<ReferenceColumn> columns(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QList<ReferenceColumn> result;
    for (const auto &[field, caption] : list)
        result.append({QString::fromLatin1(field), QString::fromUtf8(caption)});
    return result;
}

// Adds a condition's text and its values in one step, so the placeholders and the bound values
// stay in the same order; the text is added as it stands.
void append(SqlStatement &statement, const SqlCondition &part)
{
    statement.sql += part.sql;
    statement.params += part.params;
}

} // namespace

QList<ReferenceColumn> referenceColumnsOf(DocumentKind source)
{
    // The kinds named here get their own sets, for example a transfer shows its two warehouses
    // instead of one; any other kind falls to the default set, which has both a warehouse and a
    // partner.
    switch (source) {
    case DocumentKind::PurchaseOrder:
        return columns({{col::ID, "单据编号"},
                        {col::RQ, "单据日期"},
                        {col::DWMC, "往来单位"},
                        {col::ZSL, "总数量"},
                        {col::ZJE, "总金额"},
                        {col::JBRMC, "经办人"},
                        {col::DHDD, "到货地点"},
                        {col::LXR, "联系人"},
                        {col::LXDH, "联系电话"},
                        {col::HTH, "合同号"},
                        {col::ZDR, "制单人"},
                        {col::SHR, "审核人"},
                        {col::BZ, "备注"}});
    case DocumentKind::PurchaseRequest:
        return columns({{col::ID, "单据编号"},
                        {col::RQ, "单据日期"},
                        {col::DWMC, "供货商"},
                        {col::ZSL, "总数量"},
                        {col::ZJE, "总金额"},
                        {col::JBRMC, "经办人"},
                        {col::DHDD, "到货地点"},
                        {col::LXR, "联系人"},
                        {col::LXDH, "联系电话"},
                        {col::ZDR, "制单人"},
                        {col::SHR, "审核人"},
                        {col::BZ, "备注"}});
    case DocumentKind::Replenishment:
        return columns({{col::ID, "单据编号"},
                        {col::RQ, "单据日期"},
                        {col::CKMC, "仓库"},
                        {col::ZSL, "总数量"},
                        {col::ZJE, "总金额"},
                        {col::JBRMC, "经办人"},
                        {col::ZDR, "制单人"},
                        {col::SHR, "审核人"},
                        {col::BZ, "备注"}});
    case DocumentKind::Transfer:
        return columns({{col::ID, "单据编号"},
                        {col::RQ, "单据日期"},
                        {col::DCCKMC, "调出仓库"},
                        {col::DRCKMC, "调入仓库"},
                        {col::ZSL, "总数量"},
                        {col::ZJE, "总金额"},
                        {col::JBRMC, "经办人"},
                        {col::ZDR, "制单人"},
                        {col::SHR, "审核人"},
                        {col::BZ, "备注"}});
    default:
        return columns({{col::ID, "单据编号"},
                        {col::RQ, "单据日期"},
                        {col::CKMC, "仓库"},
                        {col::DWMC, "往来单位"},
                        {col::ZSL, "总数量"},
                        {col::ZJE, "总金额"},
                        {col::JBRMC, "经办人"},
                        {col::ZDR, "制单人"},
                        {col::SHR, "审核人"},
                        {col::BZ, "备注"}});
    }
}

SqlStatement referenceQuery(const SqlDialect &dialect, const KindTraits &source, const QList<ReferenceColumn> &shown,
                            const ReferenceSearch &search, const LoginState &state)
{
    QStringList fields;
    for (const ReferenceColumn &column : shown) {
        // Every field is written into the SQL text rather than bound, so a single name that is not
        // a plain identifier throws DbError before any statement is built.
        if (!SqlDialect::isPlainIdentifier(column.field))
            throw DbError(QStringLiteral("无效的列名：%1").arg(column.field));
        fields << column.field;
    }
    // The number is always selected, because the picker needs it to open the chosen document; the
    // check ignores case, so "id" in the list is not added twice. For example, {RQ, DWMC} selects
    // "ID, RQ, DWMC".
    if (!fields.contains(col::ID, Qt::CaseInsensitive))
        fields.prepend(col::ID);
    // The table name comes from the kind table, never from the caller's text.
    SqlStatement statement{
        QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(fields.join(QStringLiteral(", ")), source.headerTable()), {}};
    // A prefix of only spaces counts as none and falls through to the date search.
    const QString prefix = search.numberPrefix.trimmed();
    if (!prefix.isEmpty()) {
        // A number typed finds the document whatever its state: the one the operator means.
        statement.sql += dialect.likeExpression(col::ID);
        statement.params << SqlDialect::startsWithPattern(prefix);
    } else {
        // The end day is bound as its 23:59:59, so documents stamped at any time on the day `to`
        // are still found, while `from` is bound as given.
        statement.sql += flagOnCondition(col::SH) + QStringLiteral(" AND RQ >= ? AND RQ <= ?");
        statement.params << toBindValue(search.from) << dateTimeText(QDateTime(search.to, QTime(23, 59, 59)));
        // The partner filter needs both the flag and a code that is not blank; the trimmed code is
        // what gets bound.
        if (search.limitToPartner && !search.partnerCode.trimmed().isEmpty()) {
            statement.sql += QStringLiteral(" AND DWBM = ?");
            statement.params << search.partnerCode.trimmed();
        }
    }
    // The ownership and warehouse conditions come after either branch, so even a number search
    // lists only documents the operator may see.
    append(statement, ownDocumentsCondition(NumberingContext::fromLogin(state)));
    // One rights filter is added per warehouse column of the kind, so a transfer is checked on
    // both of its warehouses and a kind with none gets no filter.
    for (const QString &column : source.warehouseColumns)
        append(statement, warehouseRightFilter(state, column));
    // ID breaks ties between documents of the same date, which gives the list a stable order.
    statement.sql += QStringLiteral(" ORDER BY RQ, ID");
    return statement;
}

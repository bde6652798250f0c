/*
 * Applies the maker rule in two ways: to a single document already read, through maySeeDocumentOf,
 * and to a query, as the extra WHERE clause that ownDocumentsCondition builds.
 */
#include "depotrix/shell/numbering/DocumentOwnership.h"

#include "depotrix/shell/numbering/DocNumbering.h"

#include "common/SqlDialect.h"

bool maySeeDocumentOf(const NumberingContext &context, const QString &makerCode)
{
    if (context.seesAllDocuments)
        return true;
    // An empty maker (a document of an older layout) belongs to nobody in particular.
    return !makerCode.trimmed().isEmpty()
           && makerCode.trimmed().compare(context.userCode.trimmed(), Qt::CaseInsensitive) == 0;
}

SqlCondition ownDocumentsCondition(const NumberingContext &context, const QString &column)
{
    if (context.seesAllDocuments)
        return {};
    // The column is spliced into the SQL text, so it is split at its last dot ("Z.ZDRBM" gives "Z"
    // and "ZDRBM") and both parts must be plain identifiers; otherwise " AND 1=2" matches no row.
    const QString qualifier = column.section(u'.', 0, -2);
    const QString name = column.section(u'.', -1);
    if (!SqlDialect::isPlainIdentifier(name) || (!qualifier.isEmpty() && !SqlDialect::isPlainIdentifier(qualifier)))
        return {QStringLiteral(" AND 1=2"), {}};
    return {QStringLiteral(" AND ") + column + QStringLiteral(" = ?"), {context.userCode}};
}

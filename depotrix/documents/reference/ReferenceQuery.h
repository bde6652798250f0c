#pragma once

#include "depotrix/documents/KindTraits.h"

#include "common/SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>

class SqlDialect;
struct LoginState;

// A column the reference picker shows: the header field and its caption.
struct ReferenceColumn {
    QString field;
    QString caption;
};

// The columns a stock-in shows of each kind it copies from (order, request, stock-in, stock-out).
QList<ReferenceColumn> referenceColumnsOf(DocumentKind source);

// What the picker searches for. A number prefix searches by it alone, at any date and of any
// partner; otherwise the days `from`..`to` (both included) and, when `limitToPartner` and a partner
// is given, that partner's documents.
struct ReferenceSearch {
    QDate from, to;
    QString partnerCode;
    bool limitToPartner = false;
    QString numberPrefix;
};

// The picker's query on the source kind's header table, values bound: audited documents only, except
// for the number search, which lists them audited or not; the operator's own unless SEE_ALL_DJ, and of the warehouses
// the operator has rights for where the kind has a warehouse; ordered by RQ, ID. The columns come from `columns`, whose
// fields must be plain identifiers (throws DbError otherwise). The "See" right of the kind is the
// caller's to check before running it.
SqlStatement referenceQuery(const SqlDialect &dialect, const KindTraits &source, const QList<ReferenceColumn> &columns,
                            const ReferenceSearch &search, const LoginState &state);

#pragma once

#include "depotrix/reports/conditions/ConditionItems.h"
#include "depotrix/reports/Report.h"

#include "common/SqlCondition.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/values/WarehouseList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;
class MessageSink;
class Progress;
struct LoginState;

// A document kind the search offers: its header table and its title.
struct SearchKind {
    QString table; // "RKD_ZB"
    QString title; // "入库单"
};

enum class AuditChoice { All, Audited, Pending };

struct DocumentSearchRequest {
    QDate from;
    QDate to;
    QString warehouse = allCode(); // only for a kind with a warehouse: it and its sub-warehouses
    QString goods{};               // empty: any goods
    AuditChoice audit = AuditChoice::All;
};

// 业务单据查找: the headers of one document kind by date, warehouse, goods, audit state and conditions.
// Only the kinds with a header layout here are offered. A kind with a warehouse shows only the
// operator's warehouses (also on 全部), a transfer shows when either side is one of them, and every
// search needs the kind's "See" right. The amounts are hidden without the cost right. Headless; the
// form shows table(): a field for each column of any kind, those of the chosen kind shown.
class DocumentSearch : public Report {
public:
    DocumentSearch(Database &db, const LoginState &state);

    // The catalogue's titled kinds in their order, those without a layout left out. Throws DbError.
    QList<SearchKind> kinds() const;
    // Empties the result and shows the kind's columns (DbError for a table without a layout).
    void chooseKind(const QString &table);
    QString kind() const { return m_kind; }
    bool hasWarehouse() const; // a warehouse column (CKMC); not orders, requests and transfers
    bool hasGoods() const;     // every kind here can be searched by goods
    // The result columns, for the conditions the operator may set on this kind.
    QList<ReportField> fields() const;

    // Returns false (after the refusal) when the operator lacks the kind's "See" right, and when the
    // operator cancels on `progress` (the result is then empty). Throws DbError.
    bool search(const DocumentSearchRequest &request, const SqlCondition &conditions, MessageSink &messages,
                Progress *progress = nullptr);

private:
    QString m_kind;
    QStringList m_columns; // the kind's columns, in the result's field order
};

#include "depotrix/shell/numbering/DocNumbering.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/numbering/DocumentOwnership.h"
#include "depotrix/shell/rights/RightsChecks.h"

#include "depotrix/shell/values/Periods.h"

#include "common/Database.h"
#include "common/MessageSink.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace {

constexpr int kSerialDigits = 4;

struct DocKind {
    const char *numbering;       // GG_LSH.DJLX
    const char *header;          // kind of the header table <header>_ZB
    const char *warehouseColumn; // restricted by warehouse rights when stepping; null: not
};

// The document kinds; numbering and stepping accept these only, so no caller's text becomes a
// table name.
constexpr DocKind kKinds[] = {
    {"QCKCD", "QCKCD", nullptr}, {"DHD", "DHD", nullptr},   {"SGD", "SGD", nullptr},     {"RKD", "RKD", col::CKBM},
    {"BHD", "BHD", col::CKBM},   {"CKD", "CKD", col::CKBM}, {"DBD", "DBD", col::DCCKBM}, {"CLD", "CLD", nullptr},
    {"ZZD", "ASS", nullptr},     {"PDD", "PDD", col::CKBM},
};

const DocKind &kindByNumbering(const QString &kind)
{
    for (const DocKind &k : kKinds) {
        if (kind.compare(QLatin1String(k.numbering), Qt::CaseInsensitive) == 0)
            return k;
    }
    throw DbError(QStringLiteral("未知的单据类型[%1]！").arg(kind));
}

const DocKind &kindByHeader(const QString &kind)
{
    for (const DocKind &k : kKinds) {
        if (kind.compare(QLatin1String(k.header), Qt::CaseInsensitive) == 0)
            return k;
    }
    throw DbError(QStringLiteral("未知的单据类型[%1]！").arg(kind));
}

QString headerTable(const DocKind &kind)
{
    return QLatin1String(kind.header) + QStringLiteral("_ZB");
}

// A number fits its 16 characters: a prefix longer than 12 (a four-character employee code, an account
// set at list position 10 or later) leaves the serial fewer digits, and so the day fewer numbers.
int serialDigits(const QString &prefix)
{
    return std::min(kSerialDigits, int(kDocNumberLength - prefix.size()));
}

int lastSerial(const QString &prefix)
{
    int last = 0;
    for (int digit = 0; digit < serialDigits(prefix); ++digit)
        last = last * 10 + 9;
    return last;
}

// The prefix of a number made now; refused when not even a one-digit serial fits beside it.
QString checkedPrefix(const NumberingContext &context)
{
    const QString prefix = docNumberPrefix(context);
    if (serialDigits(prefix) < 1)
        throw DocNumberError(
            QStringLiteral("单据编号的前缀[%1]太长，单据编号不能超过%2个字符！").arg(prefix).arg(kDocNumberLength));
    return prefix;
}

QString serialText(int serial, const QString &prefix)
{
    return QString::number(serial).rightJustified(serialDigits(prefix), u'0');
}

// The serial of a number of today's prefix, or -1 for any other number.
int serialOf(const QString &number, const QString &prefix)
{
    const int digits = serialDigits(prefix);
    if (digits < 1 || number.size() != prefix.size() + digits || !number.startsWith(prefix, Qt::CaseInsensitive))
        return -1;
    const QString tail = number.right(digits);
    for (const QChar c : tail) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    return tail.toInt();
}

// The serials of today's prefix from `first` on that already have a document.
QSet<int> usedSerials(Database &db, const DocKind &kind, const QString &prefix, int first)
{
    QSqlQuery query = db.exec(QStringLiteral("SELECT ID FROM ") + headerTable(kind)
                                  + QStringLiteral(" WHERE ID >= ? AND ID <= ?"),
                              {prefix + serialText(first, prefix), prefix + serialText(lastSerial(prefix), prefix)});
    QSet<int> used;
    while (query.next()) {
        const int serial = serialOf(query.value(0).toString(), prefix);
        if (serial >= first)
            used.insert(serial);
    }
    return used;
}

} // namespace

NumberingContext NumberingContext::fromLogin(const LoginState &state)
{
    NumberingContext context;
    context.userCode = state.currentUserCode;
    context.userName = state.currentUserName;
    context.accountSetTag = state.accountSetTag;
    context.serverDate = state.serverDate;
    context.seesAllDocuments = !lacksOtherRight(state, rightkey::SEE_ALL_DJ);
    context.warehouseFilter = [rights = state.warehouseRights, admin = state.isAdministrator()](const QString &column) {
        return warehouseRightFilter(rights, admin, column);
    };
    return context;
}

QString docNumberPrefix(const NumberingContext &context)
{
    return todayYyyymmdd(context.serverDate).right(6) + context.userCode + context.accountSetTag;
}

QString nextDocNumber(Database &db, const NumberingContext &context, const QString &kind)
{
    const DocKind &docKind = kindByNumbering(kind);
    const QString type = QLatin1String(docKind.numbering);
    const QString day = todayYyyymmdd(context.serverDate);
    const QString prefix = checkedPrefix(context);
    const int last = lastSerial(prefix);

    Transaction transaction(db);
    // The day's row is made by whichever session asks first; another session doing the same at that
    // moment finds it made. Rows of other days stay: a session still on an earlier login date, or
    // already on the next, keeps its own day's serial.
    const QStringList key{col::YGBM, col::DJLX, col::RQ};
    db.execute(db.dialect().insertIfMissing(tbl::GG_LSH, key + QStringList{col::LSH}, key),
               {context.userCode, type, day, 0});
    const int stored = db.scalar(QStringLiteral("SELECT LSH FROM GG_LSH WHERE YGBM = ? AND DJLX = ? AND RQ = ?"),
                                 {context.userCode, type, day})
                           .toInt();
    int serial = qMax(stored, 0) + 1;
    const QSet<int> used = serial <= last ? usedSerials(db, docKind, prefix, serial) : QSet<int>();
    while (serial <= last && used.contains(serial))
        ++serial;
    if (serial > last)
        throw DocNumberError(QStringLiteral("今天的单据编号已经用完（最大为%1%2），请明天再新增单据！")
                                 .arg(prefix, serialText(last, prefix)));
    transaction.commit();
    return prefix + serialText(serial, prefix);
}

void saveDocNumber(Database &db, const NumberingContext &context, const QString &kind, const QString &number)
{
    const DocKind &docKind = kindByNumbering(kind);
    const int serial = serialOf(number.trimmed(), docNumberPrefix(context));
    if (serial <= 0)
        return;
    db.execute(QStringLiteral("UPDATE GG_LSH SET LSH = ? WHERE YGBM = ? AND DJLX = ? AND RQ = ? AND LSH < ?"),
               {serial, context.userCode, QLatin1String(docKind.numbering), todayYyyymmdd(context.serverDate), serial});
}

QString neighbourDocNumber(Database &db, const NumberingContext &context, const QString &kind, const QString &current,
                           StepDirection direction, MessageSink &messages)
{
    if (current.isEmpty())
        return QString();
    const DocKind &docKind = kindByHeader(kind);
    const bool next = direction == StepDirection::Next;

    QString sql = QStringLiteral("SELECT ID FROM ") + headerTable(docKind) + QStringLiteral(" WHERE ID ")
                  + (next ? QStringLiteral("> ?") : QStringLiteral("< ?"));
    QVariantList params{current};
    const SqlCondition own = ownDocumentsCondition(context);
    sql += own.sql;
    params += own.params;
    if (docKind.warehouseColumn && context.warehouseFilter) {
        const SqlCondition filter = context.warehouseFilter(QLatin1String(docKind.warehouseColumn));
        sql += filter.sql;
        params += filter.params;
    }
    sql += QStringLiteral(" ORDER BY ID") + (next ? QString() : QStringLiteral(" DESC")) + db.dialect().limitClause(1);
    const QVariant found = db.scalar(sql, params);
    if (found.isValid())
        return found.toString();

    const QString prefix = checkedPrefix(context);
    if (!current.startsWith(prefix, Qt::CaseInsensitive)) {
        if (next)
            return prefix + serialText(1, prefix);
        messages.info(QStringLiteral("不好意思，前面已经没有单据了！"));
        return current;
    }
    const int stepped = serialOf(current, prefix);
    const int serial = stepped < 0 ? 1 : stepped;
    if (next)
        return prefix + serialText(serial >= lastSerial(prefix) ? 1 : serial + 1, prefix);
    // Before the day's first serial there is nothing; proposing the last would use up the day's numbers.
    if (serial <= 1) {
        messages.info(QStringLiteral("不好意思，前面已经没有单据了！"));
        return current;
    }
    return prefix + serialText(serial - 1, prefix);
}

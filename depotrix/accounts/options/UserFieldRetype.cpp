#include "depotrix/accounts/options/UserFieldRetype.h"

#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Database.h"
#include "common/Decimal.h"

#include <QSqlQuery>

namespace {

struct UserField {
    QString name;
    bool numeric = false;
    int width = 0;
    int decimals = 0;
};

QList<UserField> savedUserFields(Database &db)
{
    QList<UserField> fields;
    QSqlQuery query = db.exec(QStringLiteral("SELECT MC, LX, KD, XSW FROM GG_ZD ORDER BY XH"));
    while (query.next()) {
        UserField field;
        field.name = query.value(0).toString();
        field.numeric = query.value(1).toString() == QStringLiteral("数值型");
        field.width = query.value(2).toInt();
        field.decimals = query.value(3).toInt();
        fields << field;
    }
    return fields;
}

void checkDefinition(const UserField &field)
{
    if (!SqlDialect::isPlainIdentifier(field.name))
        throw DbError(QStringLiteral("字段名[%1]无效！").arg(field.name));
    const bool valid = field.numeric ? field.width >= 1 && field.width <= 38 && field.decimals >= 0
                                           && field.decimals <= qMin(4, field.width)
                                     : field.width >= 1 && field.width <= 250;
    if (!valid)
        throw DbError(
            QStringLiteral("字段[%1]的宽度[%2]或小数[%3]无效！").arg(field.name).arg(field.width).arg(field.decimals));
}

// Every value of the column must fit the numeric type, or the retype would lose it.
void checkConvertible(Database &db, const QString &table, const UserField &field)
{
    const QString column = db.dialect().quoteIdentifier(field.name);
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(column, db.dialect().quoteIdentifier(table)));
    const int wholeDigits = field.width - field.decimals;
    while (query.next()) {
        const QString text = query.value(0).toString().trimmed();
        if (text.isEmpty())
            continue;
        const std::optional<Decimal> value = Decimal::parse(text);
        bool fits = value.has_value();
        if (fits) {
            QString whole = value->rounded(field.decimals).abs().toString(0);
            fits = whole == QLatin1String("0") || whole.size() <= wholeDigits;
        }
        if (!fits)
            throw DbError(QStringLiteral("表[%1]字段[%2]的值[%3]不能转换为数值(%4,%5)！")
                              .arg(table, field.name, text)
                              .arg(field.width)
                              .arg(field.decimals));
    }
}

void retypeColumn(Database &db, const QString &table, const UserField &field)
{
    const SqlDialect &dialect = db.dialect();
    const bool lite = db.engine() == Engine::SQLite;
    const QString t = dialect.quoteIdentifier(table);
    const QString m = dialect.quoteIdentifier(field.name);
    const QString temp = dialect.quoteIdentifier(QStringLiteral("zd_temp"));
    if (field.numeric)
        checkConvertible(db, table, field);

    db.exec(QStringLiteral("ALTER TABLE %1 ADD %2 TEXT NULL").arg(t, temp));
    db.exec(QStringLiteral("UPDATE %1 SET %2 = CAST(%3 AS TEXT)").arg(t, temp, m));
    db.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, m));
    QString type = field.numeric ? dialect.columnType(ColumnKind::Number, field.width, field.decimals)
                                 : dialect.columnType(ColumnKind::Text, field.width);
    // The file engine has always given new text fields an empty default; the server never did.
    if (!field.numeric && lite)
        type += QStringLiteral(" DEFAULT ''");
    db.exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3 NULL").arg(t, m, type));
    const QString back = field.numeric
                             ? QStringLiteral("CAST(NULLIF(TRIM(%1), '') AS %2)")
                                   .arg(temp,
                                        lite ? QStringLiteral("REAL")
                                             : QStringLiteral("numeric(%1,%2)").arg(field.width).arg(field.decimals))
                             : temp;
    db.exec(QStringLiteral("UPDATE %1 SET %2 = %3").arg(t, m, back));
    db.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, temp));

    if (field.numeric)
        db.exec(QStringLiteral("UPDATE GG_TB_MX SET KD = ?, LX = 'numeric', XSW = ? WHERE TableName = ? AND MC = ?"),
                {field.width, field.decimals, table, field.name});
    else
        db.exec(QStringLiteral("UPDATE GG_TB_MX SET KD = ?, LX = 'varchar' WHERE TableName = ? AND MC = ?"),
                {field.width, table, field.name});
}

} // namespace

QStringList userFieldTables()
{
    return {tbl::DHD_MX, tbl::SGD_MX, tbl::RKD_MX, tbl::CKD_MX, tbl::KC_KCDTB};
}

void retypeUserFields(Database &db)
{
    const QList<UserField> fields = savedUserFields(db);
    for (const UserField &field : fields)
        checkDefinition(field);
    Transaction transaction(db);
    for (const QString &table : userFieldTables()) {
        if (!db.tableExists(table))
            continue;
        for (const UserField &field : fields)
            if (db.columnExists(table, field.name))
                retypeColumn(db, table, field);
    }
    transaction.commit();
}

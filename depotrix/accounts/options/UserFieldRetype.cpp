#include "depotrix/accounts/options/UserFieldRetype.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/NumberColumnRange.h"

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

// Only DEF1..DEF5 are retyped, whatever GG_ZD names: a row of it naming a core column (an amount, a
// stock quantity, a key) would have that column dropped and added again in every detail table.
// Returns the field with the column's own spelling.
UserField checkedDefinition(UserField field)
{
    static const QStringList columns{col::DEF1, col::DEF2, col::DEF3, col::DEF4, col::DEF5};
    const qsizetype column = columns.indexOf(field.name.trimmed(), Qt::CaseInsensitive);
    if (column < 0)
        throw DbError(QStringLiteral("字段名[%1]无效：只能重新生成自定义字段DEF1至DEF5！").arg(field.name));
    field.name = columns.at(column);
    const bool valid = field.numeric ? field.width >= 1 && field.width <= 38 && field.decimals >= 0
                                           && field.decimals <= qMin(4, field.width)
                                     : field.width >= 1 && field.width <= 250;
    if (!valid)
        throw DbError(
            QStringLiteral("字段[%1]的宽度[%2]或小数[%3]无效！").arg(field.name).arg(field.width).arg(field.decimals));
    return field;
}

// Whether the numeric type keeps the stored value as it is: its whole digits fit and no decimal is
// cut. A text's decimals are counted on the text, as a Decimal itself keeps only six.
bool keepsValue(const QVariant &stored, const UserField &field)
{
    std::optional<Decimal> value;
    if (stored.metaType().id() == QMetaType::Double) {
        value = Decimal::fromDouble(stored.toDouble());
    } else {
        const QString text = stored.toString().trimmed();
        value = Decimal::parse(text);
        const qsizetype point = text.indexOf(u'.');
        if (point >= 0 && !text.contains(u'e', Qt::CaseInsensitive)) {
            QStringView fraction = QStringView(text).mid(point + 1);
            while (fraction.endsWith(u'0'))
                fraction.chop(1);
            if (fraction.size() > field.decimals)
                return false;
        }
    }
    return value && value->rounded(field.decimals) == *value && fitsNumberColumn(*value, field.width, field.decimals);
}

// Every value of the column must keep its value in the numeric type, or the retype would change it.
void checkConvertible(Database &db, const QString &table, const UserField &field)
{
    const QString column = db.dialect().quoteIdentifier(field.name);
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(column, db.dialect().quoteIdentifier(table)));
    while (query.next()) {
        const QString text = query.value(0).toString().trimmed();
        if (text.isEmpty() || keepsValue(query.value(0), field))
            continue;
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
    QList<UserField> fields;
    for (const UserField &field : savedUserFields(db))
        fields << checkedDefinition(field);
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

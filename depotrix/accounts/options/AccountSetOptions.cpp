/*
 * Loads and saves the options dialog's data of one account set, and the installation's own ini
 * settings. load reads the single rows of GG_XTBL and GG_SX into general and keeps them as read,
 * then fills the decimals and user-field datasets. save checks the user fields with
 * userFieldProblem and then writes both datasets and the two rows through one applyAll call, each
 * row checked against the values kept by load. A handler on the user-fields model resets width and
 * decimals when a row's type changes. load must run before save, since save refuses when no
 * GG_XTBL row was read.
 */
#include "depotrix/accounts/options/AccountSetOptions.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/RowWriter.h"
#include "depotrix/shell/session/InstallationSettings.h"

#include "common/Database.h"
#include "common/IniFile.h"
#include "common/MessageSink.h"
#include "common/StoredFlag.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The only two type texts a GG_ZD row's LX may hold; userFieldProblem refuses any other value.
const QString kText = QStringLiteral("字符型");
const QString kNumber = QStringLiteral("数值型");

// Writes the values into the one row of a table without a key, adding the row when there is none.
// `stored`: the row's values as read (empty: there was no row); the row must still hold them, so a
// save another administrator made since is not undone.
void writeSingleRow(Database &db, const QString &table, const QStringList &columns, const QVariantList &values,
                    const QVariantList &stored)
{
    // A row was read: RowWriter updates it and requires each column to still hold its read value,
    // all compared as text.
    if (!stored.isEmpty()) {
        QList<RowWriter::Held> held;
        for (qsizetype i = 0; i < columns.size(); ++i)
            held.append({columns[i], ColumnKind::Text, stored[i]});
        RowWriter(db, table).update(columns, values, held);
        return;
    }
    // No row was read: an UPDATE without WHERE covers a row another client may have added since,
    // and a row is inserted only when that UPDATE changes none.
    QStringList sets;
    for (const QString &column : columns)
        sets << db.dialect().quoteIdentifier(column) + QStringLiteral(" = ?");
    const QString quotedTable = db.dialect().quoteIdentifier(table);
    if (db.execute(QStringLiteral("UPDATE %1 SET %2").arg(quotedTable, sets.join(QStringLiteral(", "))), values) > 0)
        return;
    QStringList quoted;
    for (const QString &column : columns)
        quoted << db.dialect().quoteIdentifier(column);
    // One placeholder per column, e.g. four caption columns give "?,?,?,?".
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quotedTable, quoted.join(QStringLiteral(", ")),
                     QStringList(columns.size(), QStringLiteral("?")).join(u',')),
            values);
}

// The values of a query's first row, nothing when there is none.
QVariantList firstRow(QSqlQuery &query)
{
    QVariantList values;
    // Only the first row is read. A query without rows yields an empty list, which load and save
    // treat as "the table has no row".
    if (query.next())
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i);
    // Ends the query so its result set is released before the next statement on the connection.
    query.finish();
    return values;
}

// Positions matter: load reads the values by index (0 is DWMC … 5 is GOODS_NAME), and save builds
// its value list in the same order.
const QStringList kSystemColumns{col::DWMC, col::DWJC, col::DZ, col::DH, col::ALLOW_FKC, col::GOODS_NAME};
// Matched by position to general.attributeCaptions, which has the same four entries.
const QStringList kCaptionColumns{col::SX01, col::SX02, col::SX03, col::SX04};

} // namespace

InstallationOptions InstallationOptions::load(const IniFile &settings, const InstallationSettings &state)
{
    InstallationOptions o;
    // Defaults used when a key is missing: FS 0, CodeBarStorage "DB_Codebar.mdb", SRF the
    // session's input method name, and LJ true.
    o.pictureStorage = settings.readInteger(QStringLiteral("Public"), QStringLiteral("FS"), 0);
    o.barcodeLibrary = settings.readString(QStringLiteral("Public"), QStringLiteral("CodeBarStorage"),
                                           QStringLiteral("DB_Codebar.mdb"));
    o.inputMethod = settings.readString(QStringLiteral("Public"), QStringLiteral("SRF"), state.inputMethodName);
    o.accumulateSameGoods = settings.readBool(QStringLiteral("CKD"), QStringLiteral("LJ"), true);
    return o;
}

void InstallationOptions::save(IniFile &settings) const
{
    // Writes the same four keys that load reads, so a save followed by a load gives back the same
    // values.
    settings.writeInteger(QStringLiteral("Public"), QStringLiteral("FS"), pictureStorage);
    settings.writeString(QStringLiteral("Public"), QStringLiteral("CodeBarStorage"), barcodeLibrary);
    settings.writeString(QStringLiteral("Public"), QStringLiteral("SRF"), inputMethod);
    settings.writeBool(QStringLiteral("CKD"), QStringLiteral("LJ"), accumulateSameGoods);
}

QStringList goodsWordChoices()
{
    return {QStringLiteral("货品"), QStringLiteral("物品"), QStringLiteral("物资"), QStringLiteral("材料"),
            QStringLiteral("物料"), QStringLiteral("商品"), QStringLiteral("装备")};
}

std::optional<QVariant> decimalsEntry(const QString &text, const QString &caption, MessageSink &messages)
{
    // "  3 " is stored as 3 (a qlonglong). An empty or blank entry becomes a null value. "5" or
    // "-1" is refused with the range message and "x" with the integer message; both show the text
    // as typed. std::nullopt tells the caller to reject the edit.
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return QVariant();
    bool ok = false;
    const int value = typed.toInt(&ok);
    if (!ok) {
        messages.warn(QStringLiteral("[%1]的值[%2]不是合法的整数！").arg(caption, text));
        return std::nullopt;
    }
    if (value < 0 || value > 4) {
        messages.warn(QStringLiteral("[%1]的值[%2]超出允许范围[0 - 4]！").arg(caption, text));
        return std::nullopt;
    }
    return QVariant(qlonglong(value));
}

AccountSetOptions::AccountSetOptions(MessageSink &messages) : m_messages(messages)
{
    m_decimals.addField({.name = col::XM, .label = QStringLiteral("项目"), .readOnly = true});
    // The returned column index of XSW is what the text handler below is attached to.
    const int places = m_decimals.addField({.name = col::XSW,
                                            .kind = FieldKind::Integer,
                                            .label = QStringLiteral("保留小数位位数"),
                                            .tag = FieldTag::OwnTextCheck,
                                            .editableTitle = true});
    m_decimals.setTextHandler(places, [this](const QString &text) {
        return decimalsEntry(text, QStringLiteral("保留小数位位数"), m_messages);
    });
    // Decimal rows are written back to GG_TB_XS keyed by XM, and user-field rows to GG_ZD keyed by
    // MC.
    m_decimals.setUpdateTable(tbl::GG_TB_XS, {col::XM});

    m_userFields.addField(
        {.name = col::XH, .kind = FieldKind::Integer, .label = QStringLiteral("序号"), .readOnly = true});
    m_userFields.addField({.name = col::MC, .label = QStringLiteral("字段名"), .readOnly = true});
    m_userFields.addField({.name = col::SM, .label = QStringLiteral("说明"), .editableTitle = true});
    m_userFields.addField({.name = col::LX, .label = QStringLiteral("类型"), .editableTitle = true});
    m_userFields.addField(
        {.name = col::KD, .kind = FieldKind::Integer, .label = QStringLiteral("宽度"), .editableTitle = true});
    m_userFields.addField(
        {.name = col::XSW, .kind = FieldKind::Integer, .label = QStringLiteral("小数"), .editableTitle = true});
    m_userFields.setUpdateTable(tbl::GG_ZD, {col::MC});
    m_userFields.setMessageSink(&messages);
    m_decimals.setMessageSink(&messages);
    watchTypeChanges();
}

void AccountSetOptions::watchTypeChanges()
{
    // A field made text has no decimals; one made a number starts as 12 digits with 2 decimals.
    QObject::connect(&m_userFields, &QAbstractItemModel::dataChanged, &m_userFields,
                     [this](const QModelIndex &from, const QModelIndex &to) {
                         // Changes that do not cover the LX column are ignored. If the setValue
                         // calls below emit dataChanged for KD or XSW, this check also ends those
                         // nested calls at once.
                         const int type = m_userFields.fieldIndex(col::LX);
                         if (type < from.column() || type > to.column())
                             return;
                         for (int row = from.row(); row <= to.row(); ++row) {
                             const QString kind = m_userFields.text(row, col::LX);
                             // A text field keeps the width it had; only the decimals are cleared.
                             if (kind == kText) {
                                 m_userFields.setValue(row, col::XSW, QVariant());
                             } else if (kind == kNumber) {
                                 m_userFields.setValue(row, col::KD, 12);
                                 m_userFields.setValue(row, col::XSW, 2);
                             }
                         }
                     });
}

void AccountSetOptions::load(Database &db)
{
    // Reset first, so a set without a GG_XTBL or GG_SX row shows empty values rather than those of
    // a set loaded earlier.
    general = {};
    QSqlQuery system = db.exec(QStringLiteral("SELECT %1 FROM GG_XTBL").arg(kSystemColumns.join(QStringLiteral(", "))));
    m_storedSystem = firstRow(system);
    if (!m_storedSystem.isEmpty()) {
        general.fullName = m_storedSystem[0].toString();
        general.shortName = m_storedSystem[1].toString();
        general.address = m_storedSystem[2].toString();
        general.phone = m_storedSystem[3].toString();
        // The flag is read with isFlagOn, and save writes it back with flagText.
        general.allowNegativeStock = isFlagOn(m_storedSystem[4]);
        general.goodsWord = m_storedSystem[5].toString();
    }
    QSqlQuery captions = db.exec(
        QStringLiteral("SELECT %1 FROM GG_SX").arg(kCaptionColumns.join(QStringLiteral(", "))));
    m_storedCaptions = firstRow(captions);
    // Bounded by the columns read: without a GG_SX row all four captions stay empty.
    for (qsizetype i = 0; i < m_storedCaptions.size(); ++i)
        general.attributeCaptions[i] = m_storedCaptions[i].toString();
    m_decimals.load(db, QStringLiteral("SELECT XM, XSW FROM GG_TB_XS ORDER BY XM"));
    m_userFields.load(db, QStringLiteral("SELECT XH, MC, SM, LX, KD, XSW FROM GG_ZD ORDER BY XH"));
}

QString AccountSetOptions::userFieldProblem() const
{
    for (int row = 0; row < m_userFields.rowCount(); ++row) {
        const QString name = m_userFields.text(row, col::MC);
        const QString kind = m_userFields.text(row, col::LX);
        const QVariant width = m_userFields.value(row, col::KD);
        const QVariant places = m_userFields.value(row, col::XSW);
        // A missing width or decimals counts as 0. So a text field without a width fails the
        // 1..250 check, and a number without decimals passes as 0.
        const int kd = width.isValid() ? width.toInt() : 0;
        const int xsw = places.isValid() ? places.toInt() : 0;
        if (!SqlDialect::isPlainIdentifier(name))
            return QStringLiteral("字段名[%1]无效！").arg(name);
        if (kind == kText) {
            if (kd < 1 || kd > 250)
                return QStringLiteral("字段[%1]的宽度[%2]超出允许范围[1 - 250]！").arg(name, width.toString());
        } else if (kind == kNumber) {
            if (kd < 1 || kd > 38)
                return QStringLiteral("字段[%1]的宽度[%2]超出允许范围[1 - 38]！").arg(name, width.toString());
            // The decimals may not exceed the width or 4. For example, width 3 with decimals 4 is
            // refused with the range "0 - 3", while width 12 with decimals 2 passes.
            if (xsw < 0 || xsw > qMin(4, kd))
                return QStringLiteral("字段[%1]的小数[%2]超出允许范围[0 - %3]！")
                    .arg(name, places.toString())
                    .arg(qMin(4, kd));
        } else {
            return QStringLiteral("字段[%1]的类型[%2]无效，请选择[字符型]或[数值型]！").arg(name, kind);
        }
    }
    return {};
}

void AccountSetOptions::save(Database &db)
{
    // Checked before anything is written, so a bad user field leaves every table untouched.
    const QString problem = userFieldProblem();
    if (!problem.isEmpty())
        throw DbError(problem);
    // The settings row carries the administrator's password: one written anew would carry none, and
    // the default password would open the set.
    if (m_storedSystem.isEmpty())
        throw DbError(QStringLiteral("帐套的系统参数表[GG_XTBL]中没有记录，无法保存帐套选项"));
    // Same order as kSystemColumns; the flag is written as text.
    const QVariantList system{
        general.fullName, general.shortName, general.address, general.phone, flagText(general.allowNegativeStock),
        general.goodsWord};
    const QVariantList captions(general.attributeCaptions.begin(), general.attributeCaptions.end());
    // The two single-row writes run inside applyAll together with the datasets' writes. A DbError
    // from any of them reaches the caller before the stored values below are replaced.
    CachedDataSet::applyAll(db, {&m_decimals, &m_userFields}, [&] {
        writeSingleRow(db, tbl::GG_XTBL, kSystemColumns, system, m_storedSystem);
        writeSingleRow(db, tbl::GG_SX, kCaptionColumns, captions, m_storedCaptions);
    });
    // The written values become the new "as read" values, so a second save without a reload is
    // compared against what this save wrote.
    m_storedSystem = system;
    m_storedCaptions = captions;
}

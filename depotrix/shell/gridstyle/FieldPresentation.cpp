/*
 * Sets how the columns of a cached dataset look: captions from the account set's goods word and
 * attribute captions, numeric display formats and sizes from the decimals table GG_TB_XS,
 * concealment of fields the operator may not read, and extra client-only or user-defined columns.
 * DecimalFormats is loaded once per call of applyFieldFormats and then queried by field name. Each
 * apply function copies a field out, changes the copy and writes it back with updateField, so a
 * change counts only once it is written back.
 */
#include "depotrix/shell/gridstyle/FieldPresentation.h"

#include "common/Database.h"
#include "common/SqlValues.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/rights/FieldAccess.h"
#include "depotrix/shell/session/AccountSetSettings.h"
#include "depotrix/shell/session/OperatorRights.h"

#include <QFont>
#include <QFontMetrics>

// Keeps the GG_TB_XS rows in query order. decimalsFor takes the first row that names a field, so
// for a field listed twice the earlier row read wins.
DecimalFormats DecimalFormats::load(Database &db)
{
    DecimalFormats formats;
    QSqlQuery q = db.exec(QStringLiteral("SELECT FW, XSW FROM GG_TB_XS"));
    while (q.next())
        formats.add(q.value(0).toString(), q.value(1).toInt());
    return formats;
}

std::optional<int> DecimalFormats::decimalsFor(const QString &fieldName) const
{
    // Wrapping the name in commas matches whole entries only: with FW ",JE,DJ," the field JE
    // matches but J does not. The test ignores case, and the decimals are clamped to
    // 0..Decimal::kScaleDigits.
    const QString needle = u',' + fieldName + u',';
    for (const auto &row : m_rows)
        if (row.first.contains(needle, Qt::CaseInsensitive))
            return qBound(0, row.second, Decimal::kScaleDigits);
    return std::nullopt;
}

QString DecimalFormats::formatFor(const QString &fieldName) const
{
    const auto decimals = decimalsFor(fieldName);
    if (!decimals)
        return QStringLiteral("0.00");
    // One zero per decimal: 3 decimals give "0.000".
    return QStringLiteral("0.") + QString(*decimals, u'0');
}

QString DecimalFormats::formatForComputed(const QString &fieldName) const
{
    // A field listed under its own name keeps its list's format before any suffix rule applies.
    // Otherwise an unlisted "XSJE" ends in JE and takes JE's format, and "CBJJ" takes DJ's.
    // Upper-casing makes the suffix test case-blind.
    if (decimalsFor(fieldName))
        return formatFor(fieldName);
    const QString name = fieldName.toUpper();
    if (name.endsWith(QLatin1String("JE")))
        return formatFor(QStringLiteral("JE"));
    if (name.endsWith(QLatin1String("DJ")) || name.endsWith(QLatin1String("JJ")))
        return formatFor(QStringLiteral("DJ"));
    return {};
}

void applyComputedNumberFormats(CachedDataSet &dataSet, const DecimalFormats &formats)
{
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        DataField f = dataSet.field(i);
        // Only number fields that have no format yet are touched, so formats set earlier by
        // applyFieldFormats or by the form are kept.
        if (f.kind != FieldKind::Number || !f.displayFormat.isEmpty())
            continue;
        f.displayFormat = formats.formatForComputed(f.name);
        dataSet.updateField(i, f);
    }
}

void applyFieldLabel(DataField &field, const AccountSetSettings &state)
{
    // Names compare without case. The tag test lets a column stored under another name still get
    // the goods captions.
    const auto is = [&](const char *name) { return field.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is(col::SPBM) || field.tag == FieldTag::GoodsCode)
        field.label = state.goodsWord + QStringLiteral("编码");
    else if (is(col::SPTM) || field.tag == FieldTag::GoodsBarcode)
        field.label = state.goodsWord + QStringLiteral("条码");
    else if (is(col::SPMC) || field.tag == FieldTag::GoodsName)
        field.label = state.goodsWord + QStringLiteral("名称");
    // Runs after the goods captions, so an SX0n field ends with its attribute caption when that
    // caption is not empty. An empty caption leaves the label as it was. i = 0 gives SX01 and i =
    // 3 gives SX04.
    for (int i = 0; i < 4; ++i)
        if (is(QStringLiteral("SX0%1").arg(i + 1).toLatin1().constData()) && !state.attributeLabels[i].isEmpty())
            field.label = state.attributeLabels[i];
}

void applyFieldFormats(CachedDataSet &dataSet, Database &db, const AccountSetSettings &state)
{
    const DecimalFormats formats = DecimalFormats::load(db);
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        DataField f = dataSet.field(i);
        applyFieldLabel(f, state);
        // Every number field gets a format, "0.00" when unlisted. Only a listed field has its size
        // replaced by the decimals.
        if (f.kind == FieldKind::Number) {
            f.displayFormat = formats.formatFor(f.name);
            if (const auto decimals = formats.decimalsFor(f.name))
                f.size = *decimals;
        }
        dataSet.updateField(i, f);
    }
}

void applyCostHiding(CachedDataSet &dataSet, const OperatorRights &state, const QString &extra)
{
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        if (!dataSet.field(i).concealed && !mayReadField(state, dataSet.field(i).name, extra))
            dataSet.concealField(i);
}

int addClientField(CachedDataSet &dataSet, const QString &name, const QString &caption, bool visible, int displayWidth,
                   int size, ClientFieldKind kind)
{
    DataField f;
    f.name = name;
    f.visible = visible;
    // Each kind sets only what it needs. size is used for Text only, and Number fixes 16 digits
    // with 4 decimals whatever size says.
    switch (kind) {
    case ClientFieldKind::Text:
        f.kind = FieldKind::Text;
        f.size = size;
        break;
    case ClientFieldKind::Integer:
        f.kind = FieldKind::Integer;
        break;
    case ClientFieldKind::Number:
        f.kind = FieldKind::Number;
        f.precision = 16;
        f.size = 4;
        break;
    case ClientFieldKind::Date:
        f.kind = FieldKind::DateTime;
        f.displayFormat = QStringLiteral("yyyy-MM-dd");
        break;
    case ClientFieldKind::DateTime:
        f.kind = FieldKind::DateTime;
        f.displayFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        break;
    case ClientFieldKind::DateTimeAsDate:
        f.kind = FieldKind::DateTime;
        f.displayFormat = QStringLiteral("yyyy-MM-dd");
        // Forces a ten-character width even when the caller passed 0.
        displayWidth = 10;
        break;
    }
    if (!caption.isEmpty())
        f.label = caption;
    if (displayWidth > 0)
        f.displayWidth = QFontMetrics(QFont()).averageCharWidth() * displayWidth + 8;
    return dataSet.addField(f);
}

void addCustomFields(CachedDataSet &dataSet, Database &db, CustomFieldAccess access)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT MC, LX, KD, XSW, SM FROM GG_ZD ORDER BY XH"));
    while (q.next()) {
        const QString name = q.value(0).toString().trimmed();
        // The name becomes a column of every save; it must be a plain identifier.
        if (!SqlDialect::isPlainIdentifier(name))
            throw DbError(QStringLiteral("自定义字段名无效：%1").arg(name));
        // A name the dataset already has is skipped, so this can run on a dataset that already
        // holds some of these columns.
        if (dataSet.hasField(name))
            continue;
        const QString type = q.value(1).toString().trimmed();
        DataField f;
        f.name = name;
        f.label = q.value(4).toString();
        f.visible = false;
        if (type == QStringLiteral("字符型")) {
            f.kind = FieldKind::Text;
            // For text KD is the length. For numbers KD is the digit count and XSW the decimals,
            // with the format's zeros clamped like decimalsFor's.
            f.size = q.value(2).toInt();
        } else if (type == QStringLiteral("数值型")) {
            f.kind = FieldKind::Number;
            f.precision = q.value(2).toInt();
            f.size = q.value(3).toInt();
            f.displayFormat = QStringLiteral("0.") + QString(qBound(0, f.size, Decimal::kScaleDigits), u'0');
        } else {
            // A type the program does not know: the column is there, nothing of it is written.
            f.stored = false;
        }
        // Editable custom fields get an editable title; all others are read-only.
        if (access == CustomFieldAccess::Editable)
            f.editableTitle = true;
        else
            f.readOnly = true;
        dataSet.addField(f);
    }
}

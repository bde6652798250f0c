#include "depotrix/shell/gridstyle/FieldPresentation.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Database.h"
#include "common/SqlValues.h"
#include "depotrix/shell/session/LoginState.h"

#include <QFontMetrics>
#include <QHash>
#include <QTableView>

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
    return QStringLiteral("0.") + QString(*decimals, u'0');
}

QString costFieldList(const QString &extra)
{
    return QStringLiteral("[DJ][DHDJ][RKDJ],[CKDJ][CBJJ][JE][KCJE][DHJE][RKJE][CKJE]") + extra;
}

bool isCostField(const QString &fieldName, const QString &extra)
{
    return costFieldList(extra).contains(u'[' + fieldName + u']', Qt::CaseInsensitive);
}

void applyFieldLabel(DataField &field, const LoginState &state)
{
    const auto is = [&](const char *name) { return field.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("SPBM") || field.tag == 77)
        field.label = state.goodsWord + QStringLiteral("编码");
    else if (is("SPTM") || field.tag == 88)
        field.label = state.goodsWord + QStringLiteral("条码");
    else if (is("SPMC") || field.tag == 99)
        field.label = state.goodsWord + QStringLiteral("名称");
    for (int i = 0; i < 4; ++i)
        if (is(QStringLiteral("SX0%1").arg(i + 1).toLatin1().constData()) && !state.attributeLabels[i].isEmpty())
            field.label = state.attributeLabels[i];
}

void applyFieldFormats(CachedDataSet &dataSet, Database &db, const LoginState &state)
{
    const DecimalFormats formats = DecimalFormats::load(db);
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        DataField f = dataSet.field(i);
        applyFieldLabel(f, state);
        if (f.kind == FieldKind::Number) {
            f.displayFormat = formats.formatFor(f.name);
            if (const auto decimals = formats.decimalsFor(f.name))
                f.size = *decimals;
        }
        dataSet.updateField(i, f);
    }
}

void applyCostHiding(CachedDataSet &dataSet, const LoginState &state, const QString &extra)
{
    if (!state.hideCosts)
        return;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        if (!dataSet.field(i).concealed && isCostField(dataSet.field(i).name, extra))
            dataSet.concealField(i);
}

void applyGridStyle(DataGrid &grid, Database &db, const LoginState &state, const QString &key, const QString &extra)
{
    CachedDataSet *dataSet = grid.dataSet();
    if (!dataSet)
        return;
    const QVariantList who{state.currentUserCode, key};
    const int locked = db.scalar(QStringLiteral("SELECT LS FROM GG_TB_LS WHERE CZYBM = ? AND BBName = ?"), who).toInt();
    if (locked > 0 && locked < dataSet->fieldCount())
        grid.setFrozenColumnCount(locked);

    struct Stored {
        QString caption;
        int width = 0;
        bool display = true;
    };
    QHash<int, Stored> layout;
    if (!key.isEmpty()) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT XH, DisplayName_New, DisplayWidth, AllowDisplay FROM GG_TB_GS "
                                             "WHERE CZYBM = ? AND BBName = ? ORDER BY XH"),
                              who);
        while (q.next())
            layout.insert(q.value(0).toInt(), {q.value(1).toString().trimmed(), q.value(2).toInt(),
                                               q.value(3).toString().compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0});
    }

    const DecimalFormats formats = DecimalFormats::load(db);
    grid.view()->setUpdatesEnabled(false);
    for (int i = 0; i < dataSet->fieldCount(); ++i) {
        DataField f = dataSet->field(i);
        applyFieldLabel(f, state);
        if (f.kind == FieldKind::Number)
            f.displayFormat = formats.formatFor(f.name);
        else if (f.kind == FieldKind::DateTime)
            f.displayFormat = QStringLiteral("yyyy-MM-dd");
        const auto row = layout.constFind(i);
        if (row != layout.constEnd()) {
            if (row->width > 0)
                grid.setColumnWidth(i, row->width);
            f.visible = row->display;
            if (!row->caption.isEmpty())
                f.label = row->caption;
        }
        dataSet->updateField(i, f);
    }
    applyCostHiding(*dataSet, state, extra);
    grid.view()->setUpdatesEnabled(true);
}

void SetupGridFooter(DataGrid &grid, const QString &countField, const QString &sumFields)
{
    grid.setupFooter(countField, sumFields);
}

void SortByColumnTitle(DataGrid &grid, int column)
{
    grid.sortByColumnTitle(column);
}

void SetEditableColumnsReadOnly(DataGrid &grid, bool readOnly)
{
    grid.setEditableColumnsReadOnly(readOnly);
}

bool addClientField(CachedDataSet &dataSet, const QString &name, const QString &caption, bool visible,
                    int displayWidth, int size, int kind)
{
    DataField f;
    f.name = name;
    f.visible = visible;
    switch (kind) {
    case 1:
        f.kind = FieldKind::Text;
        f.size = size;
        break;
    case 3:
        f.kind = FieldKind::Integer;
        break;
    case 8:
        f.kind = FieldKind::Number;
        f.precision = 16;
        f.size = 4;
        break;
    case 9:
        f.kind = FieldKind::DateTime;
        f.displayFormat = QStringLiteral("yyyy-MM-dd");
        break;
    case 11:
        f.kind = FieldKind::DateTime;
        f.displayFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        if (size == 10) {
            displayWidth = 10;
            f.displayFormat = QStringLiteral("yyyy-MM-dd");
        }
        break;
    default:
        return false;
    }
    if (!caption.isEmpty())
        f.label = caption;
    if (displayWidth > 0)
        f.displayWidth = QFontMetrics(QFont()).averageCharWidth() * displayWidth + 8;
    dataSet.addField(f);
    return true;
}

void addCustomFields(DataGrid &grid, Database &db, const QString &mode)
{
    CachedDataSet *dataSet = grid.dataSet();
    if (!dataSet)
        return;
    QSqlQuery q = db.exec(QStringLiteral("SELECT MC, LX, KD, XSW, SM FROM GG_ZD ORDER BY XH"));
    while (q.next()) {
        const QString name = q.value(0).toString().trimmed();
        // The name becomes a column of every save; it must be a plain identifier.
        if (!SqlDialect::isPlainIdentifier(name))
            throw DbError(QStringLiteral("自定义字段名无效：%1").arg(name));
        if (dataSet->hasField(name))
            continue;
        const QString type = q.value(1).toString().trimmed();
        DataField f;
        f.name = name;
        f.label = q.value(4).toString();
        f.visible = false;
        if (type == QStringLiteral("字符型")) {
            f.kind = FieldKind::Text;
            f.size = q.value(2).toInt();
        } else if (type == QStringLiteral("数值型")) {
            f.kind = FieldKind::Number;
            f.precision = q.value(2).toInt();
            f.size = q.value(3).toInt();
            f.displayFormat = QStringLiteral("0.") + QString(qBound(0, f.size, Decimal::kScaleDigits), u'0');
        } else {
            // A type the program does not know: the column is there, nothing of it is written.
            f.stored = false;
            f.label = q.value(4).toString();
        }
        if (mode == QLatin1String("0")) {
            f.editableTitle = true;
        } else {
            f.readOnly = true;
        }
        dataSet->addField(f);
    }
    grid.syncColumns();
}

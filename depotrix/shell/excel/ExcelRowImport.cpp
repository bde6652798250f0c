/*
 * Imports rows of a spreadsheet into a caller's cached dataset through a column mapping stored per
 * caller key in GG_IMPORT. The constructor loads the key's mapping lines into the in-memory
 * m_mapping dataset, filtered to fields the operator may write, or builds a default set, and keeps
 * the XZ tick in step with the BL column as it is edited. openSource reads the whole sheet into
 * m_source; importRows then needs that source, turns the ticked lines into a column map with
 * buildColumnMap and appends one target row per sheet row through appendSheetRow and the caller's
 * hooks. Any failure or stop removes every row the import appended.
 */
#include "depotrix/shell/excel/ExcelRowImport.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/rights/FieldAccess.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "common/Progress.h"

#include <QFileInfo>

#include <algorithm>

#include <stdexcept>

namespace {

// Column names of the mapping dataset, matching the GG_IMPORT columns BBName, XH, ZD, ZDMC, BL and
// XZ in the query below.
const QString kKey = col::BBName;
const QString kOrder = col::XH;
const QString kTarget = col::ZD;
const QString kCaption = col::ZDMC;
const QString kSource = col::BL;
const QString kSelected = col::XZ;

} // namespace

QList<QPair<int, QString>> buildColumnMap(const QList<ImportMappingLine> &lines, const SheetData &sheet)
{
    QList<QPair<int, QString>> columns;
    for (const ImportMappingLine &line : lines) {
        // Unticked lines and lines without a source column are ignored, so a ticked line with a
        // blank BL does not stop the import.
        if (!line.selected || line.sourceColumn.trimmed().isEmpty())
            continue;
        const int column = sheet.columnIndex(line.sourceColumn.trimmed());
        if (column < 0)
            throw std::runtime_error(QStringLiteral("当前行的[数据源文件表栏]在[数据源文件]中不存在！").toStdString());
        // Looked up by sheet column position, so two lines naming the same caption keep one entry
        // at the first line's place with the last line's target field.
        auto same = std::find_if(columns.begin(), columns.end(), [column](const auto &c) { return c.first == column; });
        if (same != columns.end())
            same->second = line.targetField;
        else
            columns.append({column, line.targetField});
    }
    if (columns.isEmpty())
        throw std::runtime_error(QStringLiteral("请先设置[数据源文件表栏]，然后再导入！").toStdString());
    return columns;
}

ExcelRowImport::ExcelRowImport(Database &db, MessageSink &messages, CachedDataSet &target, const OperatorRights &state,
                               QString key, RowImportHooks hooks)
    : m_db(db), m_messages(messages), m_target(target), m_state(state), m_key(std::move(key)), m_hooks(std::move(hooks))
{
    m_mapping.addField({.name = kKey, .visible = false});
    m_mapping.addField({.name = kOrder, .kind = FieldKind::Integer, .label = QStringLiteral("序号"), .readOnly = true});
    m_mapping.addField({.name = kTarget, .visible = false});
    m_mapping.addField({.name = kCaption, .label = QStringLiteral("导入项目"), .readOnly = true});
    m_mapping.addField({.name = kSource, .label = QStringLiteral("数据源文件表栏"), .editableTitle = true});
    m_mapping.addField(
        {.name = kSelected, .kind = FieldKind::Flag, .label = QStringLiteral("选择"), .editableTitle = true});
    // The mapping is shared by every operator: lines naming a field this one may not write (a cost he
    // may not see, say) are neither shown to him nor touched by his save.
    QVariantList params{m_key};
    // One "?" and one parameter per writable field, after the key parameter; with no writable
    // field "1 = 2" selects no lines.
    QStringList marks;
    for (int f = 0; f < m_target.fieldCount(); ++f)
        if (mayWriteField(m_state, m_target.field(f))) {
            // Upper-cased here and UPPER(ZD) in SQL, so the stored field name matches regardless
            // of case.
            params << m_target.field(f).name.toUpper();
            marks << QStringLiteral("?");
        }
    const QString writable = marks.isEmpty() ? QStringLiteral("1 = 2")
                                             : QStringLiteral("UPPER(ZD) IN (%1)").arg(marks.join(u','));
    m_mapping.load(
        m_db,
        QStringLiteral("SELECT BBName, XH, ZD, ZDMC, BL, XZ FROM GG_IMPORT WHERE BBName = ? AND %1 ORDER BY XH")
            .arg(writable),
        params);
    m_mapping.setUpdateTable(tbl::GG_IMPORT, {kKey, kOrder});
    // Defaults are built only when the key has no lines at all, not merely none this operator may
    // see, so lines that only other operators see never get a second, default set next to them.
    if (m_mapping.rowCount() == 0
        && m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM GG_IMPORT WHERE BBName = ?"), {m_key}).toInt() == 0)
        buildDefaultMapping();

    // A source column chosen in the grid ticks its line; a cleared one unticks it.
    const int sourceField = m_mapping.fieldIndex(kSource);
    QObject::connect(&m_mapping, &QAbstractItemModel::dataChanged, &m_mapping,
                     [this, sourceField](const QModelIndex &from, const QModelIndex &to) {
                         // Only edits whose range covers the BL column change ticks; each covered
                         // row is ticked when its trimmed BL is non-empty.
                         if (sourceField < from.column() || sourceField > to.column())
                             return;
                         for (int row = from.row(); row <= to.row(); ++row) {
                             const bool chosen = !m_mapping.text(row, kSource).trimmed().isEmpty();
                             m_mapping.setValue(row, kSelected, chosen ? QStringLiteral("T") : QStringLiteral("F"));
                         }
                     });
}

void ExcelRowImport::buildDefaultMapping()
{
    int order = 0;
    for (int f = 0; f < m_target.fieldCount(); ++f) {
        const DataField &field = m_target.field(f);
        if (!mayWriteField(m_state, field))
            continue;
        const int row = m_mapping.appendRow();
        m_mapping.setValue(row, kKey, m_key);
        m_mapping.setValue(row, kOrder, ++order);
        m_mapping.setValue(row, kTarget, field.name);
        // Unlike the export, '|' is dropped from the caption rather than turned into a space.
        m_mapping.setValue(row, kCaption, QString(field.caption()).replace(u'|', QString()));
        m_mapping.setValue(row, kSource, QString());
        m_mapping.setValue(row, kSelected, QStringLiteral("F"));
    }
}

QList<ImportMappingLine> ExcelRowImport::lines() const
{
    QList<ImportMappingLine> result;
    for (int row = 0; row < m_mapping.rowCount(); ++row)
        result.append(
            {m_mapping.text(row, kTarget), m_mapping.text(row, kSource), m_mapping.text(row, kSelected) == u"T"});
    return result;
}

void ExcelRowImport::setSourceColumn(int line, const QString &column)
{
    m_mapping.setValue(line, kSource, column);
}

void ExcelRowImport::selectAll(bool selected)
{
    for (int row = 0; row < m_mapping.rowCount(); ++row)
        m_mapping.setValue(row, kSelected, selected ? QStringLiteral("T") : QStringLiteral("F"));
}

void ExcelRowImport::clearDefinition()
{
    // Deleted from the last row down so the remaining row indices stay valid.
    while (m_mapping.rowCount() > 0)
        m_mapping.deleteRow(m_mapping.rowCount() - 1);
}

bool ExcelRowImport::saveDefinition()
{
    // guarded reports the failure under the label 保存 and returns false when apply throws.
    if (!guarded(m_messages, QStringLiteral("保存"), [this] { m_mapping.apply(m_db); }))
        return false;
    m_messages.warn(QStringLiteral("保存成功！"));
    return true;
}

bool ExcelRowImport::openSource(const QString &fileName, Progress *progress)
{
    // Cleared first, so a failed open never leaves an earlier workbook in place for importRows.
    m_source.reset();
    if (!QFileInfo(fileName).isFile()) {
        m_messages.warn(QStringLiteral("[数据源文件]不存在！"));
        return false;
    }
    SheetData sheet;
    try {
        // Default SheetLimits bound the file size, rows, columns, cells and text read.
        sheet = readSheet(fileName, {}, progress);
    } catch (const SheetCancelled &) {
        return false;
    } catch (const SheetError &e) {
        m_messages.warn(QStringLiteral("打开数据源文件失败！\r\r失败原因：") + e.reason() + QStringLiteral("\r\r")
                        + QStringLiteral("解决方法：请先关闭[") + fileName + QStringLiteral("]，然后再尝试导入!"));
        return false;
    }
    if (sheet.columns.isEmpty()) {
        m_messages.warn(QStringLiteral("[数据源文件]无数据！"));
        return false;
    }
    m_source = std::move(sheet);
    return true;
}

int ExcelRowImport::importRows(Progress *progress)
{
    if (!m_source) {
        m_messages.warn(QStringLiteral("请先选择[数据源文件]！"));
        return 0;
    }
    if (!m_messages.confirm(QStringLiteral("您确信要导入数据吗?")))
        return 0;
    QList<QPair<int, QString>> columns;
    try {
        columns = buildColumnMap(lines(), *m_source);
    } catch (const std::runtime_error &e) {
        m_messages.warn(QString::fromStdString(e.what()));
        return 0;
    }
    // Rows at index rowsBefore and later are the ones this import appended; the cleanup below
    // removes exactly those.
    const int rowsBefore = m_target.rowCount();
    int appended = 0;
    bool stopped = false;
    QStringList leftOut;
    const bool ranThrough = guarded(m_messages, QStringLiteral("导入"), [&] {
        BusyScope busy(m_messages);
        const qsizetype total = m_source->rows.size();
        for (qsizetype i = 0; i < total && !stopped; ++i) {
            // advance returning false means the user stopped; the loop ends before touching the
            // next row.
            stopped = !advance(progress, i, total);
            if (stopped)
                break;
            // sheetRows gives the sheet's own row number for each kept row; without it the
            // fallback assumes row i sits just below the caption row, i + 2.
            const int sheetRow = m_source->sheetRows.value(i, int(i) + 2);
            QString reason;
            try {
                reason = appendSheetRow(m_source->rows.at(i), columns);
            } catch (const std::exception &e) {
                // Prefixes the sheet row to the error, and the rethrow makes guarded end the whole
                // import.
                throw std::runtime_error((QStringLiteral("第%1行：").arg(sheetRow) + errorText(e)).toStdString());
            }
            if (reason.isEmpty())
                ++appended;
            else
                leftOut << QStringLiteral("第%1行：%2").arg(sheetRow).arg(reason);
        }
    });
    // Rows the caller left out were already deleted in appendSheetRow, so only appended rows
    // remain to remove here.
    if (!ranThrough || stopped) {
        // Half an import would be stored by the caller's next save as if it were all.
        while (m_target.rowCount() > rowsBefore)
            m_target.deleteRow(m_target.rowCount() - 1);
        return 0;
    }
    if (leftOut.isEmpty())
        m_messages.info(QStringLiteral("导入成功！"));
    else
        m_messages.warn(QStringLiteral("导入了%1条数据，以下%2条没有导入：\r\n").arg(appended).arg(leftOut.size())
                        + leftOut.join(QStringLiteral("\r\n")));
    return appended;
}

QString ExcelRowImport::appendSheetRow(const QVariantList &values, const QList<QPair<int, QString>> &columns)
{
    // The row is appended before any hook runs, so prepareRow sees a row that already exists in
    // the target.
    const int row = m_target.appendRow();
    try {
        if (m_hooks.prepareRow)
            m_hooks.prepareRow(m_target, row);
        for (const auto &[column, fieldName] : columns) {
            const int field = m_target.fieldIndex(fieldName);
            // Resolved per row by name; a mapped field missing from the target fails the first row
            // and therefore the import.
            if (field < 0)
                throw std::runtime_error(QStringLiteral("字段[%1]不存在").arg(fieldName).toStdString());
            try {
                m_target.setValue(row, field, values.at(column));
            } catch (const std::exception &e) {
                // The sheet's column caption is put in front, so the message names which source
                // column held the value.
                throw std::runtime_error((u'[' + m_source->columns.at(column) + u']' + errorText(e)).toStdString());
            }
            // The value is checked as the dataset stored it, after any conversion setValue
            // applied, not as the sheet gave it.
            const QVariant stored = m_target.value(row, field);
            if (!m_target.fitsField(field, stored))
                throw std::runtime_error(QStringLiteral("[%1]的值[%2]超出允许范围！")
                                             .arg(m_source->columns.at(column), values.at(column).toString())
                                             .toStdString());
        }
        if (m_hooks.checkRow)
            m_hooks.checkRow(m_target, row);
        // A non-empty reason deletes the row but returns normally, so the import goes on with the
        // next sheet row.
        const QString reason = m_hooks.leaveOut ? m_hooks.leaveOut(m_target, row) : QString();
        if (!reason.isEmpty())
            m_target.deleteRow(row);
        return reason;
    } catch (...) {
        // A half-filled row would be stored by the caller's next save.
        m_target.deleteRow(row);
        throw;
    }
}

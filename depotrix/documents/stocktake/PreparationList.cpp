/*
 * Keeps one warehouse's preparation rows in a CachedDataSet whose fields follow kColumns and whose
 * key is the warehouse and row number. Entry paths (enterGoods, the device import, the Excel
 * import hooks) append rows with a provisional number and fill goods columns from BM_SP through
 * fillRow. save drops empty rows, then writes pending changes while numberNewRows gives inserted
 * rows their final numbers inside the same transaction, and reloads.
 */
#include "depotrix/documents/stocktake/PreparationList.h"

#include "depotrix/documents/stocktake/DeviceCounts.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/excel/SheetReader.h"
#include "depotrix/shell/session/AccountSetSettings.h"
#include "depotrix/shell/values/NumericText.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "common/MessageSink.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

constexpr int kQuantityPlaces = 4;
// The SELECT in load is built from this list, so its order is the field order m_rows receives.
const QStringList kColumns{col::CKBM, col::XH,   col::SPBM, col::SPTM, col::SPMC, col::SX01, col::SX02,
                           col::SX03, col::SX04, col::JLDW, col::SPSL, col::HWBH, col::CB};

} // namespace

PreparationList::PreparationList(Database &db, const AccountSetSettings &login, MessageSink &messages,
                                 DocumentUiPort &ui, QString warehouse)
    : m_db(db), m_login(login), m_messages(messages), m_ui(ui), m_warehouse(std::move(warehouse))
{
    for (const QString &name : kColumns) {
        DataField f;
        f.name = name;
        if (name == col::XH) {
            f.kind = FieldKind::Integer;
        } else if (name == col::SPSL) {
            f.kind = FieldKind::Number;
            f.size = kQuantityPlaces;
            f.precision = 16;
            // Stored to four places but shown with two.
            f.displayFormat = QStringLiteral("0.00");
        }
        m_rows.addField(f);
    }
    // Rows are written by warehouse and number, which is why new rows must get a unique XH before
    // the write.
    m_rows.setUpdateTable(tbl::PDD_FB, {col::CKBM, col::XH});
    m_rows.setMessageSink(&messages);
}

void PreparationList::load()
{
    m_rows.load(m_db,
                QStringLiteral("SELECT ") + kColumns.join(QStringLiteral(", "))
                    + QStringLiteral(" FROM PDD_FB WHERE CKBM = ? ORDER BY XH"),
                {m_warehouse});
}

int PreparationList::appendRow()
{
    const int row = m_rows.appendRow();
    m_rows.setValue(row, col::CKBM, m_warehouse);
    // A provisional number; numberNewRows replaces it for inserted rows on save.
    m_rows.setValue(row, col::XH, row + 1);
    return row;
}

void PreparationList::fillRow(int row, const QString &code)
{
    QSqlQuery goods = m_db.exec(QStringLiteral("SELECT BM, TM, MC, SX01, SX02, SX03, SX04, JLDW, HWBH, CB_FLAG "
                                               "FROM BM_SP WHERE BM = ?"),
                                {code});
    // Unknown goods leave the row as it was.
    if (!goods.next())
        return;
    // Matches the SELECT column by column, so CB_FLAG lands in CB; the loop bound is the number of
    // both lists.
    static const char *const targets[] = {col::SPBM, col::SPTM, col::SPMC, col::SX01, col::SX02,
                                          col::SX03, col::SX04, col::JLDW, col::HWBH, col::CB};
    for (int i = 0; i < 10; ++i)
        m_rows.setValue(row, targets[i], goods.value(i).toString().trimmed());
}

int PreparationList::enterGoods(const QString &text, Entry entry, int currentRow)
{
    const QList<GoodsRow> matches = findGoods(
        m_db, text, entry == Entry::Picked ? GoodsMatch::Code : GoodsMatch::CodeBarcodeOrInitials);
    if (matches.isEmpty()) {
        m_messages.warn(QStringLiteral("无符合条件的") + m_login.goodsWord + QStringLiteral("！"));
        return -1;
    }
    QString code = matches.first().code;
    if (matches.size() > 1) {
        // Several matches ask the user; a cancelled choice returns -1 before any row is touched.
        const std::optional<QString> chosen = m_ui.chooseAmongGoods(matches);
        if (!chosen)
            return -1;
        code = *chosen;
    }
    const bool rowExists = currentRow >= 0 && currentRow < m_rows.rowCount();
    int row = currentRow;
    if (entry == Entry::Scanned) {
        // Only a scan onto a row that already holds goods searches the list; the first row with
        // the same code, ignoring case, gets +1, otherwise a new row is appended.
        if (rowExists && !m_rows.text(currentRow, col::SPBM).trimmed().isEmpty()) {
            for (int r = 0; r < m_rows.rowCount(); ++r) {
                if (m_rows.text(r, col::SPBM).trimmed().compare(code, Qt::CaseInsensitive) == 0) {
                    m_rows.setValue(r, col::SPSL, QVariant::fromValue(m_rows.decimal(r, col::SPSL) + Decimal(1)));
                    return r;
                }
            }
            row = appendRow();
        } else if (!rowExists) {
            row = appendRow();
        }
    } else if (!rowExists) {
        row = appendRow();
    }
    fillRow(row, code);
    if (entry == Entry::Scanned)
        m_rows.setValue(row, col::SPSL, QVariant::fromValue(Decimal(1)));
    return row;
}

bool PreparationList::correctQuantity(int row, Decimal remembered, const QString &typed)
{
    if (row < 0 || row >= m_rows.rowCount())
        return false;
    const std::optional<Decimal> value = parseNumber(typed.trimmed());
    if (!value) {
        m_messages.warn(QStringLiteral("[数量]的值[%1]不是有效的数值！").arg(typed));
        return false;
    }
    // checkNumericText returns true when it refused the text and told the user, so nothing changes
    // then.
    if (checkNumericText(typed.trimmed(), kQuantityPlaces, QStringLiteral("数量"), m_messages))
        return false;
    // For example, a row holding 5 whose box held 1 on entering and now holds 3 becomes 5 - 1 + 3
    // = 7.
    m_rows.setValue(row, col::SPSL, QVariant::fromValue(m_rows.decimal(row, col::SPSL) - remembered + *value));
    return true;
}

bool PreparationList::save()
{
    // Deleting from the end keeps the indexes of rows not yet visited valid.
    for (int row = m_rows.rowCount() - 1; row >= 0; --row) {
        if (m_rows.text(row, col::SPBM).trimmed().isEmpty())
            m_rows.deleteRow(row);
    }
    // Only what this list changed is written, so counters who share the warehouse's list keep each
    // other's rows; a row another counter changed or removed meanwhile refuses the save.
    const bool written = guarded(m_messages, QStringLiteral("保存"),
                                 [&] { CachedDataSet::applyAll(m_db, {&m_rows}, [&] { numberNewRows(); }); });
    if (!written)
        return false;
    // The reload brings the final numbers and other counters' rows; its failure is reported by
    // guarded, but the save still returns true.
    guarded(m_messages, QStringLiteral("打开"), [&] { load(); });
    m_messages.info(QStringLiteral("保存成功！"));
    return true;
}

void PreparationList::numberNewRows()
{
    // Holding the warehouse row makes a second counter's save wait here, so both never draw the same
    // numbers; theirs are then already in the table.
    m_db.execute(QStringLiteral("UPDATE BM_CK SET BM = BM WHERE BM = ?"), {m_warehouse});
    // An empty list yields 0, so the first new row gets 1.
    int last =
        m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(XH), 0) FROM PDD_FB WHERE CKBM = ?"), {m_warehouse}).toInt();
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        // Rows already stored keep their numbers, so other counters' keys stay stable.
        if (m_rows.rowState(row) != RowState::Inserted)
            continue;
        m_rows.setValue(row, col::CKBM, m_warehouse);
        m_rows.setValue(row, col::XH, ++last);
    }
}

bool PreparationList::clear()
{
    if (!m_messages.confirm(QStringLiteral("您确信要清空盘点准备表吗?")))
        return false;
    // Deleted one by one from the end, so each removal is pending for the next save.
    while (m_rows.rowCount() > 0)
        m_rows.deleteRow(m_rows.rowCount() - 1);
    return true;
}

int PreparationList::importDeviceFile(const QString &fileName)
{
    int added = 0;
    // A refused file or a failing read is reported by guarded and leaves added at 0.
    guarded(m_messages, QStringLiteral("导入"), [&] {
        const SheetData sheet = readSheet(fileName);
        added = importDeviceRows(sheet.rows, sheet.sheetRows);
    });
    return added;
}

int PreparationList::importDeviceRows(const QList<QVariantList> &sheetRows, const QList<int> &sheetRowNumbers)
{
    BusyScope busy(m_messages);
    // Read first: a file refused leaves the list as it was.
    const QList<DeviceCount> counts = deviceCounts(sheetRows, sheetRowNumbers);
    while (m_rows.rowCount() > 0)
        m_rows.deleteRow(m_rows.rowCount() - 1);
    int added = 0;
    for (const DeviceCount &count : counts) {
        // A bar code shared by several goods takes the lowest code; none gives an invalid
        // QVariant.
        const QVariant code = m_db.scalar(QStringLiteral("SELECT BM FROM BM_SP WHERE TM = ? ORDER BY BM"),
                                          {count.barcode});
        if (!code.isValid()) {
            m_messages.warn(QStringLiteral("[") + count.barcode + QStringLiteral("],该条码无符合条件的")
                            + m_login.goodsWord + QStringLiteral("与之对应！"));
            // Stops at the first unknown bar code; rows already appended stay and are counted in
            // the result.
            break;
        }
        const int row = appendRow();
        fillRow(row, code.toString());
        m_rows.setValue(row, col::SPSL, QVariant::fromValue(count.quantity));
        ++added;
    }
    return added;
}

RowImportHooks PreparationList::importHooks()
{
    RowImportHooks hooks;
    hooks.prepareRow = [this](CachedDataSet &rows, int row) {
        rows.setValue(row, col::CKBM, m_warehouse);
        // Provisional, like appendRow's; save renumbers inserted rows.
        rows.setValue(row, col::XH, row + 1);
    };
    hooks.leaveOut = [this](CachedDataSet &rows, int row) {
        const QString code = rows.text(row, col::SPBM).trimmed();
        // An empty code, or one BM_SP holds, yields an empty string, which keeps the row.
        if (code.isEmpty() || m_db.scalar(QStringLiteral("SELECT 1 FROM BM_SP WHERE BM = ?"), {code}).isValid())
            return QString();
        return m_login.goodsWord + QStringLiteral("编码[") + code + QStringLiteral("]不存在");
    };
    return hooks;
}

void PreparationList::refillCosting()
{
    BusyScope busy(m_messages);
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const QString code = m_rows.text(row, col::SPBM).trimmed();
        if (code.isEmpty())
            continue;
        const QVariant costing = m_db.scalar(QStringLiteral("SELECT CB_FLAG FROM BM_SP WHERE BM = ?"), {code});
        // Goods no longer in BM_SP leave CB as it was.
        if (costing.isValid())
            m_rows.setValue(row, col::CB, costing.toString().trimmed());
    }
}

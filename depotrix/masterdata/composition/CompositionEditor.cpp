/*
 * Edits the rows of SP_SPLIT or SP_ASS for one goods code. The kind chooses the table and its code
 * and quantity columns, and every other method goes through those. load reads the rows and then
 * describeFields labels the columns and hooks the code column's typing to enterCode. enterCode
 * looks the text up in BM_SP and copies the found goods into the row. The save hooks inherited
 * from EditedTable run completeRows (cost shares, split only), rowProblem and rowsProblem for
 * checks, and prepareRowForSave to restamp the owning code and the order number.
 */
#include "depotrix/masterdata/composition/CompositionEditor.h"

#include "depotrix/masterdata/composition/CostShares.h"
#include "depotrix/masterdata/GoodsChoosers.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/session/AccountSetSettings.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/SqlDialect.h"

#include <QSqlQuery>

namespace {

// Turns the col:: and tbl:: names into QStrings so that they can be compared with field names and
// passed to the data set.
QString field(const char *name)
{
    return QString::fromLatin1(name);
}

// Columns copied from the found goods into a row. SPMC is read from BM_SP's MC, and the others are
// read under the same name.
const char *const kCopiedColumns[] = {col::SPMC, col::SX01, col::SX02, col::SX03, col::SX04, col::JLDW};

} // namespace

CompositionEditor::CompositionEditor(Database &db, MessageSink &messages, const AccountSetSettings &login,
                                     GoodsChoosers &choosers, CompositionKind kind, QString goodsCode)
    : EditedTable(db, messages), m_login(login), m_choosers(choosers), m_kind(kind), m_goodsCode(std::move(goodsCode))
{
}

QString CompositionEditor::table() const
{
    return m_kind == CompositionKind::Split ? field(tbl::SP_SPLIT) : field(tbl::SP_ASS);
}

QString CompositionEditor::codeColumn() const
{
    return m_kind == CompositionKind::Split ? field(col::SPLIT_SPBM) : field(col::ASS_SPBM);
}

QString CompositionEditor::quantityColumn() const
{
    return m_kind == CompositionKind::Split ? field(col::SPLIT_NUM) : field(col::ASS_NUM);
}

QString CompositionEditor::caption()
{
    QString text = m_login.goodsWord
                   + (m_kind == CompositionKind::Split ? QStringLiteral("拆零定义") : QStringLiteral("组装定义"));
    // When no goods item has this code, the caption is only the goods word and the kind.
    QSqlQuery goods = db().exec(QStringLiteral("SELECT MC, JLDW FROM BM_SP WHERE BM = ?"), {m_goodsCode});
    if (goods.next())
        text += QStringLiteral(" － 品名：") + goods.value(0).toString() + QStringLiteral(" 单位：")
                + goods.value(1).toString();
    return text;
}

void CompositionEditor::load()
{
    rows().load(db(), QStringLiteral("SELECT * FROM %1 WHERE SPBM = ? ORDER BY XH").arg(table()), {m_goodsCode});
    // The rows are found again by their goods and order number as loaded (the save renumbers them);
    // the goods tell apart rows stored before there was an order number.
    rows().setUpdateTable(table(), {field(col::SPBM), codeColumn(), field(col::XH)});
    // Runs after load because the fields it describes are the ones the query returned.
    describeFields();
}

void CompositionEditor::describeFields()
{
    CachedDataSet &ds = rows();
    const QString shareLabel = QStringLiteral("分摊成本比例(%)");
    // Every field starts read-only with a fixed title, and only the code, quantity and cost-share
    // columns are opened for editing.
    for (int f = 0; f < ds.fieldCount(); ++f) {
        DataField d = ds.field(f);
        const QString name = d.name.toUpper();
        d.readOnly = true;
        d.editableTitle = false;
        if (name == col::SPBM || name == col::XH) {
            d.visible = false;
        } else if (name == codeColumn()) {
            d.label = QStringLiteral("商品编码");
            d.readOnly = false;
            d.editableTitle = true;
        } else if (name == col::SPMC) {
            d.label = QStringLiteral("商品名称");
        } else if (name.startsWith(u"SX0")) {
            // The attribute columns take their labels from the account set: SX03 uses
            // attributeLabels[2].
            d.label = m_login.attributeLabels.at(name.right(1).toInt() - 1);
        } else if (name == col::JLDW) {
            d.label = QStringLiteral("单位");
        } else if (name == quantityColumn()) {
            d.label = QStringLiteral("数量");
            d.readOnly = false;
            d.editableTitle = true;
        } else if (name == col::CBBL) {
            d.label = shareLabel;
            d.displayFormat = QStringLiteral("0.00");
            d.readOnly = false;
            d.editableTitle = true;
        }
        ds.updateField(f, d);
    }
    // Returns no value while enterCode itself is writing this row (m_filling) or when the lookup
    // fills nothing. Otherwise it returns the code that the lookup has already written.
    ds.setRowTextHandler(ds.fieldIndex(codeColumn()), [this](int row, const QString &text) -> std::optional<QVariant> {
        // The lookup fills the row itself, the code included; the grid's own write then changes nothing.
        if (m_filling || !enterCode(row, text))
            return std::nullopt;
        return rows().value(row, codeColumn());
    });
}

int CompositionEditor::appendRow()
{
    // A new row gets the owning goods code and XH one past its index, so the fourth row (index 3)
    // gets XH 4.
    const int row = rows().appendRow();
    rows().setValue(row, field(col::SPBM), m_goodsCode);
    rows().setValue(row, field(col::XH), row + 1);
    return row;
}

bool CompositionEditor::enterCode(int row, const QString &text)
{
    const QString typed = text.trimmed();
    // Blank text or a row outside the rows looks nothing up and returns false.
    if (typed.isEmpty() || row < 0 || row >= rows().rowCount())
        return false;
    CachedDataSet matches;
    // Only enabled goods (QY_FLAG 'T') are found, either by exact code or by the text occurring in
    // JP. Matches are sorted by category and code, so that a chooser lists them in that order.
    matches.load(db(),
                 QStringLiteral("SELECT * FROM BM_SP WHERE (BM = ? OR ") + db().dialect().likeExpression(field(col::JP))
                     + QStringLiteral(") AND QY_FLAG = 'T' ORDER BY LB, BM"),
                 {typed, SqlDialect::containsPattern(typed)});
    if (matches.rowCount() == 0) {
        messages().warn(QStringLiteral("无符合条件的") + m_login.goodsWord + QStringLiteral("！"), kNoticeCaption);
        return false;
    }
    int chosen = 0;
    // With one match, row 0 is taken. With several, showGoodsMatches sets `chosen`, and when it
    // returns true the row is left as it was.
    if (matches.rowCount() > 1 && m_choosers.showGoodsMatches(matches, chosen))
        return false;
    // Raised while the row is written, so that the code column's handler does not start a second
    // lookup.
    m_filling = true;
    rows().setValue(row, codeColumn(), matches.value(chosen, field(col::BM)));
    for (const char *name : kCopiedColumns) {
        const QString source = QString::fromLatin1(name) == col::SPMC ? field(col::MC) : field(name);
        rows().setValue(row, field(name), matches.value(chosen, source));
    }
    // The quantity is reset to 1 on every lookup, even when the row already had one.
    rows().setValue(row, quantityColumn(), 1);
    m_filling = false;
    return true;
}

bool CompositionEditor::pickGoods(int row)
{
    QStringList list{field("0"), field("0")};
    // chooseGoods fills `list`, and its first entry is entered as the code. An empty list or a
    // declined picker changes nothing.
    if (!m_choosers.chooseGoods(list) || list.isEmpty())
        return false;
    // A row outside the rows (for example -1) means a new row is appended for the picked goods.
    if (row < 0 || row >= rows().rowCount())
        row = appendRow();
    return enterCode(row, list.first());
}

QString CompositionEditor::rowProblem(int row) const
{
    QString item;
    // A quantity not above zero names the quantity column. The code check below runs afterwards
    // and overwrites it, so a row missing both reports the code.
    if (rows().decimal(row, quantityColumn()) <= Decimal())
        item = QStringLiteral("数量");
    if (rows().text(row, codeColumn()).trimmed().isEmpty())
        item = m_kind == CompositionKind::Split ? m_login.goodsWord + QStringLiteral("编码")
                                                : QStringLiteral("商品编码");
    return item.isEmpty() ? QString() : QStringLiteral("当前行的[%1]还没有填写呢！").arg(item);
}

int CompositionEditor::firstIncompleteRow() const
{
    for (int row = 0; row < rows().rowCount(); ++row) {
        if (!rowProblem(row).isEmpty())
            return row;
    }
    // Returns rowCount when every row is complete, so callers can use the result as the end of the
    // walk.
    return rows().rowCount();
}

// The shares filled here stay in the rows even when the save is then refused, so the user sees
// what the program chose.
void CompositionEditor::completeRows()
{
    // Only a split has cost shares.
    if (m_kind != CompositionKind::Split)
        return;
    // Only the complete rows before the first incomplete one are passed on. With fewer shares than
    // rowCount, fillCostShares gives no row the remainder to 100.
    const int walked = firstIncompleteRow();
    QList<Decimal> shares;
    for (int row = 0; row < walked; ++row)
        shares.append(rows().decimal(row, field(col::CBBL)));
    fillCostShares(shares, rows().rowCount());
    for (int row = 0; row < walked; ++row) {
        // Only shares that changed are written back.
        if (rows().decimal(row, field(col::CBBL)) != shares[row])
            rows().setValue(row, field(col::CBBL), QVariant::fromValue(shares[row]));
    }
}

QString CompositionEditor::rowsProblem() const
{
    // An assembly, or a split with no rows, is not checked.
    if (m_kind != CompositionKind::Split || rows().rowCount() == 0)
        return {};
    Decimal total;
    for (int row = 0; row < rows().rowCount(); ++row)
        total += rows().decimal(row, field(col::CBBL));
    // The total must equal 100 exactly, so 33.33 three times (99.99) is refused.
    return total == Decimal(100) ? QString() : QStringLiteral("[分摊成本比例]的合计不等于100！");
}

void CompositionEditor::prepareRowForSave(int row)
{
    // Each value is written only when it differs. Rows keep XH 1, 2, 3… in their current order, so
    // the order the user left them in is what is stored.
    if (rows().text(row, field(col::SPBM)) != m_goodsCode)
        rows().setValue(row, field(col::SPBM), m_goodsCode);
    if (rows().value(row, field(col::XH)).toLongLong() != row + 1)
        rows().setValue(row, field(col::XH), row + 1);
}

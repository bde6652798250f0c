/*
 * Holds one operator's list of label lines in m_rows and keeps it in SP_BQDY. Lines come from
 * lookUpGoods, fillFromStock or fillFromStockIn, and each copies BM_SP columns through takeGoods.
 * writeList replaces the stored list and is shared by save and generateBarcodes. Bar-code edits
 * write BM_SP.TM directly after the SPTZ right check in refusesBarcodes. printRows saves first and
 * then repeats each line SL times into a MemoryRowSource.
 */
#include "depotrix/masterdata/labels/GoodsLabelList.h"

#include "depotrix/masterdata/GoodsChoosers.h"
#include "depotrix/masterdata/labels/LabelBarcodes.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/FieldValues.h"
#include "depotrix/shell/printing/PrintRowSource.h"
#include "depotrix/shell/rights/FieldAccess.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/values/ListRows.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "common/Guarded.h"
#include "common/NoticeCaption.h"
#include "common/SqlValues.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// kGoodsColumns and kGoodsSource are paired by index: the list's SPBM is filled from BM_SP's BM,
// SPTM from TM, and SPMC from MC.
const QStringList kGoodsColumns = {col::SPBM, col::SPTM, col::SPMC, col::SX01, col::SX02,
                                   col::SX03, col::SX04, col::JLDW, col::DJ};
// BM_SP's names of the same columns.
const QStringList kGoodsSource = {col::BM,   col::TM,   col::MC,   col::SX01, col::SX02,
                                  col::SX03, col::SX04, col::JLDW, col::DJ};
// ID, XH, the first eight goods columns, then SL and DJ. writeList binds the values in exactly
// this order.
const QStringList kListColumns = QStringList{col::ID, col::XH} + kGoodsColumns.mid(0, 8)
                                 + QStringList{col::SL, col::DJ};

} // namespace

GoodsLabelList::GoodsLabelList(Database &db, const LoginState &state, MessageSink &messages, GoodsChoosers &choosers)
    : m_db(db), m_state(state), m_messages(messages), m_choosers(choosers)
{
}

int GoodsLabelList::labelCount(Decimal quantity)
{
    // The quantity is rounded to a whole number, so a stock of 2.4 gives 2 labels. Negative
    // quantities give negative counts.
    return int(quantity.rounded(0).truncated());
}

bool GoodsLabelList::load()
{
    return guarded(m_messages, QStringLiteral("读取"), [&] {
        // Only the current operator's lines (ID = user code) are read, in XH order.
        m_rows.load(m_db, QStringLiteral("SELECT * FROM SP_BQDY WHERE ID = ? ORDER BY XH"), {m_state.currentUserCode});
    });
}

void GoodsLabelList::loadCategoryChoices(CachedDataSet &categories)
{
    guarded(m_messages, QStringLiteral("读取"), [&] {
        categories.load(m_db, QStringLiteral("SELECT * FROM BM_SPLB WHERE QY_FLAG = 'T' ORDER BY BM"));
        // Indents the category names by their tree position. What "ALL" adds is handled by
        // indentTreeNames.
        indentTreeNames(categories, QStringLiteral("ALL"));
    });
}

void GoodsLabelList::takeGoods(int row, const QSqlRecord &goods, int labels)
{
    for (int i = 0; i < kGoodsColumns.size(); ++i)
        m_rows.setValue(row, kGoodsColumns.at(i), goods.value(kGoodsSource.at(i)));
    m_rows.setValue(row, col::SL, labels);
}

void GoodsLabelList::appendGoodsLine(const QSqlRecord &goods, int labels)
{
    takeGoods(m_rows.appendRow(), goods, labels);
}

bool GoodsLabelList::lookUpGoods(int row, const QString &text, const QString &warehouse, bool fromPicker)
{
    // The stock count needs a warehouse, so nothing is looked up without one.
    if (warehouse.isEmpty()) {
        m_messages.warn(QStringLiteral("请先填写[仓库]！"), kNoticeCaption);
        return false;
    }
    bool taken = false;
    guarded(m_messages, QStringLiteral("查询"), [&] {
        // A picker code is matched exactly by BM. Typed text may be a bar code, a code, or a part
        // of the pinyin initials.
        const QString where =
            fromPicker ? QStringLiteral("BM = ?")
                       : QStringLiteral("(TM = ? OR BM = ? OR %1)").arg(m_db.dialect().likeExpression(col::JP));
        const QVariantList params = fromPicker ? QVariantList{text}
                                               : QVariantList{text, text, SqlDialect::containsPattern(text)};
        CachedDataSet matches;
        matches.load(m_db, QStringLiteral("SELECT * FROM BM_SP WHERE %1 AND QY_FLAG = 'T' ORDER BY LB, BM").arg(where),
                     params);
        if (matches.rowCount() == 0) {
            m_messages.warn(QStringLiteral("无符合条件的") + m_state.goodsWord + QStringLiteral("！"), kNoticeCaption);
            return;
        }
        int chosen = 0;
        // When showGoodsMatches returns true, the line is left as it was and false is returned.
        if (matches.rowCount() > 1 && m_choosers.showGoodsMatches(matches, chosen))
            return;
        const QString code = matches.text(chosen, col::BM);
        // The chosen item is read again as a full record, because takeGoods copies by column name
        // from a QSqlRecord.
        QSqlQuery goods = m_db.exec(QStringLiteral("SELECT * FROM BM_SP WHERE BM = ?"), {code});
        if (!goods.next())
            return;
        // Sums every stock row of the item in the warehouse. A zero or negative sum still gives
        // one label, through qMax(1, …).
        const Decimal stock = toDecimal(m_db.scalar(
            QStringLiteral("SELECT SUM(KCSL) FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ?"), {warehouse, code}));
        takeGoods(row, goods.record(), qMax(1, labelCount(stock)));
        taken = true;
    });
    return taken;
}

bool GoodsLabelList::fillFromStock(const QString &warehouse, const QString &category)
{
    if (warehouse.isEmpty()) {
        m_messages.warn(QStringLiteral("请先填写[仓库]！"), kNoticeCaption);
        return false;
    }
    return guarded(m_messages, QStringLiteral("提取"), [&] {
        // One line per KC_KCDTB row of the warehouse, with SL taken from that row's KCSL. Lines
        // are appended after the existing ones.
        QString sql = QStringLiteral("SELECT S.*, K.KCSL FROM KC_KCDTB K, BM_SP S WHERE K.SPBM = S.BM AND K.CKBM = ?");
        QVariantList params{warehouse};
        // An empty category or "%" means all. Any other category code matches by prefix, so its
        // sub-categories come along.
        if (!category.isEmpty() && category != QLatin1String("%")) {
            sql += QStringLiteral(" AND ") + m_db.dialect().likeExpression(QStringLiteral("S.LB"));
            params << SqlDialect::startsWithPattern(category);
        }
        QSqlQuery stock = m_db.exec(sql + QStringLiteral(" ORDER BY S.LB, S.BM"), params);
        while (stock.next())
            appendGoodsLine(stock.record(), labelCount(toDecimal(stock.value(col::KCSL))));
    });
}

bool GoodsLabelList::fillFromStockIn(const QString &number)
{
    // An empty stock-in number reads nothing.
    if (number.isEmpty())
        return false;
    return guarded(m_messages, QStringLiteral("提取"), [&] {
        // Only lines flagged 'T' are taken, in the stock-in's own line order. Each line's quantity
        // is read under the alias RKSL.
        QSqlQuery lines = m_db.exec(
            QStringLiteral("SELECT S.*, M.SL AS RKSL FROM RKD_MX M, BM_SP S WHERE M.SPBM = S.BM "
                           "AND M.ID = ? AND M.FLAG = 'T' ORDER BY M.XH"),
            {number});
        while (lines.next())
            appendGoodsLine(lines.record(), labelCount(toDecimal(lines.value(QStringLiteral("RKSL")))));
    });
}

bool GoodsLabelList::refusesBarcodes()
{
    // True when the operator lacks the SPTZ right; lacksOtherRight is also given the message sink.
    return lacksOtherRight(m_db, m_state, rightkey::SPTZ, m_messages);
}

bool GoodsLabelList::enterBarcode(int row, const QString &barcode)
{
    const QString code = m_rows.text(row, col::SPBM);
    // A line without goods, or an operator without the right, writes nothing.
    if (code.isEmpty() || refusesBarcodes())
        return false;
    return guarded(m_messages, QStringLiteral("修改条码"), [&] {
        // An empty bar code clears TM without the check for duplicates.
        if (!barcode.isEmpty()) {
            const QVariant other = m_db.scalar(QStringLiteral("SELECT BM FROM BM_SP WHERE TM = ? AND BM <> ?"),
                                               {barcode, code});
            if (other.isValid() && !other.isNull())
                throw DbError(
                    QStringLiteral("条码[%1]已被%2[%3]使用").arg(barcode, m_state.goodsWord, other.toString()));
        }
        m_db.exec(QStringLiteral("UPDATE BM_SP SET TM = ? WHERE BM = ?"), {barcode, code});
        m_rows.setValue(row, col::SPTM, barcode);
    });
}

bool GoodsLabelList::generateBarcodes()
{
    const QString word = m_state.goodsWord;
    const QString question =
        QStringLiteral("条码生成规则：\r\r    1.条码由“20+") + word
        + QStringLiteral("编码+校验码”构成，共13位。根据国家规定，自编条码必须以“20”开头。\r\r    2.“") + word
        + QStringLiteral("编码”不足10位时，从右侧以“0”补齐；超过10位时，从左侧截取10位。\r\r    3.“") + word
        + QStringLiteral("编码”必须由数字构成，中间不能有除0-9以外的字符，否则自动以该[") + word
        + QStringLiteral(
            "编码]作为条码。\r\r    4.“校验码”共1位，是由软件依据相关算法生成。\r\r您确信要依据该规则生成条码吗?");
    if (refusesBarcodes() || !m_messages.confirm(question, kNoticeCaption))
        return false;
    QStringList skipped;
    // The lines' bar codes before the run, put back if the transaction fails.
    QVector<QString> previous(m_rows.rowCount());
    for (int row = 0; row < m_rows.rowCount(); ++row)
        previous[row] = m_rows.text(row, col::SPTM);
    const bool done = guarded(m_messages, QStringLiteral("生成条码"), [&] {
        Transaction transaction(m_db);
        LabelBarcodeGenerator generator(m_db);
        // Walks from the last line to the first. prepend therefore lists the skipped codes in line
        // order.
        for (int row = m_rows.rowCount() - 1; row >= 0; --row) {
            const QString code = m_rows.text(row, col::SPBM);
            if (code.isEmpty())
                continue;
            // An empty result means the goods code is used as its own bar code but another item
            // already has it.
            const QString barcode = generator.barcodeFor(code);
            if (barcode.isEmpty()) {
                skipped.prepend(code);
                continue;
            }
            // Each code is written at once, so the generator's database check also sees codes
            // given earlier in this run.
            m_db.exec(QStringLiteral("UPDATE BM_SP SET TM = ? WHERE BM = ?"), {barcode, code});
            m_rows.setValue(row, col::SPTM, barcode);
        }
        // The list is written with the lines' new codes, so that it prints them when reopened.
        writeList();
        transaction.commit();
    });
    if (!done) {
        // Nothing was written: the lines show the codes the goods still have.
        for (int row = 0; row < m_rows.rowCount(); ++row)
            m_rows.setValue(row, col::SPTM, previous[row]);
    }
    // Skipped codes are reported only when the run was committed.
    if (done && !skipped.isEmpty())
        m_messages.warn(QStringLiteral("以下") + word + QStringLiteral("编码已被其他") + word
                            + QStringLiteral("用作条码，未生成条码：\r") + skipped.join(QStringLiteral("，")),
                        kNoticeCaption);
    return done;
}

void GoodsLabelList::writeList()
{
    Transaction transaction(m_db);
    // The operator's stored list is replaced as a whole.
    m_db.exec(QStringLiteral("DELETE FROM SP_BQDY WHERE ID = ?"), {m_state.currentUserCode});
    const QString marks = QStringList(kListColumns.size(), QStringLiteral("?")).join(u',');
    const QString sql = QStringLiteral("INSERT INTO SP_BQDY (%1) VALUES (%2)").arg(kListColumns.join(u','), marks);
    int number = 0;
    // Lines without a goods code are dropped, and XH is renumbered from 1, so blank lines leave no
    // gaps.
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        if (m_rows.text(row, col::SPBM).isEmpty())
            continue;
        // ID and XH are bound first, then the other columns of kListColumns in their listed order.
        QVariantList params{m_state.currentUserCode, ++number};
        for (const QString &column : kListColumns.mid(2))
            params << toBindValue(m_rows.value(row, column));
        m_db.exec(sql, params);
    }
    transaction.commit();
}

bool GoodsLabelList::save(bool silent)
{
    const bool saved = guarded(m_messages, QStringLiteral("保存"), [&] {
        writeList();
        // Reading the list back makes the lines carry the stored numbering.
        m_rows.load(m_db, QStringLiteral("SELECT * FROM SP_BQDY WHERE ID = ? ORDER BY XH"), {m_state.currentUserCode});
    });
    if (saved && !silent)
        m_messages.info(QStringLiteral("保存成功！"), kNoticeCaption);
    return saved;
}

bool GoodsLabelList::deleteAll()
{
    if (!m_messages.confirm(QStringLiteral("您确信要删除全部") + m_state.goodsWord + QStringLiteral("吗?"),
                            kNoticeCaption))
        return false;
    const bool deleted = guarded(m_messages, QStringLiteral("删除"), [&] {
        Transaction transaction(m_db);
        m_db.exec(QStringLiteral("DELETE FROM SP_BQDY WHERE ID = ?"), {m_state.currentUserCode});
        transaction.commit();
        // The lines are cleared only after the delete has been committed.
        m_rows.clearRows();
    });
    if (deleted)
        m_messages.info(QStringLiteral("删除成功！"), kNoticeCaption);
    return deleted;
}

std::unique_ptr<MemoryRowSource> GoodsLabelList::printRows()
{
    // Printing starts by saving the list silently, so the sheet and the stored list agree.
    if (!save(true))
        return nullptr;
    qint64 total = 0;
    for (int row = 0; row < m_rows.rowCount(); ++row)
        total += qMax(0, m_rows.text(row, col::SL).toInt());
    if (total > kLargePrint
        && !m_messages.confirm(QStringLiteral("共要打印%1张标签，您确信要打印吗?").arg(total), kNoticeCaption))
        return nullptr;
    QStringList printed;
    // Columns the operator may not read are left off the sheet altogether.
    for (const QString &column : kListColumns)
        if (mayReadField(m_state, column))
            printed << column;
    auto sheet = std::make_unique<MemoryRowSource>(printed);
    // The price prints with the set's price decimals ("￥5.80"), as the goods list shows it.
    const QString priceFormat = QStringLiteral("0.") + QString(m_state.priceDecimals, u'0');
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        QVariantList values;
        for (const QString &column : printed)
            values << (column == col::DJ && !m_rows.text(row, column).isEmpty()
                           ? QVariant(formatDecimal(m_rows.decimal(row, column), priceFormat))
                           : m_rows.value(row, column));
        // A line with SL 3 is appended three times. An SL of zero, negative or not a number adds
        // no row.
        for (int copy = m_rows.text(row, col::SL).toInt(); copy > 0; --copy)
            sheet->appendRow(values);
    }
    return sheet;
}

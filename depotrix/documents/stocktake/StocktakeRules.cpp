/*
 * Implements the stocktake's line rules on a document session. It handles typed edits to the
 * counted quantity, amount, selection flag and batch, and fills a line's book stock from KC_KCDTB
 * when goods are entered. It also runs the line check before saving and the two generation routes,
 * which replace every line. Changes that touch several fields run inside withoutRecalculation, so
 * the totals are recomputed once, after the whole change. Batch-costed lines (CB "A") take their
 * book quantity, value and price from one stock row through enterBatch, which both a typed PH and
 * chooseBatch use; countsInTotals is asked per line during recalculation and reads FLAG through
 * the cached column index m_flagField.
 */
#include "depotrix/documents/stocktake/StocktakeRules.h"

#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/printing/CompanyInfoCheck.h"
#include "depotrix/shell/session/AccountSetSettings.h"
#include "depotrix/shell/values/NumericText.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"

#include <QSqlQuery>

namespace {

// Places for quantities: the typed SPSL, the book ZMSL read from stock, and also the DJ price read
// from a stock row's CBJJ.
constexpr int kQuantityPlaces = 4;
// Places for amounts: the typed JE and the stock value KCJE.
constexpr int kAmountPlaces = 2;

// An empty optional becomes a null QVariant, so a line with no book, difference or amount stores
// null in that column rather than zero.
QVariant optionalValue(const std::optional<Decimal> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The line is batch-costed when its CB, trimmed and compared without case, is "A"; for example " a
// " counts and "M" does not.
bool costedByBatch(const CachedDataSet &lines, int row)
{
    return lines.text(row, col::CB).trimmed().compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0;
}

// Runs `change` with the session's recalculation off, then on again with the totals recomputed.
template <typename Change>
void withoutRecalculation(DocumentSession &session, Change change)
{
    session.lineEntry().setRecalculation(false);
    change();
    session.lineEntry().setRecalculation(true);
    session.lineEntry().calculate();
}

} // namespace

StocktakeRules::StocktakeRules(Database &db, const AccountSetSettings &login, MessageSink &messages,
                               BatchChoicePort &batches)
    : m_db(db), m_login(login), m_messages(messages), m_batches(batches)
{
}

// Returns nullopt for any column other than SPSL, JE, FLAG and PH, so that edit is not handled
// here; false refuses the input and true means the edit was applied.
std::optional<bool> StocktakeRules::typed(DocumentSession &session, int row, const QString &name, const QString &text)
{
    CachedDataSet &lines = session.lines();
    // A counted quantity selects the line and sets SL to counted minus book, e.g. book 10 and
    // typed "12" give SL 2. SL goes through lineEntry() so the session reacts to it as to an edit.
    if (name == col::SPSL) {
        const std::optional<QVariant> value = setNumericText(text, kQuantityPlaces, lines.field(name).caption(),
                                                             m_messages);
        // The text did not parse as a number with these places; nothing on the line changes and
        // the edit is refused.
        if (!value)
            return false;
        lines.setValue(row, col::SPSL, *value);
        lines.setValue(row, col::FLAG, QStringLiteral("T"));
        session.lineEntry().setValue(
            row, col::SL, QVariant::fromValue(lines.decimal(row, col::SPSL) - lines.decimal(row, col::ZMSL)));
        return true;
    }
    if (name == col::JE) {
        const std::optional<QVariant> value = setNumericText(text, kAmountPlaces, lines.field(name).caption(),
                                                             m_messages);
        if (!value)
            return false;
        // The difference's price stays as it is; a difference of nothing is worth nothing.
        lines.setValue(row, col::JE, lines.decimal(row, col::SL).isZero() ? QVariant::fromValue(Decimal()) : *value);
        session.lineEntry().calculate();
        return true;
    }
    if (name == col::FLAG) {
        // Any flag text is normalised to the stored flag form through isFlagOn and flagText before
        // the totals are recomputed.
        lines.setValue(row, col::FLAG, flagText(isFlagOn(text)));
        session.lineEntry().calculate();
        return true;
    }
    // Only batch-costed lines accept a typed batch; the text is trimmed and then looked up as that
    // batch's stock row.
    if (name == col::PH) {
        if (!costedByBatch(lines, row))
            return false;
        enterBatch(session, row, text.trimmed());
        return true;
    }
    return std::nullopt;
}

// Only goods whose costing is "M" or "A" in any case are offered. An empty result still returns an
// empty list, not nullopt, after the warning that names the goods word.
std::optional<QList<GoodsRow>> StocktakeRules::goodsMatches(DocumentSession &, const QString &text, GoodsMatch match)
{
    QList<GoodsRow> counted;
    for (const GoodsRow &goods : findGoods(m_db, text, match)) {
        const QString costing = goods.costing.toUpper();
        if (costing == u"M" || costing == u"A")
            counted.append(goods);
    }
    if (counted.isEmpty())
        m_messages.warn(QStringLiteral("无符合条件的") + m_login.goodsWord + QStringLiteral("！"));
    return counted;
}

// The warehouse's stock rows of these goods with nonzero KCSL are read first, outside the
// no-recalculation block. With one row the line takes that row's batch, book, value and price, and
// the counted quantity equals the book. With no row, PH is empty, ZMSL and SPSL are null and DJ is
// 0. Two or more rows start out the same way, and then the batch picker runs.
void StocktakeRules::goodsFilled(DocumentSession &session, int row)
{
    CachedDataSet &lines = session.lines();
    const QString warehouse = session.header().text(0, col::CKBM);
    const QString goods = lines.text(row, col::SPBM);
    // KCSL <> 0 keeps negative stock rows as well, so a single negative row fills the line like a
    // positive one.
    QSqlQuery stock = m_db.exec(QStringLiteral("SELECT PH, KCSL, KCJE, CBJJ FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ? "
                                               "AND KCSL <> 0 ORDER BY PH"),
                                {warehouse, goods});
    QList<QVariantList> rows;
    while (stock.next())
        rows.append({stock.value(0), stock.value(1), stock.value(2), stock.value(3)});
    withoutRecalculation(session, [&] {
        lines.setValue(row, col::FLAG, QStringLiteral("T"));
        lines.setValue(row, col::HWBH,
                       m_db.scalar(QStringLiteral("SELECT HWBH FROM BM_SP WHERE BM = ?"), {goods}).toString());
        const bool one = rows.size() == 1;
        // Two or more stock rows: the batch is chosen (or typed) next, and brings its own book.
        lines.setValue(row, col::PH, one ? rows.first().at(0).toString() : QString());
        lines.setValue(row, col::ZMSL,
                       one ? QVariant::fromValue(toDecimal(rows.first().at(1), kQuantityPlaces)) : QVariant());
        // The counted quantity starts equal to the book, so an untouched line has no difference;
        // SL and JE stay null until a count is typed.
        lines.setValue(row, col::SPSL, lines.value(row, col::ZMSL));
        lines.setValue(row, col::SL, QVariant());
        lines.setValue(row, col::JE, QVariant());
        lines.setValue(row, col::KCJE,
                       one ? QVariant::fromValue(toDecimal(rows.first().at(2), kAmountPlaces)) : QVariant());
        lines.setValue(row, col::DJ,
                       one ? QVariant::fromValue(toDecimal(rows.first().at(3), kQuantityPlaces))
                           : QVariant::fromValue(Decimal()));
    });
    // The picker runs after recalculation is back on. chooseBatch returns false for goods not
    // costed by batch, and such a line then keeps a null book and an empty batch.
    if (rows.size() >= 2)
        chooseBatch(session, row);
}

// Refuses, changing nothing, when the document is closed or audited, when the row is out of range,
// when there is no warehouse (which warns), or when the line is not batch-costed. A cancelled
// picker or an empty chosen batch also returns false.
bool StocktakeRules::chooseBatch(DocumentSession &session, int row)
{
    if (!session.isOpen() || session.isAudited() || row < 0 || row >= session.lines().rowCount()
        || lacksWarehouse(session) || !costedByBatch(session.lines(), row))
        return false;
    const std::optional<BatchStock> chosen = m_batches.chooseBatch(session.header().text(0, col::CKBM).trimmed(),
                                                                   session.lines().text(row, col::SPBM).trimmed());
    if (!chosen || chosen->batch.isEmpty())
        return false;
    enterBatch(session, row, chosen->batch);
    return true;
}

// Looks up the one stock row for warehouse, goods and batch. If none is found, the book is 0, KCJE
// is null and DJ is 0. A nonzero book resets the counted quantity to it and clears SL and JE. A
// zero book keeps the count and sets SL to it, e.g. counted 5 on an unstocked batch gives SL 5.
void StocktakeRules::enterBatch(DocumentSession &session, int row, const QString &batch)
{
    CachedDataSet &lines = session.lines();
    QSqlQuery stock = m_db.exec(
        QStringLiteral("SELECT KCSL, KCJE, CBJJ FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ? AND PH = ?"),
        {session.header().text(0, col::CKBM), lines.text(row, col::SPBM), batch});
    // The query stays on the found row, so stock.value(1) and stock.value(2) below read that same
    // row; they are read only when found is true.
    const bool found = stock.next();
    const Decimal book = found ? toDecimal(stock.value(0), kQuantityPlaces) : Decimal();
    withoutRecalculation(session, [&] {
        lines.setValue(row, col::PH, batch);
        lines.setValue(row, col::ZMSL, QVariant::fromValue(book));
        if (!book.isZero()) {
            lines.setValue(row, col::SPSL, QVariant::fromValue(book));
            lines.setValue(row, col::SL, QVariant());
            lines.setValue(row, col::JE, QVariant());
        } else {
            lines.setValue(row, col::SL, lines.value(row, col::SPSL));
        }
        lines.setValue(row, col::KCJE,
                       found ? QVariant::fromValue(toDecimal(stock.value(1), kAmountPlaces)) : QVariant());
    });
    // With the switch on: a difference kept from the count is priced anew at the batch's cost.
    session.lineEntry().setValue(row, col::DJ,
                                 QVariant::fromValue(found ? toDecimal(stock.value(2), kQuantityPlaces) : Decimal()));
}

// m_flagField is mutable so this const method can refresh the cached index; the name comparison
// ignores case.
bool StocktakeRules::countsInTotals(DocumentSession &session, int row) const
{
    // Asked for every line at every recalculation: the column is looked up by name only when the
    // one found last is not it.
    const CachedDataSet &lines = session.lines();
    if (m_flagField < 0 || m_flagField >= lines.fieldCount()
        || lines.field(m_flagField).name.compare(col::FLAG, Qt::CaseInsensitive) != 0)
        m_flagField = lines.fieldIndex(col::FLAG);
    return isFlagOn(lines.valueAt(row, m_flagField));
}

// With purpose Explicit nothing is refused or deleted; lines are only renumbered and stamped with
// the document number. Any other purpose first refuses a selected batch-costed line without a
// batch. It also refuses when nothing is selected and the purpose is Audit, or when no line has
// goods. If some line is selected, every unselected line (and every line without goods) is
// deleted. If goods exist but none is selected, only the lines without goods are deleted.
std::optional<bool> StocktakeRules::checkLines(DocumentSession &session, LineCheckPurpose purpose)
{
    CachedDataSet &lines = session.lines();
    const auto hasGoods = [&](int row) { return !lines.text(row, col::SPBM).trimmed().isEmpty(); };
    const auto selected = [&](int row) { return hasGoods(row) && isFlagOn(lines.text(row, col::FLAG)); };
    bool dropUnselected = purpose != LineCheckPurpose::Explicit;
    if (dropUnselected) {
        // Refusals first, so that a refused save has deleted nothing.
        bool anySelected = false, anyGoods = false;
        for (int row = 0; row < lines.rowCount(); ++row) {
            anyGoods = anyGoods || hasGoods(row);
            if (!selected(row))
                continue;
            anySelected = true;
            if (costedByBatch(lines, row) && lines.text(row, col::PH).trimmed().isEmpty()) {
                m_messages.warn(QStringLiteral("当前行的[批号]还没有填写呢！"), kNoticeCaption);
                return false;
            }
        }
        if (!anySelected && (purpose == LineCheckPurpose::Audit || !anyGoods)) {
            m_messages.warn(QStringLiteral("还没有填写盘点") + m_login.goodsWord + QStringLiteral("明细呢！"),
                            kNoticeCaption);
            return false;
        }
        // From here on, true means delete every unselected line, and false means keep the
        // unselected lines and (for non-Explicit purposes) drop only the rows without goods.
        dropUnselected = anySelected;
    }
    withoutRecalculation(session, [&] {
        int row = 0;
        // A while loop, because deleteRow moves the next line into the same index; row advances
        // only past a kept line.
        while (row < lines.rowCount()) {
            if (dropUnselected ? !selected(row) : (purpose != LineCheckPurpose::Explicit && !hasGoods(row))) {
                lines.deleteRow(row);
                continue;
            }
            // XH is renumbered 1-based and without gaps after the deletions, e.g. lines kept at
            // rows 0 and 2 become XH 1 and 2. It is written only where it differs.
            if (lines.value(row, col::XH).toInt() != row + 1)
                lines.setValue(row, col::XH, row + 1);
            // Every kept line's ID is set to the session's document number, written only where it
            // differs.
            if (lines.text(row, col::ID) != session.number())
                lines.setValue(row, col::ID, session.number());
            ++row;
        }
    });
    return true;
}

// Only a change of warehouse matters: every line is deleted, since the book quantities and batches
// came from the previous warehouse's stock. Rows are deleted from the last one back.
void StocktakeRules::headerChanged(DocumentSession &session, const QString &column)
{
    if (column != col::CKBM)
        return;
    CachedDataSet &lines = session.lines();
    withoutRecalculation(session, [&] {
        while (lines.rowCount() > 0)
            lines.deleteRow(lines.rowCount() - 1);
    });
}

// A true result from checkCompanyInfo blocks generation and comes first; lacksWarehouse is checked
// last because it shows its own warning.
bool StocktakeRules::mayGenerate(DocumentSession &session)
{
    return !checkCompanyInfo(m_login, m_messages) && session.isOpen() && !session.isAudited()
           && !lacksWarehouse(session);
}

bool StocktakeRules::lacksWarehouse(DocumentSession &session)
{
    if (!session.header().text(0, col::CKBM).trimmed().isEmpty())
        return false;
    m_messages.warn(QStringLiteral("请先填写[仓库]！"), kNoticeCaption);
    return true;
}

// Deletes every line and then appends one line per generated entry through
// lineEntry().appendLine(), writing all its columns. attributes[0..3] go to SX01..SX04, empty
// optionals become null and selected becomes FLAG "T" or "F". An empty list leaves the document
// with no lines. The result is always true.
bool StocktakeRules::replaceLines(DocumentSession &session, const QList<StocktakeLine> &generated)
{
    CachedDataSet &lines = session.lines();
    withoutRecalculation(session, [&] {
        while (lines.rowCount() > 0)
            lines.deleteRow(lines.rowCount() - 1);
        for (const StocktakeLine &line : generated) {
            const int row = session.lineEntry().appendLine();
            lines.setValue(row, col::SPBM, line.goods);
            lines.setValue(row, col::SPTM, line.barcode);
            lines.setValue(row, col::SPMC, line.name);
            for (int i = 0; i < 4; ++i)
                lines.setValue(row, QStringLiteral("SX0%1").arg(i + 1), line.attributes[i]);
            lines.setValue(row, col::JLDW, line.unit);
            lines.setValue(row, col::CB, line.costing);
            lines.setValue(row, col::HWBH, line.location);
            lines.setValue(row, col::PH, line.batch);
            lines.setValue(row, col::ZMSL, optionalValue(line.book));
            lines.setValue(row, col::SPSL, QVariant::fromValue(line.counted));
            lines.setValue(row, col::SL, optionalValue(line.difference));
            lines.setValue(row, col::DJ, QVariant::fromValue(line.price));
            lines.setValue(row, col::JE, optionalValue(line.amount));
            lines.setValue(row, col::KCJE, optionalValue(line.value));
            lines.setValue(row, col::FLAG, line.selected ? QStringLiteral("T") : QStringLiteral("F"));
        }
    });
    return true;
}

// Confirmation is asked only when lines already exist. If guarded reports failure, for example the
// runtime_error naming goods codes missing from BM_SP, replaceLines is never reached and the
// existing lines stay as they were.
bool StocktakeRules::generateFromPreparation(DocumentSession &session)
{
    if (!mayGenerate(session))
        return false;
    if (session.lines().rowCount() > 0 && !m_messages.confirm(QStringLiteral("您确信要重新生成该盘点单明细吗?")))
        return false;
    BusyScope busy(m_messages);
    QList<StocktakeLine> generated;
    if (!guarded(m_messages, QStringLiteral("生成"), [&] {
            generated = linesFromPreparation(m_db, session.header().text(0, col::CKBM), m_login.goodsWord);
        }))
        return false;
    replaceLines(session, generated);
    // An empty generation has still cleared the old lines; the message then reports that every
    // counted quantity matched the book.
    if (session.lines().rowCount() == 0)
        m_messages.info(QStringLiteral("盘点准备表中所有") + m_login.goodsWord
                        + QStringLiteral("的实盘数量与帐面数量相同，恭喜你，盘点顺利完成！"));
    return true;
}

// Same guards and confirmation as the preparation route, but the call is not wrapped in guarded.
// The price places come from the account set's priceDecimals.
bool StocktakeRules::generateFromStock(DocumentSession &session, const StockSheetFilter &filter)
{
    if (!mayGenerate(session))
        return false;
    if (session.lines().rowCount() > 0 && !m_messages.confirm(QStringLiteral("您确信要重新生成该盘点单明细吗?")))
        return false;
    BusyScope busy(m_messages);
    return replaceLines(session,
                        linesFromStock(m_db, session.header().text(0, col::CKBM), filter, m_login.priceDecimals));
}

// Does nothing on a closed or audited document. It sets FLAG on every row, including rows without
// goods, and the totals are recomputed once afterwards.
void StocktakeRules::selectAll(DocumentSession &session, bool selected)
{
    if (!session.isOpen() || session.isAudited())
        return;
    CachedDataSet &lines = session.lines();
    withoutRecalculation(session, [&] {
        for (int row = 0; row < lines.rowCount(); ++row)
            lines.setValue(row, col::FLAG, selected ? QStringLiteral("T") : QStringLiteral("F"));
    });
}

// A closed session returns false without a message; only a document still in state New gets the
// warning.
bool StocktakeRules::mayListMissedGoods(DocumentSession &session)
{
    if (!session.isOpen())
        return false;
    if (session.state() == DocumentState::New) {
        m_messages.warn(QStringLiteral("该先保存盘点单！"));
        return false;
    }
    return true;
}

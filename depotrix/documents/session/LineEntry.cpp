#include "depotrix/documents/session/LineEntry.h"

#include "depotrix/documents/KindTraits.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/session/AccountSetSettings.h"
#include "depotrix/shell/values/LineArithmetic.h"
#include "depotrix/shell/values/NumericText.h"
#include "depotrix/shell/values/Periods.h"
#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/MessageSink.h"

#include <QScopeGuard>

namespace {

// The header totals and the line columns they sum.
const struct {
    const char *line;
    const char *total;
    const char *caption;
} kTotals[] = {{col::SL, col::ZSL, "总数量"},
               {col::JS, col::ZJS, "总件数"},
               {col::SS, col::ZSS, "总散数"},
               {col::JE, col::ZJE, "总金额"}};

QList<LineTotals::Column> summedColumns()
{
    QList<LineTotals::Column> columns;
    for (const auto &t : kTotals)
        columns.append(LineTotals::Column{t.line, t.total});
    return columns;
}

} // namespace

// One line as the shared line arithmetic sees it; its writes are assigned values, so they run the
// line's recalculation again under the same switch and flags.
class LineEntry::Line : public LineFields {
public:
    Line(LineEntry &entry, int row) : m_entry(entry), m_row(row) {}
    Decimal value(const QString &name) const override { return m_entry.m_lines.decimal(m_row, name); }
    void setValue(const QString &name, Decimal value) override
    {
        m_entry.setValue(m_row, name, QVariant::fromValue(value));
    }

private:
    LineEntry &m_entry;
    int m_row;
};

LineEntry::LineEntry(Context context)
    : m_db(context.db), m_traits(context.traits), m_settings(context.settings), m_serverDate(context.serverDate),
      m_messages(context.messages), m_answers(std::move(context.answers)), m_state(context.document.state),
      m_number(context.document.number), m_header(context.document.header), m_lines(context.document.lines),
      m_lineRules(context.rules), m_rulesSession(context.rulesSession), m_totals(m_lines, summedColumns())
{
}

bool LineEntry::editable() const
{
    return isEditable(m_state);
}

bool LineEntry::accumulates() const
{
    return m_accumulate && m_traits.scansMayMerge();
}

int LineEntry::lineToFill(int row)
{
    if (row >= 0 && row < m_lines.rowCount() && m_lines.text(row, col::SPBM).trimmed().isEmpty())
        return row;
    return appendLine();
}

int LineEntry::appendLine()
{
    if (!editable())
        return -1;
    const int row = m_lines.appendRow();
    m_lines.setValue(row, col::ID, m_number);
    m_lines.setValue(row, col::XH, row + 1);
    return row;
}

bool LineEntry::deleteLine(int row)
{
    if (!editable() || row < 0 || row >= m_lines.rowCount())
        return false;
    m_lines.deleteRow(row);
    calculate();
    return true;
}

void LineEntry::setValue(int row, const QString &name, const QVariant &value)
{
    m_lines.setValue(row, name, value);
    onLineChanged(row, name.toUpper());
}

void LineEntry::onLineChanged(int row, const QString &name)
{
    Line line(*this, row);
    const bool packages = m_lines.hasField(col::MJSL) && m_lines.hasField(col::JS);
    if (name == col::SL && m_lines.hasField(col::WDSL)) {
        // Lines that are received against (orders, requests) keep what is outstanding in step with
        // what is ordered, whatever the switch: WDSL = SL - YDSL, an empty YDSL counting as nothing.
        m_lines.setValue(row, col::WDSL,
                         QVariant::fromValue(m_lines.decimal(row, col::SL) - m_lines.decimal(row, col::YDSL)));
    }
    if (name == col::SL) {
        recalcAmount(name, line, m_recalculate, m_messages);
        if (m_recalculate) {
            if (packages)
                recalcPackageQty(name, line, m_packagesBusy, m_settings.qtyDecimals);
            calculate();
        }
    } else if (name == col::DJ || name == col::JE) {
        recalcAmount(name, line, m_recalculate, m_messages);
        calculate();
    } else if ((name == col::JS || name == col::SS) && packages && m_recalculate) {
        recalcPackageQty(name, line, m_packagesBusy, m_settings.qtyDecimals);
        calculate();
    }
}

bool LineEntry::userEdit(int row, const QString &name, const QString &text)
{
    if (!editable() || row < 0 || row >= m_lines.rowCount() || !m_lines.hasField(name))
        return false;
    const QString upper = name.toUpper();
    if (m_lineRules) {
        if (const std::optional<bool> taken = m_lineRules->typed(m_rulesSession, row, upper, text))
            return *taken;
    }
    if (upper == col::SPBM) {
        if (text.trimmed().isEmpty())
            return false;
        return fillGoods(text, FillMode::Typed, row).row >= 0;
    }
    if (upper == col::JS && m_lines.decimal(row, col::MJSL) <= Decimal())
        return false;
    if (upper == col::PH && m_traits.typedBatchOnlyForBatchGoods
        && m_lines.text(row, col::CB).trimmed().compare(QStringLiteral("A"), Qt::CaseInsensitive) != 0)
        return false;
    const DataField &f = m_lines.field(name);
    if (f.kind == FieldKind::Number) {
        const std::optional<QVariant> value = setNumericText(text, f.size, f.caption(), m_messages);
        if (!value)
            return false;
        setValue(row, name, *value);
        return true;
    }
    setValue(row, name, text);
    return true;
}

int LineEntry::lineOfGoods(const QString &code) const
{
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        if (m_lines.text(row, col::SPBM).trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

void LineEntry::copyGoods(int row, const GoodsRow &goods)
{
    m_recalculate = false;
    m_lines.setValue(row, col::SPBM, goods.code);
    if (m_lines.hasField(col::SPTM))
        m_lines.setValue(row, col::SPTM, goods.barcode);
    m_lines.setValue(row, col::SPMC, goods.name);
    for (int i = 0; i < 4; ++i)
        m_lines.setValue(row, QStringLiteral("SX0%1").arg(i + 1), goods.attributes[i]);
    m_lines.setValue(row, col::JLDW, goods.unit);
    const bool packages = m_lines.hasField(col::MJSL);
    if (packages)
        m_lines.setValue(row, col::MJSL, QVariant::fromValue(goods.perPackage));
    m_lines.setValue(row, col::CB, goods.costing);
    const bool byBatch = goods.costing.compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0;
    if (m_lines.hasField(col::PH))
        m_lines.setValue(row, col::PH, byBatch ? todayYyyymmdd(m_serverDate) : QString());
    setValue(row, col::SL, 1);
    if (packages) {
        setValue(row, col::SS, 1);
        // A line that held other goods must not keep their package count.
        setValue(row, col::JS, 0);
    }
    m_recalculate = true;
    setValue(row, col::DJ, QVariant::fromValue(goods.price));
    if (m_lineRules)
        m_lineRules->goodsFilled(m_rulesSession, row);
}

LineEntry::FillResult LineEntry::fillGoods(const QString &text, FillMode mode, int currentRow)
{
    if (!editable())
        return {};
    const bool typed = mode == FillMode::Typed;
    const GoodsMatch match = mode == FillMode::Picked ? GoodsMatch::Code : GoodsMatch::CodeBarcodeOrInitials;
    const std::optional<QList<GoodsRow>> kindMatches = m_lineRules
                                                           ? m_lineRules->goodsMatches(m_rulesSession, text, match)
                                                           : std::nullopt;
    const QList<GoodsRow> matches = kindMatches ? *kindMatches : findGoods(m_db, text, match);
    if (matches.isEmpty() && kindMatches)
        return {-1, typed};
    if (matches.isEmpty()) {
        if (!m_messages.confirm(QStringLiteral("无符合条件的") + m_settings.goodsWord
                                + QStringLiteral(",您打算现在添加吗?")))
            return {-1, typed};
        const std::optional<QString> added = m_answers.addNew();
        if (!added)
            return {-1, typed};
        return fillGoods(*added, FillMode::Picked, currentRow);
    }
    const std::optional<GoodsRow> picked = m_answers.pickOne(matches);
    if (!picked)
        return {-1, typed};
    const GoodsRow goods = *picked;

    int row = currentRow;
    if (mode == FillMode::Scanned) {
        if (accumulates()) {
            const int existing = lineOfGoods(goods.code);
            if (existing >= 0) {
                setValue(existing, col::SL, QVariant::fromValue(m_lines.decimal(existing, col::SL) + Decimal(1)));
                return {existing, false};
            }
        }
        row = m_lines.rowCount() - 1;
        if (row < 0 || !m_lines.text(row, col::SPBM).trimmed().isEmpty())
            row = appendLine();
    } else if (row < 0 || row >= m_lines.rowCount()) {
        row = appendLine();
    }
    copyGoods(row, goods);
    return {row, false};
}

LineEntry::ScanResult LineEntry::scan(const QString &text, int currentRow)
{
    if (!editable())
        return {};
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {ScanOutcome::MoveFocusOn, currentRow};
    const bool lineExists = currentRow >= 0 && currentRow < m_lines.rowCount();
    // "+5" is the quantity as if typed into the line: goods kept by batch leave their batches oldest
    // first, exactly as a typed quantity does (one line of the whole quantity on one batch would fail
    // the audit on that batch's stock).
    if (isPlusNumberText(typed)) {
        if (!lineExists)
            return {ScanOutcome::NothingFilled, -1};
        const bool taken = userEdit(currentRow, col::SL, typed.mid(1));
        return {taken ? ScanOutcome::QuantitySet : ScanOutcome::NothingFilled, currentRow};
    }
    if (isDecimalText(typed)) {
        if (!lineExists)
            return {ScanOutcome::NothingFilled, -1};
        setValue(currentRow, col::DJ, typed);
        return {ScanOutcome::PriceSet, currentRow};
    }
    const FillResult filled = fillGoods(typed, FillMode::Scanned, currentRow);
    return {filled.row >= 0 ? ScanOutcome::GoodsFilled : ScanOutcome::NothingFilled, filled.row};
}

void LineEntry::calculate()
{
    if (!m_recalculate || m_state == DocumentState::NoDocument || m_header.rowCount() == 0)
        return;
    // Runs after every typed quantity: the sums read again only the lines changed since, so that a
    // sheet of many thousand lines stays quick to type into.
    m_totals.update([this](int row) { return !m_lineRules || m_lineRules->countsInTotals(m_rulesSession, row); });
    for (const auto &t : kTotals) {
        const QString total = t.total;
        if (m_totals.sums(total) && m_header.hasField(total))
            m_header.setValue(
                0, total,
                QVariant::fromValue(roundAmount(QString::fromUtf8(t.caption), m_totals.sum(total), m_messages)));
    }
}

int LineEntry::importLines(const std::function<int(const RowImportHooks &)> &appendRows)
{
    if (!editable())
        return 0;
    const int before = m_lines.rowCount();
    RowImportHooks hooks;
    hooks.prepareRow = [this](CachedDataSet &lines, int row) {
        lines.setValue(row, col::ID, m_number);
        lines.setValue(row, col::XH, row + 1);
    };
    m_recalculate = false;
    {
        // The totals are summed once for the whole import, and resume however it ends; after a failure
        // the next edit sums whatever the import left.
        const auto resumeTotals = qScopeGuard([this] { m_recalculate = true; });
        appendRows(hooks);
        if (m_traits.kind == DocumentKind::StockIn) {
            for (int row = before; row < m_lines.rowCount(); ++row)
                completeImportedStockInLine(row);
        } else if (m_traits.kind == DocumentKind::OpeningStock) {
            // Opening quantities and values are taken as the sheet gives them.
            for (int row = before; row < m_lines.rowCount(); ++row)
                fillEmptyGoodsTexts(row);
        }
        if (m_lineRules && m_lines.rowCount() > before)
            m_lineRules->linesImported(m_rulesSession, before);
    }
    calculate();
    return m_lines.rowCount() - before;
}

// The goods of an imported line, found by its code or else its bar code, fill the goods texts and
// the costing flag the sheet left empty. Without its code a line found by its bar code would be
// dropped as empty when saved.
std::optional<GoodsRow> LineEntry::fillEmptyGoodsTexts(int row)
{
    const QString code = m_lines.text(row, col::SPBM).trimmed();
    const QString barcode = m_lines.hasField(col::SPTM) ? m_lines.text(row, col::SPTM).trimmed() : QString();
    if (code.isEmpty() && barcode.isEmpty())
        return std::nullopt;
    const std::optional<GoodsRow> goods = goodsOfLine(m_db, code, barcode);
    if (!goods)
        return std::nullopt;
    const auto fillText = [&](const QString &name, const QString &value) {
        if (m_lines.hasField(name) && m_lines.text(row, name).trimmed().isEmpty())
            m_lines.setValue(row, name, value);
    };
    fillText(col::SPBM, goods->code);
    fillText(col::SPTM, goods->barcode);
    fillText(col::SPMC, goods->name);
    for (int i = 0; i < 4; ++i)
        fillText(QStringLiteral("SX0%1").arg(i + 1), goods->attributes[i]);
    fillText(col::JLDW, goods->unit);
    fillText(col::CB, goods->costing);
    return goods;
}

// A sheet often carries only a code or a bar code: the goods fill what it left empty, and the
// quantity, packages, price and amount are derived where the sheet gave only some of them. Imported
// lines get no batch, so batch goods must be completed by hand before saving.
void LineEntry::completeImportedStockInLine(int row)
{
    const QString code = m_lines.text(row, col::SPBM).trimmed();
    const QString barcode = m_lines.hasField(col::SPTM) ? m_lines.text(row, col::SPTM).trimmed() : QString();
    if (code.isEmpty() && barcode.isEmpty())
        return;
    const std::optional<GoodsRow> goods = fillEmptyGoodsTexts(row);
    if (goods && m_lines.hasField(col::MJSL) && m_lines.decimal(row, col::MJSL).isZero())
        m_lines.setValue(row, col::MJSL, QVariant::fromValue(goods->perPackage));
    Line line(*this, row);
    if (m_lines.hasField(col::MJSL) && m_lines.hasField(col::JS)) {
        const Decimal quantity = m_lines.decimal(row, col::SL);
        const Decimal packaged = m_lines.decimal(row, col::JS) + m_lines.decimal(row, col::SS);
        if (quantity > Decimal() && packaged.isZero())
            recalcPackageQty(col::SL, line, m_packagesBusy, m_settings.qtyDecimals);
        else if (quantity.isZero() && packaged > Decimal())
            recalcPackageQty(col::SS, line, m_packagesBusy, m_settings.qtyDecimals);
    }
    if (m_lines.decimal(row, col::DJ).isZero())
        m_lines.setValue(row, col::DJ, QVariant::fromValue(goods ? goods->price : Decimal()));
    if (m_lines.decimal(row, col::JE).isZero()) {
        const Decimal amount = m_lines.decimal(row, col::SL).multipliedRounded(m_lines.decimal(row, col::DJ), 2);
        m_lines.setValue(row, col::JE, QVariant::fromValue(roundAmount(QStringLiteral("金额"), amount, m_messages)));
    }
}

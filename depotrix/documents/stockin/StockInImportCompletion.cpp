/*
 * Fills in imported stock-in lines from the goods table BM_SP and derives the numbers they lack.
 * Each line from firstRow on is looked up once, by code or, when the code is empty, by bar code.
 * Its empty columns then take the goods' values in kFilledFromGoods order, which matches the
 * SELECT's column order. Line recalculation stays off for the whole pass, and the document is
 * calculated once at the end.
 */
#include "depotrix/documents/stockin/StockInImportCompletion.h"

#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/stockin/PlainLineFields.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

namespace {

// Line column and the goods column it is filled from.
const struct {
    // The pair order must match the first ten columns of the SELECT below: pair i is read from
    // goods column i.
    const char *line;
    const char *goods;
} kFilledFromGoods[] = {{"SPBM", "BM"}, {"SPTM", "TM"}, {"SPMC", "MC"}, {"SX01", "SX01"}, {"SX02", "SX02"},
                        {"SX03", "SX03"}, {"SX04", "SX04"}, {"JLDW", "JLDW"}, {"MJSL", "MJSL"}, {"CB", "CB_FLAG"}};

QString field(const char *name)
{
    return QString::fromLatin1(name);
}

bool isEmptyValue(const QVariant &value)
{
    // A value of only blanks counts as empty, so the goods' value overwrites it just as it would a
    // NULL.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

} // namespace

void completeImportedLines(Database &db, DocumentSession &session, int firstRow)
{
    if (!session.isOpen() || session.isAudited())
        return;
    CachedDataSet &lines = session.lines();
    const int qtyDecimals = session.loginState().qtyDecimals;
    session.setRecalculation(false);
    // A negative firstRow starts at the top.
    for (int row = std::max(firstRow, 0); row < lines.rowCount(); ++row) {
        const QString code = lines.text(row, field("SPBM")).trimmed();
        const QString barcode = lines.text(row, field("SPTM")).trimmed();
        if (code.isEmpty() && barcode.isEmpty())
            continue;
        QSqlQuery goods = db.exec(QStringLiteral("SELECT BM, TM, MC, SX01, SX02, SX03, SX04, JLDW, MJSL, CB_FLAG, DJ FROM BM_SP WHERE ")
                                      + (code.isEmpty() ? QStringLiteral("TM = ?") : QStringLiteral("BM = ?")),
                                  {code.isEmpty() ? barcode : code});
        const bool found = goods.next();
        if (found) {
            int column = 0;
            for (const auto &fill : kFilledFromGoods) {
                const QString name = field(fill.line);
                if (isEmptyValue(lines.value(row, name)))
                    lines.setValue(row, name, name == u"MJSL" ? QVariant::fromValue(toDecimal(goods.value(column), 4))
                                                              : QVariant(goods.value(column).toString()));
                // The column advances for every pair, filled or not, so the index stays in step
                // with the SELECT.
                ++column;
            }
        }
        PlainLineFields line(lines, row);
        const Decimal quantity = line.value(field("SL"));
        const Decimal packages = line.value(field("JS")) + line.value(field("SS"));
        bool busy = false;
        // Only one side is derived. A quantity of 5 with no packages gives the packages from SL,
        // and packages with a quantity of 0 give SL from SS. Lines with both set, or both zero,
        // stay as they are.
        if (quantity > Decimal() && packages.isZero())
            recalcPackageQty(field("SL"), line, busy, qtyDecimals);
        else if (quantity.isZero() && packages > Decimal())
            recalcPackageQty(field("SS"), line, busy, qtyDecimals);
        // Column 10 is BM_SP.DJ; a line not found in the goods table gets a price of 0.
        if (line.value(field("DJ")).isZero())
            line.setValue(field("DJ"), found ? toDecimal(goods.value(10), 4) : Decimal());
        // Uses SL as it stands after the package derivation above.
        if (line.value(field("JE")).isZero())
            line.setValue(field("JE"), roundAmount(QStringLiteral("金额"), line.value(field("SL")) * line.value(field("DJ")),
                                                   session.messages()));
    }
    session.setRecalculation(true);
    session.calculate();
}

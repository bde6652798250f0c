/*
 * Loads the lines of one stock-in document into a cached data set so they can be marked for
 * labels, and writes the marks back. open trims the typed number and reuses the document already
 * read when the number is unchanged. Otherwise it clears all state, runs the refusal checks and
 * loads the lines joined with each goods item's TM. Marks live only in the FLAG column of m_lines
 * until confirm writes every row's FLAG in one transaction, keyed on m_number, so confirm needs a
 * successful open first.
 */
#include "depotrix/masterdata/labels/StockInLinePicker.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/numbering/DocNumbering.h"
#include "depotrix/shell/numbering/DocumentOwnership.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/Database.h"
#include "common/Guarded.h"

#include <QSqlQuery>

namespace {

// "T" counts as chosen; any other FLAG text is read as not chosen.
const QString kFlag = col::FLAG;
const QString kChosen = QStringLiteral("T");
const QString kNotChosen = QStringLiteral("F");

} // namespace

StockInLinePicker::StockInLinePicker(Database &db, const LoginState &state, MessageSink &messages)
    : m_db(db), m_state(state), m_messages(messages)
{
}

// True when the stock-in may not be opened. The checks run in this order and stop at the first
// refusal: the stock-in See right, an existing header, own documents or SEE_ALL_DJ, and the
// warehouse right. The missing header and the warehouse refusal are warned here; the rights
// helpers are handed the sink.
bool StockInLinePicker::refuses(const QString &number)
{
    if (lacksDocRight(m_state, QStringLiteral("RKD"), QStringLiteral("See"), m_messages))
        return true;
    QSqlQuery header = m_db.exec(QStringLiteral("SELECT ZDRBM, CKBM FROM RKD_ZB WHERE ID = ?"), {number});
    if (!header.next()) {
        m_messages.warn(QStringLiteral("入库单[%1]不存在！").arg(number));
        return true;
    }
    // SEE_ALL_DJ is asked for only when the document is not one the operator may see anyway, so
    // that right's refusal never shows for a visible document.
    if (!maySeeDocumentOf(NumberingContext::fromLogin(m_state), header.value(0).toString())
        && lacksOtherRight(m_db, m_state, rightkey::SEE_ALL_DJ, m_messages))
        return true;
    const QString warehouse = header.value(1).toString();
    if (lacksWarehouseRight(m_state, warehouse)) {
        m_messages.warn(QStringLiteral("对不起，您没有仓库[%1]的操作权限！").arg(warehouse));
        return true;
    }
    return false;
}

bool StockInLinePicker::open(const QString &typed)
{
    const QString number = typed.trimmed();
    // The same number again keeps the loaded lines with their unsaved marks. It is true only when
    // that number was opened; an empty number typed while none is open gives false.
    if (number == m_number)
        return !m_number.isEmpty();
    // Cleared before reading so that a refused or failed open leaves no number and no rows for
    // confirm to write.
    m_number.clear();
    m_lines.clearRows();
    if (number.isEmpty())
        return false;
    bool opened = false;
    guarded(m_messages, QStringLiteral("读取入库单"), [&] {
        if (refuses(number))
            return;
        m_lines.load(m_db,
                     QStringLiteral("SELECT M.*, S.TM FROM RKD_MX M INNER JOIN BM_SP S ON M.SPBM = S.BM "
                                    "WHERE M.ID = ? ORDER BY M.XH"),
                     {number});
        // A blank FLAG becomes "F"; any other stored value is kept as it is.
        for (int row = 0; row < m_lines.rowCount(); ++row)
            if (m_lines.text(row, kFlag).isEmpty())
                m_lines.setValue(row, kFlag, kNotChosen);
        m_number = number;
        // Set only at the lambda's end, so a refusal or an error raised while loading leaves the
        // result false.
        opened = true;
    });
    return opened;
}

void StockInLinePicker::setMarked(int row, bool marked)
{
    m_lines.setValue(row, kFlag, marked ? kChosen : kNotChosen);
}

bool StockInLinePicker::isMarked(int row) const
{
    return m_lines.text(row, kFlag) == kChosen;
}

void StockInLinePicker::markAll(bool marked)
{
    for (int row = 0; row < m_lines.rowCount(); ++row)
        setMarked(row, marked);
}

bool StockInLinePicker::confirm()
{
    if (m_number.isEmpty())
        return false;
    return guarded(m_messages, QStringLiteral("保存选择"), [&] {
        // commit is reached only after every row's UPDATE, each keyed by the document number and
        // its line number XH.
        Transaction transaction(m_db);
        for (int row = 0; row < m_lines.rowCount(); ++row)
            m_db.exec(QStringLiteral("UPDATE RKD_MX SET FLAG = ? WHERE ID = ? AND XH = ?"),
                      {m_lines.text(row, kFlag), m_number, m_lines.value(row, col::XH)});
        transaction.commit();
    });
}

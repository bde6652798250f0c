/*
 * Base of every report. caption puts the login's goods word in front of the title when the title
 * kind asks for it, and defineColumns fills the read-only result table and relabels its fields
 * from the login state.
 */
#include "depotrix/reports/Report.h"

#include "depotrix/shell/session/LoginState.h"

#include <utility>

Report::Report(Database &db, const LoginState &state, QString title, ReportTitle titleKind)
    : m_db(db), m_state(state), m_title(std::move(title)), m_titleKind(titleKind)
{
}

QString Report::caption() const
{
    return m_titleKind == ReportTitle::AfterGoodsWord ? m_state.goodsWord + m_title : m_title;
}

void Report::defineColumns(std::span<const ReportColumn> columns)
{
    const ReportFields fields(m_table);
    for (const ReportColumn &column : columns)
        fields.add(column);
    m_table.setReadOnly(true);
    fields.applyLabels(m_state);
}

#pragma once

#include "depotrix/reports/ReportFields.h"

#include "depotrix/shell/data/CachedDataSet.h"

#include <QString>

#include <span>

class Database;
struct LoginState;

// Whether a report's title follows the goods word ("<goods word>库存分析表") or stands alone.
enum class ReportTitle { AfterGoodsWord, Alone };

// What every report holds: the connection it reads, the operator it reads for (the rights, the goods
// word, the decimals), its title and the table of its result, which a window shows.
class Report {
public:
    // The window's and the print's title, with the goods word as the options give it now.
    QString caption() const;
    CachedDataSet &table() { return m_table; }

protected:
    Report(Database &db, const LoginState &state, QString title = {},
           ReportTitle titleKind = ReportTitle::AfterGoodsWord);
    ~Report() = default;

    // Adds the declared columns to the table, read-only, the goods' and attributes' under their captions.
    void defineColumns(std::span<const ReportColumn> columns);

    Database &m_db;
    const LoginState &m_state;
    CachedDataSet m_table;

private:
    QString m_title;
    ReportTitle m_titleKind;
};

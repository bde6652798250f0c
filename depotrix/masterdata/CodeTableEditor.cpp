/*
 * Edits one four-column code table: code, name, initials and an enabled flag. The constructor
 * checks the table name against the shipped catalogue, defines the four fields, and wires
 * typed-code checking and name-to-initials filling from EditedTable. load() reads the rows in code
 * order and makes BM the update key. appendRow() proposes the next code. The filter is only stored
 * by setFilter(); isRowShown() applies it to each row through codeSearchMatches. Saving and code
 * refusals come from EditedTable; rowProblem() requires a name and a code.
 */
#include "depotrix/masterdata/CodeTableEditor.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"
#include "depotrix/shell/lookup/NextCode.h"
#include "depotrix/shell/lookup/RebuildPinyin.h"

#include "common/Database.h"
#include "common/DbError.h"

#include <QHash>

namespace {

// The code column is used through col::BM directly; these three are named because several methods
// share them.
const QString kName = col::MC;
const QString kInitials = col::JP;
const QString kEnabled = col::QY_FLAG;

// The widths a code table's text fields have when the account set's catalogue does not say.
const QHash<QString, int> &defaultWidths()
{
    // Built once on first call. defineFields() copies this table and overrides an entry only when
    // an upper-cased catalogue column equals its key. The enabled flag has no width here.
    static const QHash<QString, int> widths{{col::BM, 10}, {kName, 50}, {kInitials, 10}};
    return widths;
}

QString catalogueName(const QString &table)
{
    // The name is looked up in the shipped catalogue, not in the database, and the catalogue's own
    // spelling is returned. The SQL that load() builds therefore only ever uses a name that passed
    // SqlDialect::isPlainIdentifier.
    const CatalogueTable *known = TableCatalogue::shipped().table(table);
    // Exactly the four columns: the goods table has them too, among many others.
    const bool codeShape = known && known->inUse && SqlDialect::isPlainIdentifier(known->name)
                           && known->columns.size() == 4 && known->column(col::BM) && known->column(kName)
                           && known->column(kInitials) && known->column(kEnabled);
    // A table that is unknown, not in use or of another shape throws here, inside the
    // constructor's member initialisation, so no field is ever defined for it.
    if (!codeShape)
        throw DbError(QStringLiteral("数据表[%1]不是编码表！").arg(table));
    return known->name;
}

} // namespace

// All three tests are computed before the item is compared. Any item other than entries 1 to 3,
// including "全部" or an unknown text, matches on any of them. Example: value "a", code "BA", name
// "Ab": 编码 fails because a code must start with the value, 名称 passes, and 全部 passes.
bool codeSearchMatches(const QString &item, const QString &value, const CodeRowTexts &row)
{
    if (value.isEmpty())
        return true;
    const bool code = row.code.startsWith(value, Qt::CaseInsensitive);
    const bool name = row.name.contains(value, Qt::CaseInsensitive);
    const bool initials = row.initials.contains(value, Qt::CaseInsensitive);
    if (item == kCodeSearchItems[1])
        return code;
    if (item == kCodeSearchItems[2])
        return name;
    if (item == kCodeSearchItems[3])
        return initials;
    return code || name || initials;
}

CodeTableEditor::CodeTableEditor(Database &db, MessageSink &messages, const QString &table)
    : EditedTable(db, messages), m_table(catalogueName(table))
{
    // Fields must exist before the next two calls, which look up the BM, name and initials columns
    // by field name.
    defineFields();
    checkTypedCodes(m_table);
    keepInitialsOfName(kName, kInitials);
}

void CodeTableEditor::defineFields()
{
    QHash<QString, int> widths = defaultWidths();
    // The catalogue gives a column name and a width per row. Rows for other columns, and widths of
    // zero or less, are ignored. Example: a row with width 0 for the name column leaves its
    // default of 50.
    QSqlQuery catalogued = db().exec(QStringLiteral("SELECT MC, KD FROM GG_TB_MX WHERE TableName = ?"), {m_table});
    while (catalogued.next()) {
        const QString column = catalogued.value(0).toString().toUpper();
        const int width = catalogued.value(1).toInt();
        if (widths.contains(column) && width > 0)
            widths[column] = width;
    }
    rows().addField({.name = col::BM, .label = QStringLiteral("编码"), .size = widths[col::BM], .editableTitle = true});
    rows().addField({.name = kName, .label = QStringLiteral("名称"), .size = widths[kName], .editableTitle = true});
    rows().addField(
        {.name = kInitials, .label = QStringLiteral("简拼"), .size = widths[kInitials], .editableTitle = true});
    rows().addField(
        {.name = kEnabled, .kind = FieldKind::Flag, .label = QStringLiteral("启用"), .editableTitle = true});
}

void CodeTableEditor::load()
{
    // Rows are ordered by BM, which appendRow() relies on: the grid's last row then holds the
    // highest loaded code.
    rows().load(db(), QStringLiteral("SELECT BM, MC, JP, QY_FLAG FROM ") + db().dialect().quoteIdentifier(m_table)
                          + QStringLiteral(" ORDER BY BM"));
    // BM is the key column list, so saved updates and deletions find their rows by code.
    rows().setUpdateTable(m_table, {col::BM});
}

int CodeTableEditor::appendRow()
{
    // Uses the last row in grid order, which may be an appended row. With no rows, an empty text
    // is passed and the start code "01" applies.
    const QString lastCode = rows().rowCount() > 0 ? rows().text(rows().rowCount() - 1, col::BM) : QString();
    const QString code = nextCode(db(), lastCode, QString(), QStringLiteral("01"), m_table, CodeGrouping::None);
    const int row = rows().appendRow();
    // When nextCode gives nothing, BM stays empty for the user to type, and rowProblem() will ask
    // for it.
    if (!code.isEmpty())
        rows().setValue(row, col::BM, code);
    rows().setValue(row, kEnabled, QStringLiteral("T"));
    return row;
}

void CodeTableEditor::setFilter(const QString &item, const QString &value)
{
    m_filterItem = item;
    m_filterValue = value;
}

bool CodeTableEditor::isRowShown(int row) const
{
    // A row inserted and not yet saved bypasses the filter, so it stays visible while its code or
    // name is still partly typed.
    if (rows().rowState(row) == RowState::Inserted)
        return true;
    return codeSearchMatches(m_filterItem, m_filterValue,
                             {rows().text(row, col::BM), rows().text(row, kName), rows().text(row, kInitials)});
}

std::optional<CodeChoice> CodeTableEditor::choiceAt(int row) const
{
    // An out-of-range row and a row without a code both give nothing, so a caller never receives
    // an empty code.
    if (row < 0 || row >= rows().rowCount() || rows().text(row, col::BM).isEmpty())
        return std::nullopt;
    return CodeChoice{rows().text(row, col::BM), rows().text(row, kName)};
}

bool CodeTableEditor::rebuildInitials()
{
    return rebuildPinyin(db(), rows(), messages(), kName, kInitials);
}

QString CodeTableEditor::rowProblem(int row) const
{
    // missingItem() reports the last empty field of this list. A row missing both its name and its
    // code is therefore told 编码.
    return missingItem(row, {{kName, QStringLiteral("名称")}, {col::BM, QStringLiteral("编码")}});
}

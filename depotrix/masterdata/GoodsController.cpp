/*
 * Builds and runs the editable goods grid over BM_SP. The constructor lays out the fields from
 * kColumns, sets BM as the update key and ties every name edit to a fresh set of initials. Page
 * queries join the category, the enabled flag and the search filter. addRow proposes the next code
 * from the grid's last row and fills in the unit and costing remembered by rowScrolledTo. Text for
 * the code, bar code, costing flag and the list fields goes through enterText, which checks or
 * resolves it and writes through the model. Copy and paste carry the stored fields except the
 * code, and the bar code is checked again last.
 */
#include "depotrix/masterdata/GoodsController.h"

#include "depotrix/masterdata/CodeChoice.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/lookup/BarcodeCheck.h"
#include "depotrix/shell/lookup/CategoryTree.h"
#include "depotrix/shell/lookup/CodeInUse.h"
#include "depotrix/shell/lookup/NextCode.h"
#include "depotrix/shell/lookup/RebuildPinyin.h"
#include "depotrix/shell/lookup/SearchFilter.h"
#include "depotrix/shell/session/AccountSetSettings.h"
#include "depotrix/shell/values/NumericFieldEntry.h"

#include "common/Database.h"
#include "common/IniFile.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

const QString GoodsController::kSettingsSection = QStringLiteral("FormZL_SP");

namespace {

// Short aliases for the goods columns these methods read and write by name; every comparison
// against them ignores case.
const QString kBarcode = col::TM;
const QString kName = col::MC;
const QString kInitials = col::JP;
const QString kUnit = col::JLDW;
const QString kCosting = col::CB_FLAG;
const QString kEnabledFlag = col::QY_FLAG;
const QString kCategory = col::LB;
// The enabled value of QY_FLAG: pageCondition binds it, addRow and prepareImportedRow set it, and
// isDisabledRow compares against it.
const QString kEnabled = QStringLiteral("T");
// The costing flag a new row gets when no visited row has left one behind.
const QString kMovingAverage = QStringLiteral("M");
// Passed to nextCode as the first serial of a category's codes.
const QString kFirstSerial = QStringLiteral("0001");

// The grid's columns in their order; the catalogue gives widths and decimals.
struct GoodsColumn {
    // Column name in Latin-1, turned into the field name by addFields.
    const char *name;
    FieldKind kind;
    // Whether the column starts shown in the grid.
    bool visible;
    FieldTag tag;
    const char *label; // empty: the account set's captions decide (goods term, attribute captions)
};

// addFields appends these in this order after any leading fields, so the grid's column order
// follows this table.
const GoodsColumn kColumns[] = {
    {col::BM, FieldKind::Text, true, FieldTag::GoodsCode, ""},
    {col::TM, FieldKind::Text, true, FieldTag::GoodsBarcode, ""},
    {col::MC, FieldKind::Text, true, FieldTag::GoodsName, ""},
    {col::SX01, FieldKind::Text, true, FieldTag::None, ""},
    {col::SX02, FieldKind::Text, true, FieldTag::None, ""},
    {col::SX03, FieldKind::Text, true, FieldTag::None, ""},
    {col::SX04, FieldKind::Text, false, FieldTag::None, ""},
    {col::JLDW, FieldKind::Text, true, FieldTag::None, "单位"},
    {col::MJSL, FieldKind::Number, true, FieldTag::None, "每件数量"},
    {col::DJ, FieldKind::Number, true, FieldTag::None, "单价"},
    {col::MIN_KC, FieldKind::Number, false, FieldTag::None, "最低库存"},
    {col::MAX_KC, FieldKind::Number, false, FieldTag::None, "最高库存"},
    {col::CB_FLAG, FieldKind::Text, false, FieldTag::None, "成本核算方式"},
    {col::HWBH, FieldKind::Text, true, FieldTag::None, "货位编号"},
    {col::JP, FieldKind::Text, true, FieldTag::None, "简拼"},
    {col::LB, FieldKind::Text, true, FieldTag::None, "类别"},
    {col::QY_FLAG, FieldKind::Flag, true, FieldTag::None, "启用"},
};

// The lists the attribute and unit fields look their values up in; only these names reach the SQL.
struct NameList {
    // Compared with the typed field's name, ignoring case.
    QString field;
    // Quoted as an identifier into the lookup query and handed to the picker as the list to choose
    // from.
    QString table;
    int attribute;          // the list's title is the caption of this attribute (0..3), or "计量单位" for -1
    bool keepsUnlistedText; // attribute values may be free text; a unit must come from its list
};

// Only SX02, SX03 and JLDW are looked up; SX01 and SX04 take typed text as it is.
const NameList kNameLists[] = {
    {col::SX02, tbl::BM_SX02, 1, true},
    {col::SX03, tbl::BM_SX03, 2, true},
    {col::JLDW, tbl::BM_JLDW, -1, false},
};

// Returns a pointer into the static table, so it stays valid for the whole program. The nullptr
// for any other field is how handlesText and enterText tell list fields apart.
const NameList *nameListOf(const QString &field)
{
    for (const NameList &list : kNameLists)
        if (list.field.compare(field, Qt::CaseInsensitive) == 0)
            return &list;
    return nullptr;
}

} // namespace

GoodsController::GoodsController(Database &db, MessageSink &messages, CodePicker &picker,
                                 const AccountSetSettings &state, QString barcodeLibrary,
                                 const QList<DataField> &leadingFields)
    : PagedEditedTable(db, messages, tbl::BM_SP, kSettingsSection, kDefaultPageSize), m_picker(picker), m_state(state),
      m_barcodeLibrary(std::move(barcodeLibrary)), m_dialect(db.dialect()), m_pinyin(db)
{
    // Leading fields come first, so a picker's selection column sits before the goods columns.
    for (const DataField &field : leadingFields)
        rows().addField(field);
    addFields();
    // Edits are written back to BM_SP with BM as the row key.
    rows().setUpdateTable(tbl::BM_SP, {col::BM});
    checkTypedDecimals(rows(), messages);
    // The initials follow the name however it changes: typed, pasted, or copied from the bar-code library.
    QObject::connect(&rows(), &CachedDataSet::dataChanged, &rows(),
                     [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                         // The name column's index is looked up on every signal, not cached.
                         const int name = rows().fieldIndex(kName);
                         // Returns when the name column lies outside the changed range, or when
                         // roles are given and EditRole is not among them. An empty roles list
                         // counts as every role.
                         if (name < from.column() || name > to.column()
                             || (!roles.isEmpty() && !roles.contains(Qt::EditRole)))
                             return;
                         for (int row = from.row(); row <= to.row(); ++row)
                             followName(row);
                     });
}

void GoodsController::addFields()
{
    // Every column's title starts editable; the initials' title is then made fixed.
    for (const GoodsColumn &c : kColumns) {
        DataField field;
        field.name = QString::fromLatin1(c.name);
        field.kind = c.kind;
        field.visible = c.visible;
        field.tag = c.tag;
        field.label = QString::fromUtf8(c.label);
        field.editableTitle = true;
        rows().addField(field);
    }
    // field() is read into a copy, so the change only takes effect through updateField.
    DataField initials = rows().field(kInitials);
    initials.editableTitle = false;
    rows().updateField(rows().fieldIndex(kInitials), initials);
}

QString GoodsController::goodsCodeCaption() const
{
    return m_state.goodsWord + QStringLiteral("编码");
}

QString GoodsController::listTitle(int attribute) const
{
    // Any negative attribute gives the unit title; otherwise it indexes the account set's
    // attribute captions.
    return attribute < 0 ? QStringLiteral("计量单位") : m_state.attributeLabels.at(attribute);
}

QString GoodsController::treeCaption() const
{
    return m_state.goodsWord + QStringLiteral("类别");
}

// ---- which goods are listed

bool GoodsController::setHidesDisabled(bool hide)
{
    // The flag is set before reload because reload builds its query from pageCondition. It is put
    // back on failure so the flag still matches the rows shown.
    const bool previous = m_hidesDisabled;
    m_hidesDisabled = hide;
    if (reload())
        return true;
    m_hidesDisabled = previous;
    return false;
}

SqlCondition GoodsController::pageCondition() const
{
    const SqlDialect &dialect = m_dialect;
    // The category part always comes first. The enabled flag is added only while disabled goods
    // are hidden, bound as a parameter rather than written into the SQL.
    QList<SqlCondition> parts{categoryCondition(dialect, category())};
    if (m_hidesDisabled)
        parts << SqlCondition{QStringLiteral("QY_FLAG = ?"), {kEnabled}};
    // The search item and text become a goods filter over the account set's attribute captions,
    // rendered in this database's dialect.
    parts << makeGoodsFilter(m_state.attributeLabels, filterItem(), filterText()).toSql(dialect);
    return SqlCondition::allOf(parts);
}

// ---- rows

std::optional<int> GoodsController::addRow()
{
    // mayAddUnder decides and reports the refusal when the selected category cannot take new
    // goods.
    if (!mayAddUnder(CategorySource::goodsCategories(), treeCaption()))
        return std::nullopt;
    // Unsaved rows count as taken: the proposal continues the grid's last row.
    const QString lastGridCode = rows().rowCount() > 0 ? rows().text(rows().rowCount() - 1, col::BM) : QString();
    // nextCode groups codes by category. An empty proposal leaves BM blank for the user to type,
    // and rowProblem then blocks saving the row until they do.
    const QString code = nextCode(db(), lastGridCode, category(), kFirstSerial, tbl::BM_SP, CodeGrouping::Category);
    const int row = rows().appendRow();
    if (!code.isEmpty())
        rows().setValue(row, col::BM, code);
    // The new row always belongs to the selected category.
    rows().setValue(row, kCategory, category());
    // The unit is copied only when a visited row had one. The costing flag falls back to "M" when
    // the remembered flag is empty.
    if (!m_lastUnit.isEmpty())
        rows().setValue(row, kUnit, m_lastUnit);
    rows().setValue(row, kCosting, m_lastCosting.isEmpty() ? kMovingAverage : m_lastCosting);
    rows().setValue(row, kEnabledFlag, kEnabled);
    return row;
}

void GoodsController::rowScrolledTo(int row)
{
    // Indices outside the loaded rows are ignored, leaving the remembered defaults as they were.
    if (row < 0 || row >= rows().rowCount())
        return;
    // Empty values are remembered as well, so after visiting a row without a unit the next new row
    // gets none.
    m_lastUnit = rows().text(row, kUnit);
    m_lastCosting = rows().text(row, kCosting);
}

bool GoodsController::handlesText(const QString &field)
{
    // Static, so the window can ask before it has a controller. It covers the code, the bar code,
    // the costing flag and the three list fields.
    return field.compare(col::BM, Qt::CaseInsensitive) == 0 || field.compare(kBarcode, Qt::CaseInsensitive) == 0
           || field.compare(kCosting, Qt::CaseInsensitive) == 0 || nameListOf(field) != nullptr;
}

bool GoodsController::enterText(int row, const QString &field, const QString &text)
{
    // nullopt means refused or withdrawn, and nothing is stored. A null QVariant clears the field.
    std::optional<QVariant> value;
    if (field.compare(col::BM, Qt::CaseInsensitive) == 0) {
        // Code checks are left to the base class's typedCode for BM_SP.
        value = typedCode(tbl::BM_SP, row, text);
    } else if (field.compare(kBarcode, Qt::CaseInsensitive) == 0) {
        value = typedBarcode(row, text);
    } else if (field.compare(kCosting, Qt::CaseInsensitive) == 0) {
        // Trimmed and upper-cased, so " m " is stored as "M".
        const QString flag = text.trimmed().toUpper();
        // An unchanged flag returns false at once, without a stock check or a warning. A changed
        // flag on goods with stock is refused, with a warning.
        if (flag == rows().text(row, kCosting) || refusesCostingChange(row))
            return false;
        value = flag.isEmpty() ? QVariant() : QVariant(flag);
    } else if (nameListOf(field)) {
        // Empty text clears the field without a lookup.
        value = text.isEmpty() ? std::optional<QVariant>(QVariant()) : lookedUpName(field, text);
    } else {
        // Any other field stores empty text as null.
        value = text.isEmpty() ? QVariant() : QVariant(text);
    }
    return value && storeValue(row, field, *value);
}

bool GoodsController::storeValue(int row, const QString &field, const QVariant &value)
{
    // Through the model, so that a value too long for its column is refused like any typed value.
    return rows().setData(rows().index(row, rows().fieldIndex(field)), value);
}

std::optional<QVariant> GoodsController::typedBarcode(int row, const QString &text)
{
    // An empty bar code clears the field without any check.
    if (text.isEmpty())
        return QVariant();
    // A true result from checkBarcode refuses the text; it receives the messages sink and the
    // bar-code library path.
    if (checkBarcode(db(), rows(), row, tbl::BM_SP, text, messages(), m_barcodeLibrary))
        return std::nullopt;
    return text;
}

std::optional<QVariant> GoodsController::lookedUpName(const QString &field, const QString &text)
{
    // Callers pass only fields that nameListOf finds.
    const NameList &list = *nameListOf(field);
    const SqlDialect &d = db().dialect();
    // One contains-pattern is bound to both LIKE expressions, while the text itself must equal BM
    // exactly.
    const QString pattern = SqlDialect::containsPattern(text);
    // Two rows are enough to tell a single match from several.
    QSqlQuery found = db().exec(QStringLiteral("SELECT MC FROM ") + d.quoteIdentifier(list.table)
                                    + QStringLiteral(" WHERE BM = ? OR ") + d.likeExpression(col::MC)
                                    + QStringLiteral(" OR ") + d.likeExpression(col::JP)
                                    + QStringLiteral(" ORDER BY BM") + d.limitClause(2),
                                {text, pattern, pattern});
    QStringList names;
    while (found.next())
        names << found.value(0).toString();
    // Exactly one match stores that entry's name; for example, typing a unit's code stores the
    // unit's name.
    if (names.size() == 1)
        return names.first();
    // No match keeps the free text for the attribute lists. For the unit list it falls through to
    // the picker.
    if (names.isEmpty() && list.keepsUnlistedText)
        return text;
    // Several matches, or an unmatched unit, open the picker filtered by the typed text.
    // Cancelling returns nullopt and the field keeps its value.
    const std::optional<CodeChoice> chosen = m_picker.chooseCode(listTitle(list.attribute), list.table, text);
    if (!chosen)
        return std::nullopt;
    return chosen->name;
}

bool GoodsController::chooseFromList(int row, const QString &field)
{
    const NameList *list = nameListOf(field);
    // Returns false for fields without a list and for rows outside the loaded ones.
    if (!list || row < 0 || row >= rows().rowCount())
        return false;
    // An empty filter shows the whole list.
    const std::optional<CodeChoice> chosen = m_picker.chooseCode(listTitle(list->attribute), list->table, {});
    return chosen && storeValue(row, list->field, chosen->name);
}

bool GoodsController::isDisabledRow(int row) const
{
    // Any value other than "T", including an empty one, counts as disabled.
    return rows().text(row, kEnabledFlag) != kEnabled;
}

void GoodsController::followName(int row)
{
    // A size of zero or less leaves the initials untruncated.
    const int size = rows().field(kInitials).size;
    // The initials come from pinyinInitials using the database-backed table lookup.
    QString initials = pinyinInitials(rows().text(row, kName), m_pinyin.function());
    if (size > 0)
        initials.truncate(size);
    // Writes only a changed value, storing empty initials as null.
    if (rows().text(row, kInitials) != initials)
        rows().setValue(row, kInitials, initials.isEmpty() ? QVariant() : QVariant(initials));
}

// ---- copy and paste

void GoodsController::copyRow(int row)
{
    if (row < 0 || row >= rows().rowCount())
        return;
    // A new copy replaces the previous one entirely.
    m_copied.clear();
    for (int f = 0; f < rows().fieldCount(); ++f) {
        const QString name = rows().field(f).name;
        // Only stored fields are copied, so a non-stored field such as the picker's selection
        // column is left out, and so is BM. Values are keyed by field name.
        if (rows().field(f).stored && name.compare(col::BM, Qt::CaseInsensitive) != 0)
            m_copied.insert(name, rows().value(row, f));
    }
}

void GoodsController::pasteRow(int row)
{
    // Does nothing until copyRow has captured a row, or when the target row is out of range.
    if (row < 0 || row >= rows().rowCount() || m_copied.isEmpty())
        return;
    for (auto it = m_copied.cbegin(); it != m_copied.cend(); ++it) {
        const QString &name = it.key();
        // The bar code is skipped here and handled after every other field.
        if (name.compare(kBarcode, Qt::CaseInsensitive) == 0)
            continue;
        // The costing flag is pasted only when it differs and the target goods have no stock. A
        // refusal skips just this field; the rest still paste.
        if (name.compare(kCosting, Qt::CaseInsensitive) == 0
            && (it.value().toString() == rows().text(row, kCosting) || refusesCostingChange(row)))
            continue;
        rows().setValue(row, name, it.value());
    }
    // The copied initials may be stale; they follow the name as always.
    followName(row);
    // Last, so that what the bar-code library knows of it is what stays; a pasted bar code is
    // confirmed like a typed one.
    const QString barcode = m_copied.value(kBarcode).toString();
    // Runs only when the copied bar code differs from the target's. An empty copied bar code
    // clears the field through typedBarcode's null value, and a refused one leaves the field as it
    // was.
    if (barcode != rows().text(row, kBarcode)) {
        if (const std::optional<QVariant> value = typedBarcode(row, barcode))
            rows().setValue(row, kBarcode, *value);
    }
}

bool GoodsController::rebuildPinyin()
{
    // Refuses when the user declines to save or when edits are still pending afterwards. The
    // qualified call reaches the free function, not this member.
    if (!offerSaveBeforeReload() || rows().hasPendingUpdates())
        return false;
    return ::rebuildPinyin(db(), rows(), messages());
}

// ---- refusals

QString GoodsController::rowProblem(int row) const
{
    // Checks the category and then the code, with the code shown under the goods code caption.
    return missingItem(row, {{kCategory, QStringLiteral("类别")}, {col::BM, goodsCodeCaption()}});
}

QString GoodsController::codeEditRefusal(const QString &code, CodeEdit edit)
{
    // Looks up the code in the tables' SPBM columns and words the refusal with the account set's
    // goods term.
    return codeInUseRefusal(db(), {col::SPBM}, code, m_state.goodsWord, edit);
}

QStringList GoodsController::codeUsers()
{
    return tablesUsingCodes(db(), {col::SPBM});
}

bool GoodsController::refusesCostingChange(int row)
{
    // A row without a code never counts as having stock, so the change is allowed.
    if (!hasStock(rows().text(row, col::BM)))
        return false;
    messages().warn(QStringLiteral("该[%1]还有库存，不能修改成本核算方式！").arg(m_state.goodsWord), kNoticeCaption);
    return true;
}

bool GoodsController::hasStock(const QString &code)
{
    // An empty code returns false without a query.
    if (code.isEmpty())
        return false;
    // A valid scalar means at least one stock row with a non-zero quantity exists for this code;
    // LIMIT 1 stops at the first one.
    return db()
        .scalar(QStringLiteral("SELECT 1 FROM KC_KCDTB WHERE SPBM = ? AND KCSL <> 0") + db().dialect().limitClause(1),
                {code})
        .isValid();
}

void GoodsController::prepareImportedRow(int row)
{
    // LB is set only while a real category is selected; otherwise the imported category stays. The
    // row is always enabled, while the unit and costing defaults of addRow are not applied.
    if (isRealCategory())
        rows().setValue(row, col::LB, category());
    rows().setValue(row, col::QY_FLAG, QStringLiteral("T"));
}

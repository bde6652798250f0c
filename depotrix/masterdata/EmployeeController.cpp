/*
 * Edits the employee table. Stored columns sit beside unstored display fields: a position name, a
 * default-warehouse name and two check boxes for each print format. load() reads the enabled
 * positions and the warehouse list, then the employees, and fills each row's display fields with
 * showLookups(). A user's edit reaches followChange() through dataChanged. It writes the matching
 * stored code or format column, then refreshes the display fields. m_following is set while the
 * controller writes values itself, so that those writes are not followed again. Delete and recode
 * refusals come from codeInUseRefusal over the handler and maker columns. New rows get a hashed
 * empty password in a concealed field.
 */
#include "depotrix/masterdata/EmployeeController.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/lookup/CodeInUse.h"
#include "depotrix/shell/lookup/NextCode.h"
#include "depotrix/shell/values/WarehouseList.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/PasswordHash.h"

#include <QScopedValueRollback>

namespace {

const QString kTable = tbl::BM_YG;
const QString kLoginName = col::DLMC;
const QString kPosition = col::ZW;
// Display-only column names; these fields are added with stored false and are never read from the
// database.
const QString kPositionName = QStringLiteral("ZWMC");
const QString kWarehouse = col::MRCK;
const QString kWarehouseName = QStringLiteral("MRCKMC");
// The two values a print-format column holds; the check boxes are derived from them.
const QString kOwnFormat = QStringLiteral("1");
const QString kGlobalFormat = QStringLiteral("2");

// A print-format column and its two check boxes, which are never stored themselves.
struct FormatBoxes {
    QString column;
    QString ownBox;
    QString globalBox;
};

// Each entry adds a hidden stored column and two unstored boxes in addFields(). showLookups() and
// followChange() keep the three in step.
const FormatBoxes kFormatBoxes[] = {
    {col::PrintFormatDJ, QStringLiteral("DJ_OWN"), QStringLiteral("DJ_GLOBAL")},
    {col::PrintFormatBB, QStringLiteral("BB_OWN"), QStringLiteral("BB_GLOBAL")},
};

const QString kTerm = QStringLiteral("员工");
// The columns whose references to an employee code make codeInUseRefusal refuse a deletion or
// recode.
const QStringList kUsingColumns{col::JBRBM, col::ZDRBM};

// The text that flag fields use for ticked and unticked.
QString flag(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// Gives an empty name when no choice has the code; for example, a position that is no longer
// enabled shows blank.
QString nameOf(const QList<CodeChoice> &choices, const QString &code)
{
    for (const CodeChoice &choice : choices)
        if (choice.code == code)
            return choice.name;
    return {};
}

// Takes the first choice whose name matches exactly or after both sides are trimmed, so a
// warehouse name shown with leading indentation still matches the bare name. No match gives
// nothing, which followChange() stores as an empty code.
std::optional<QString> codeOf(const QList<CodeChoice> &choices, const QString &name)
{
    for (const CodeChoice &choice : choices)
        if (choice.name == name || choice.name.trimmed() == name.trimmed())
            return choice.code;
    return std::nullopt;
}

} // namespace

EmployeeController::EmployeeController(Database &db, MessageSink &messages) : EditedTable(db, messages)
{
    addFields();
    // The update table is set here, not in load(), because it does not change between loads; BM is
    // the key.
    rows().setUpdateTable(kTable, {col::BM});
    checkTypedCodes(kTable);
    // The login-name column takes the place of the initials column, so typing a name overwrites
    // the login name.
    keepInitialsOfName(col::MC, kLoginName);
    QObject::connect(&rows(), &CachedDataSet::dataChanged, &rows(),
                     [this](const QModelIndex &from, const QModelIndex &to) {
                         // Skips writes made by the controller itself, and any signal that covers
                         // more than one cell.
                         if (m_following || from != to)
                             return;
                         followChange(from.row(), from.column());
                     });
}

void EmployeeController::addFields()
{
    // Text fields are stored unless a later call says otherwise; `visible` hides the code columns
    // behind their names.
    const auto text = [this](const QString &name, const QString &label, int size, bool visible = true) {
        rows().addField({.name = name, .label = label, .visible = visible, .size = size, .editableTitle = true});
    };
    const auto box = [this](const QString &name, const QString &label) {
        rows().addField(
            {.name = name, .kind = FieldKind::Flag, .label = label, .editableTitle = true, .stored = false});
    };
    text(col::BM, QStringLiteral("编码"), 4);
    text(col::MC, QStringLiteral("名称"), 10);
    text(col::XB, QStringLiteral("性别"), 2);
    text(col::SR, QStringLiteral("生日"), 10);
    text(col::DH, QStringLiteral("电话"), 50);
    text(col::DZ, QStringLiteral("地址"), 60);
    text(kPosition, QStringLiteral("职务编码"), 2, false);
    rows().addField({.name = kPositionName, .label = QStringLiteral("职务"), .editableTitle = true, .stored = false});
    text(kLoginName, QStringLiteral("登录名称"), 10);
    text(kWarehouse, QStringLiteral("默认仓库|编码"), 10);
    rows().addField(
        {.name = kWarehouseName, .label = QStringLiteral("默认仓库|名称"), .editableTitle = true, .stored = false});
    for (const FormatBoxes &boxes : kFormatBoxes) {
        // Both boxes of one format share the group text before '|' in their labels.
        const QString group = boxes.column == col::PrintFormatDJ ? QStringLiteral("单据格式")
                                                                 : QStringLiteral("报表格式");
        // The stored format column is hidden and holds a single character, "1" or "2".
        rows().addField({.name = boxes.column, .visible = false, .size = 1});
        box(boxes.ownBox, group + QStringLiteral("|自定义"));
        box(boxes.globalBox, group + QStringLiteral("|全局"));
    }
    rows().addField(
        {.name = col::QY_FLAG, .kind = FieldKind::Flag, .label = QStringLiteral("启用"), .editableTitle = true});
    // Written once, for a new employee; never read, never shown.
    const int password = rows().addField({.name = col::MM});
    // Concealed, because it is written for new rows but must never be shown.
    rows().concealField(password);
}

void EmployeeController::load()
{
    m_positions.clear();
    // Only enabled positions are offered, so an employee holding a disabled position shows a blank
    // position name.
    QSqlQuery positions = db().exec(QStringLiteral("SELECT BM, MC FROM BM_ZW WHERE QY_FLAG = 'T' ORDER BY BM"));
    while (positions.next())
        m_positions.append({positions.value(0).toString(), positions.value(1).toString()});
    m_warehouses.clear();
    QString noDefault;
    // Only the code and name of each entry are kept; the default the call hands back through
    // noDefault is not used.
    for (const WarehouseEntry &entry : openWarehouseList(db(), QStringLiteral("QX"), {}, noDefault))
        m_warehouses.append({entry.code, entry.name});

    // An explicit list: the password and the rights columns stay out of this form.
    rows().load(db(), QStringLiteral("SELECT BM, MC, XB, SR, DH, DZ, ZW, DLMC, MRCK, PrintFormatDJ, PrintFormatBB, "
                                     "QY_FLAG FROM BM_YG ORDER BY BM"));
    // Display fields are filled only after all rows are loaded, with m_following set, so loading
    // does not trigger followChange().
    for (int row = 0; row < rows().rowCount(); ++row)
        showLookups(row);
}

int EmployeeController::appendRow()
{
    const QString lastCode = rows().rowCount() > 0 ? rows().text(rows().rowCount() - 1, col::BM) : QString();
    // Employee codes start at "001", three digits, unlike the two-digit codes of the plain code
    // tables.
    const QString code = nextCode(db(), lastCode, QString(), QStringLiteral("001"), kTable, CodeGrouping::None);
    const int row = rows().appendRow();
    if (!code.isEmpty())
        rows().setValue(row, col::BM, code);
    rows().setValue(row, col::QY_FLAG, QStringLiteral("T"));
    for (const FormatBoxes &boxes : kFormatBoxes)
        rows().setValue(row, boxes.column, kGlobalFormat);
    // A new employee gets the hash of an empty password, since the column is written only for new
    // rows.
    rows().setValue(row, col::MM, hashPassword(QString()));
    showLookups(row);
    return row;
}

void EmployeeController::showLookups(int row)
{
    // The rollback restores m_following on exit, so a call nested inside followChange() leaves the
    // guard still set for its caller.
    const QScopedValueRollback following(m_following, true);
    rows().setValue(row, kPositionName, nameOf(m_positions, rows().text(row, kPosition)));
    rows().setValue(row, kWarehouseName, nameOf(m_warehouses, rows().text(row, kWarehouse)));
    for (const FormatBoxes &boxes : kFormatBoxes) {
        const QString format = rows().text(row, boxes.column);
        // A column holding neither "1" nor "2" shows both boxes unticked.
        rows().setValue(row, boxes.ownBox, flag(format == kOwnFormat));
        rows().setValue(row, boxes.globalBox, flag(format == kGlobalFormat));
    }
}

void EmployeeController::followChange(int row, int field)
{
    // The field's name, not its index, decides which stored column follows.
    const QString name = rows().field(field).name;
    const QString value = rows().text(row, name);
    {
        const QScopedValueRollback following(m_following, true);
        if (name == kPositionName) {
            // A name matching no position clears the stored code, and showLookups() then blanks
            // the name too.
            rows().setValue(row, kPosition, codeOf(m_positions, value).value_or(QString()));
        } else if (name == kWarehouseName) {
            rows().setValue(row, kWarehouse, codeOf(m_warehouses, value).value_or(QString()));
        }
        for (const FormatBoxes &boxes : kFormatBoxes) {
            // Clearing one box ticks the other: the column holds one of the two choices.
            if (name == boxes.ownBox)
                rows().setValue(row, boxes.column, value == QLatin1String("T") ? kOwnFormat : kGlobalFormat);
            else if (name == boxes.globalBox)
                rows().setValue(row, boxes.column, value == QLatin1String("T") ? kGlobalFormat : kOwnFormat);
        }
    }
    // Called outside the block above; showLookups() sets its own guard.
    showLookups(row);
}

QString EmployeeController::loginNameTakenBy(int row) const
{
    // Called only after rowProblem() has ensured the login name is not empty.
    const QString login = rows().text(row, kLoginName);
    for (int other = 0; other < rows().rowCount(); ++other) {
        if (other == row)
            continue;
        // Login looks an operator up by login name or code, so neither may be another's login name.
        if (rows().text(other, kLoginName).compare(login, Qt::CaseInsensitive) == 0
            || rows().text(other, col::BM).compare(login, Qt::CaseInsensitive) == 0)
            return rows().text(other, col::MC);
    }
    return {};
}

QString EmployeeController::rowProblem(int row) const
{
    QString item;
    // Checked after the login name, so a row missing both is told 编码.
    if (rows().text(row, kLoginName).isEmpty())
        item = QStringLiteral("登录名称");
    if (rows().text(row, col::BM).isEmpty())
        item = QStringLiteral("编码");
    if (!item.isEmpty())
        return QStringLiteral("当前行[%1]还没有填呢！").arg(item);
    // A clash is told at the row that was edited, naming the employee who had the name first.
    const QString other = rows().rowState(row) == RowState::Unchanged ? QString() : loginNameTakenBy(row);
    if (!other.isEmpty())
        return QStringLiteral("当前行[登录名称]已被员工[%1]使用，请换一个！").arg(other);
    return {};
}

QString EmployeeController::codeEditRefusal(const QString &code, CodeEdit edit)
{
    // Employees named in the handler or maker columns of documents keep their code; the term 员工 is
    // used in the refusal text.
    return codeInUseRefusal(db(), kUsingColumns, code, kTerm, edit);
}

QStringList EmployeeController::codeUsers()
{
    // These tables are the ones locked against writers while the save re-checks the changed codes.
    return tablesUsingCodes(db(), kUsingColumns);
}

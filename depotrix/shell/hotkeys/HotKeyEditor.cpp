/*
 * Edits the hot key table GG_KEY_HOT in one cached dataset, with one row per command keyed by XH.
 * loadLists reads the key names and ranges, and loadRange loads the rows of one range and fills
 * the shown columns. Operator edits, setKey and setModifiers lead to recompute, which derives
 * MOD_VALUE and the KEY_LIST text from the flags and the key. m_recomputing marks the editor's own
 * writes so the dataChanged handler ignores them, and save() asks the SetupHotKey right once
 * before writing.
 */
#include "depotrix/shell/hotkeys/HotKeyEditor.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/hotkeys/HotKeys.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/StoredFlag.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

#include <algorithm>

HotKeyEditor::HotKeyEditor(Database &db, const LoginState &state) : m_db(db), m_state(state)
{
    m_rows.addField({.name = col::XH, .kind = FieldKind::Integer, .label = QStringLiteral("序号"), .readOnly = true});
    // COMMAND and KEY_NAME are shown only and never stored; KEY_VALUE and MOD_VALUE are stored but
    // hidden.
    m_rows.addField(
        {.name = QStringLiteral("COMMAND"), .label = QStringLiteral("命令"), .readOnly = true, .stored = false});
    m_rows.addField({.name = col::KEY_LIST, .label = QStringLiteral("热键"), .readOnly = true});
    m_rows.addField(
        {.name = col::CTRL, .kind = FieldKind::Flag, .label = QStringLiteral("Ctrl"), .editableTitle = true});
    m_rows.addField({.name = col::ALT, .kind = FieldKind::Flag, .label = QStringLiteral("Alt"), .editableTitle = true});
    m_rows.addField(
        {.name = col::SHIFT, .kind = FieldKind::Flag, .label = QStringLiteral("Shift"), .editableTitle = true});
    m_rows.addField({.name = col::KEY_NAME, .label = QStringLiteral("其它"), .editableTitle = true, .stored = false});
    m_rows.addField({.name = col::ITEM, .visible = false, .readOnly = true});
    m_rows.addField({.name = col::MOD_VALUE, .kind = FieldKind::Integer, .visible = false});
    m_rows.addField({.name = col::KEY_VALUE, .kind = FieldKind::Integer, .visible = false});
    // Rows are written back by XH alone.
    m_rows.setUpdateTable(tbl::GG_KEY_HOT, {col::XH});

    QObject::connect(
        &m_rows, &QAbstractItemModel::dataChanged, &m_rows, [this](const QModelIndex &from, const QModelIndex &to) {
            // Writes made by the editor itself are ignored, which also stops the handler from
            // re-entering through recompute.
            if (m_recomputing)
                return;
            // Only a change to a modifier flag, the key name or the key value leads to a
            // recompute. A change to KEY_LIST alone does nothing.
            static const QStringList inputs{col::CTRL, col::ALT, col::SHIFT, col::KEY_NAME, col::KEY_VALUE};
            bool relevant = false;
            for (int c = from.column(); c <= to.column(); ++c)
                relevant = relevant || inputs.contains(m_rows.field(c).name);
            if (!relevant)
                return;
            // The key value is looked up from the name only when the changed range covers
            // KEY_NAME.
            const bool byName = from.column() <= m_rows.fieldIndex(col::KEY_NAME)
                                && to.column() >= m_rows.fieldIndex(col::KEY_NAME);
            for (int row = from.row(); row <= to.row(); ++row) {
                if (byName) {
                    // A name chosen in the grid sets the key it stands for.
                    const QString name = m_rows.text(row, col::KEY_NAME);
                    const auto it = std::find_if(m_keyNames.begin(), m_keyNames.end(),
                                                 [&](const KeyName &k) { return k.name == name; });
                    m_recomputing = true;
                    // An unknown name clears the key value, and recompute then clears KEY_LIST.
                    m_rows.setValue(row, col::KEY_VALUE,
                                    it == m_keyNames.end() ? QVariant() : QVariant(it->virtualKey));
                    m_recomputing = false;
                }
                recompute(row);
            }
        });
}

void HotKeyEditor::loadLists(const QString &askedRange)
{
    m_keyNames.clear();
    QSqlQuery keys = m_db.exec(QStringLiteral("SELECT KEY_VALUE, KEY_NAME FROM GG_KEY_LIST ORDER BY XH"));
    while (keys.next())
        m_keyNames.append({keys.value(0).toInt(), keys.value(1).toString()});

    m_ranges.clear();
    // Ranges are the GG_PZ entries below ID 70. When CLD_POS is asked for, the CLD entry is
    // renamed so that it matches.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ID, ShortName, FullName FROM GG_PZ WHERE ID < ?"), {70});
    while (q.next()) {
        Range r{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
        if (askedRange.compare(QStringLiteral("CLD_POS"), Qt::CaseInsensitive) == 0
            && r.shortName.compare(QStringLiteral("CLD"), Qt::CaseInsensitive) == 0)
            r.shortName = QStringLiteral("CLD_POS");
        m_ranges.append(r);
    }
    // Three fixed ranges are added; id 0 stands for all commands through "%".
    m_ranges.append({0, QStringLiteral("%"), QStringLiteral("全部")});
    m_ranges.append({1, QStringLiteral("SPBQ"), QStringLiteral("标签打印")});
    m_ranges.append({2, QStringLiteral("QCKCD"), QStringLiteral("期初库存单")});
    // A stable sort keeps the read order among equal ids, so a fixed range comes after any GG_PZ
    // entry with the same id.
    std::stable_sort(m_ranges.begin(), m_ranges.end(), [](const Range &a, const Range &b) { return a.id < b.id; });
}

QString HotKeyEditor::keyName(int virtualKey) const
{
    // The first match wins; an unknown key gives an empty name.
    for (const KeyName &k : m_keyNames)
        if (k.virtualKey == virtualKey)
            return k.name;
    return {};
}

void HotKeyEditor::loadRange(const QString &range)
{
    m_range = range;
    // The RANGE column name goes through the dialect's quoting before it is used in the query.
    const QString rangeColumn = m_db.dialect().quoteIdentifier(col::RANGE);
    QString where;
    QVariantList params;
    if (range != QLatin1String("%")) {
        // The range test is made here, not with LIKE: "_" is no wildcard and case rules stay alike.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT XH, %1 FROM GG_KEY_HOT").arg(rangeColumn));
        QStringList marks;
        while (q.next())
            if (rangeListContains(q.value(1).toString(), range)) {
                marks << QStringLiteral("?");
                params << q.value(0);
            }
        where = marks.isEmpty() ? QStringLiteral(" WHERE 1 = 0")
                                : QStringLiteral(" WHERE XH IN (%1)").arg(marks.join(u','));
    }
    // The guard covers the load and the filling of the shown columns, so these writes trigger no
    // recompute and KEY_LIST stays as stored.
    m_recomputing = true;
    m_rows.load(m_db,
                QStringLiteral("SELECT XH, ITEM, CTRL, ALT, SHIFT, MOD_VALUE, KEY_VALUE, KEY_LIST FROM GG_KEY_HOT")
                    + where + QStringLiteral(" ORDER BY XH"),
                params);
    // Shown values only: the goods term and the key's name are never written back.
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        QString item = m_rows.text(row, col::ITEM);
        // The stored ITEM says 货品; the shown command uses the account set's goods word instead.
        item.replace(QStringLiteral("货品"), m_state.goodsWord);
        const QVariant key = m_rows.value(row, col::KEY_VALUE);
        m_rows.setValue(row, QStringLiteral("COMMAND"), item);
        m_rows.setValue(row, col::KEY_NAME, key.isValid() ? keyName(key.toInt()) : QString());
    }
    m_recomputing = false;
}

int HotKeyEditor::rowOfCommand(int command) const
{
    // XH is the command's number. Returns -1 when that command is not among the loaded rows.
    for (int row = 0; row < m_rows.rowCount(); ++row)
        if (m_rows.value(row, col::XH).toInt() == command)
            return row;
    return -1;
}

void HotKeyEditor::setKey(int row, int virtualKey)
{
    m_recomputing = true;
    // 0 clears both the name and the key. An unlisted key gets an empty name but keeps its value.
    m_rows.setValue(row, col::KEY_NAME, virtualKey == 0 ? QString() : keyName(virtualKey));
    m_rows.setValue(row, col::KEY_VALUE, virtualKey == 0 ? QVariant() : QVariant(virtualKey));
    m_recomputing = false;
    recompute(row);
}

void HotKeyEditor::setModifiers(int row, bool ctrl, bool alt, bool shift)
{
    // No guard is set here, so each flag written goes through the dataChanged handler, which
    // recomputes the row.
    const auto flag = [](bool on) { return on ? QStringLiteral("T") : QStringLiteral("F"); };
    m_rows.setValue(row, col::CTRL, flag(ctrl));
    m_rows.setValue(row, col::ALT, flag(alt));
    m_rows.setValue(row, col::SHIFT, flag(shift));
}

void HotKeyEditor::recompute(int row)
{
    m_recomputing = true;
    const bool ctrl = isFlagOn(m_rows.text(row, col::CTRL));
    const bool alt = isFlagOn(m_rows.text(row, col::ALT));
    const bool shift = isFlagOn(m_rows.text(row, col::SHIFT));
    // The bits are Alt 1, Ctrl 2 and Shift 4, so Ctrl with Shift gives 6.
    m_rows.setValue(row, col::MOD_VALUE, (ctrl ? 2 : 0) + (alt ? 1 : 0) + (shift ? 4 : 0));
    const QVariant key = m_rows.value(row, col::KEY_VALUE);
    if (!key.isValid()) {
        m_rows.setValue(row, col::KEY_LIST, QVariant());
    } else {
        // A key missing from the key list falls back to the name shown in the row.
        QString name = keyName(key.toInt());
        if (name.isEmpty())
            name = m_rows.text(row, col::KEY_NAME);
        // Modifiers come in the order Ctrl, Alt, Shift: Ctrl and Shift with a key named F5 give
        // "Ctrl+Shift+F5".
        m_rows.setValue(row, col::KEY_LIST,
                        QString(ctrl ? QStringLiteral("Ctrl+") : QString()) + (alt ? QStringLiteral("Alt+") : QString())
                            + (shift ? QStringLiteral("Shift+") : QString()) + name);
    }
    m_recomputing = false;
}

bool HotKeyEditor::save(MessageSink &messages)
{
    // The right is checked and reported once per editor. After it is granted, later saves skip the
    // check.
    if (!m_granted) {
        if (lacksOtherRight(m_db, m_state, rightkey::SetupHotKey, messages))
            return false;
        m_granted = true;
    }
    try {
        // A failed write is reported as a save failure, returns false and leaves m_granted set.
        m_rows.apply(m_db);
    } catch (const std::exception &e) {
        messages.failure(QStringLiteral("保存"), errorText(e));
        return false;
    }
    messages.info(QStringLiteral("保存成功！"));
    return true;
}

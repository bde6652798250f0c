#pragma once

#include "depotrix/shell/rights/RightsStore.h"

#include <QList>
#include <QString>

#include <array>

// What the rights editor's "单据" page holds: seven rights per document kind, in the digits 1 查看,
// 2 新增, 3 删除, 4 导出, 5 打印, 6 审核, 7 反审.
class DocRightsTable {
public:
    static constexpr int kRights = 7;

    explicit DocRightsTable(QList<RightsDocumentKind> kinds = {});

    const QList<RightsDocumentKind> &kinds() const { return m_kinds; }
    bool isSet(int row, int digit) const { return m_flags.at(row)[digit - 1]; }
    // Seeing a kind is the base of every other right on it, so setting or clearing right 1 sets or
    // clears all seven.
    void set(int row, int digit, bool on);
    void setAll(bool on);

    void load(const QString &rightsString);
    // Kinds in table order, digits 1 to 7 within each kind.
    QString rightsString() const;

private:
    QList<RightsDocumentKind> m_kinds;
    QList<std::array<bool, kRights>> m_flags;
};

// What the "仓库" and "其它" pages hold: a list of codes, each ticked or not.
class CheckedCodes {
public:
    explicit CheckedCodes(QList<CodeName> entries = {});

    const QList<CodeName> &entries() const { return m_entries; }
    bool isChecked(int row) const { return m_checked.at(row); }
    void setChecked(int row, bool on) { m_checked[row] = on; }
    void setAll(bool on);

    void load(const QString &rightsString);
    // Ticked codes in list order.
    QString rightsString() const;
    QStringList checkedCodes() const;

private:
    QList<CodeName> m_entries;
    QList<bool> m_checked;
};

/*
 * Holds the ticks of the rights editor pages in memory and converts them to and from rights
 * strings through RightsSet and buildRightsString. DocRightsTable keeps seven flags for each
 * document kind, written as the kind followed by a digit; CheckedCodes keeps one flag for each
 * code. The constructors size the flag lists from the entries, so row indexes must stay below the
 * entry count.
 */
#include "depotrix/shell/rights/RightsPages.h"

#include "depotrix/shell/rights/RightsString.h"

DocRightsTable::DocRightsTable(QList<RightsDocumentKind> kinds)
    : m_kinds(std::move(kinds)), m_flags(m_kinds.size(), std::array<bool, kRights>{})
{
}

void DocRightsTable::set(int row, int digit, bool on)
{
    // Digit 1 overwrites all seven flags of the row; for example, clearing See on RKD also clears
    // RKD2 to RKD7.
    if (digit == 1)
        m_flags[row].fill(on);
    else
        m_flags[row][digit - 1] = on;
}

void DocRightsTable::setAll(bool on)
{
    for (auto &flags : m_flags)
        flags.fill(on);
}

void DocRightsTable::load(const QString &rightsString)
{
    const RightsSet granted(rightsString);
    for (int row = 0; row < m_kinds.size(); ++row)
        for (int digit = 1; digit <= kRights; ++digit)
            m_flags[row][digit - 1] = granted.contains(m_kinds[row].kind + QString::number(digit));
}

QString DocRightsTable::rightsString() const
{
    QStringList items;
    for (int row = 0; row < m_kinds.size(); ++row)
        for (int digit = 1; digit <= kRights; ++digit)
            if (m_flags[row][digit - 1])
                items << m_kinds[row].kind + QString::number(digit);
    return buildRightsString(items);
}

CheckedCodes::CheckedCodes(QList<CodeName> entries) : m_entries(std::move(entries)), m_checked(m_entries.size(), false)
{
}

void CheckedCodes::setAll(bool on)
{
    m_checked.fill(on);
}

void CheckedCodes::load(const QString &rightsString)
{
    const RightsSet granted(rightsString);
    // Granted codes that are absent from the entries are not kept and drop out of rightsString().
    for (int row = 0; row < m_entries.size(); ++row)
        m_checked[row] = granted.contains(m_entries[row].code);
}

QStringList CheckedCodes::checkedCodes() const
{
    QStringList codes;
    for (int row = 0; row < m_entries.size(); ++row)
        if (m_checked[row])
            codes << m_entries[row].code;
    return codes;
}

QString CheckedCodes::rightsString() const
{
    return buildRightsString(checkedCodes());
}

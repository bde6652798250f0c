#include "depotrix/masterdata/PagedEditedTable.h"

#include "common/IniFile.h"
#include "common/MessageSink.h"

PagedEditedTable::PagedEditedTable(Database &db, MessageSink &messages, QString table, QString settingsSection)
    : EditedTable(db, messages), m_table(std::move(table)), m_settingsSection(std::move(settingsSection))
{
}

bool PagedEditedTable::setPageSize(int pageSize)
{
    const int previous = m_pages.pageSize;
    m_pages.pageSize = qMax(0, pageSize);
    if (showPage(1))
        return true;
    m_pages.pageSize = previous;
    return false;
}

bool PagedEditedTable::showPage(int page)
{
    if (!offerSaveBeforeReload())
        return false;
    BusyScope busy(messages());
    const PagedQuery query{m_table, QStringLiteral("BM"), QStringLiteral("*"), pageCondition()};
    PageState wanted = m_pages;
    wanted.page = page;
    loadPage(db(), rows(), query, wanted);
    m_pages = wanted;
    return true;
}

void PagedEditedTable::readPageSize(const IniFile &settings)
{
    m_pages.pageSize = qMax(0, settings.readInteger(m_settingsSection, QStringLiteral("PageSize"), 0));
}

void PagedEditedTable::writePageSize(IniFile &settings) const
{
    settings.writeInteger(m_settingsSection, QStringLiteral("PageSize"), m_pages.pageSize);
}

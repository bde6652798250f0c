/*
 * Base of editors that page a large table beside a category tree. It holds the page state, the
 * page size kept in an IniFile section, the selected category and the search text. showPage offers
 * to save pending edits, then reloads through loadPage with listQuery, built from the table and
 * the subclass's pageCondition. setPageSize and selectCategory undo their change when that reload
 * is refused, and afterSave recounts the pages.
 */
#include "depotrix/masterdata/PagedEditedTable.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/lookup/CategoryTree.h"

#include "common/IniFile.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

PagedEditedTable::PagedEditedTable(Database &db, MessageSink &messages, QString table, QString settingsSection,
                                   int defaultPageSize)
    : EditedTable(db, messages), m_table(std::move(table)), m_settingsSection(std::move(settingsSection)),
      m_defaultPageSize(qMax(0, defaultPageSize)), m_category(nodedata::kAll)
{
}

bool PagedEditedTable::setPageSize(int pageSize)
{
    // The old size comes back if the reload is refused, so m_pages keeps describing the rows on
    // screen.
    const int previous = m_pages.pageSize;
    m_pages.pageSize = qMax(0, pageSize);
    if (showPage(1))
        return true;
    m_pages.pageSize = previous;
    return false;
}

bool PagedEditedTable::showPage(int page)
{
    // A declined save offer or a failed save leaves both the rows and m_pages as they were.
    if (!offerSaveBeforeReload())
        return false;
    BusyScope busy(messages());
    // loadPage may clamp the page and set counts; working on a copy means m_pages changes only
    // after the rows are loaded.
    PageState wanted = m_pages;
    wanted.page = page;
    loadPage(db(), rows(), listQuery(), wanted);
    m_pages = wanted;
    return true;
}

PagedQuery PagedEditedTable::listQuery() const
{
    // pageCondition is evaluated again each call, so kind, category and filter changes apply at
    // the next load.
    return {m_table, col::BM, QStringLiteral("*"), pageCondition()};
}

void PagedEditedTable::afterSave()
{
    // Only the counts are refreshed; the rows are not reloaded.
    recountPages(db(), listQuery(), m_pages);
}

void PagedEditedTable::readPageSize(const IniFile &settings)
{
    // A missing key falls back to the constructor's default page size.
    m_pages.pageSize = qMax(0, settings.readInteger(m_settingsSection, QStringLiteral("PageSize"), m_defaultPageSize));
}

void PagedEditedTable::writePageSize(IniFile &settings) const
{
    settings.writeInteger(m_settingsSection, QStringLiteral("PageSize"), m_pages.pageSize);
}

bool PagedEditedTable::selectCategory(const QString &nodeData, const QString &nodeText)
{
    // Both node data and text are kept, so a refused reload restores the pair.
    const QString previous = m_category;
    const QString previousText = m_categoryText;
    m_category = nodeData;
    m_categoryText = nodeText;
    if (showPage(1))
        return true;
    m_category = previous;
    m_categoryText = previousText;
    return false;
}

void PagedEditedTable::setFilter(const QString &item, const QString &text)
{
    m_filterItem = item;
    m_filterText = text;
}

bool PagedEditedTable::isRealCategory() const
{
    return m_category != nodedata::kAll && m_category != nodedata::kUncategorised
           && m_category != nodedata::kPercentCategory;
}

bool PagedEditedTable::mayAddUnder(const CategorySource &tree, const QString &treeCaption)
{
    if (!isRealCategory()) {
        // The root is named by its own node text; the uncategorised group and "%" by treeCaption.
        const QString where = m_category == nodedata::kAll ? m_categoryText : treeCaption;
        messages().warn(QStringLiteral("请先在左侧窗口中选择具体的[%1]！").arg(where), kNoticeCaption);
        return false;
    }
    // A category with children is refused, so new rows land only in leaf categories.
    if (!categoryChildren(db(), tree, m_category, TreeMode::WithGroups).isEmpty()) {
        messages().warn(QStringLiteral("请先在左侧窗口中选择[%1]的最下一级类别！").arg(m_categoryText), kNoticeCaption);
        return false;
    }
    return true;
}

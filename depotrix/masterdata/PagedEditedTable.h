#pragma once

#include "depotrix/masterdata/EditedTable.h"
#include "depotrix/shell/lookup/PagedQuery.h"

struct CategorySource;

#include <QString>

class IniFile;

// An edited table that lists a large table a page at a time beside its category tree (goods,
// partners): the page state, the page size remembered in Default.ini, the selected category and
// search, and the reload rule shared by every such list.
class PagedEditedTable : public EditedTable {
public:
    // `table` is listed in `BM` order; `settingsSection` is where Default.ini keeps its PageSize, and
    // `defaultPageSize` the rows per page while it keeps none (0: everything at once).
    PagedEditedTable(Database &db, MessageSink &messages, QString table, QString settingsSection,
                     int defaultPageSize = 0);

    const PageState &pages() const { return m_pages; }
    // Rows per page, 0 for everything at once (a negative count counts as 0). Loads page 1; a page
    // size whose reload was refused stays unmade.
    bool setPageSize(int pageSize);
    // With no paging the list follows the filter text at every keystroke, otherwise on Enter.
    bool filtersWhileTyping() const { return m_pages.pageSize <= 0; }
    // Loads a page, after offering to save pending changes; false when a wanted save failed and the
    // rows stayed as they were.
    bool showPage(int page);
    bool reload() { return showPage(m_pages.page); }
    void readPageSize(const IniFile &settings);
    void writePageSize(IniFile &settings) const;
    // The Default.ini section of the page size, which is also the list's grid layout name.
    const QString &settingsSection() const { return m_settingsSection; }

    // The condition of the listed rows, every value bound.
    virtual SqlCondition pageCondition() const = 0;

    // The data of the selected tree node and its text, which the refusals of new rows name. Page 1;
    // stays unmade when the rows cannot be reloaded.
    bool selectCategory(const QString &nodeData, const QString &nodeText);
    const QString &category() const { return m_category; }
    // The search field and the searched text; does not reload (the window decides when, see
    // filtersWhileTyping()).
    void setFilter(const QString &item, const QString &text);

protected:
    const QString &categoryText() const { return m_categoryText; }
    const QString &filterItem() const { return m_filterItem; }
    const QString &filterText() const { return m_filterText; }
    // Whether a real category is selected: not the root, the uncategorised group or "%".
    bool isRealCategory() const;
    // New rows go only under a lowest-level category of `tree`: false, after telling the user why,
    // while the root (named by its node text), another group (named `treeCaption`) or a category
    // with sub-categories is selected.
    bool mayAddUnder(const CategorySource &tree, const QString &treeCaption);
    // Rows saved or deleted change the counts of the page line.
    void afterSave() override;

private:
    PagedQuery listQuery() const;

    QString m_table;
    QString m_settingsSection;
    int m_defaultPageSize;
    PageState m_pages;
    QString m_category;
    QString m_categoryText;
    QString m_filterItem;
    QString m_filterText;
};

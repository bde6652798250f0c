#pragma once

#include "depotrix/masterdata/EditedTable.h"
#include "depotrix/shell/lookup/PagedQuery.h"

#include <QString>

class IniFile;

// An edited table that lists a large table a page at a time (goods, partners): the page state, the
// page size remembered in Default.ini, and the reload rule shared by every such list.
class PagedEditedTable : public EditedTable {
public:
    // `table` is listed in `BM` order; `settingsSection` is where Default.ini keeps its PageSize.
    PagedEditedTable(Database &db, MessageSink &messages, QString table, QString settingsSection);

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

private:
    QString m_table;
    QString m_settingsSection;
    PageState m_pages;
};

#pragma once

#include "depotrix/masterdata/GoodsSelection.h"
#include "depotrix/masterdata/GoodsStockQuery.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include <QString>
#include <QStringList>

class Database;
class IniFile;
class MessageSink;
struct LoginState;

// The goods-with-stock picker without its window: read-only pages of enabled goods with their
// stock in the warehouse of the caller's list item 0, and the selection kept in that list.
//
//     GoodsStockPickerController picker(db, messages, state, {"01"});
//     picker.selectCategory("0101");
//     picker.toggle(0);
//     if (picker.choose(currentRow)) callersList = picker.selection().codes();
class GoodsStockPickerController {
public:
    static const QString kSettingsSection;

    GoodsStockPickerController(Database &db, MessageSink &messages, const LoginState &state,
                               const QStringList &options);

    CachedDataSet &rows() { return m_rows; }
    GoodsSelection &selection() { return m_selection; }
    const PageState &pages() const { return m_pages; }
    const GoodsStockScope &scope() const { return m_scope; }

    bool selectCategory(const QString &nodeData);
    void setFilter(const QString &item, const QString &text);
    bool filtersWhileTyping() const { return m_pages.pageSize <= 0; }
    bool setPageSize(int pageSize);
    bool showPage(int page);
    void readPageSize(const IniFile &settings);
    void writePageSize(IniFile &settings) const;

    QString codeAt(int row) const;
    bool isTicked(int row) const { return m_selection.isTicked(codeAt(row)); }
    void toggle(int row);
    void tickAll();
    void untickAll();
    bool choose(int currentRow) { return m_selection.choose(codeAt(currentRow)); }

private:
    QStringList loadedCodes() const;
    void hideUnlistedColumns();

    Database &m_db;
    MessageSink &m_messages;
    const LoginState &m_state;
    GoodsSelection m_selection;
    GoodsStockScope m_scope;
    PageState m_pages;
    CachedDataSet m_rows;
};

#pragma once

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/excel/SheetReader.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class Database;
class MessageSink;
class Progress;
struct OperatorRights;

// One line of a caller's column mapping (a row of GG_IMPORT).
struct ImportMappingLine {
    QString targetField;   // ZD: a field of the caller's dataset
    QString sourceColumn;  // BL: a caption of the sheet's first row
    bool selected = false; // XZ "T"
};

// Which sheet column (by position) feeds which target field. Lines that are ticked and name a
// source column take part; a later line naming the same column replaces the earlier one. Throws
// std::runtime_error with the user's message when a named column is missing from the sheet or when
// nothing is mapped.
QList<QPair<int, QString>> buildColumnMap(const QList<ImportMappingLine> &lines, const SheetData &sheet);

// What the caller does to each appended row: prepareRow before the sheet's values are set (keys,
// defaults), checkRow after them (throws to refuse the row, with the reason as its text, which stops
// the import). leaveOut, also after them, returns a reason to leave that one row out while the
// import goes on (empty: the row stays).
struct RowImportHooks {
    std::function<void(CachedDataSet &target, int row)> prepareRow;
    std::function<void(CachedDataSet &target, int row)> checkRow;
    std::function<QString(CachedDataSet &target, int row)> leaveOut;
};

// The Excel row import behind a form's 导入 button: rows of a workbook's sheet are appended to the
// form's cached dataset through a column mapping kept per caller key in GG_IMPORT. Only saving the
// mapping writes to the database; the rows wait in the caller's dataset for the caller's own save.
class ExcelRowImport {
public:
    // Loads the key's mapping lines that name a field of `target` the operator may write
    // (mayWriteField); when the key has none at all, one unticked line per such field, in field
    // order, kept in memory until saveDefinition(). Throws DbError when it cannot be read.
    ExcelRowImport(Database &db, MessageSink &messages, CachedDataSet &target, const OperatorRights &state, QString key,
                   RowImportHooks hooks = {});
    ExcelRowImport(const ExcelRowImport &) = delete;
    ExcelRowImport &operator=(const ExcelRowImport &) = delete;

    // The mapping lines as the dialog's grid shows them: XH and ZDMC read-only, BL, XZ as a check box.
    // Setting BL ticks the line, clearing it unticks it.
    CachedDataSet &mapping() { return m_mapping; }
    QList<ImportMappingLine> lines() const;
    void setSourceColumn(int line, const QString &column);
    void selectAll(bool selected);
    // Drops every line of the key (in memory).
    void clearDefinition();
    // Writes the mapping in one transaction: "保存成功！", or "保存失败！原因：..." with nothing written.
    bool saveDefinition();

    // Reads the workbook whole, so the file is not held open. Tells the user and returns false when
    // it is missing, unreadable or has no columns; returns false without a word when the user stops
    // the reading through `progress` (may be null).
    bool openSource(const QString &fileName, Progress *progress = nullptr);
    bool hasSource() const { return m_source.has_value(); }
    QStringList sourceColumns() const { return m_source ? m_source->columns : QStringList(); }

    // Asks "您确信要导入数据吗?" and appends one row per sheet row in sheet order. The first error stops
    // it with "导入失败！原因：第<sheet row>行：..." (a value the field cannot take names the sheet's
    // column too) and takes out every row it appended, as does the user stopping it through
    // `progress` (may be null). Rows the caller leaves out are named by their sheet row ("第3行") in
    // one message after the import, in place of "导入成功！". Returns the number of rows appended.
    int importRows(Progress *progress = nullptr);

private:
    void buildDefaultMapping();
    // The reason the caller left the row out, empty when it was appended.
    QString appendSheetRow(const QVariantList &values, const QList<QPair<int, QString>> &columns);

    Database &m_db;
    MessageSink &m_messages;
    CachedDataSet &m_target;
    const OperatorRights &m_state;
    QString m_key;
    RowImportHooks m_hooks;
    CachedDataSet m_mapping;
    std::optional<SheetData> m_source;
};

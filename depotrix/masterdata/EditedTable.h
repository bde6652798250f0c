#pragma once

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/lookup/CodeInUse.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class Database;
class MessageSink;
class PinyinTableLookup;

// The rules every master-data form shares: rows of one table edited in memory, refused row by row
// before anything is written, then saved in one transaction. A form's controller derives from it,
// loads `rows()` and adds its own row rules; the window only shows `rows()` in a grid and calls
// these operations.
//
//     class UnitsController : public EditedTable {
//         QString rowProblem(int row) const override { return missingItem(row, {{"MC", "名称"}, {"BM", "编码"}}); }
//     };
//     if (!controller.save()) grid.setCurrentRow(controller.failingRow());
class EditedTable {
public:
    EditedTable(Database &db, MessageSink &messages);
    virtual ~EditedTable();
    EditedTable(const EditedTable &) = delete;
    EditedTable &operator=(const EditedTable &) = delete;

    CachedDataSet &rows() { return m_rows; }
    const CachedDataSet &rows() const { return m_rows; }
    Database &db() { return m_db; }
    MessageSink &messages() { return m_messages; }

    // Walks the rows from the first; at the first row the form's rules refuse, the user is told why
    // and nothing is written (failingRow() is that row). Otherwise every change is written in one
    // transaction and "保存成功！" is said unless `silent`; a deleted or changed code that a document
    // has come to name meanwhile is refused there, with nothing written. A database failure says
    // "保存失败！原因：…" and keeps every edit in memory. True when saved (or nothing was pending).
    bool save(bool silent = false);
    int failingRow() const { return m_failingRow; }

    // Before the rows are replaced (another category, page or filter): with pending changes, asks
    // "数据没有保存，现在保存吗？" and saves on Yes. False when the wanted save failed; the caller then
    // keeps the rows on screen.
    bool offerSaveBeforeReload();
    // Before the form closes: with pending changes, "数据还没有保存，您确信要退出吗？" (No preselected).
    bool mayClose();

    // Deletes a row unless the form's rules refuse (they tell the user why). The deletion is written
    // on the next save.
    bool deleteRow(int row);

    // The value to store for a code typed into BM of `row`, or nothing when it is refused: an empty
    // text or the row's own code changes nothing; a code that `table` or another row in memory already holds is refused
    // with "该编码已存在!"; a saved row whose code other rows refer to keeps its code (the form's
    // codeEditRefusal tells why). Codes compare without regard to letter case.
    std::optional<QVariant> typedCode(const QString &table, int row, const QString &text);

    // Wiring a form does once, after its fields are known (after the first load):
    // codes typed into BM of the grid go through typedCode() for `table`;
    void checkTypedCodes(const QString &table);
    // and every change of `nameField` (typed, pasted or set) refills `initialsField` with its pinyin
    // initials.
    void keepInitialsOfName(const QString &nameField = col::MC, const QString &initialsField = col::JP);

protected:
    // The message for a row that must not be saved as it is, or an empty text.
    virtual QString rowProblem(int row) const = 0;
    // Before the row walk: a form may complete rows (values left empty for the program to fill).
    virtual void completeRows() {}
    // After every row passed: a rule over all rows together, or an empty text.
    virtual QString rowsProblem() const { return {}; }
    // Called for every row that passed, before the write (a category stores its tree level).
    virtual void prepareRowForSave(int) {}
    // Why the saved code `code` (BM) must stay, its row neither deleted nor given another code, or an
    // empty text. Asked when the user deletes a row or types a code, and again inside the save's
    // transaction with every writer of codeUsers() kept out, so that a document another operator
    // saves meanwhile naming the code either refuses the save or waits for it.
    virtual QString codeEditRefusal(const QString &, CodeEdit) { return {}; }
    // The tables codeEditRefusal reads.
    virtual QStringList codeUsers() { return {}; }
    // After a written save and its "保存成功！": what the save changed beyond the rows (page counts).
    // What it throws is told as its own failure; the save stays a success.
    virtual void afterSave() {}
    // What mayClose() asks.
    virtual QString closeQuestion() const { return QStringLiteral("数据还没有保存，您确信要退出吗？"); }

    // "当前行的[item]还没有填呢！" for the last of `checks` (field, item) whose field is empty in
    // `row`, so that the later check's item wins; empty when every field is filled.
    QString missingItem(int row, const QList<std::pair<QString, QString>> &checks) const;
    // Whether a row other than `exceptRow` holds `code` in BM.
    bool codeInOtherRow(const QString &code, int exceptRow) const;

private:
    // Tells the user codeEditRefusal's answer for the saved code of `row`; true when refused.
    bool refusesCodeEdit(int row, CodeEdit edit);
    // In the save's transaction: codeEditRefusal again for every code deleted or changed.
    void refuseCodesNowInUse();

    Database &m_db;
    MessageSink &m_messages;
    CachedDataSet m_rows;
    std::unique_ptr<PinyinTableLookup> m_pinyin;
    int m_failingRow = -1;
};

#pragma once

#include "depotrix/documents/KindTraits.h"
#include "depotrix/documents/repository/DocumentRepository.h"
#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/session/DocumentPorts.h"
#include "depotrix/documents/session/HeaderChoices.h"
#include "depotrix/documents/session/LineEntryRules.h"
#include "depotrix/documents/session/LineTotals.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/excel/ExcelRowImport.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class Database;
class MessageSink;
struct LoginState;

// One document form's rules without its widgets: the header row and the line rows (CachedDataSets
// a grid can show), opening by number with the rights decision, line entry, the checks, saving,
// deleting, the audit entry and which commands act in which state.
//
// Line entry has two doors. userEdit() is text the user typed into a cell: it goes through the
// field's typed-text rules (a goods code fills the line, packages need units per package, a number
// is checked). setValue() is a value the program assigns: it only runs the recalculation. Both
// recalculate through the switch: while it is off (bulk fills), nothing is recomputed.
//
//     DocumentSession session(db, state, messages, ui, kindTraits(DocumentKind::StockIn));
//     session.open(number);                // new or stored, as the rights allow
//     session.scan(QStringLiteral("6901234567892"), session.lines().rowCount() - 1);
//     session.save(DocumentSession::SaveKind::Explicit);
class DocumentSession {
public:
    enum class OpenOutcome { NoDocument, Opened, Created, Refused };
    enum class FillMode { Picked, Typed, Scanned };
    enum class SaveKind {
        Explicit,      // the save button: checks the "Add" right, says "保存成功！"
        BeforeAction,  // before print, export: writes only pending changes, silently
        BeforeAudit,   // the same before the audit
    };
    enum class ScanOutcome { NoDocument, MoveFocusOn, QuantitySet, PriceSet, GoodsFilled, NothingFilled };

    struct FillResult {
        int row = -1;                    // the line filled, -1 for none
        bool backToGoodsCell = false;    // typed goods that were not taken: the cursor returns to the cell
    };
    struct ScanResult {
        ScanOutcome outcome = ScanOutcome::NoDocument;
        int row = -1;
    };
    // The first check that failed: the header column or the line (row) to put the focus on.
    struct CheckFailure {
        QString column;
        int row = -1;
        QString message;
    };

    DocumentSession(Database &db, LoginState &state, MessageSink &messages, DocumentUiPort &ui,
                    const KindTraits &traits, DocumentAuditor *auditor = nullptr);

    const KindTraits &traits() const { return m_traits; }
    CachedDataSet &header() { return m_header; }
    CachedDataSet &lines() { return m_lines; }
    const HeaderChoices &choices() const { return m_choices; }
    const LoginState &loginState() const { return m_login; }
    MessageSink &messages() { return m_messages; }
    // The user's choices, for a kind's rules that ask them outside the shared line entry.
    DocumentUiPort &ui() { return m_ui; }

    // ---- opening and lifecycle
    // Opens the document `number` (at most 16 characters): a stored one when the operator may see it
    // (rights "See", SEE_ALL_DJ unless the maker, the header warehouse's rights), else a new one under
    // that number with the "Add" right. A refusal was told to the user and leaves no document open.
    OpenOutcome open(const QString &number);
    // A new document under the next free number of the day.
    OpenOutcome openNew();
    // The number box was edited: the document is dropped without a question.
    void closeDocument();
    DocumentState state() const { return m_state; }
    bool isOpen() const { return m_state != DocumentState::NoDocument; }
    bool isAudited() const { return m_state == DocumentState::Audited; }
    QString number() const { return m_number; }
    bool hasPendingChanges() const;
    // Only an open, unaudited document with pending changes asks "数据还没有保存，您确信要退出吗？";
    // true when the form may close.
    bool mayClose();
    bool needsCloseQuestion() const;

    // ---- header
    void setDate(const QDate &date);
    bool setWarehouse(const QString &code);
    // A warehouse header column (CKBM, DCCKBM, DRCKBM) and the name beside it (CKMC ...) from the
    // warehouses the operator may use; false when the code is not among them.
    bool setHeaderWarehouse(const QString &column, const QString &code);
    bool setStockKind(const QString &code);
    bool setHandler(const QString &code);
    // A partner code typed into the header: found by its exact code among the enabled partners.
    bool setPartnerCode(const QString &code);
    // Partner text typed into the header: the kind's partner match (a stock-in's also finds a part of
    // the initials, phone or mobile; a stock-out's a part of the initials, disabled partners too),
    // several matches offered through the UI port. Not found or
    // cancelled: the header has no partner, and false.
    bool typePartner(const QString &text);
    void setRemark(const QString &remark);

    // ---- lines
    bool userEdit(int row, const QString &field, const QString &text);
    void setValue(int row, const QString &field, const QVariant &value);
    int appendLine();
    // Line `row` when it holds no goods, else a new line appended (also for a row outside the lines).
    int lineToFill(int row);
    bool deleteLine(int row);
    FillResult fillGoods(const QString &text, FillMode mode, int currentRow);
    ScanResult scan(const QString &text, int currentRow);
    // LJ: scanning goods already on a line adds 1 to that line instead of adding a line; never on a
    // kind without the option.
    void setAccumulate(bool on) { m_accumulate = on; }
    bool accumulates() const { return m_accumulate && m_traits.scansMayMerge(); }
    // The kind's own line entry (not owned; null for the shared rules only).
    void setLineEntryRules(LineEntryRules *rules)
    {
        m_lineRules = rules;
        m_totals.forget();
    }
    // What a kind fills into the header of every new document after the shared defaults, and what it
    // learns from the header after every successful save (remembered defaults).
    void setNewDocumentDefaults(std::function<void(CachedDataSet &header)> fill) { m_newDocumentDefaults = std::move(fill); }
    void setAfterSave(std::function<void(const CachedDataSet &header)> saved) { m_afterSave = std::move(saved); }
    // The recalculation switch; turning it on does not recompute by itself (call calculate()).
    void setRecalculation(bool on) { m_recalculate = on; }
    bool recalculates() const { return m_recalculate; }
    // Header totals ZSL, ZJS, ZSS, ZJE from the lines (only while the switch is on).
    void calculate();

    // ---- Excel import of lines
    // Runs `appendRows` (the import dialog, given the hooks that number each appended line) with the
    // recalculation switch off. Afterwards the switch is on again and the totals are recalculated,
    // however the import ended; when lines were appended, a stock-in completes them from the goods,
    // a kind with line rules through its rules.
    // Returns the number of lines appended; without an editable document nothing runs.
    int importLines(const std::function<int(const RowImportHooks &)> &appendRows);

    // ---- checks and writes
    std::optional<CheckFailure> checkHeader();
    std::optional<CheckFailure> checkLines();
    bool save(SaveKind kind);
    bool deleteDocument();
    bool audit();
    bool cancelAudit();
    // The line number (XH; 0: the header's goods) whose stock the last audit or cancel found short.
    std::optional<int> shortLine() const { return m_shortLine; }
    bool canAudit() const { return m_auditor && commandActsIn(DocumentCommand::Audit, m_state); }
    bool canCancelAudit() const { return m_auditor && commandActsIn(DocumentCommand::CancelAudit, m_state); }

    // ---- commands
    // Whether the kind's form dispatches `command` and it acts in the current state (audit commands
    // also need an auditor).
    bool commandEnabled(int command) const;

private:
    class Line;
    OpenOutcome refuse();
    void reload();
    void startNewDocument();
    void onLineChanged(int row, const QString &field);
    bool editable() const { return m_state == DocumentState::New || m_state == DocumentState::Saved; }
    bool lacksWarehouseRightFor(const QString &column);
    int lineOfGoods(const QString &code) const;
    void copyGoods(int row, const GoodsRow &goods);
    void completeImportedStockInLine(int row);
    std::optional<GoodsRow> fillEmptyGoodsTexts(int row);
    std::optional<CheckFailure> fail(const QString &column, int row, const QString &message);
    bool linesPass(SaveKind kind);

    Database &m_db;
    LoginState &m_login;
    MessageSink &m_messages;
    DocumentUiPort &m_ui;
    const KindTraits &m_traits;
    DocumentAuditor *m_auditor;
    std::optional<int> m_shortLine;
    DocumentRepository m_repository;
    HeaderChoices m_choices;
    CachedDataSet m_header;
    CachedDataSet m_lines;
    LineTotals m_totals;
    DocumentState m_state = DocumentState::NoDocument;
    QString m_number;
    QDate m_shownDate;  // of the last document open, kept for a new one where the kind wants it
    std::optional<DocumentRepository::DocumentVersion> m_version;
    bool m_recalculate = true;
    bool m_packagesBusy = false;
    bool m_accumulate = true;
    LineEntryRules *m_lineRules = nullptr;
    std::function<void(CachedDataSet &)> m_newDocumentDefaults;
    std::function<void(const CachedDataSet &)> m_afterSave;
};

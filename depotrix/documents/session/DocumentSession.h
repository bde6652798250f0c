#pragma once

#include "depotrix/documents/KindTraits.h"
#include "depotrix/documents/repository/DocumentRepository.h"
#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/session/DocumentPorts.h"
#include "depotrix/documents/session/HeaderChoices.h"
#include "depotrix/documents/session/LineEntry.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class Database;
class MessageSink;
struct LoginState;

// One document form's rules without its widgets: the header row and the line rows (CachedDataSets
// a grid can show), opening by number with the rights decision, the header, the checks, saving,
// deleting, the audit entry and which commands act in which state. Its lines are entered through
// its LineEntry.
//
//     DocumentSession session(db, state, messages, ui, kindTraits(DocumentKind::StockIn));
//     session.open(number);                // new or stored, as the rights allow
//     session.lineEntry().scan(QStringLiteral("6901234567892"), session.lines().rowCount() - 1);
//     session.save(DocumentSession::SaveKind::Explicit);
class DocumentSession {
public:
    enum class OpenOutcome { NoDocument, Opened, Created, Refused };
    enum class SaveKind {
        Explicit,     // the save button: checks the "Add" right, says "保存成功！"
        BeforeAction, // before print, export: writes only pending changes, silently
        BeforeAudit,  // the same before the audit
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
    // New or saved: its header and lines may change.
    bool editable() const { return isEditable(m_state); }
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
    LineEntry &lineEntry() { return m_entry; }
    // The kind's own line rules (lineEntryRulesOf), built with the session; null for the shared rules
    // only.
    LineEntryRules *lineRules() const { return m_rules.get(); }
    // The same as the class the kind's window and tools know it by; asking a kind for rules it has not
    // is a programming error.
    template <class Rules>
    Rules &kindRules() const
    {
        return dynamic_cast<Rules &>(*m_rules);
    }
    // What a kind fills into the header of every new document after the shared defaults, and what it
    // learns from the header after every successful save (remembered defaults).
    void setNewDocumentDefaults(std::function<void(CachedDataSet &header)> fill)
    {
        m_newDocumentDefaults = std::move(fill);
    }
    void setAfterSave(std::function<void(const CachedDataSet &header)> saved) { m_afterSave = std::move(saved); }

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
    OpenOutcome refuse();
    void reload();
    void startNewDocument();
    bool lacksWarehouseRightFor(const QString &column);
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
    DocumentState m_state = DocumentState::NoDocument;
    QString m_number;
    CachedDataSet m_header;
    CachedDataSet m_lines;
    // Built after the header and lines are prepared, since a kind's rules may shape their columns.
    std::unique_ptr<LineEntryRules> m_rules;
    // Built from references to the members above (and to this session, which it only hands on to the
    // kind's rules): they must stay declared before it.
    LineEntry m_entry;
    QDate m_shownDate; // of the last document open, kept for a new one where the kind wants it
    std::function<void(CachedDataSet &)> m_newDocumentDefaults;
    std::function<void(const CachedDataSet &)> m_afterSave;
};

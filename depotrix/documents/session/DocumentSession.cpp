/*
 * Drives one document form: opens or creates a document by number, edits its header fields, checks
 * and saves it through DocumentRepository, deletes it, and audits or cancels its audit through the
 * optional DocumentAuditor. The state, the number and the header and line datasets are shared by
 * reference with the LineEntry built in the constructor and with the kind's line rules, so a
 * change made through any of them is seen by the others. open clears whatever was open before it
 * loads anything. Each save, audit and cancel ends by reloading, so the state follows the
 * database. Right and warehouse checks warn and refuse before anything is written.
 */
#include "depotrix/documents/session/DocumentSession.h"

#include "depotrix/documents/session/LineCaptions.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/numbering/DocNumbering.h"
#include "depotrix/shell/numbering/DocumentOwnership.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/StoredFlag.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// BeforeAudit leaves the switch and gets Audit below; a value outside the enum gets Audit too.
LineCheckPurpose purposeOf(DocumentSession::SaveKind kind)
{
    switch (kind) {
    case DocumentSession::SaveKind::Explicit:
        return LineCheckPurpose::Explicit;
    case DocumentSession::SaveKind::BeforeAction:
        return LineCheckPurpose::Output;
    case DocumentSession::SaveKind::BeforeAudit:
        break;
    }
    return LineCheckPurpose::Audit;
}

// The kinds whose chosen warehouse the operator's next new documents start in; a stock-out, a
// transfer and a split leave the default alone.
bool warehouseBecomesDefault(DocumentKind kind)
{
    // The list is built once, on first use.
    static const QList<DocumentKind> kinds{DocumentKind::StockIn, DocumentKind::OpeningStock,
                                           DocumentKind::Replenishment, DocumentKind::Assembly,
                                           DocumentKind::Stocktake};
    return kinds.contains(kind);
}

} // namespace

// m_entry is handed references to m_state, m_number, the datasets and m_rules, so it works on the
// session's live values, including the rules assigned at the end of the body.
DocumentSession::DocumentSession(Database &db, LoginState &state, MessageSink &messages, DocumentUiPort &ui,
                                 const KindTraits &traits, DocumentAuditor *auditor)
    : m_db(db), m_login(state), m_messages(messages), m_ui(ui), m_traits(traits), m_auditor(auditor),
      m_repository(db, traits), m_choices(HeaderChoices::load(db, state, traits)),
      m_entry({.db = db,
               .traits = traits,
               .settings = state,
               .serverDate = state.serverDate,
               .messages = messages,
               .answers = {.pickOne = [&ui](const QList<GoodsRow> &matches) { return pickOneGoods(ui, matches); },
                           .addNew = [&ui] { return ui.addNewGoods(); }},
               .document = {.state = m_state, .number = m_number, .header = m_header, .lines = m_lines},
               .rules = m_rules,
               .rulesSession = *this})
{
    // The catalogue fields must exist before captions are set and before any load fills the
    // datasets.
    m_repository.prepare(m_header, m_lines);
    captionLineFields(m_lines);
    // The rules are built last, once the datasets have their fields and captions.
    m_rules = lineEntryRulesOf(*this, db, state, messages);
}

// ---- opening and lifecycle

DocumentSession::OpenOutcome DocumentSession::refuse()
{
    // Closing here drops anything a load put into the datasets before a later check refused, for
    // example the ownership check after the load.
    closeDocument();
    return OpenOutcome::Refused;
}

DocumentSession::OpenOutcome DocumentSession::open(const QString &typed)
{
    // A previous document is always dropped, even when the typed text is empty or the open is
    // refused.
    closeDocument();
    const QString number = typed.trimmed();
    if (number.isEmpty())
        return OpenOutcome::NoDocument;
    // A longer number cut to fit could name another, stored document.
    if (number.size() > kDocNumberLength) {
        m_messages.warn(QStringLiteral("单据编号[%1]超过%2个字符！").arg(number).arg(kDocNumberLength));
        return refuse();
    }
    // The See right is asked before the lookup, so an operator without it can neither view nor
    // create a document under this number.
    if (lacksDocRight(m_login, m_traits.code, QStringLiteral("See"), m_messages))
        return refuse();
    if (m_repository.load(number, m_header, m_lines)) {
        const NumberingContext context = NumberingContext::fromLogin(m_login);
        // An open is refused only when the document is not the operator's own and the SEE_ALL_DJ
        // right is also missing.
        if (!maySeeDocumentOf(context, m_header.text(0, makerCodeColumn()))
            && lacksOtherRight(m_db, m_login, rightkey::SEE_ALL_DJ, m_messages))
            return refuse();
        m_number = number;
        m_state = isFlagOn(m_header.text(0, col::SH)) ? DocumentState::Audited : DocumentState::Saved;
        // The shown date outlives closeDocument and is reused by startNewDocument when the kind
        // keeps the shown date.
        m_shownDate = m_header.value(0, col::RQ).toDateTime().date();
        // An empty column name checks every warehouse column of the kind.
        if (lacksWarehouseRightFor({}))
            return refuse();
        if (m_lines.rowCount() > 0)
            m_entry.calculate();
        return OpenOutcome::Opened;
    }
    // A number with no stored header becomes a new document under that number, which needs the Add
    // right.
    if (lacksDocRight(m_login, m_traits.code, QStringLiteral("Add"), m_messages))
        return refuse();
    m_number = number;
    startNewDocument();
    return OpenOutcome::Created;
}

// The number is only proposed here; it is recorded by the first save, and open() handles it like a
// typed number.
DocumentSession::OpenOutcome DocumentSession::openNew()
{
    QString number;
    if (!guarded(m_messages, QStringLiteral("新增"),
                 [&] { number = nextDocNumber(m_db, NumberingContext::fromLogin(m_login), m_traits.numberingCode); }))
        return OpenOutcome::NoDocument;
    return open(number);
}

void DocumentSession::startNewDocument()
{
    // The state becomes New first, because setDate and setHeaderWarehouse write only when the
    // document is editable.
    m_state = DocumentState::New;
    const int row = m_header.appendRow();
    m_header.setValue(row, col::ID, m_number);
    m_header.setValue(row, col::ZDR, m_login.currentUserName);
    m_header.setValue(row, makerCodeColumn(), m_login.currentUserCode);
    m_header.setValue(row, col::BZ, QString());
    m_header.setValue(row, col::SH, QStringLiteral("F"));
    // The server's date is preferred, and the local date is used only when no valid server date is
    // known.
    const QDate today = m_login.serverDate.isValid() ? m_login.serverDate : QDate::currentDate();
    setDate(m_traits.newKeepsShownDate && m_shownDate.isValid() ? m_shownDate : today);
    // The first warehouse of the kind (a transfer's source) starts on the operator's default one.
    if (!m_traits.warehouseColumns.isEmpty() && m_choices.warehouse(m_login.defaultWarehouse))
        setHeaderWarehouse(m_traits.warehouseColumns.first(), m_login.defaultWarehouse);
    if (m_traits.hasHandler() && m_header.hasField(col::JBRBM)) {
        m_header.setValue(row, col::JBRBM, m_login.currentUserCode);
        m_header.setValue(row, col::JBRMC, m_login.currentUserName);
    }
    // The hook runs after the built-in defaults, so it can overwrite any of them.
    if (m_newDocumentDefaults)
        m_newDocumentDefaults(m_header);
    // A stocktake's lines are generated, not typed from an empty first line.
    if (m_traits.kind != DocumentKind::Stocktake)
        m_entry.appendLine();
}

void DocumentSession::closeDocument()
{
    // The shown date is left alone, so the next new document can reuse it.
    m_header.clearRows();
    m_lines.clearRows();
    m_state = DocumentState::NoDocument;
    m_number.clear();
}

void DocumentSession::reload()
{
    // A document deleted meanwhile is closed rather than kept on screen.
    if (!m_repository.load(m_number, m_header, m_lines)) {
        closeDocument();
        return;
    }
    m_state = isFlagOn(m_header.text(0, col::SH)) ? DocumentState::Audited : DocumentState::Saved;
    if (m_lines.rowCount() > 0)
        m_entry.calculate();
}

bool DocumentSession::hasPendingChanges() const
{
    return isOpen() && (m_header.hasPendingUpdates() || m_lines.hasPendingUpdates());
}

bool DocumentSession::needsCloseQuestion() const
{
    // An audited document with a typed remark is not editable, so closing it asks nothing.
    return editable() && hasPendingChanges();
}

bool DocumentSession::mayClose()
{
    if (!needsCloseQuestion())
        return true;
    return m_messages.confirm(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"));
}

bool DocumentSession::lacksWarehouseRightFor(const QString &onlyColumn)
{
    for (const QString &column : m_traits.warehouseColumns) {
        // A column is skipped when another one is named, when the header lacks it, or when no
        // header row exists.
        if ((!onlyColumn.isEmpty() && column != onlyColumn) || !m_header.hasField(column) || m_header.rowCount() == 0)
            continue;
        const QString code = m_header.text(0, column).trimmed();
        // A blank warehouse passes; the first warehouse the operator lacks rights for is warned
        // about and stops the loop.
        if (!code.isEmpty() && lacksWarehouseRight(m_login, code)) {
            m_messages.warn(QStringLiteral("对不起，您没有仓库[%1]的操作权限！").arg(code));
            return true;
        }
    }
    return false;
}

// ---- header

void DocumentSession::setDate(const QDate &date)
{
    if (isOpen() && editable() && date.isValid()) {
        // The date is stored at midnight; an invalid date, or a document that is not editable,
        // leaves the header unchanged.
        m_header.setValue(0, col::RQ, QDateTime(date, QTime(0, 0)));
        m_shownDate = date;
    }
}

bool DocumentSession::setWarehouse(const QString &code)
{
    return setHeaderWarehouse(col::CKBM, code);
}

bool DocumentSession::setHeaderWarehouse(const QString &column, const QString &code)
{
    const WarehouseEntry *entry = m_choices.warehouse(code);
    if (!editable() || !entry || !m_traits.warehouseColumns.contains(column) || !m_header.hasField(column))
        return false;
    m_header.setValue(0, column, entry->code);
    // The name column is found by dropping the code column's last two characters and appending
    // col::MC, so both columns must share that stem.
    m_header.setValue(0, column.chopped(2) + col::MC, entry->plainName.trimmed());
    // The default is remembered as soon as the field is set, not when the document is saved.
    if (warehouseBecomesDefault(m_traits.kind))
        m_login.rememberDefaultWarehouse(entry->code); // the next new document starts in it
    // The rules are told only after the code and the name are both written.
    if (m_rules)
        m_rules->headerChanged(*this, column);
    return true;
}

bool DocumentSession::setStockKind(const QString &code)
{
    // Only a code among the loaded choices is accepted; any other leaves the header unchanged and
    // returns false.
    const CodeName *entry = HeaderChoices::find(m_choices.kinds, code);
    if (!editable() || !entry || !m_header.hasField(col::LXBM))
        return false;
    m_header.setValue(0, col::LXBM, entry->code);
    m_header.setValue(0, col::LXMC, entry->name);
    return true;
}

bool DocumentSession::setHandler(const QString &code)
{
    const CodeName *entry = HeaderChoices::find(m_choices.handlers, code);
    if (!editable() || !entry || !m_header.hasField(col::JBRBM))
        return false;
    m_header.setValue(0, col::JBRBM, entry->code);
    m_header.setValue(0, col::JBRMC, entry->name);
    return true;
}

bool DocumentSession::setPartnerCode(const QString &code)
{
    if (!editable() || !m_header.hasField(col::DWBM))
        return false;
    // Unlike typePartner, this never asks: the first match wins, and no match warns and clears
    // both fields.
    const QList<PartnerRow> found = findEnabledPartners(m_db, code, PartnerMatch::Code);
    if (found.isEmpty())
        m_messages.warn(QStringLiteral("无符合条件的往来单位！"));
    m_header.setValue(0, col::DWBM, found.isEmpty() ? QString() : found.first().code);
    m_header.setValue(0, col::DWMC, found.isEmpty() ? QString() : found.first().name);
    return !found.isEmpty();
}

bool DocumentSession::typePartner(const QString &text)
{
    if (!editable() || !m_header.hasField(col::DWBM))
        return false;
    // A stock-out's customer has a lookup of its own; every other kind looks typed text up as a stock-in.
    const QList<PartnerRow> matches = m_traits.kind == DocumentKind::StockOut
                                          ? findPartnersByCodeOrInitials(m_db, text)
                                          : findEnabledPartners(m_db, text, PartnerMatch::CodeInitialsOrPhone);
    // A single match is taken at once; with several the user is asked, and a cancel or an unknown
    // code leaves nothing chosen, which clears both fields.
    const PartnerRow *chosen = matches.size() == 1 ? &matches.first() : nullptr;
    if (matches.isEmpty()) {
        m_messages.warn(QStringLiteral("无符合条件的往来单位！"));
    } else if (matches.size() > 1) {
        if (const std::optional<QString> code = m_ui.chooseAmongPartners(matches)) {
            const auto found = std::find_if(matches.begin(), matches.end(),
                                            [&](const PartnerRow &p) { return p.code == *code; });
            chosen = found == matches.end() ? nullptr : &*found;
        }
    }
    m_header.setValue(0, col::DWBM, chosen ? chosen->code : QString());
    m_header.setValue(0, col::DWMC, chosen ? chosen->name : QString());
    return chosen != nullptr;
}

void DocumentSession::setRemark(const QString &remark)
{
    // The remark is set even on an audited document, since it is the field an audited save writes.
    if (isOpen())
        m_header.setValue(0, col::BZ, remark);
}

// ---- checks and writes

std::optional<DocumentSession::CheckFailure> DocumentSession::fail(const QString &column, int row,
                                                                   const QString &message)
{
    // Warns, then returns the column and row, where -1 means the header, for the form to focus.
    m_messages.warn(message, kNoticeCaption);
    return CheckFailure{column, row, message};
}

std::optional<DocumentSession::CheckFailure> DocumentSession::checkHeader()
{
    // A closed document returns an empty failure, which still counts as a failure.
    if (!isOpen())
        return CheckFailure{};
    for (const HeaderRequirement &required : m_traits.headerRequirements) {
        // A "different from" entry only forbids equal values, compared trimmed and ignoring case;
        // an empty value passes, and the entry is not checked for being filled.
        if (!required.differentFrom.isEmpty()) {
            const QString value = m_header.text(0, required.column).trimmed();
            if (!value.isEmpty()
                && value.compare(m_header.text(0, required.differentFrom).trimmed(), Qt::CaseInsensitive) == 0)
                return fail(required.column, -1,
                            QStringLiteral("[%1]与[%2]不能相同！").arg(required.caption, required.differentCaption));
            continue;
        }
        // A required column the header does not have is skipped.
        if (m_header.hasField(required.column) && m_header.text(0, required.column).trimmed().isEmpty())
            return fail(required.column, -1, QStringLiteral("还没有填写[%1]呢！").arg(required.caption));
    }
    for (const QString &column : m_traits.warehouseColumns) {
        // The failure carries no message, because lacksWarehouseRightFor has already warned.
        if (lacksWarehouseRightFor(column))
            return CheckFailure{column, -1, {}};
    }
    if (m_rules) {
        if (const std::optional<LineEntryRules::HeaderProblem> problem = m_rules->headerProblem(*this))
            return fail(problem->column, -1, problem->message);
    }
    return std::nullopt;
}

std::optional<DocumentSession::CheckFailure> DocumentSession::checkLines()
{
    // Lines without goods are deleted in place, so row is not advanced after a deletion; the
    // deletions stay even when a later line fails.
    int row = 0;
    while (row < m_lines.rowCount()) {
        if (m_lines.text(row, col::SPBM).trimmed().isEmpty()) {
            m_lines.deleteRow(row);
            continue;
        }
        QString item;
        const Decimal quantity = m_lines.decimal(row, col::SL);
        if (m_traits.quantityRule == QuantityRule::NotZero && quantity.isZero())
            item = QStringLiteral("数量");
        else if (m_traits.quantityRule == QuantityRule::Positive && quantity <= Decimal())
            item = QStringLiteral("数量(必须大于零)");
        // Orders and requests name no batch: their lines have none to fill in.
        if (m_lines.hasField(col::PH)
            && m_lines.text(row, col::CB).trimmed().compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0
            && m_lines.text(row, col::PH).trimmed().isEmpty())
            item = QStringLiteral("批号");
        if (!item.isEmpty())
            return fail(col::SPBM, row, QStringLiteral("当前行的[%1]还没有填写呢！").arg(item));
        // Kept lines are numbered from 1 in their current order and given the document number. For
        // example, goods [A, blank, B] become A with XH 1 and B with XH 2.
        m_lines.setValue(row, col::XH, row + 1);
        m_lines.setValue(row, col::ID, m_number);
        ++row;
    }
    // When every line was blank, all were deleted and the save is refused.
    if (m_lines.rowCount() == 0)
        return fail(col::SPBM, -1, QStringLiteral("还没有填写") + m_login.goodsWord + QStringLiteral("明细呢！"));
    return std::nullopt;
}

bool DocumentSession::linesPass(SaveKind kind)
{
    if (m_rules) {
        // A value from the rules replaces the generic line check entirely; nullopt falls back to
        // it.
        if (const std::optional<bool> passed = m_rules->checkLines(*this, purposeOf(kind)))
            return *passed;
    }
    return !checkLines();
}

bool DocumentSession::save(SaveKind kind)
{
    if (!isOpen())
        return false;
    const bool isNew = m_state == DocumentState::New;
    // An automatic save of an unchanged stored document writes nothing, unless the kind's rules
    // delete lines.
    if (kind != SaveKind::Explicit && !isNew && !hasPendingChanges()) {
        // A kind's own check may still drop saved lines (a stocktake's unselected ones).
        const std::optional<bool> passed = m_rules && !isAudited() ? m_rules->checkLines(*this, purposeOf(kind))
                                                                   : std::nullopt;
        // No rules or an audited document give nullopt and true; a pass that left nothing pending
        // gives true; a failure gives false; a pass that deleted lines goes on to the full save.
        if (!passed || (*passed && !hasPendingChanges()))
            return passed.value_or(true);
        if (!*passed)
            return false;
    }
    // Saving an existing document also needs the Add right.
    if (lacksDocRight(m_login, m_traits.code, QStringLiteral("Add"), m_messages))
        return false;
    using Mode = DocumentRepository::SaveMode;
    const Mode mode = isNew ? Mode::NewDocument : (isAudited() ? Mode::AuditedRemark : Mode::Unaudited);
    // A remark on an audited document skips the header and line checks.
    if (mode != Mode::AuditedRemark && (checkHeader() || !linesPass(kind)))
        return false;
    const bool written = guarded(m_messages, QStringLiteral("保存"), [&] {
        BusyScope busy(m_messages);
        // The number is recorded inside the same transaction, so a failed write leaves the
        // numbering untouched.
        m_repository.save(m_number, mode, m_header, m_lines, [&] {
            if (isNew)
                saveDocNumber(m_db, NumberingContext::fromLogin(m_login), m_traits.numberingCode, m_number);
        });
    });
    if (!written)
        return false;
    // The reload is guarded on its own: when it fails, the save still counts as done.
    guarded(m_messages, QStringLiteral("打开"), [&] {
        BusyScope busy(m_messages);
        reload();
    });
    // The reload can close a document that has disappeared, so the hook runs only when a document
    // is still open.
    if (m_afterSave && isOpen())
        m_afterSave(m_header);
    if (kind == SaveKind::Explicit)
        m_messages.info(QStringLiteral("保存成功！"), kNoticeCaption);
    return true;
}

bool DocumentSession::deleteDocument()
{
    if (!isOpen() || lacksDocRight(m_login, m_traits.code, QStringLiteral("Delete"), m_messages))
        return false;
    if (isAudited()) {
        m_messages.warn(QStringLiteral("该单已审核通过，不能删除！"));
        return false;
    }
    if (!m_messages.confirm(QStringLiteral("您确信要删除该单吗?")))
        return false;
    // A New document was never stored, so it is only closed; a Saved one is removed from the
    // database first.
    if (m_state == DocumentState::Saved && !guarded(m_messages, QStringLiteral("删除"), [&] {
            BusyScope busy(m_messages);
            m_repository.remove(m_number);
        }))
        return false;
    closeDocument();
    m_messages.info(QStringLiteral("删除成功！"));
    return true;
}

bool DocumentSession::audit()
{
    if (!canAudit())
        return false;
    // A kind whose audit moves no stock keeps what was entered even for an operator who may not
    // audit it: it saves before the right is asked.
    if (m_traits.auditEffect == StockEffect::None && !save(SaveKind::BeforeAction))
        return false;
    // For a kind whose audit moves no stock, the save above has already written everything, so
    // this save usually finds nothing pending.
    if (lacksDocRight(m_login, m_traits.code, QStringLiteral("OK"), m_messages) || lacksWarehouseRightFor({})
        || !save(SaveKind::BeforeAudit))
        return false;
    AuditOutcome outcome;
    // When the call throws, the outcome keeps its defaults: not done and no short line.
    guarded(m_messages, QStringLiteral("审核"), [&] { outcome = m_auditor->audit(m_db, m_traits, m_number, m_login); });
    // The short line is kept for the form, which makes that line current.
    m_shortLine = outcome.shortLine;
    // The reload runs whatever the outcome, so the state shows what the database holds.
    guarded(m_messages, QStringLiteral("打开"), [&] { reload(); });
    return outcome.done;
}

bool DocumentSession::cancelAudit()
{
    if (!canCancelAudit() || lacksDocRight(m_login, m_traits.code, QStringLiteral("Not OK"), m_messages)
        || lacksWarehouseRightFor({}))
        return false;
    // The cancel writes the header as it stands: a remark typed on the audited document is stored
    // before the reload below would drop it. It is written first, in its own transaction, so that no
    // row stays locked while the poster tells the outcome.
    if (m_header.hasPendingUpdates() && !guarded(m_messages, QStringLiteral("弃审"), [&] {
            m_repository.save(m_number, DocumentRepository::SaveMode::AuditedRemark, m_header, m_lines);
        }))
        return false;
    AuditOutcome outcome;
    guarded(m_messages, QStringLiteral("弃审"),
            [&] { outcome = m_auditor->cancelAudit(m_db, m_traits, m_number, m_login); });
    m_shortLine = outcome.shortLine;
    guarded(m_messages, QStringLiteral("打开"), [&] { reload(); });
    return outcome.done;
}

bool DocumentSession::commandEnabled(int command) const
{
    // A command the kind does not dispatch is off in every state, and the audit commands also need
    // an auditor.
    if (!m_traits.dispatches(command))
        return false;
    if ((command == DocumentCommand::Audit || command == DocumentCommand::CancelAudit) && !m_auditor)
        return false;
    return commandActsIn(command, m_state);
}

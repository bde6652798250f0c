/*
 * The shared base widget of the document forms. It owns a DocumentSession wired to a kind auditor
 * and a GoodsChoices port, and it builds the toolbar, the header controls, the line grid and the
 * scan box. User actions call session methods. Then showDocument copies the header back into the
 * controls under the m_showing guard, and applyState sets what is enabled. Key presses on any
 * child are matched against the hot-key table and run through runCommand. runCommand offers each
 * command to runKindCommand first. Subclasses add tools and a reference menu just before the 表栏
 * action.
 */
#include "depotrix/documents/ui/DocumentForm.h"

#include "common/SqlValues.h"
#include "depotrix/documents/extensions/KindPostingExtensions.h"
#include "depotrix/documents/session/GoodsPicking.h"
#include "depotrix/documents/ui/BatchPickerDialog.h"
#include "depotrix/masterdata/ui/DialogGoodsChoosers.h"
#include "depotrix/masterdata/ui/GoodsPictureDialog.h"
#include "depotrix/masterdata/ui/PartnerChoiceDialog.h"
#include "depotrix/masterdata/ui/PartnerMatchesChoice.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/excel/DataSetExportSource.h"
#include "depotrix/shell/numbering/DocNumbering.h"
#include "depotrix/shell/printing/CompanyInfoCheck.h"
#include "depotrix/shell/printing/DataSetRowSource.h"
#include "depotrix/shell/printing/DefaultTemplates.h"
#include "depotrix/shell/printing/PrintVariables.h"
#include "depotrix/shell/printing/ReportLayout.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/ui/excel/ExcelExportDialog.h"
#include "depotrix/shell/ui/excel/ExcelRowImportDialog.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/GridLayoutDialog.h"
#include "depotrix/shell/ui/grid/GridStyle.h"
#include "depotrix/shell/ui/hotkeys/HotKeyDialog.h"
#include "depotrix/shell/ui/printing/PrintFormatDialog.h"
#include "depotrix/shell/ui/printing/PrintOutput.h"
#include "depotrix/shell/ui/values/DateBox.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"

#include "common/Guarded.h"
#include "common/ui/BusyCursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The line fields the user edits: blue titles, editable while the document is not audited.
const QStringList kEditableLineFields{col::SPBM, col::PH,   col::SL,   col::JS,   col::SS,   col::DJ,
                                      col::JE,   col::DEF1, col::DEF2, col::DEF3, col::DEF4, col::DEF5};
// DEF1–DEF5 are in both lists: they start hidden but stay editable if shown.
const QStringList kHiddenLineFields{col::ID, col::FLAG, col::DEF1, col::DEF2, col::DEF3, col::DEF4, col::DEF5};

// A cell editor with the "…" button of a column that has a picker.
class EllipsisLineEdit : public QLineEdit {
public:
    // The right text margin reserves the button's width, so typed text never runs under the
    // button.
    explicit EllipsisLineEdit(QWidget *parent) : QLineEdit(parent), m_button(new QToolButton(this))
    {
        m_button->setObjectName(QStringLiteral("ellipsis"));
        m_button->setText(QStringLiteral("…"));
        m_button->setCursor(Qt::ArrowCursor);
        // Without focus the button leaves the focus on the editor when clicked.
        m_button->setFocusPolicy(Qt::NoFocus);
        setTextMargins(0, 0, m_button->sizeHint().width(), 0);
    }
    QToolButton *button() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLineEdit::resizeEvent(event);
        // The button is never wider than half the editor; for example, a hint of 24 in an editor
        // 40 wide gives 20.
        const int w = qMin(m_button->sizeHint().width(), width() / 2);
        m_button->setGeometry(width() - w, 0, w, height());
    }

private:
    QToolButton *m_button;
};

// Text typed into a cell goes to the session as typed text, so its rules run (goods fill, checks).
// A column with a picker gets an ellipsis button that runs the picker's command instead.
class TypedLineDelegate : public QStyledItemDelegate {
public:
    using PickerCommand = std::function<int(const QString &field)>;
    TypedLineDelegate(DocumentSession &session, PickerCommand pickerOf, std::function<void(int)> run, QObject *parent)
        : QStyledItemDelegate(parent), m_session(session), m_pickerOf(std::move(pickerOf)), m_run(std::move(run))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A zero command means the column has no picker and gets the ordinary editor.
        const int command = m_pickerOf(m_session.lines().field(index.column()).name);
        if (command == 0)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *editor = new EllipsisLineEdit(parent);
        editor->setFrame(false);
        connect(editor->button(), &QToolButton::clicked, this, [this, editor, command] {
            // What was typed is dropped: the picker fills the line.
            emit const_cast<TypedLineDelegate *>(this)->closeEditor(editor, NoHint);
            m_run(command);
        });
        return editor;
    }
    // The model is bypassed: the text goes to userEdit so the session's rules run; an editor that
    // is not a line edit writes nothing.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return;
        const QString field = m_session.lines().field(index.column()).name;
        m_session.lineEntry().userEdit(index.row(), field, line->text());
    }

private:
    DocumentSession &m_session;
    PickerCommand m_pickerOf;
    std::function<void(int)> m_run;
};

void selectCode(QComboBox *box, const QString &code)
{
    // An empty code clears the box. Otherwise the trimmed code is matched against item data,
    // case-insensitively with MatchFixedString. For example, " a01" selects the item whose data is
    // "A01", and an unknown code clears the box too.
    box->setCurrentIndex(code.isEmpty() ? -1 : box->findData(code.trimmed(), Qt::UserRole, Qt::MatchFixedString));
}

} // namespace

// The session's questions go to the goods dialogs, the partner match list and the batch picker.
class DocumentForm::GoodsChoices : public DocumentUiPort {
public:
    explicit GoodsChoices(DocumentForm &form) : m_form(form) {}
    std::optional<QString> chooseAmongGoods(const QList<GoodsRow> &matches) override
    {
        return chooseAmongGoodsRows(m_form.goodsChoosers(), matches);
    }
    // Only the partner codes are passed on; the choice dialog reads them from the main database.
    std::optional<QString> chooseAmongPartners(const QList<PartnerRow> &matches) override
    {
        QStringList codes;
        for (const PartnerRow &partner : matches)
            codes << partner.code;
        return choosePartnerAmong(m_form.dataModule().main(), codes, &m_form);
    }
    std::optional<QString> addNewGoods() override { return addGoodsInPicker(m_form.goodsChoosers()); }
    std::optional<BatchStock> chooseBatch(const QString &warehouse, const QString &goods) override
    {
        return BatchPickerDialog::choose(m_form.dataModule(), warehouse, goods, &m_form);
    }

private:
    DocumentForm &m_form;
};

// Order matters: the choosers, the GoodsChoices port and the auditor must exist before the
// session, which is given references to them.
DocumentForm::DocumentForm(DataModule &dm, const KindTraits &traits, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_traits(traits)
{
    setWindowTitle(traits.title);
    m_dialogChoosers = std::make_unique<DialogGoodsChoosers>(dm, this);
    m_goodsChoices = std::make_unique<GoodsChoices>(*this);
    // The audit check is forwarded only while m_auditCheck is set; otherwise auditing runs without
    // it.
    m_auditor = documentAuditorOf(
        traits.kind, dm.messages(),
        [this](Database &db, PostingAction action, const QString &id, const PostingOptions &options) {
            if (m_auditCheck)
                m_auditCheck(db, action, id, options);
        });
    m_session = std::make_unique<DocumentSession>(dm.main(), dm.state(), dm.messages(), *m_goodsChoices, traits,
                                                  m_auditor.get());
    // The accumulate switch is read from setting "LJ" under the kind's code, on when unset.
    m_session->lineEntry().setAccumulate(dm.settings().readBool(traits.code, QStringLiteral("LJ"), true));

    auto *layout = new QVBoxLayout(this);
    // The toolbar is created first and added at index 0; buildHeader then appends its box at index
    // 1.
    buildToolBar();
    layout->addWidget(m_toolBar);
    buildHeader();

    m_grid = new DataGrid(this);
    CachedDataSet &lines = m_session->lines();
    // Editability follows kEditableLineFields case-insensitively, and every other column is
    // read-only.
    for (int f = 0; f < lines.fieldCount(); ++f) {
        DataField field = lines.field(f);
        field.editableTitle = kEditableLineFields.contains(field.name, Qt::CaseInsensitive);
        field.readOnly = !field.editableTitle;
        // The kind's rules may have hidden columns of their own already.
        field.visible = field.visible && !kHiddenLineFields.contains(field.name, Qt::CaseInsensitive);
        lines.updateField(f, field);
    }
    m_grid->setDataSet(&lines);
    guarded(dm.messages(), QStringLiteral("打开"),
            [&] { applyGridStyle(*m_grid, dm.main(), dm.state(), traits.code); });
    // The footer counts on SPMC and totals SL, JS, SS and JE.
    m_grid->setupFooter(col::SPMC, QStringLiteral("SL,JS,SS,JE"));
    const auto pickerOf = [this](const QString &field) { return pickerCommand(field); };
    const auto run = [this](int command) { runCommand(command); };
    // Both the scrolling and the frozen view get the delegate, so frozen columns edit through the
    // session the same way.
    m_grid->view()->setItemDelegate(new TypedLineDelegate(*m_session, pickerOf, run, this));
    m_grid->frozenView()->setItemDelegate(new TypedLineDelegate(*m_session, pickerOf, run, this));
    m_grid->view()->installEventFilter(this);
    for (QTableView *view : {m_grid->view(), m_grid->frozenView()})
        connect(view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
            // Double-clicks on indexes past the data's rows are ignored.
            if (index.isValid() && index.row() < m_session->lines().rowCount())
                showPictureOf(m_session->lines().text(index.row(), col::SPBM));
        });
    layout->addWidget(m_grid, 1);

    auto *scanRow = new QHBoxLayout;
    scanRow->addWidget(new QLabel(QStringLiteral("条码扫描："), this));
    m_scan = new QLineEdit(this);
    m_scan->setObjectName(QStringLiteral("scanBox"));
    // KeepsEnter lets Enter reach returnPressed instead of moving to the next control.
    setControlRoles(m_scan, ControlRole::KeepsEnter | ControlRole::LockedWhenAudited);
    connect(m_scan, &QLineEdit::returnPressed, this, &DocumentForm::scanEntered);
    scanRow->addWidget(m_scan, 1);
    layout->addLayout(scanRow);

    guarded(dm.messages(), QStringLiteral("打开"), [&] { m_hotKeys = HotKeyTable::open(dm.main(), traits.code); });
    // Only children that exist at this point get the filter; controls a subclass adds later must
    // install it themselves.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    enableEnterAsTab(this);
    // No document yet: the boxes show no warehouse, kind or handler rather than their first entries.
    showDocument();
}

DocumentForm::~DocumentForm() = default;

QAction *DocumentForm::addTool(const QString &name, const QString &text, void (DocumentForm::*slot)())
{
    // Tools appear in call order, and m_actions keeps them by name for applyState and as insert
    // points.
    QAction *action = m_toolBar->addAction(text);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    m_actions.insert(name, action);
    return action;
}

QAction *DocumentForm::addKindTool(const QString &name, const QString &text, std::function<void()> run)
{
    auto *action = new QAction(text, m_toolBar);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, std::move(run));
    // Kind tools land just before 表栏, after the separator that follows 导入.
    m_toolBar->insertAction(m_actions.value(QStringLiteral("layout")), action);
    m_actions.insert(name, action);
    return action;
}

void DocumentForm::addReferenceMenu(const QList<std::pair<QString, DocumentKind>> &entries,
                                    std::function<void(DocumentKind)> copy)
{
    auto *menu = new QMenu(this);
    for (const auto &[text, source] : entries)
        menu->addAction(text, this, [copy, source] { copy(source); });
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("reference"));
    button->setText(QStringLiteral("参考[&K]"));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->insertWidget(m_actions.value(QStringLiteral("layout")), button);
}

void DocumentForm::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addTool(QStringLiteral("save"), QStringLiteral("保存[&S]"), &DocumentForm::saveDocument);
    addTool(QStringLiteral("new"), QStringLiteral("新增[&A]"), &DocumentForm::newDocument);
    addTool(QStringLiteral("delete"), QStringLiteral("删除[&D]"), &DocumentForm::deleteDocument);
    addTool(QStringLiteral("export"), QStringLiteral("导出[&O]"), &DocumentForm::exportLines);
    // Without printing there is no "print" entry in m_actions, which applyState tolerates.
    if (m_traits.prints())
        addTool(QStringLiteral("print"), QStringLiteral("打印[&P]"), &DocumentForm::printDocument);
    addTool(QStringLiteral("import"), QStringLiteral("导入[&I]"), &DocumentForm::importLines);
    m_toolBar->addSeparator();
    addTool(QStringLiteral("layout"), QStringLiteral("表栏[&B]"), &DocumentForm::gridLayout);
    addTool(QStringLiteral("hotKeys"), QStringLiteral("热键[&H]"), &DocumentForm::hotKeys);
    m_toolBar->addSeparator();
    addTool(QStringLiteral("audit"), QStringLiteral("审核"), &DocumentForm::auditDocument);
    addTool(QStringLiteral("cancelAudit"), QStringLiteral("弃审"), &DocumentForm::cancelAudit);
    m_toolBar->addSeparator();
    // The exit action is not kept in m_actions, so applyState never disables it.
    QAction *exit = m_toolBar->addAction(QStringLiteral("退出[&E]"));
    connect(exit, &QAction::triggered, this, [this] {
        // The form lives in a child window of the main window; closing that asks the form first.
        if (auto *child = qobject_cast<QMdiSubWindow *>(parentWidget()))
            child->close();
        else
            close();
    });
}

void DocumentForm::buildHeader()
{
    auto *box = new QWidget(this);
    auto *form = new QGridLayout(box);
    const HeaderChoices &choices = m_session->choices();
    const CachedDataSet &header = m_session->header();
    int column = 0;
    int row = 0;
    // Three caption-and-control pairs go in each row. For example, number, date and partner fill
    // row 0, and the fourth control starts row 1 at column 0.
    auto place = [&](const QString &caption, QWidget *control) {
        form->addWidget(new QLabel(caption, box), row, column * 2);
        form->addWidget(control, row, column * 2 + 1);
        if (++column == 3) {
            column = 0;
            ++row;
        }
    };

    m_number = new QLineEdit(box);
    m_number->setObjectName(QStringLiteral("numberBox"));
    m_number->setMaxLength(16);
    setControlRoles(m_number, ControlRole::KeepsEnter); // Enter opens the number typed
    // textEdited fires only on user typing, not on setText. Typing closes the open document and
    // arms the number for editingFinished to open.
    connect(m_number, &QLineEdit::textEdited, this, [this] {
        m_session->closeDocument();
        m_numberArmed = true;
        showDocument();
    });
    connect(m_number, &QLineEdit::editingFinished, this, &DocumentForm::openTypedNumber);
    place(QStringLiteral("单据编号"), m_number);

    m_date = new DateBox(QDate(2000, 1, 1), m_dm.messages(), box);
    m_date->setObjectName(col::RQ);
    // While showDocument fills the box, m_showing keeps the date from being written back to the
    // session.
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (!m_showing)
            m_session->setDate(date);
    });
    place(QStringLiteral("单据日期"), m_date);

    auto combo = [&](const QString &name, const auto &entries, bool (DocumentSession::*choose)(const QString &)) {
        auto *box_ = new QComboBox(box);
        box_->setObjectName(name);
        for (const auto &entry : entries)
            box_->addItem(entry.name, entry.code);
        // activated fires only on a user choice, so selectCode in showDocument does not call the
        // setter again.
        connect(box_, &QComboBox::activated, this, [this, box_, choose](int index) {
            (m_session.get()->*choose)(box_->itemData(index).toString());
            showDocument();
        });
        return box_;
    };
    if (header.hasField(col::DWBM)) {
        auto *partnerCode = new EllipsisLineEdit(box);
        partnerCode->button()->setObjectName(QStringLiteral("partnerButton"));
        connect(partnerCode->button(), &QToolButton::clicked, this, &DocumentForm::pickPartner);
        m_partner = partnerCode;
        m_partner->setObjectName(QStringLiteral("partnerCode"));
        m_partnerName = new QLabel(box);
        connect(m_partner, &QLineEdit::editingFinished, this, [this] {
            // Nothing is sent while showing, without a document, or when the trimmed text equals
            // the header's partner code.
            if (m_showing || !m_session->isOpen()
                || m_partner->text().trimmed() == m_session->header().text(0, col::DWBM))
                return;
            m_session->typePartner(m_partner->text());
            showDocument();
        });
        auto *partner = new QWidget(box);
        auto *partnerLayout = new QHBoxLayout(partner);
        partnerLayout->setContentsMargins(0, 0, 0, 0);
        partnerLayout->addWidget(m_partner);
        partnerLayout->addWidget(m_partnerName, 1);
        place(QStringLiteral("往来单位"), partner);
    }
    // The kind box exists only for kinds with a kind list, captioned by stock-out versus stock-in.
    if (!m_traits.kindListTable.isEmpty())
        place(m_traits.kind == DocumentKind::StockOut ? QStringLiteral("出库类型") : QStringLiteral("入库类型"),
              m_kind = combo(QStringLiteral("kindBox"), choices.kinds, &DocumentSession::setStockKind));
    if (header.hasField(col::CKBM))
        place(QStringLiteral("仓库"),
              m_warehouse = combo(QStringLiteral("warehouseBox"), choices.warehouses, &DocumentSession::setWarehouse));
    if (m_traits.hasHandler() && header.hasField(col::JBRBM))
        place(QStringLiteral("经办人"),
              m_handler = combo(QStringLiteral("handlerBox"), choices.handlers, &DocumentSession::setHandler));
    m_remark = new QLineEdit(box);
    m_remark->setObjectName(QStringLiteral("remark"));
    m_remark->setMaxLength(250);
    connect(m_remark, &QLineEdit::textEdited, this, [this](const QString &text) { m_session->setRemark(text); });
    place(QStringLiteral("备注"), m_remark);
    // Optional controls that were not built are null and skipped. The remark is left out:
    // applyState enables it whenever a document is open, audited or not.
    for (QWidget *control :
         {static_cast<QWidget *>(m_date), static_cast<QWidget *>(m_partner), static_cast<QWidget *>(m_kind),
          static_cast<QWidget *>(m_warehouse), static_cast<QWidget *>(m_handler)}) {
        if (control)
            setControlRoles(control, ControlRole::LockedWhenAudited);
    }
    static_cast<QVBoxLayout *>(layout())->addWidget(box);
}

void DocumentForm::showDocument()
{
    // m_showing blocks the controls' change handlers from writing back while they are filled.
    m_showing = true;
    const bool open = m_session->isOpen();
    const CachedDataSet &header = m_session->header();
    auto text = [&](const char *column) { return open ? header.text(0, QString::fromLatin1(column)) : QString(); };
    // With no document the date keeps what it showed, while the other boxes are cleared through
    // empty text.
    if (open)
        m_date->setDate(header.value(0, col::RQ).toDateTime().date());
    if (m_partner) {
        m_partner->setText(text(col::DWBM));
        m_partnerName->setText(text(col::DWMC));
    }
    if (m_kind)
        selectCode(m_kind, text(col::LXBM));
    if (m_warehouse)
        selectCode(m_warehouse, text(col::CKBM));
    if (m_handler)
        selectCode(m_handler, text(col::JBRBM));
    m_remark->setText(text(col::BZ));
    m_showing = false;
    // Enabled states follow every refresh, so each action that calls showDocument also updates the
    // toolbar.
    applyState();
}

void DocumentForm::applyState()
{
    const bool open = m_session->isOpen();
    const bool editable = open && !m_session->isAudited();
    setEditorsEnabled(this, editable);
    m_remark->setEnabled(open);
    m_grid->setEditableColumnsReadOnly(!editable);
    // "print" may be absent, hence the null check; import, audit and cancelAudit are always built.
    for (const char *name : {"save", "delete", "export", "print"})
        if (QAction *action = m_actions.value(QString::fromLatin1(name)))
            action->setEnabled(open);
    m_actions.value(QStringLiteral("import"))->setEnabled(editable);
    // Auditing comes with the stock posting; until then both stay off.
    m_actions.value(QStringLiteral("audit"))->setEnabled(m_session->canAudit());
    m_actions.value(QStringLiteral("cancelAudit"))->setEnabled(m_session->canCancelAudit());
}

GoodsChoosers &DocumentForm::goodsChoosers()
{
    // A set m_goodsChoosers takes precedence over the dialog choosers made in the constructor.
    return m_goodsChoosers ? *m_goodsChoosers : *m_dialogChoosers;
}

int DocumentForm::pickerCommand(const QString &field) const
{
    // Only the goods-code column gets a picker button.
    return field.compare(col::SPBM, Qt::CaseInsensitive) == 0 ? DocumentCommand::PickGoods : 0;
}

int DocumentForm::pickGoodsIntoLines(int row)
{
    return pickGoods(*m_session, goodsChoosers(), row);
}

QString DocumentForm::pictureGoods()
{
    const int row = currentLine();
    // With no current cell this is the last line; an empty grid gives no goods.
    return row >= 0 ? m_session->lines().text(row, col::SPBM) : QString();
}

void DocumentForm::showPictureOf(const QString &goods)
{
    const CachedDataSet &header = m_session->header();
    // The warehouse is the first of the kind's warehouse columns; it is empty when the kind has
    // none or the header has no row.
    const QString warehouse = m_traits.warehouseColumns.isEmpty() || header.rowCount() == 0
                                  ? QString()
                                  : header.text(0, m_traits.warehouseColumns.first()).trimmed();
    showGoodsPicture(m_dm, goods.trimmed(), warehouse, this);
}

void DocumentForm::findGoodsLine()
{
    const bool count = searchTakesCount();
    const QModelIndex current = m_grid->view()->currentIndex();
    int row = currentLine();
    goodsChoosers().showSearchGoods(m_session->lines(), row, count);
    // The row is checked again after the search; a row outside the lines moves nothing.
    if (row < 0 || row >= m_session->lines().rowCount())
        return;
    // The found count is what comes next; otherwise the column stays where it was.
    QString field = col::SPBM;
    // When the search took a count, focus goes to SPSL; otherwise it keeps the current column,
    // falling back to SPBM.
    if (count)
        field = col::SPSL;
    else if (current.isValid())
        field = m_session->lines().field(current.column()).name;
    focusLine(row, field);
}

int DocumentForm::currentLine() const
{
    const QModelIndex index = m_grid->view()->currentIndex();
    // For example, 5 lines with no current cell give 4, and no lines give -1.
    return index.isValid() ? index.row() : m_session->lines().rowCount() - 1;
}

void DocumentForm::focusLine(int row, const QString &field)
{
    const int column = m_session->lines().fieldIndex(field);
    // A negative row or an unknown field moves nothing.
    if (row < 0 || column < 0)
        return;
    m_grid->view()->setCurrentIndex(m_session->lines().index(row, column));
    m_grid->view()->setFocus();
}

void DocumentForm::openTypedNumber()
{
    // Only a typed edit or openNumber arms this, so editingFinished on a mere focus change does
    // not reopen the document.
    if (!m_numberArmed)
        return;
    m_numberArmed = false;
    const auto outcome = m_session->open(m_number->text());
    if (outcome == DocumentSession::OpenOutcome::Refused)
        m_number->clear();
    showDocument();
    if (outcome == DocumentSession::OpenOutcome::Created)
        focusLine(0, col::SPBM);
}

void DocumentForm::openNumber(const QString &number)
{
    // setText does not fire textEdited, so the number is armed here by hand.
    m_number->setText(number);
    m_numberArmed = true;
    openTypedNumber();
}

void DocumentForm::saveDocument()
{
    // Moving focus to the view ends any cell edit, so its text reaches the session before saving.
    m_grid->view()->setFocus(); // a cell still being edited is taken first
    const int row = currentLine();
    if (!m_session->save(DocumentSession::SaveKind::Explicit)) {
        showDocument();
        return;
    }
    showDocument();
    // The row is clamped to the lines left after saving. For example, row 7 with 5 lines left
    // gives row 4, and 0 lines give -1, which focusLine ignores.
    focusLine(qMin(row, m_session->lines().rowCount() - 1), col::SPBM);
}

void DocumentForm::newDocument()
{
    // The new number is shown unless no document came of it.
    if (m_session->openNew() != DocumentSession::OpenOutcome::NoDocument)
        m_number->setText(m_session->number());
    showDocument();
    focusLine(0, col::SPBM);
}

void DocumentForm::deleteDocument()
{
    if (m_session->deleteDocument())
        m_number->clear();
    showDocument();
}

void DocumentForm::exportLines()
{
    LoginState &state = m_dm.state();
    // Exporting needs an open document, the Export right and a successful save, checked in that
    // order.
    if (!m_session->isOpen() || lacksDocRight(state, m_traits.code, QStringLiteral("Export"), m_dm.messages())
        || !m_session->save(DocumentSession::SaveKind::BeforeAction))
        return;
    showDocument();
    exportToExcel(this, DataSetExportSource(m_session->lines()), {state.companyFullName + windowTitle()},
                  m_dm.messages(), state.inOutPath);
}

void DocumentForm::printDocument()
{
    LoginState &state = m_dm.state();
    if (!m_session->isOpen() || lacksDocRight(state, m_traits.code, QStringLiteral("Print"), m_dm.messages())
        || !m_session->save(DocumentSession::SaveKind::BeforeAction))
        return;
    showDocument();
    // A true result from checkCompanyInfo stops printing.
    if (checkCompanyInfo(state, m_dm.messages()))
        return;
    guarded(m_dm.messages(), QStringLiteral("打印"), [&] {
        const PrintFormatChoice choice = getDocPrintFormat(m_dm.printFormatScope(), m_traits.code);
        const ReportTemplate report = loadPrintTemplate(choice, PrintFormatKind::Document, m_traits.code);
        DataSetRowSource header(m_session->header(), state);
        DataSetRowSource lines(m_session->lines(), state);
        // A split or assembly keeps no total: its total prints as none.
        const PrintVariableContext context{m_dm.main(), state,          header,
                                           lines,       m_traits.title, toDecimal(header.value(0, col::ZJE))};
        // Kind variables may be empty. When present they are asked first, and names they do not
        // answer fall back to the general variables.
        const PrintVariables kindVariables = kindPrintVariables(lines, choice.allRows);
        const LaidOutReport laidOut = [&] {
            // Variables are read from the database line by line: a long document takes a while.
            const BusyCursor busy;
            return layOutReport(report, &lines, [&](const QString &name) -> std::optional<QString> {
                if (kindVariables) {
                    if (std::optional<QString> value = kindVariables(name))
                        return value;
                }
                const QString value = getPrintVariable(context, name);
                // kEmptyVariable is turned into no value for the layout.
                return value == kEmptyVariable ? std::nullopt : std::optional<QString>(value);
            });
        }();
        outputReport(laidOut, choice.preview, m_dm.messages(), this);
    });
}

void DocumentForm::importLines()
{
    guarded(m_dm.messages(), QStringLiteral("导入"), [&] {
        // The line entry drives the import and hands its hooks to the Excel row import.
        m_session->lineEntry().importLines([&](const RowImportHooks &hooks) {
            return importExcelRows(this, m_dm.main(), m_dm.messages(), m_session->lines(), m_dm.state(), m_traits.code,
                                   hooks);
        });
    });
}

void DocumentForm::gridLayout()
{
    GridLayoutDialog(*m_grid, m_dm.main(), m_dm.state(), m_dm.messages(), m_traits.code, {}, this).exec();
}

void DocumentForm::pickPartner()
{
    if (!m_partner || !m_session->isOpen() || m_session->isAudited())
        return;
    PartnerChoiceDialog picker(m_dm, m_traits.partnerKindCode(), this);
    // The form is refreshed even when the picker is cancelled.
    if (picker.exec() == QDialog::Accepted && picker.choice())
        m_session->setPartnerCode(picker.choice()->code);
    showDocument();
}

void DocumentForm::hotKeys()
{
    showHotKeyDialog(m_dm.main(), m_dm.state(), m_dm.messages(), m_traits.code, &m_hotKeys, this);
}

void DocumentForm::auditDocument()
{
    m_session->audit();
    showDocument();
    // After a refusal the short line is brought into view.
    showShortLine();
}

void DocumentForm::cancelAudit()
{
    m_session->cancelAudit();
    showDocument();
    showShortLine();
}

// The refusal speaks of "当前行": make that line current.
void DocumentForm::showShortLine()
{
    const std::optional<int> line = m_session->shortLine();
    if (line && *line > 0 && *line <= m_session->lines().rowCount())
        focusLine(*line - 1, col::SL);
}

void DocumentForm::scanEntered()
{
    // The scan starts at the current line, and the box is cleared whatever the outcome.
    const auto result = m_session->lineEntry().scan(m_scan->text(), currentLine());
    m_scan->clear();
    // MoveFocusOn moves to the next control. Otherwise a returned row gets its SL cell made
    // current, and a negative row moves nothing.
    if (result.outcome == LineEntry::ScanOutcome::MoveFocusOn)
        focusNextChild();
    else if (result.row >= 0)
        m_grid->view()->setCurrentIndex(m_session->lines().index(result.row, m_session->lines().fieldIndex(col::SL)));
}

void DocumentForm::stepDocument(bool next)
{
    QString number;
    guarded(m_dm.messages(), QStringLiteral("打开"), [&] {
        // The step starts from the open document's number, or from the typed number when none is
        // open.
        number = neighbourDocNumber(m_dm.main(), NumberingContext::fromLogin(m_dm.state()), m_traits.code,
                                    m_session->isOpen() ? m_session->number() : m_number->text().trimmed(),
                                    next ? StepDirection::Next : StepDirection::Prior, m_dm.messages());
    });
    // No neighbour, or the same document, leaves the form as it is.
    if (number.isEmpty() || number == m_session->number())
        return;
    openNumber(number);
}

bool DocumentForm::runCommand(int command)
{
    // A command the session disables does nothing and reports false.
    if (!m_session->commandEnabled(command))
        return false;
    if (runKindCommand(command))
        return true;
    using namespace DocumentCommand;
    auto focus = [](QWidget *control) {
        if (control)
            control->setFocus();
    };
    switch (command) {
    case FocusNumber:
        focus(m_number);
        break;
    case FocusDate:
        focus(m_date);
        break;
    case FocusWarehouse:
        focus(m_warehouse);
        break;
    case FocusPartner:
        focus(m_partner);
        break;
    case PickPartner:
        focus(m_partner);
        pickPartner();
        break;
    case FocusStockInKind:
    case FocusStockOutKind:
        focus(m_kind);
        break;
    case FocusHandler:
        focus(m_handler);
        break;
    case FocusScanBox:
        focus(m_scan);
        break;
    case FocusRemark:
        focus(m_remark);
        break;
    case FocusGoodsColumn:
        focusLine(qMax(currentLine(), 0), col::SPBM);
        break;
    case PickGoods: {
        // The goods column is focused first. Picked goods start at the current line, and the
        // returned row, when not negative, gets its quantity cell focused.
        focusLine(qMax(currentLine(), 0), col::SPBM);
        const int filled = pickGoodsIntoLines(currentLine());
        showDocument();
        if (filled >= 0)
            focusLine(filled, col::SL);
        break;
    }
    case ShowGoodsPicture:
        showPictureOf(pictureGoods());
        break;
    case FindGoodsLine:
        findGoodsLine();
        break;
    case PrintFormatSetup: {
        showPrintFormatSetup(m_dm.printFormatScope(), PrintFormatKind::Document, m_traits.code, m_dm.messages(), this);
        break;
    }
    case Audit:
        auditDocument();
        break;
    case CancelAudit:
        cancelAudit();
        break;
    case PriorDocument:
        stepDocument(false);
        break;
    case NextDocument:
        stepDocument(true);
        break;
    case DeleteLine:
        // With no current cell this deletes the last line.
        m_session->lineEntry().deleteLine(currentLine());
        break;
    default:
        return false;
    }
    return true;
}

bool DocumentForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Hot keys are matched first for every watched control, so a bound key never reaches the
    // control itself.
    if (const int command = m_hotKeys.findCommand(*key); command != 0) {
        runCommand(command);
        return true;
    }
    if (watched == m_grid->view()) {
        // Lines are added by moving past the last one, never by Insert; Ctrl+Delete removes nothing.
        if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier))
            return true;
        const int row = currentLine();
        // Down on the last line appends a line only when that line has goods; on an empty last
        // line it behaves as usual.
        if (key->key() == Qt::Key_Down && row == m_session->lines().rowCount() - 1
            && !m_session->lines().text(row, col::SPBM).isEmpty()) {
            focusLine(m_session->lineEntry().appendLine(), col::SPBM);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DocumentForm::closeEvent(QCloseEvent *event)
{
    // A refused close keeps the form, and its sub-window, open.
    if (!m_session->mayClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

/*
 * Builds the order and purchase-request form on top of the shared document form: an extra header
 * block of text fields, a delivery date for orders only, a terminated mark, and a purchase-history
 * tab that follows the current line's goods. Header widgets write into row 0 of the session header
 * as the user edits them. showOrderHeader copies the header back into the widgets whenever it
 * resets or changes, and m_showingHeader keeps those two directions apart. m_defaults fills new
 * documents, learns from each save and is written when the form closes.
 */
#include "depotrix/documents/ui/OrderForm.h"

#include "depotrix/documents/orders/OrderReferenceCopy.h"
#include "depotrix/documents/orders/PurchaseHistory.h"
#include "depotrix/documents/ui/ReferencePickerDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/GridStyle.h"
#include "depotrix/shell/ui/values/DateBox.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"

#include "common/Guarded.h"
#include "common/IniFile.h"
#include "common/StoredFlag.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

bool isOrder(const KindTraits &traits)
{
    return traits.kind == DocumentKind::PurchaseOrder;
}

} // namespace

OrderForm::OrderForm(DataModule &dm, DocumentKind kind, QWidget *parent)
    : DocumentForm(dm, kindTraits(kind), parent), m_defaults(kindTraits(kind), dm.settings(), dm.state().serverDate)
{
    DocumentSession &s = session();
    // Both callbacks capture this; the destructor clears them so the session does not keep calling
    // into a form that is gone.
    s.setNewDocumentDefaults([this](CachedDataSet &header) { m_defaults.fillNew(header); });
    s.setAfterSave([this](const CachedDataSet &header) { m_defaults.rememberFrom(header); });

    // These kinds have no scan box.
    scanBox()->hide();
    // Any label whose text is exactly 条码扫描： is hidden along with the scan box.
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("条码扫描："))
            label->hide();
    }
    CachedDataSet &lines = s.lines();
    if (const int sx04 = lines.fieldIndex(col::SX04); sx04 >= 0) {
        DataField field = lines.field(sx04);
        field.visible = false;
        lines.updateField(sx04, field);
    }
    grid()->setupFooter(col::SPBM, QStringLiteral("SL,JE,YDSL,WDSL"));

    // The first entry copies from the form's own kind, labelled as order or request to match it.
    addReferenceMenu({{isOrder(s.traits()) ? QStringLiteral("订货单(&D)") : QStringLiteral("申购单(&S)"), kind},
                      {QStringLiteral("补货单(&B)"), DocumentKind::Replenishment}},
                     [this](DocumentKind source) { copyFromReference(source); });

    buildOrderHeader();
    buildHistory();
    connect(&s.header(), &QAbstractItemModel::modelReset, this, &OrderForm::showOrderHeader);
    connect(&s.header(), &QAbstractItemModel::dataChanged, this, &OrderForm::showOrderHeader);
    connect(&lines, &QAbstractItemModel::modelReset, this, &OrderForm::showHistory);
    connect(&lines, &QAbstractItemModel::dataChanged, this, &OrderForm::showHistory);
    connect(grid()->view()->selectionModel(), &QItemSelectionModel::currentChanged, this, &OrderForm::showHistory);
    showOrderHeader();
}

OrderForm::~OrderForm()
{
    session().setNewDocumentDefaults({});
    session().setAfterSave({});
}

QLineEdit *OrderForm::addText(const QString &column, const QString &caption, int width)
{
    auto *edit = new QLineEdit(m_headerBox);
    edit->setObjectName(column);
    edit->setMaxLength(width);
    setControlRoles(edit, ControlRole::LockedWhenAudited);
    connect(edit, &QLineEdit::textEdited, this, [this, column](const QString &text) { setHeaderText(column, text); });
    m_texts.append({column, edit});
    auto *layout = static_cast<QGridLayout *>(m_headerBox->layout());
    // Each field adds one label and one editor, so half the item count is the number of fields so
    // far, laid out three to a row. The fourth field (index 3) goes to row 1, with its label in
    // column 0 and its editor in column 1. This holds only while labels and editors are the
    // layout's only items, which stays true until the terminated checkbox is added last.
    const int index = layout->count() / 2;
    layout->addWidget(new QLabel(caption, m_headerBox), index / 3, index % 3 * 2);
    layout->addWidget(edit, index / 3, index % 3 * 2 + 1);
    return edit;
}

void OrderForm::buildOrderHeader()
{
    m_headerBox = new QWidget(this);
    auto *layout = new QGridLayout(m_headerBox);
    layout->setContentsMargins(0, 0, 0, 0);
    addText(col::DHDD, QStringLiteral("到货地点："), 50);
    addText(col::LXR, QStringLiteral("联 系 人："), 10);
    addText(col::LXDH, QStringLiteral("联系电话："), 20);
    if (isOrder(session().traits())) {
        addText(col::HTH, QStringLiteral("合 同 号："), 20);
        m_deliveryDate = new DateBox(QDate(2000, 1, 1), dataModule().messages(), m_headerBox);
        m_deliveryDate->setObjectName(col::JHRQ);
        setControlRoles(m_deliveryDate, ControlRole::LockedWhenAudited);
        connect(m_deliveryDate, &QDateEdit::dateChanged, this, [this](const QDate &date) {
            // Writes only for a user change on an open, unaudited document; the setDate in
            // showOrderHeader also emits dateChanged, and m_showingHeader makes that call be
            // ignored.
            if (!m_showingHeader && session().isOpen() && !session().isAudited())
                session().header().setValue(0, col::JHRQ, QDateTime(date, QTime(0, 0)));
        });
        const int index = layout->count() / 2;
        layout->addWidget(new QLabel(QStringLiteral("交货日期："), m_headerBox), index / 3, index % 3 * 2);
        layout->addWidget(m_deliveryDate, index / 3, index % 3 * 2 + 1);
    }
    // The terminated mark stays usable after the audit, as the remark does.
    m_terminated = new QCheckBox(QStringLiteral("整单终止"), m_headerBox);
    m_terminated->setObjectName(col::ZZ);
    connect(m_terminated, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showingHeader && session().isOpen())
            session().header().setValue(0, col::ZZ, on ? QStringLiteral("T") : QStringLiteral("F"));
    });
    // Placed on the row after the last field row, spanning one label column and one editor column.
    layout->addWidget(m_terminated, layout->rowCount(), 0, 1, 2);
    // Goes third in the form's vertical layout, which must be a QVBoxLayout for this cast to hold.
    static_cast<QVBoxLayout *>(this->layout())->insertWidget(2, m_headerBox);
    // Routes the header widgets' events, key presses included, through the form's event filter.
    for (QWidget *child : m_headerBox->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void OrderForm::setHeaderText(const QString &column, const QString &text)
{
    if (!m_showingHeader && session().isOpen() && !session().isAudited())
        session().header().setValue(0, column, text);
}

void OrderForm::showOrderHeader()
{
    m_showingHeader = true;
    DocumentSession &s = session();
    const bool open = s.isOpen() && s.header().rowCount() > 0;
    for (const auto &[column, edit] : m_texts) {
        const QString text = open ? s.header().text(0, column) : QString();
        // Comparing first keeps setText from moving the cursor to the end when the change came
        // from the user's own typing, which reaches here again through dataChanged.
        if (edit->text() != text)
            edit->setText(text);
        edit->setEnabled(open && !s.isAudited());
    }
    if (m_deliveryDate) {
        const QDateTime date = open ? s.header().value(0, col::JHRQ).toDateTime() : QDateTime();
        // An invalid or empty JHRQ leaves the date box showing its previous date.
        if (date.isValid())
            m_deliveryDate->setDate(date.date());
        m_deliveryDate->setEnabled(open && !s.isAudited());
    }
    m_terminated->setChecked(open && isFlagOn(s.header().text(0, col::ZZ)));
    m_terminated->setEnabled(open);
    m_showingHeader = false;
}

void OrderForm::buildHistory()
{
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("historyTabs"));
    auto *historyGrid = new DataGrid(tabs);
    historyGrid->setObjectName(QStringLiteral("historyGrid"));
    guarded(dataModule().messages(), QStringLiteral("打开"),
            [&] { loadPurchaseHistory(dataModule().main(), {}, m_history); });
    historyGrid->setDataSet(&m_history);
    guarded(dataModule().messages(), QStringLiteral("打开"),
            [&] { applyGridStyle(*historyGrid, dataModule().main(), dataModule().state(), {}); });
    tabs->addTab(historyGrid, QStringLiteral("采购记录-入库单"));
    tabs->setMaximumHeight(180);
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->insertWidget(layout->indexOf(grid()) + 1, tabs);
}

void OrderForm::showHistory()
{
    DocumentSession &s = session();
    const QModelIndex current = grid()->view()->currentIndex();
    // With no current cell, the first line is used.
    const int row = current.isValid() ? current.row() : 0;
    // Lines are loaded before the session counts as open, so the lines alone decide.
    const QString goods = row < s.lines().rowCount() ? s.lines().text(row, col::SPBM).trimmed() : QString();
    if (goods == m_historyGoods)
        return;
    m_historyGoods = goods;
    guarded(dataModule().messages(), QStringLiteral("打开"),
            [&] { loadPurchaseHistory(dataModule().main(), goods, m_history); });
}

void OrderForm::copyFromReference(DocumentKind source)
{
    DocumentSession &s = session();
    if (!s.isOpen() || s.isAudited())
        return;
    // Replenishment picks get an empty partner; the other kinds get the header's DWBM.
    const QString partner = source == DocumentKind::Replenishment ? QString() : s.header().text(0, col::DWBM);
    const QString number = ReferencePickerDialog::choose(dataModule(), source, partner, this);
    guarded(dataModule().messages(), QStringLiteral("参考"),
            [&] { copyOrderReferenceLines(dataModule().main(), s, source, number, currentLine()); });
    // Redisplays the document after the copy, then puts the cursor on the first line's goods
    // column when any lines exist.
    showDocument();
    if (s.lines().rowCount() > 0)
        grid()->view()->setCurrentIndex(s.lines().index(0, s.lines().fieldIndex(col::SPBM)));
}

void OrderForm::closeEvent(QCloseEvent *event)
{
    DocumentForm::closeEvent(event);
    // Defaults are saved only when the base class let the close go ahead.
    if (event->isAccepted())
        guarded(dataModule().messages(), QStringLiteral("保存设置"), [&] { m_defaults.write(); });
}

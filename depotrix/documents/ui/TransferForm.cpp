/*
 * A transfer document form built on DocumentForm. Under the shared header it adds a row with
 * source and target warehouse boxes and a category box. The warehouse boxes write their choice
 * into the session header, and the header model's reset, insert and change signals bring the boxes
 * back in line with the header row. Moving all goods, copying lines from a reference document,
 * choosing a batch and the print variable KCSL all go through the session's TransferRules, and
 * after each change the form redisplays the document.
 */
#include "depotrix/documents/ui/TransferForm.h"

#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/ui/ReferencePickerDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/printing/PrintRowSource.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"

#include "common/Guarded.h"
#include "common/MessageSink.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Header columns holding the source and target warehouse codes.
const QString kSource = col::DCCKBM;
const QString kTarget = col::DRCKBM;

} // namespace

// Points at the rules object owned by the session, not at a copy.
TransferForm::TransferForm(DataModule &dm, QWidget *parent)
    : DocumentForm(dm, kindTraits(DocumentKind::Transfer), parent), m_rules(&session().kindRules<TransferRules>())
{

    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("调出仓库"), row));
    layout->addWidget(m_source = warehouseBox(QStringLiteral("sourceBox"), kSource), 1);
    layout->addWidget(new QLabel(QStringLiteral("调入仓库"), row));
    layout->addWidget(m_target = warehouseBox(QStringLiteral("targetBox"), kTarget), 1);
    layout->addWidget(new QLabel(QStringLiteral("类别"), row));
    m_category = new QComboBox(row);
    m_category->setObjectName(QStringLiteral("categoryBox"));
    // A failed category load is reported under 打开 and leaves the box empty.
    guarded(dm.messages(), QStringLiteral("打开"), [&] { TransferRules::loadCategories(dm.main(), m_categories); });
    for (int i = 0; i < m_categories.rowCount(); ++i)
        m_category->addItem(m_categories.text(i, col::MC), m_categories.text(i, col::BM));
    // Preselects the entry whose code is %. When no such entry exists, findData gives -1 and
    // nothing is selected.
    m_category->setCurrentIndex(m_category->findData(QStringLiteral("%")));
    layout->addWidget(m_category, 1);
    // Below the shared header, above the lines.
    static_cast<QVBoxLayout *>(this->layout())->insertWidget(2, row);

    addKindTool(QStringLiteral("transferAll"), QStringLiteral("全部调拨(&V)"), [this] { transferAll(); });
    addReferenceMenu(
        {{QStringLiteral("入库单(&R)"), DocumentKind::StockIn}, {QStringLiteral("调拨单(&D)"), DocumentKind::Transfer}},
        [this](DocumentKind source) { copyFromReference(source); });

    // The shared header knows nothing of the two warehouses: follow the header row.
    CachedDataSet &header = session().header();
    connect(&header, &QAbstractItemModel::modelReset, this, &TransferForm::showWarehouses);
    connect(&header, &QAbstractItemModel::rowsInserted, this, &TransferForm::showWarehouses);
    connect(&header, &QAbstractItemModel::dataChanged, this, &TransferForm::showWarehouses);
    for (QWidget *control :
         {static_cast<QWidget *>(m_source), static_cast<QWidget *>(m_target), static_cast<QWidget *>(m_category)}) {
        // The three boxes are locked once the document is audited, and their events also pass
        // through this form's event filter.
        setControlRoles(control, ControlRole::LockedWhenAudited);
        control->installEventFilter(this);
    }
    // Brings the boxes into line with the current header row before the first display.
    showWarehouses();
    showDocument();
}

QComboBox *TransferForm::warehouseBox(const QString &name, const QString &column)
{
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    for (const WarehouseEntry &entry : session().choices().warehouses)
        box->addItem(entry.name, entry.code);
    // activated fires only on a user's choice, not on setCurrentIndex, so showWarehouses can set
    // the boxes without writing back into the header.
    connect(box, &QComboBox::activated, this, [this, box, column](int index) {
        session().setHeaderWarehouse(column, box->itemData(index).toString());
        showDocument();
    });
    return box;
}

void TransferForm::showWarehouses()
{
    const CachedDataSet &header = session().header();
    // Reads header row 0, or treats a header with no rows as empty. A blank code clears the box.
    for (const auto &[box, column] : {std::pair{m_source, kSource}, std::pair{m_target, kTarget}}) {
        const QString code = header.rowCount() > 0 ? header.text(0, column).trimmed() : QString();
        // With MatchFixedString the code matches case-insensitively, and a code absent from the
        // box gives -1, a blank box.
        box->setCurrentIndex(code.isEmpty() ? -1 : box->findData(code, Qt::UserRole, Qt::MatchFixedString));
    }
}

void TransferForm::transferAll()
{
    // Passes the category box's code, which can be %.
    m_rules->transferAll(session(), m_category->currentData().toString(), 0);
    showDocument();
}

void TransferForm::copyFromReference(DocumentKind source)
{
    DocumentSession &s = session();
    // Nothing is copied when no document is open or the open one is audited.
    if (!s.isOpen() || s.isAudited())
        return;
    // Copying from another transfer needs the warehouses first, so it stops while lacksWarehouse
    // holds.
    if (source == DocumentKind::Transfer && m_rules->lacksWarehouse(s))
        return;
    const QString number = ReferencePickerDialog::choose(dataModule(), source, {}, this);
    // An empty number means the picker was left without a choice.
    if (number.isEmpty())
        return;
    if (source == DocumentKind::Transfer)
        m_rules->copyTransferLines(s, number, currentLine());
    else
        m_rules->copyStockInLines(s, number, currentLine());
    showDocument();
}

// Returns true for a command handled here; false leaves the command to the base form.
bool TransferForm::runKindCommand(int command)
{
    switch (command) {
    case DocumentCommand::PickBatch:
        m_rules->chooseBatch(session(), currentLine());
        return true;
    case DocumentCommand::FocusSourceWarehouse:
        m_source->setFocus();
        return true;
    case DocumentCommand::FocusTargetWarehouse:
        m_target->setFocus();
        return true;
    default:
        return false;
    }
}

DocumentForm::PrintVariables TransferForm::kindPrintVariables(const PrintRowSource &printed, int)
{
    // Only KCSL is answered here; other names get no value, so the base form resolves them. The
    // lambda keeps a reference to printed, which must outlive it.
    return [this, &printed](const QString &name) -> std::optional<QString> {
        if (name.compare(col::KCSL, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        const CachedDataSet &lines = session().lines();
        const int row = printed.currentRow();
        // A row outside the lines prints as empty text.
        if (row < 0 || row >= lines.rowCount())
            return QString();
        // KCSL is the stock of the line's goods in the header's source warehouse.
        return TransferRules::sourceStock(dataModule().main(), session().header().text(0, kSource),
                                          lines.text(row, col::SPBM))
            .toString();
    };
}

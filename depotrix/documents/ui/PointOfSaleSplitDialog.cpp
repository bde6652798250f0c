/*
 * Runs a split document inside a dialog opened from a stock-out line. PointOfSaleSplit holds the
 * document and its logic, while this dialog supplies the goods panel, a read-only lines grid,
 * audit buttons and hot keys. DialogUi adapts the goods choosers and the batch picker to the
 * DocumentUiPort through which the split asks for choices. A successful audit or cancel closes the
 * dialog, so runPointOfSaleSplit can then read the split's result and hand it to the stock-out
 * line.
 */
#include "depotrix/documents/ui/PointOfSaleSplitDialog.h"

#include "depotrix/documents/posting/PostingAuditor.h"
#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/ui/BatchPickerDialog.h"
#include "depotrix/documents/ui/GoodsHeaderPanel.h"
#include "depotrix/masterdata/ui/CompositionDialog.h"
#include "depotrix/masterdata/ui/DialogGoodsChoosers.h"
#include "depotrix/masterdata/ui/GoodsPictureDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/GridStyle.h"
#include "depotrix/shell/ui/printing/PrintFormatDialog.h"

#include "common/Guarded.h"
#include "common/MessageSink.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The match list of the goods dialogs for the split's own lookups, and the batch picker.
class PointOfSaleSplitDialog::DialogUi : public DocumentUiPort {
public:
    DialogUi(DataModule &dm, GoodsChoosers &choosers, QWidget *parent)
        : m_dm(dm), m_choosers(choosers), m_parent(parent)
    {
    }
    // Builds a throwaway five-column set from the matches so the shared matches dialog can show
    // them; the row it returns indexes matches directly.
    std::optional<QString> chooseAmongGoods(const QList<GoodsRow> &matches) override
    {
        CachedDataSet rows;
        for (const char *name : {col::BM, col::MC, col::SX01, col::SX02, col::JLDW})
            rows.addField({.name = QString::fromLatin1(name)});
        for (const GoodsRow &goods : matches)
            rows.appendTransientRow({goods.code, goods.name, goods.attributes[0], goods.attributes[1], goods.unit});
        int row = 0;
        // A true return from showGoodsMatches, or a row outside the matches, means no choice is
        // made.
        if (m_choosers.showGoodsMatches(rows, row) || row < 0 || row >= matches.size())
            return std::nullopt;
        return matches.at(row).code;
    }
    // The split offers no new-goods or partner choice, so these always answer with no value.
    std::optional<QString> addNewGoods() override { return std::nullopt; }
    std::optional<QString> chooseAmongPartners(const QList<PartnerRow> &) override { return std::nullopt; }
    std::optional<BatchStock> chooseBatch(const QString &warehouse, const QString &goods) override
    {
        return BatchPickerDialog::choose(m_dm, warehouse, goods, m_parent);
    }

private:
    DataModule &m_dm;
    GoodsChoosers &m_choosers;
    QWidget *m_parent;
};

PointOfSaleSplitDialog::PointOfSaleSplitDialog(DataModule &dm, const QString &warehouse, const QString &warehouseName,
                                               const QString &stockOutGoods, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_choosers(std::make_unique<DialogGoodsChoosers>(dm, this))
{
    setWindowTitle(kindTraits(DocumentKind::Split).title);
    setObjectName(QStringLiteral("FormKC_CLD_POS"));
    // m_ui needs the choosers made in the initializer list, and the split needs both the adapter
    // and the auditor, hence this order.
    m_ui = std::make_unique<DialogUi>(dm, *m_choosers, this);
    m_auditor = std::make_unique<PostingAuditor>(dm.messages());
    m_split = std::make_unique<PointOfSaleSplit>(dm.main(), dm.state(), dm.messages(), *m_ui, m_auditor.get(),
                                                 warehouse, warehouseName, stockOutGoods);
    MessageSink &messages = dm.messages();
    SplitDocument &split = m_split->split();
    GoodsHeaderPanel::Actions actions;
    // Each panel action runs its step of the split inside guarded, labelled 输入 or 选择.
    actions.goodsTyped = [this, &messages](const QString &text) {
        guarded(messages, QStringLiteral("输入"),
                [&] { m_split->chooseSource(text, GoodsMatch::CodeBarcodeOrInitials); });
    };
    actions.pickGoods = [this] { pickSource(); };
    actions.batchTyped = [&split, &messages](const QString &text) {
        guarded(messages, QStringLiteral("输入"), [&] { split.enterBatch(text); });
    };
    actions.pickBatch = [&split, &messages] { guarded(messages, QStringLiteral("选择"), [&] { split.pickBatch(); }); };
    actions.quantityTyped = [&split, &messages](const QString &text) {
        guarded(messages, QStringLiteral("输入"), [&] { split.enterQuantity(text); });
    };
    DocumentSession &session = m_split->session();
    m_panel = new GoodsHeaderPanel(session.header(), dm.state(),
                                   QStringLiteral("拆零") + dm.state().goodsWord + QStringLiteral("："),
                                   QStringLiteral("拆零数量："), QStringLiteral("拆零单价："),
                                   QStringLiteral("拆零金额："), std::move(actions), this);

    m_audit = new QPushButton(QStringLiteral("审核[&O]"), this);
    m_audit->setObjectName(QStringLiteral("auditButton"));
    m_cancelAudit = new QPushButton(QStringLiteral("弃审"), this);
    auto *definition = new QPushButton(QStringLiteral("定义[&C]"), this);
    auto *exit = new QPushButton(QStringLiteral("退出[&E]"), this);
    connect(m_audit, &QPushButton::clicked, this, &PointOfSaleSplitDialog::audit);
    connect(m_cancelAudit, &QPushButton::clicked, this, &PointOfSaleSplitDialog::cancelAudit);
    connect(definition, &QPushButton::clicked, this, &PointOfSaleSplitDialog::showDefinition);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_audit, m_cancelAudit, definition, exit}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    m_grid = new DataGrid(this);
    CachedDataSet &lines = session.lines();
    // Every field and the set itself are made read-only, so the grid only shows the lines the
    // split builds.
    for (int f = 0; f < lines.fieldCount(); ++f) {
        DataField field = lines.field(f);
        field.readOnly = true;
        field.editableTitle = false;
        lines.updateField(f, field);
    }
    lines.setReadOnly(true);
    m_grid->setDataSet(&lines);
    guarded(messages, QStringLiteral("打开"),
            [&] { applyGridStyle(*m_grid, dm.main(), dm.state(), QStringLiteral("CLD")); });
    m_grid->setupFooter(col::SPMC, QStringLiteral("SL,JE"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_panel);
    layout->addWidget(m_grid, 1);
    resize(760, 420);

    connect(m_grid->view(), &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        showPictureOf(m_split->session().lines().text(index.row(), col::SPBM));
    });
    guarded(messages, QStringLiteral("打开"),
            [&] { m_hotKeys = HotKeyTable::open(dm.main(), QStringLiteral("CLD_POS")); });
    // Only widgets that exist at this point get the filter, so their key presses are checked
    // against the CLD_POS hot keys.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    // The split document is started last, after the panel and grid are bound to its session, and
    // the buttons are then set from its state.
    guarded(messages, QStringLiteral("新增"), [&] { m_split->start(); });
    refreshButtons();
}

bool PointOfSaleSplitDialog::runCommand(int command)
{
    // Commands the session reports as disabled are refused before any is run.
    if (!m_split->session().commandEnabled(command))
        return false;
    using namespace DocumentCommand;
    switch (command) {
    case FocusSplitSource:
        m_panel->goodsBox()->setFocus();
        break;
    case FocusSplitSourceBatch:
        m_panel->batchBox()->setFocus();
        break;
    case FocusSplitSourceQuantity:
        m_panel->quantityBox()->setFocus();
        break;
    case PickGoods:
        pickSource();
        break;
    case PickBatch:
        guarded(m_dm.messages(), QStringLiteral("选择"), [&] { m_split->split().pickBatch(); });
        break;
    case ShowGoodsPicture:
        showPictureOf(m_split->session().header().text(0, col::SPBM));
        break;
    case FindGoodsLine:
        findLine();
        break;
    case PrintFormatSetup: {
        showPrintFormatSetup(m_dm.printFormatScope(), PrintFormatKind::Document, QStringLiteral("CLD"), m_dm.messages(),
                             this);
        break;
    }
    case Audit:
        // Audit keys also follow the buttons, so a key cannot audit when the button could not.
        if (!m_audit->isEnabled())
            return false;
        audit();
        break;
    case CancelAudit:
        if (!m_cancelAudit->isEnabled())
            return false;
        cancelAudit();
        break;
    default:
        return false;
    }
    // Any command that ran refreshes the buttons and the panel, since it may have changed the
    // document's state.
    refreshButtons();
    return true;
}

bool PointOfSaleSplitDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // A key bound to a command is swallowed even when runCommand declines it; other keys go on
        // as usual.
        if (const int command = m_hotKeys.findCommand(*static_cast<QKeyEvent *>(event)); command != 0) {
            runCommand(command);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PointOfSaleSplitDialog::showPictureOf(const QString &goods)
{
    if (goods.trimmed().isEmpty())
        return;
    // Shows the picture for the trimmed goods code in the header's warehouse, then tells the split
    // that the dialog has closed.
    showGoodsPicture(m_dm, goods.trimmed(), m_split->session().header().text(0, col::CKBM).trimmed(), this);
    m_split->returnedFromDialog();
}

void PointOfSaleSplitDialog::findLine()
{
    // row is -1 when there is no current cell; showSearchGoods may move it, and the cursor follows
    // only when the result is a real line.
    int row = m_grid->view()->currentIndex().row();
    m_choosers->showSearchGoods(m_split->session().lines(), row, false);
    m_split->returnedFromDialog();
    if (row >= 0 && row < m_split->session().lines().rowCount())
        m_grid->view()->setCurrentIndex(m_split->session().lines().index(row, 0));
}

// Defined here, where DialogUi and DialogGoodsChoosers are complete types for the unique_ptrs.
// Members are destroyed in reverse declaration order, so m_split goes before the auditor, choosers
// and adapter it was given.
PointOfSaleSplitDialog::~PointOfSaleSplitDialog() = default;

void PointOfSaleSplitDialog::refreshButtons()
{
    m_audit->setEnabled(m_split->session().canAudit());
    m_cancelAudit->setEnabled(m_split->session().canCancelAudit());
    m_panel->setEnabled(m_split->session().isOpen() && !m_split->session().isAudited());
    m_panel->refresh();
}

void PointOfSaleSplitDialog::pickSource()
{
    DocumentSession &session = m_split->session();
    if (!session.isOpen() || session.isAudited())
        return;
    // The list goes in with the header's warehouse code and 0, and when a choice is made it comes
    // back with the chosen goods code first.
    QStringList list{session.header().text(0, col::CKBM).trimmed(), QStringLiteral("0")};
    const bool chosen = m_choosers->chooseGoodsWithStock(list);
    m_split->returnedFromDialog();
    if (chosen && !list.isEmpty())
        guarded(m_dm.messages(), QStringLiteral("选择"),
                [&] { m_split->chooseSource(list.first(), GoodsMatch::Code); });
}

void PointOfSaleSplitDialog::showDefinition()
{
    const QString source = m_split->session().header().text(0, col::SPBM).trimmed();
    // No composition is shown until a source goods is in the header.
    if (source.isEmpty())
        return;
    showCompositionDialog(m_dm, CompositionKind::Split, source, this);
    m_split->returnedFromDialog();
}

void PointOfSaleSplitDialog::audit()
{
    bool done = false;
    // refreshButtons runs whether or not the audit worked, so a failed audit leaves the dialog
    // open with current buttons, while success closes it through accept.
    guarded(m_dm.messages(), QStringLiteral("审核"), [&] { done = m_split->audit(); });
    refreshButtons();
    if (done)
        accept();
}

void PointOfSaleSplitDialog::cancelAudit()
{
    bool done = false;
    guarded(m_dm.messages(), QStringLiteral("弃审"), [&] { done = m_split->cancelAudit(); });
    refreshButtons();
    if (done)
        accept();
}

int runPointOfSaleSplit(DataModule &dm, DocumentSession &stockOut, int currentRow, QWidget *parent)
{
    // Nothing is split for a closed or audited stock-out.
    if (!stockOut.isOpen() || stockOut.isAudited())
        return -1;
    const CachedDataSet &header = stockOut.header();
    // A currentRow outside the lines starts the split with no goods.
    const QString goods = currentRow >= 0 && currentRow < stockOut.lines().rowCount()
                              ? stockOut.lines().text(currentRow, col::SPBM).trimmed()
                              : QString();
    PointOfSaleSplitDialog dialog(dm, header.text(0, col::CKBM), header.text(0, col::CKMC), goods, parent);
    dialog.exec();
    // The result is read whatever exec returned; when the split holds none, the stock-out is left
    // alone and -1 comes back.
    const std::optional<SplitResult> result = dialog.pointOfSale().result();
    if (!result)
        return -1;
    int row = -1;
    // row stays -1 if takeSplitResult does not complete inside guarded.
    guarded(dm.messages(), QStringLiteral("拆零"), [&] { row = takeSplitResult(stockOut, currentRow, *result); });
    return row;
}

/*
 * Drives the split form: a DocumentForm of Split kind with a GoodsHeaderPanel inserted for the
 * source goods, batch, quantity, price and amount. Each value typed or picked in the panel goes to
 * the session's SplitDocument inside guarded, so a failure is reported through the message sink
 * instead of leaving the slot. The grid's current row is also passed to SplitDocument, which uses
 * it for a typed amount's residue. runKindCommand maps the shared form's pick and focus commands
 * onto the panel and the split rules.
 */
#include "depotrix/documents/ui/SplitForm.h"

#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/split/SplitDocument.h"
#include "depotrix/documents/ui/GoodsHeaderPanel.h"
#include "depotrix/masterdata/GoodsChoosers.h"
#include "depotrix/masterdata/ui/CompositionDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"

#include "common/Guarded.h"
#include "common/NoticeCaption.h"

#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

// m_split points into the session the base constructor has already built, so it is valid for as
// long as the form exists.
SplitForm::SplitForm(DataModule &dm, QWidget *parent)
    : DocumentForm(dm, kindTraits(DocumentKind::Split), parent), m_split(&session().kindRules<SplitDocument>())
{
    MessageSink &messages = dm.messages();
    GoodsHeaderPanel::Actions actions;
    actions.goodsTyped = [this, &messages](const QString &text) {
        // Typed goods text may match a code, a barcode or initials; a goods item picked from the
        // chooser matches by code only.
        guarded(messages, QStringLiteral("输入"),
                [&] { m_split->chooseSource(text, GoodsMatch::CodeBarcodeOrInitials); });
    };
    actions.pickGoods = [this] { pickSource(); };
    actions.batchTyped = [this, &messages](const QString &text) {
        guarded(messages, QStringLiteral("输入"), [&] { m_split->enterBatch(text); });
    };
    actions.pickBatch = [this, &messages] { guarded(messages, QStringLiteral("选择"), [&] { m_split->pickBatch(); }); };
    actions.quantityTyped = [this, &messages](const QString &text) {
        guarded(messages, QStringLiteral("输入"), [&] { m_split->enterQuantity(text); });
    };
    m_panel = new GoodsHeaderPanel(session().header(), dm.state(),
                                   QStringLiteral("拆零") + dm.state().goodsWord + QStringLiteral("："),
                                   QStringLiteral("拆零数量："), QStringLiteral("拆零单价："),
                                   QStringLiteral("拆零金额："), std::move(actions), this);
    // Index 2 places the panel after the first two items of the base form's vertical layout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, m_panel);
    // Every child of the panel, not only its edit boxes, is locked on an audited document and
    // passes its events through this form's filter.
    for (QWidget *control : m_panel->findChildren<QWidget *>()) {
        setControlRoles(control, controlRoles(control) | ControlRole::LockedWhenAudited);
        control->installEventFilter(this);
    }
    // The line the user stands on takes the residue of a typed amount.
    connect(grid()->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_split->setCurrentLine(current.row()); });
    addKindTool(QStringLiteral("definition"), QStringLiteral("定义[&C]"), [this, &dm] {
        // The source is read only from an open document, and a blank source opens no definition
        // dialog.
        const QString source = session().isOpen() ? session().header().text(0, col::SPBM).trimmed() : QString();
        if (!source.isEmpty())
            showCompositionDialog(dm, CompositionKind::Split, source, this);
    });
    showDocument();
}

void SplitForm::pickSource()
{
    // Picking the source is refused on a closed or audited document, and a warehouse must be
    // filled first because the chooser lists stock of that warehouse.
    if (!session().isOpen() || session().isAudited())
        return;
    const QString warehouse = session().header().text(0, col::CKBM).trimmed();
    if (warehouse.isEmpty()) {
        dataModule().messages().warn(QStringLiteral("请先填写[仓库]！"), kNoticeCaption);
        return;
    }
    // The list goes in as the warehouse code and "0" and comes back holding the chosen goods
    // first; a cancelled or empty choice changes nothing.
    QStringList list{warehouse, QStringLiteral("0")};
    if (goodsChoosers().chooseGoodsWithStock(list) && !list.isEmpty())
        guarded(dataModule().messages(), QStringLiteral("选择"),
                [&] { m_split->chooseSource(list.first(), GoodsMatch::Code); });
}

QString SplitForm::pictureGoods()
{
    // The source code is returned untrimmed, and empty when no document is open.
    return session().isOpen() ? session().header().text(0, col::SPBM) : QString();
}

bool SplitForm::runKindCommand(int command)
{
    // Returning true marks a command as handled here; every other command returns false and is
    // left to the caller.
    switch (command) {
    case DocumentCommand::PickGoods:
        pickSource();
        return true;
    case DocumentCommand::PickBatch:
        m_split->pickBatch();
        return true;
    case DocumentCommand::FocusSplitSource:
        m_panel->goodsBox()->setFocus();
        return true;
    case DocumentCommand::FocusSplitSourceBatch:
        m_panel->batchBox()->setFocus();
        return true;
    case DocumentCommand::FocusSplitSourceQuantity:
        m_panel->quantityBox()->setFocus();
        return true;
    default:
        return false;
    }
}

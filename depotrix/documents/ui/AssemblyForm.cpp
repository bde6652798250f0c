/*
 * Builds the assembly form: the shared document form with assembly traits, plus a panel for the
 * product, batch and quantity. Typed panel input goes to the session's AssemblyDocument rules, and
 * failures are reported through guarded. A kind tool opens the composition definition of the
 * header's product. runKindCommand takes goods picking and the panel focus commands before the
 * base switch sees them, so picking goods here chooses the header product rather than filling
 * lines.
 */
#include "depotrix/documents/ui/AssemblyForm.h"

#include "depotrix/documents/assembly/AssemblyDocument.h"
#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/ui/GoodsHeaderPanel.h"
#include "depotrix/masterdata/GoodsChoosers.h"
#include "depotrix/masterdata/ui/CompositionDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"

#include "common/Guarded.h"

#include <QLineEdit>
#include <QVBoxLayout>

// The base is built first, so session() already holds the AssemblyDocument rules that m_assembly
// points at.
AssemblyForm::AssemblyForm(DataModule &dm, QWidget *parent)
    : DocumentForm(dm, kindTraits(DocumentKind::Assembly), parent), m_assembly(&session().kindRules<AssemblyDocument>())
{
    MessageSink &messages = dm.messages();
    GoodsHeaderPanel::Actions actions;
    actions.goodsTyped = [this, &messages](const QString &text) {
        guarded(messages, QStringLiteral("输入"),
                [&] { m_assembly->chooseProduct(text, GoodsMatch::CodeBarcodeOrInitials); });
    };
    actions.pickGoods = [this] { pickProduct(); };
    actions.batchTyped = [this](const QString &text) { m_assembly->enterBatch(text); };
    actions.quantityTyped = [this, &messages](const QString &text) {
        guarded(messages, QStringLiteral("输入"), [&] { m_assembly->enterQuantity(text); });
    };
    m_panel = new GoodsHeaderPanel(session().header(), dm.state(),
                                   QStringLiteral("组装") + dm.state().goodsWord + QStringLiteral("："),
                                   QStringLiteral("组装数量："), QStringLiteral("组装单价："),
                                   QStringLiteral("组装金额："), std::move(actions), this);
    // The base layout holds the toolbar at 0, the header box at 1, the grid at 2 and the scan row
    // at 3; inserting at 2 places the panel between the header and the lines.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, m_panel);
    // The base constructor installed its key filter only on children that existed then, so the
    // panel's controls need it here for hot keys to work in them. The LockedWhenAudited role is
    // added to each control as well.
    for (QWidget *control : m_panel->findChildren<QWidget *>()) {
        setControlRoles(control, controlRoles(control) | ControlRole::LockedWhenAudited);
        control->installEventFilter(this);
    }
    addKindTool(QStringLiteral("definition"), QStringLiteral("定义[&C]"), [this, &dm] {
        // No dialog opens without an open document or with an empty product code.
        const QString product = session().isOpen() ? session().header().text(0, col::SPBM).trimmed() : QString();
        if (!product.isEmpty())
            showCompositionDialog(dm, CompositionKind::Assembly, product, this);
    });
    // Runs again so the enabled state is also applied to the panel's controls added above.
    showDocument();
}

void AssemblyForm::pickProduct()
{
    if (!session().isOpen() || session().isAudited())
        return;
    QStringList list{QStringLiteral("0"), QStringLiteral("0")};
    // Only the first entry of the chooser's list is used, matched as a goods code.
    if (goodsChoosers().chooseGoods(list) && !list.isEmpty())
        guarded(dataModule().messages(), QStringLiteral("选择"),
                [&] { m_assembly->chooseProduct(list.first(), GoodsMatch::Code); });
}

QString AssemblyForm::pictureGoods()
{
    // The picture follows the header's product, not the current line.
    return session().isOpen() ? session().header().text(0, col::SPBM) : QString();
}

// Returning true stops DocumentForm::runCommand; false lets its own switch handle the command.
bool AssemblyForm::runKindCommand(int command)
{
    switch (command) {
    case DocumentCommand::PickGoods:
        pickProduct();
        return true;
    case DocumentCommand::FocusAssemblyProduct:
        m_panel->goodsBox()->setFocus();
        return true;
    case DocumentCommand::FocusAssemblyProductBatch:
        m_panel->batchBox()->setFocus();
        return true;
    case DocumentCommand::FocusAssemblyProductQuantity:
        m_panel->quantityBox()->setFocus();
        return true;
    default:
        return false;
    }
}

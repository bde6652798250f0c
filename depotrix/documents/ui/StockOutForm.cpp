#include "depotrix/documents/ui/StockOutForm.h"

#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/ui/PointOfSaleSplitDialog.h"
#include "depotrix/shell/app/DataModule.h"

#include "common/MessageSink.h"

// The batch picker dialog is not there yet: the batch column says so and leaves the line.
class StockOutForm::BatchPicker : public BatchChoicePort {
public:
    explicit BatchPicker(MessageSink &messages) : m_messages(messages) {}
    std::optional<BatchStock> chooseBatch(const QString &, const QString &) override
    {
        m_messages.info(QStringLiteral("该功能还没有提供！"));
        return std::nullopt;
    }

private:
    MessageSink &m_messages;
};

StockOutForm::StockOutForm(DataModule &dm, QWidget *parent)
    : DocumentForm(dm, kindTraits(DocumentKind::StockOut), parent),
      m_batchPicker(std::make_unique<BatchPicker>(dm.messages())),
      m_rules(std::make_unique<StockOutRules>(dm.main(), dm.state(), dm.messages(), *m_batchPicker))
{
    session().setLineEntryRules(m_rules.get());
    addKindTool(QStringLiteral("split"), QStringLiteral("拆零[&C]"), [this, &dm] {
        if (session().isOpen() && !session().isAudited() && !m_rules->lacksWarehouse(session())) {
            runPointOfSaleSplit(dm, session(), currentLine(), this);
            showDocument();
        }
    });
    // The replenishment dialog is not there yet.
    addKindTool(QStringLiteral("replenish"), QStringLiteral("补货[&H]"),
                [&dm] { dm.messages().info(QStringLiteral("该功能还没有提供！")); });
}

StockOutForm::~StockOutForm()
{
    session().setLineEntryRules(nullptr);
}

bool StockOutForm::runKindCommand(int command)
{
    if (command != DocumentCommand::PickBatch)
        return false;
    m_rules->chooseBatch(session(), currentLine());
    return true;
}

/*
 * Builds the transfer detail window. The period starts on the server's day, and the single
 * warehouse is hidden in favour of source and target combo boxes. Both boxes are filled from the
 * same warehouse choices, and each starts on the entry whose data is allCode(). Changing either
 * box recomputes. computeReport passes the period, both codes, the category and both trimmed shown
 * names to the owned TransferDetailReport, with the messages sink.
 */
#include "depotrix/reports/ui/TransferDetailForm.h"

#include "depotrix/reports/ReportChoices.h"

#include "common/Guarded.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

TransferDetailForm::TransferDetailForm(DataModule &dm, QWidget *parent)
    : TransferDetailForm(dm, std::make_unique<TransferDetailReport>(dm.main(), dm.state()), parent)
{
}

TransferDetailForm::TransferDetailForm(DataModule &dm, std::unique_ptr<TransferDetailReport> report, QWidget *parent)
    : ReportForm(dm, report->table(), report->caption(), parent), m_dm(dm), m_report(std::move(report))
{
    startOnServerDay();
    hideWarehouse();
    m_source = new QComboBox(this);
    m_target = new QComboBox(this);
    // If the choices fail to load, nothing is added and the boxes stay empty. computeReport's key
    // then falls back to allCode().
    guarded(m_dm.messages(), QStringLiteral("打开"), [this] {
        const QList<WarehouseEntry> choices = reportWarehouseChoices(m_dm.main(), m_dm.state());
        for (QComboBox *box : {m_source, m_target}) {
            for (const WarehouseEntry &choice : choices)
                box->addItem(choice.name, choice.code);
            // findData gives -1 when no choice carries allCode(), which leaves the box with no
            // current item.
            box->setCurrentIndex(box->findData(allCode()));
        }
    });
    optionsLayout()->addWidget(new QLabel(QStringLiteral("调出仓库："), this));
    optionsLayout()->addWidget(m_source);
    optionsLayout()->addWidget(new QLabel(QStringLiteral("调入仓库："), this));
    optionsLayout()->addWidget(m_target);
    // Wired after the boxes are filled, so the initial fill and selection do not recompute.
    computesFrom(m_source, &QComboBox::currentIndexChanged);
    computesFrom(m_target, &QComboBox::currentIndexChanged);
    showPictureOnDoubleClick(goodsColumn(col::SPBM));
    usePrintFormat(QStringLiteral("KC009"));
}

void TransferDetailForm::computeReport(const PeriodStockRequest &request)
{
    // A box with no current item (index -1) stands for every warehouse, and its shown name is then
    // empty.
    const auto key = [](const QComboBox *box) {
        return box->currentIndex() >= 0 ? box->currentData().toString() : allCode();
    };
    m_report->compute({request.from, request.to, key(m_source), key(m_target), request.category,
                       m_source->currentText().trimmed(), m_target->currentText().trimmed()},
                      m_dm.messages());
}

#include "depotrix/masterdata/ui/PartnerChoiceDialog.h"

#include "depotrix/masterdata/ui/PartnerForm.h"
#include "depotrix/masterdata/ui/RecordNavigator.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Guarded.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

PartnerChoiceDialog::PartnerChoiceDialog(DataModule &dm, const QString &kindText, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormChoiceWldw"));
    setWindowTitle(QStringLiteral("<<往来单位>>选择"));
    m_form = new PartnerForm(dm, TreeMode::Enabled, this);
    const int kind = kindText == QLatin1String("GHS") ? 1 : 2;
    if (kind != m_form->partners().kind())
        m_form->kindButton(kind)->click();

    auto *chooseButton = new QPushButton(QStringLiteral("选中[&O]"), this);
    chooseButton->setObjectName(QStringLiteral("chooseButton"));
    chooseButton->setAutoDefault(false);
    connect(chooseButton, &QPushButton::clicked, this, &PartnerChoiceDialog::choose);
    m_doubleClickChooses = new QCheckBox(QStringLiteral("双击选中"), this);
    m_doubleClickChooses->setChecked(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chooseButton);
    bottom->addWidget(m_doubleClickChooses);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("双击或+ => 选中"), this));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_form, 1);
    layout->addLayout(bottom);
    resize(900, 560);

    // While a double click chooses, it must not open a cell editor first.
    QTableView *view = m_form->grid()->view();
    const auto editTriggers = [view](bool chooses) {
        QAbstractItemView::EditTriggers triggers = QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
        if (!chooses)
            triggers |= QAbstractItemView::DoubleClicked;
        view->setEditTriggers(triggers);
    };
    editTriggers(true);
    connect(m_doubleClickChooses, &QCheckBox::toggled, this, editTriggers);
    connect(view, &QTableView::doubleClicked, this, [this] {
        if (m_doubleClickChooses->isChecked())
            choose();
    });
}

void PartnerChoiceDialog::choose()
{
    commitOpenEditor(m_form->grid());
    PartnerController &partners = m_form->partners();
    const int row = m_form->grid()->view()->currentIndex().row();
    if (row < 0 || row >= partners.rows().rowCount())
        return;
    const CodeChoice chosen{partners.rows().text(row, QStringLiteral("BM")), partners.rows().text(row, QStringLiteral("MC"))};
    bool saved = true;
    if (partners.rows().hasPendingUpdates())
        guarded(m_dm.messages(), QStringLiteral("保存"), [&] { saved = partners.save(true); });
    if (!saved || chosen.code.isEmpty())
        return;
    m_choice = chosen;
    done(Accepted);
}

void PartnerChoiceDialog::done(int result)
{
    commitOpenEditor(m_form->grid());
    bool mayClose = result == Accepted;
    if (!mayClose)
        guarded(m_dm.messages(), QStringLiteral("退出"), [&] { mayClose = m_form->partners().mayClose(); });
    if (!mayClose)
        return;
    guarded(m_dm.messages(), QStringLiteral("保存设置"),
            [this] { m_form->partners().writePageSize(m_dm.settings()); });
    QDialog::done(result);
}

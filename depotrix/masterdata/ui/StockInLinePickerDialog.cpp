/*
 * A dialog over a StockInLinePicker. The typed stock-in number is opened when editing finishes and
 * again on OK. describeLines then rewrites the dataset's field descriptions so that only the
 * listed columns show, and clicks on the FLAG column toggle a line's mark. 全选 and 全撤 mark all or
 * no lines through the picker, and OK closes only when the picker's confirm() succeeds.
 */
#include "depotrix/masterdata/ui/StockInLinePickerDialog.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grid's columns: the tick first, the goods after; nothing else is edited.
void describeLines(CachedDataSet &lines, const AccountSetSettings &state)
{
    // Captions are matched to field names without regard to case; the code and name captions begin
    // with the account set's goods word.
    const QList<std::pair<QString, QString>> captions = {{col::XH, QStringLiteral("序号")},
                                                         {col::FLAG, QStringLiteral("选择")},
                                                         {col::SPBM, state.goodsWord + QStringLiteral("编码")},
                                                         {col::TM, QStringLiteral("条码")},
                                                         {col::SPMC, state.goodsWord + QStringLiteral("名称")},
                                                         {col::JLDW, QStringLiteral("单位")},
                                                         {col::SL, QStringLiteral("数量")}};
    // Each field is first made hidden and read-only, then shown if it is named in the list or is
    // SX01 to SX03; every other field stays hidden.
    for (int f = 0; f < lines.fieldCount(); ++f) {
        DataField field = lines.field(f);
        field.visible = false;
        field.readOnly = true;
        for (const auto &[name, caption] : captions)
            if (field.name.compare(name, Qt::CaseInsensitive) == 0) {
                field.visible = true;
                field.label = caption;
            }
        // SX01, SX02 and SX03 take their captions from attributeLabels 0 to 2, so that list needs
        // at least three entries.
        for (int i = 0; i < 3; ++i)
            if (field.name.compare(QStringLiteral("SX0%1").arg(i + 1), Qt::CaseInsensitive) == 0) {
                field.visible = true;
                field.label = state.attributeLabels.at(i);
            }
        // FLAG is the only editable field, and its title can be edited too.
        if (field.name.compare(col::FLAG, Qt::CaseInsensitive) == 0) {
            field.readOnly = false;
            field.editableTitle = true;
        }
        // `field` is a local copy, so the change reaches the dataset only through this write-back.
        lines.updateField(f, field);
    }
}

} // namespace

StockInLinePickerDialog::StockInLinePickerDialog(DataModule &dm, QWidget *parent)
    : QDialog(parent), m_picker(dm.main(), dm.state(), dm.messages()), m_state(dm.state())
{
    setWindowTitle(QStringLiteral("从[采购入库单]中选取") + dm.state().goodsWord);
    m_number = new QLineEdit(this);
    m_grid = new DataGrid(this);
    m_grid->setDataSet(&m_picker.lines());
    // editingFinished fires on Enter or when the edit loses focus, so the lines load as soon as a
    // number is entered.
    connect(m_number, &QLineEdit::editingFinished, this, &StockInLinePickerDialog::readLines);
    // A click on the tick column turns the line's tick over.
    connect(m_grid->view(), &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Clicks on any other column do nothing here.
        if (index.column() == m_picker.lines().fieldIndex(col::FLAG))
            m_picker.setMarked(index.row(), !m_picker.isMarked(index.row()));
    });
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("入库单编号："), this));
    top->addWidget(m_number, 1);
    auto *all = new QPushButton(QStringLiteral("全选"), this);
    auto *none = new QPushButton(QStringLiteral("全撤"), this);
    auto *ok = new QPushButton(QStringLiteral("确定[&O]"), this);
    auto *close = new QPushButton(QStringLiteral("退出[&E]"), this);
    for (QPushButton *button : {all, none, ok, close})
        button->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, [this] { m_picker.markAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { m_picker.markAll(false); });
    // accept is virtual, so this connection calls the override below, which rereads the number
    // first.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

void StockInLinePickerDialog::readLines()
{
    // describeLines runs only when open succeeds; a failed open leaves the fields as they were.
    if (m_picker.open(m_number->text()))
        describeLines(m_picker.lines(), m_state);
}

void StockInLinePickerDialog::accept()
{
    // Reread so a number changed since the last editingFinished still counts; if confirm()
    // refuses, the dialog stays open.
    readLines();
    if (m_picker.confirm())
        QDialog::accept();
}

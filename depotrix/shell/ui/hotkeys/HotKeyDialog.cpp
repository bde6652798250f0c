/*
 * Builds the hot-key dialog around a HotKeyEditor. The range combo box picks which range is loaded
 * into the editor's rows, and the grid edits those rows, with a drop-down of assignable key names
 * in the key column. Save, print and export work on the same rows and report any exception through
 * the message sink instead of letting it leave the slot. Switching range and closing both ask
 * before unsaved changes are dropped. m_shownRange records the range actually loaded, so a refused
 * switch can be undone.
 */
#include "depotrix/shell/ui/hotkeys/HotKeyDialog.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/excel/ExcelExportDialog.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"

#include "depotrix/shell/hotkeys/HotKeys.h"

#include "common/DbError.h"
#include "common/MessageSink.h"
#include "depotrix/shell/data/ShownColumnsModel.h"
#include "depotrix/shell/excel/DataSetExportSource.h"
#include "depotrix/shell/excel/ExcelExport.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/PickListDelegate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kUnsaved = QStringLiteral("数据还没有保存，您确信要退出吗？");

} // namespace

HotKeyDialog::HotKeyDialog(Database &db, const LoginState &state, MessageSink &messages, const QString &range,
                           QWidget *parent)
    : QDialog(parent), m_editor(db, state), m_messages(messages), m_inOutPath(state.inOutPath)
{
    setWindowTitle(QStringLiteral("热键(快捷键)定义"));
    m_editor.loadLists(range);
    m_editor.rows().setMessageSink(&m_messages);

    m_rangeBox = new QComboBox(this);
    // The box starts on the entry whose short name matches `range` ignoring case, and on the first
    // entry when none does.
    int start = 0;
    for (const auto &r : m_editor.ranges()) {
        m_rangeBox->addItem(r.fullName, r.shortName);
        if (r.shortName.compare(range, Qt::CaseInsensitive) == 0)
            start = m_rangeBox->count() - 1;
    }

    m_grid = new DataGrid(this);
    m_grid->setDataSet(&m_editor.rows());
    // "其它": a drop-down of the key names that can be assigned, with an empty entry to clear the key.
    const int keyColumn = m_editor.rows().fieldIndex(col::KEY_NAME);
    auto *keyNames = new PickListDelegate(this);
    keyNames->setChoices(keyColumn, [this] {
        QStringList names;
        for (const auto &k : m_editor.keyNames())
            names << k.name;
        return names;
    });
    m_grid->view()->setItemDelegateForColumn(keyColumn, keyNames);
    const int widths[] = {50, 200, 130, 45, 45, 45, 80};
    // Only the first seven columns get a fixed width here.
    for (int c = 0; c < 7; ++c)
        m_grid->setColumnWidth(c, widths[c]);

    m_save = new QPushButton(QStringLiteral("保存[&S]"), this);
    auto *printButton = new QPushButton(QStringLiteral("打印[&P]"), this);
    auto *exportButton = new QPushButton(QStringLiteral("导出[&O]"), this);
    auto *quit = new QPushButton(QStringLiteral("退出[&E]"), this);
    // With auto-default off, focusing a button does not make it the one Enter presses while typing
    // in the grid.
    for (QPushButton *b : {m_save, printButton, exportButton, quit})
        b->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] {
        try {
            m_editor.save(m_messages);
        } catch (const std::exception &e) {
            m_messages.failure(QStringLiteral("保存"), errorText(e));
        }
    });
    connect(printButton, &QPushButton::clicked, this, [this] {
        try {
            TablePrintRequest request;
            request.title = windowTitle();
            const ShownColumnsModel shown(m_editor.rows());
            previewTable(request, shown, this);
        } catch (const std::exception &e) {
            m_messages.failure(QStringLiteral("打印"), errorText(e));
        }
    });
    connect(exportButton, &QPushButton::clicked, this, [this] {
        try {
            exportToExcel(this, DataSetExportSource(m_editor.rows()), ExcelTitle{windowTitle()}, m_messages,
                          m_inOutPath);
        } catch (const std::exception &e) {
            m_messages.failure(QStringLiteral("导出"), errorText(e));
        }
    });
    // reject goes through done, so quitting also asks about unsaved changes.
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("适用范围："), this));
    top->addWidget(m_rangeBox, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(printButton);
    buttons->addWidget(exportButton);
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(640, 480);

    // The box is set and the first range loaded before the signal is connected, so this start does
    // not run chooseRange twice; with m_shownRange still -1, no confirmation is asked.
    m_rangeBox->setCurrentIndex(start);
    chooseRange(start);
    connect(m_rangeBox, &QComboBox::currentIndexChanged, this, &HotKeyDialog::chooseRange);
}

bool HotKeyDialog::mayDropChanges()
{
    // Asks only when edits are pending; with none, the switch or close goes ahead without a
    // question.
    return !m_editor.hasPendingUpdates() || m_messages.confirm(kUnsaved);
}

void HotKeyDialog::chooseRange(int index)
{
    // A cleared box reports -1, and the entry already shown needs no reload.
    if (index == m_shownRange || index < 0)
        return;
    if (m_shownRange >= 0 && !mayDropChanges()) {
        // Blocked so that putting the old entry back does not call chooseRange again.
        const QSignalBlocker block(m_rangeBox);
        m_rangeBox->setCurrentIndex(m_shownRange);
        return;
    }
    try {
        m_editor.loadRange(m_rangeBox->itemData(index).toString());
        // Updated only after the load succeeds, so after a failure the previous range still counts
        // as shown.
        m_shownRange = index;
    } catch (const std::exception &e) {
        m_messages.failure(QStringLiteral("读取热键"), errorText(e));
    }
}

void HotKeyDialog::done(int result)
{
    // Every close passes here, so a refused confirmation keeps the dialog open.
    if (!mayDropChanges())
        return;
    QDialog::done(result);
}

void showHotKeyDialog(Database &db, const LoginState &state, MessageSink &messages, const QString &range,
                      HotKeyTable *table, QWidget *parent)
{
    try {
        HotKeyDialog dialog(db, state, messages, range, parent);
        dialog.exec();
        if (table)
            *table = HotKeyTable::open(db, range);
    } catch (const std::exception &e) {
        // Exceptions from building the dialog land here too.
        messages.failure(QStringLiteral("热键定义"), errorText(e));
    }
}

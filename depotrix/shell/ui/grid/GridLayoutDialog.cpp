/*
 * A dialog that edits a grid's column layout through m_editor. It opens the editor on
 * construction, shows the editor's rows in a second DataGrid and binds the locked-column spin box
 * to it. Save and clear run through the editor, and any failure goes to the message sink. Every
 * way of closing passes through done, where the editor can keep the dialog open.
 * showGridLayoutDialog runs the dialog modally and reports failures, including failures during
 * construction.
 */
#include "depotrix/shell/ui/grid/GridLayoutDialog.h"

#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/DbError.h"
#include "common/MessageSink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

GridLayoutDialog::GridLayoutDialog(DataGrid &grid, Database &db, const OperatorRights &state, MessageSink &messages,
                                   const QString &key, const QString &extra, QWidget *parent)
    : QDialog(parent), m_editor(grid, db, state, key, extra), m_messages(messages)
{
    setWindowTitle(QStringLiteral("表栏设置"));
    // Opened before its rows are given to the grid below.
    m_editor.open();
    m_editor.rows().setMessageSink(&m_messages);

    m_rowsGrid = new DataGrid(this);
    m_rowsGrid->setDataSet(&m_editor.rows());
    m_rowsGrid->setSortsByTitle(false);
    // Widths are set by column index after setDataSet, when the columns exist.
    m_rowsGrid->setColumnWidth(2, 50);
    m_rowsGrid->setColumnWidth(3, 120);
    m_rowsGrid->setColumnWidth(4, 120);
    m_rowsGrid->setColumnWidth(5, 60);
    m_rowsGrid->setColumnWidth(6, 50);

    m_lockedEdit = new QSpinBox(this);
    m_lockedEdit->setRange(0, 99);
    m_lockedEdit->setValue(m_editor.lockedColumns());
    // Each change of the spin box goes straight to the editor.
    connect(m_lockedEdit, &QSpinBox::valueChanged, this, [this](int value) { m_editor.setLockedColumns(value); });

    m_save = new QPushButton(QStringLiteral("保存[&S]"), this);
    auto *clear = new QPushButton(QStringLiteral("清空[&D]"), this);
    auto *quit = new QPushButton(QStringLiteral("退出[&E]"), this);
    // No button is auto-default, so Enter does not press one.
    m_save->setAutoDefault(false);
    clear->setAutoDefault(false);
    quit->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] {
        try {
            m_editor.save(m_messages);
        } catch (const std::exception &e) {
            m_messages.failure(QStringLiteral("保存"), errorText(e));
        }
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        try {
            m_editor.clear(m_messages);
        } catch (const std::exception &e) {
            m_messages.failure(QStringLiteral("清空"), errorText(e));
        }
    });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("锁定栏数："), this));
    top->addWidget(m_lockedEdit);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(clear);
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_rowsGrid);
    layout->addLayout(buttons);
    resize(460, 420);
}

void GridLayoutDialog::done(int result)
{
    // Esc, 退出 and the window's close button all come here; the editor may keep the dialog open.
    try {
        // A false result leaves the dialog open.
        if (!m_editor.close(m_messages))
            return;
    } catch (const std::exception &e) {
        // The failure is reported, and the dialog closes anyway.
        m_messages.failure(QStringLiteral("退出"), errorText(e));
    }
    QDialog::done(result);
}

void showGridLayoutDialog(DataGrid &grid, Database &db, const OperatorRights &state, MessageSink &messages,
                          const QString &key, const QString &extra, QWidget *parent)
{
    // An exception from the constructor, such as one from opening the editor, is reported, and no
    // dialog is shown.
    try {
        GridLayoutDialog dialog(grid, db, state, messages, key, extra, parent);
        dialog.exec();
    } catch (const std::exception &e) {
        messages.failure(QStringLiteral("打开表栏设置"), errorText(e));
    }
}

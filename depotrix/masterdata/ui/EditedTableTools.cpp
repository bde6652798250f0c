/*
 * Builds the button row shared by the edited-table windows, plus the export and print helpers
 * those buttons usually run. Each button calls the caller's action with the owner as the
 * connection context. Both helpers do their work inside guarded, so a failure is reported under
 * the operation's name instead of leaving the call.
 */
#include "depotrix/masterdata/ui/EditedTableTools.h"

#include "depotrix/shell/data/ShownColumnsModel.h"
#include "depotrix/shell/excel/DataSetExportSource.h"
#include "depotrix/shell/ui/excel/ExcelExportDialog.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"

#include "common/Guarded.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *editedTableTools(QWidget *owner, const EditedTableActions &actions)
{
    auto *tools = new QHBoxLayout;
    const auto add = [&](const QString &text, const std::function<void()> &action) {
        auto *button = new QPushButton(text, owner);
        // With auto-default off, a button that takes focus inside a dialog does not become the
        // default, so Enter typed in the grid does not press it.
        button->setAutoDefault(false);
        // Using owner as the context ends the connection when the owner is destroyed.
        QObject::connect(button, &QPushButton::clicked, owner, action);
        tools->addWidget(button);
        return button;
    };
    add(QStringLiteral("保存[&S]"), actions.save)->setObjectName(QStringLiteral("saveButton"));
    add(QStringLiteral("导出[&O]"), actions.exportRows);
    add(QStringLiteral("打印[&P]"), actions.printRows);
    add(QStringLiteral("退出[&E]"), actions.exit);
    tools->addStretch();
    return tools;
}

void exportEditedRows(QWidget *parent, CachedDataSet &rows, const QString &title, MessageSink &messages,
                      const QString &inOutPath)
{
    guarded(messages, QStringLiteral("导出"),
            [&] { exportToExcel(parent, DataSetExportSource(rows), ExcelTitle{title}, messages, inOutPath); });
}

void printEditedRows(QWidget *parent, CachedDataSet &rows, const QString &title, MessageSink &messages)
{
    guarded(messages, QStringLiteral("打印"), [&] {
        TablePrintRequest request;
        request.title = title;
        request.titleAlignment = 0;
        request.landscape = true;
        // The preview reads only the visible columns through this model, which lives only until
        // the lambda returns.
        const ShownColumnsModel shown(rows);
        previewTable(request, shown, parent);
    });
}

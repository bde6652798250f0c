/*
 * A modal dialog that runs the goods data check, writing each reported line into a read-only
 * plain-text report and each progress step into the bar. It can print that report through the
 * shared printer. check() empties both the report and the bar before every run, so a second run
 * replaces the first report instead of adding to it. What gets printed is the report's own
 * document, just as it stands on screen.
 */
#include "depotrix/shell/ui/tools/GoodsDataCheckDialog.h"

#include "depotrix/shell/tools/GoodsDataCheck.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"

#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

GoodsDataCheckDialog::GoodsDataCheckDialog(Database &db, MessageSink &messages, QString goodsWord, QWidget *parent)
    : QDialog(parent), m_db(db), m_messages(messages), m_goodsWord(std::move(goodsWord))
{
    // The same title becomes the print job's document name in printReport().
    setWindowTitle(m_goodsWord + QStringLiteral("资料检测"));
    m_report = new QTextEdit(this);
    m_report->setReadOnly(true);
    // Pasted rich text is taken in as plain text, so the report holds plain text only.
    m_report->setAcceptRichText(false);
    m_progress = new QProgressBar(this);
    m_progress->setValue(0);

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString &text, auto action) {
        auto *b = new QPushButton(text, this);
        // Without auto-default, Enter does not press whichever button last had the focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    };
    button(QStringLiteral("检验[&J]"), [this] { check(); });
    button(QStringLiteral("打印[&P]"), [this] { printReport(); });
    button(QStringLiteral("退出[&E]"), [this] { reject(); });
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_report, 1);
    layout->addWidget(m_progress);
    resize(640, 480);
}

void GoodsDataCheckDialog::check()
{
    m_report->clear();
    m_progress->setValue(0);
    // The first line goes into the document's existing empty block, and each later line opens a
    // new block, so the report never starts with an empty line.
    bool firstLine = true;
    // Names and codes are user text: they go in as plain text, never read as markup.
    QTextCursor cursor(m_report->document());
    GoodsDataCheck(m_db, m_messages, m_goodsWord)
        .run(
            [&](const QString &line) {
                if (!firstLine)
                    cursor.insertBlock();
                cursor.insertText(line);
                firstLine = false;
            },
            [this](int done, int total) {
                // A total of 0 would give the range 0..0, which QProgressBar shows as a busy
                // indicator; raising the maximum to 1 keeps an empty check at a plain 0 of 1.
                m_progress->setMaximum(qMax(1, total));
                m_progress->setValue(done);
            });
}

void GoodsDataCheckDialog::printReport()
{
    QPrinter &printer = sharedPrinter();
    // Set on every print, since the printer is shared with other windows.
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        m_report->document()->print(&printer);
}

void showGoodsDataCheck(Database &db, MessageSink &messages, const QString &goodsWord, QWidget *parent)
{
    // The dialog lives on the stack: exec() blocks until it is closed, and it is destroyed on
    // return.
    GoodsDataCheckDialog(db, messages, goodsWord, parent).exec();
}

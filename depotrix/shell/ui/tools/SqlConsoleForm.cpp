/*
 * A tool window for typing statements into the upper editor and running them through SqlConsole
 * with the operator's rights. Each non-empty result block is merged into the lower output by
 * withConsoleBlock, and the output then scrolls to its end. The input can be loaded from and saved
 * to text files. The name of the last file opened or saved is kept, so later saves write to it
 * without asking.
 */
#include "depotrix/shell/ui/tools/SqlConsoleForm.h"

#include "depotrix/shell/tools/ConsoleFile.h"
#include "depotrix/shell/tools/ConsoleText.h"
#include "depotrix/shell/tools/SqlConsole.h"
#include "depotrix/shell/ui/tools/ToolWindow.h"

#include "common/Guarded.h"
#include "common/ui/BusyCursor.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The one filter both the open and the save dialog use.
const QString kTextFiles = QStringLiteral("文本文件 (*.txt)");

} // namespace

SqlConsoleForm::SqlConsoleForm(Database &db, const OperatorRights &state, MessageSink &messages, QString programFolder,
                               QWidget *parent)
    : QWidget(parent), m_console(std::make_unique<SqlConsole>(db, state)), m_messages(messages),
      m_programFolder(std::move(programFolder))
{
    setWindowTitle(QStringLiteral("迷你分析器"));
    m_input = new QPlainTextEdit(this);
    m_output = new QPlainTextEdit(this);
    // Results are text tables: their columns line up only in a fixed-width font.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_input->setFont(fixed);
    m_output->setFont(fixed);
    // Without wrapping, each row of a result table stays on one line.
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lets eventFilter() take Enter away from the input editor.
    m_input->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString &text, auto action) {
        auto *b = new QPushButton(text, this);
        // The buttons take no focus, so "删除" knows which text had it.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    };
    button(QStringLiteral("打开[&O]"), [this] { openFile(); });
    button(QStringLiteral("保存[&S]"), [this] { saveFile(); });
    button(QStringLiteral("执行[&R]"), [this] { runInput(); });
    button(QStringLiteral("删除[&D]"), [this] { clearFocused(); });
    button(QStringLiteral("退出[&E]"), [this] { closeToolWindow(this); });
    buttons->addStretch();

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_input);
    splitter->addWidget(m_output);
    // The output, at index 1, gets the larger share of the space the splitter gains.
    splitter->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    closeOnEscape(this);
    m_input->setFocus();
}

// Defined here, where SqlConsole is a complete type, as the std::unique_ptr member needs for its
// deletion.
SqlConsoleForm::~SqlConsoleForm() = default;

bool SqlConsoleForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and keypad Enter, with any modifier, run the input and are consumed, so they
        // never break a line in the editor.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runInput();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SqlConsoleForm::runInput()
{
    QString block;
    {
        // The busy cursor covers only the run and is gone before the output is rebuilt.
        BusyCursor busy;
        block = m_console->run(m_input->toPlainText());
    }
    // An empty block leaves the output and its scroll position untouched.
    if (block.isEmpty())
        return;
    // The whole output text is replaced by the merged text on every run.
    m_output->setPlainText(withConsoleBlock(m_output->toPlainText(), block));
    m_output->verticalScrollBar()->setValue(m_output->verticalScrollBar()->maximum());
}

void SqlConsoleForm::clearFocused()
{
    // This works only because no button takes the focus on click.
    if (m_input->hasFocus())
        m_input->clear();
    else
        m_output->clear();
}

void SqlConsoleForm::openFile()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), m_programFolder, kTextFiles);
    // An empty name means the dialog was cancelled.
    if (!chosen.isEmpty())
        loadFile(chosen);
}

void SqlConsoleForm::loadFile(const QString &fileName)
{
    guarded(m_messages, QStringLiteral("打开"), [&] {
        m_input->setPlainText(readConsoleFile(fileName));
        // The name is assigned after the text is read, so a read that does not return leaves the
        // old name in place.
        m_fileName = fileName;
    });
}

void SqlConsoleForm::saveFile()
{
    if (m_fileName.isEmpty()) {
        // Only the first save of an unnamed text asks for a name; a cancel returns without
        // writing.
        const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("保存为"), m_programFolder,
                                                            kTextFiles);
        if (chosen.isEmpty())
            return;
        // The chosen name is kept before the write is attempted.
        m_fileName = chosen;
    }
    guarded(m_messages, QStringLiteral("保存"), [this] { writeConsoleFile(m_fileName, m_input->toPlainText()); });
}

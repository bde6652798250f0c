#pragma once

#include <QWidget>

#include <memory>

class Database;
class MessageSink;
class QPlainTextEdit;
class SqlConsole;
struct OperatorRights;

// "迷你分析器": what is typed above runs with Enter or "执行", its outcome is added below.
class SqlConsoleForm : public QWidget {
    Q_OBJECT
public:
    // `programFolder`: where the file dialogs open.
    SqlConsoleForm(Database &db, const OperatorRights &state, MessageSink &messages, QString programFolder,
                   QWidget *parent = nullptr);
    ~SqlConsoleForm() override;

    QPlainTextEdit &input() const { return *m_input; }
    QPlainTextEdit &output() const { return *m_output; }
    const QString &fileName() const { return m_fileName; }

    // The tool buttons.
    void runInput();
    // Clears the input when it has the focus, else the output.
    void clearFocused();
    void openFile();
    void saveFile();
    // Loads a file into the input and remembers its name for saving.
    void loadFile(const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<SqlConsole> m_console;
    MessageSink &m_messages;
    QString m_programFolder;
    QString m_fileName;
    QPlainTextEdit *m_input = nullptr;
    QPlainTextEdit *m_output = nullptr;
};

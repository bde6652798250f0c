#pragma once

#include "depotrix/shell/hotkeys/HotKeyEditor.h"

#include <QDialog>

class DataGrid;
class Database;
class HotKeyTable;
class MessageSink;
class QComboBox;
class QPushButton;
struct LoginState;

// "热键(快捷键)定义": the hot keys of a range of forms, edited in a grid and saved in one go.
class HotKeyDialog : public QDialog {
    Q_OBJECT
public:
    HotKeyDialog(Database &db, const LoginState &state, MessageSink &messages, const QString &range,
                 QWidget *parent = nullptr);

    HotKeyEditor &editor() { return m_editor; }
    DataGrid *grid() const { return m_grid; }
    QComboBox *rangeBox() const { return m_rangeBox; }
    QPushButton *saveButton() const { return m_save; }

    void done(int result) override;

private:
    void chooseRange(int index);
    bool mayDropChanges();

    HotKeyEditor m_editor;
    MessageSink &m_messages;
    QString m_inOutPath;
    DataGrid *m_grid = nullptr;
    QComboBox *m_rangeBox = nullptr;
    QPushButton *m_save = nullptr;
    int m_shownRange = -1;
};

// Shows the dialog for `range`; afterwards a form's open table is read again, so changes count at once.
void showHotKeyDialog(Database &db, const LoginState &state, MessageSink &messages, const QString &range,
                      HotKeyTable *table = nullptr, QWidget *parent = nullptr);

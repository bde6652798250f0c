#pragma once

#include "depotrix/masterdata/CodeChoice.h"

class Database;
class MessageSink;
class QWidget;

// The code picker of the program: the code dialog, shown modally over `parent`.
class DialogCodePicker : public CodePicker {
public:
    DialogCodePicker(Database &db, MessageSink &messages, QWidget *parent);
    std::optional<CodeChoice> chooseCode(const QString &title, const QString &table, const QString &filter) override;

private:
    Database &m_db;
    MessageSink &m_messages;
    QWidget *m_parent;
};

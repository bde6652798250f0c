#pragma once

#include <QDialog>

class Database;
class MessageSink;
class QProgressBar;
class QTextEdit;

// "<goods word>资料检测": runs the goods data check ("检验") and prints its report.
class GoodsDataCheckDialog : public QDialog {
    Q_OBJECT
public:
    GoodsDataCheckDialog(Database &db, MessageSink &messages, QString goodsWord, QWidget *parent = nullptr);

    QTextEdit &report() const { return *m_report; }
    QProgressBar &progress() const { return *m_progress; }

    // The buttons.
    void check();
    void printReport();

private:
    Database &m_db;
    MessageSink &m_messages;
    QString m_goodsWord;
    QTextEdit *m_report = nullptr;
    QProgressBar *m_progress = nullptr;
};

// What the goods form's "检测[&C]" button opens: the check dialog, modal over `parent`.
void showGoodsDataCheck(Database &db, MessageSink &messages, const QString &goodsWord, QWidget *parent);

#pragma once

#include <QDate>
#include <QWidget>

class Database;
class DataGrid;
class MessageSink;
class QComboBox;
class QDateEdit;
class QLineEdit;
class SystemLog;
class SystemLogFilterModel;

// "系统日志": the log of a period in a read-only grid, filtered on what was read, printed, exported
// and cleared.
class SystemLogForm : public QWidget {
    Q_OBJECT
public:
    // `serverDate`: the login's server date, where both pickers start. `inOutPath`: where the
    // export's save dialog opens.
    SystemLogForm(Database &db, const QDate &serverDate, MessageSink &messages, QString inOutPath = {},
                  QWidget *parent = nullptr);

    SystemLog &log() const { return *m_log; }
    DataGrid &grid() const { return *m_grid; }
    QDateEdit &fromPicker() const { return *m_from; }
    QDateEdit &toPicker() const { return *m_to; }
    QComboBox &filterChoice() const { return *m_filterChoice; }
    QLineEdit &filterText() const { return *m_filterText; }
    // The rows the filter lets through, as the print and export see them.
    SystemLogFilterModel &filtered() const { return *m_filtered; }

    // The tool buttons.
    void summarize();
    void printLog();
    void exportLog();
    void clearLog();

private:
    void applyFilter();

    MessageSink &m_messages;
    QDate m_serverDate;
    QString m_inOutPath;
    SystemLog *m_log = nullptr;
    SystemLogFilterModel *m_filtered = nullptr;
    DataGrid *m_grid = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_filterChoice = nullptr;
    QLineEdit *m_filterText = nullptr;
};

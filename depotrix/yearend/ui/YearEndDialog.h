#pragma once

#include <QDialog>

class DataModule;
class QPushButton;
class QSpinBox;

// "帐套年终结转": back up, carry the stock forward into the next year, clear the year's business
// data. The carry-forward accepts only a backup written by this dialog's first step.
class YearEndDialog : public QDialog {
    Q_OBJECT
public:
    explicit YearEndDialog(DataModule &dm, QWidget *parent = nullptr);

    QSpinBox *year() const { return m_year; }
    void backUp();
    bool carryForward();
    bool clearYear();

private:
    DataModule &m_dm;
    QSpinBox *m_year = nullptr;
    QString m_backupFile;
};

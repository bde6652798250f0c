#pragma once

#include <QDialog>

class DataModule;
class DocumentForm;

// 补货单: the goods one warehouse should have restocked. A modal dialog, not a tab, so that it can
// be opened on top of the stock-out form or a stock report while their work goes on.
class ReplenishmentDialog : public QDialog {
    Q_OBJECT
public:
    // Opens the list `number` when one is given: a stored list, or a new one under that number.
    ReplenishmentDialog(DataModule &dm, const QString &number, QWidget *parent = nullptr);
    ~ReplenishmentDialog() override;

    DocumentForm &form() { return *m_form; }
    // The number last entered in the number box, also when it opened nothing.
    QString lastEnteredNumber() const { return m_lastNumber; }

    // The stock-out form's and the stock reports' 补货[&H]: the list remembered in Default.ini.
    static void showRemembered(DataModule &dm, QWidget *parent);

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DocumentForm *m_form = nullptr;
    QString m_lastNumber;
    bool m_closing = false;
};

#pragma once

#include <QObject>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QWidget;

// The tab bar above the child area: tab 0 is the navigator, every other tab one open child window.
// Tabs follow their windows by identity, so a window whose caption changes, or one being destroyed,
// still finds its tab.
class FormTabs : public QObject {
    Q_OBJECT
public:
    FormTabs(QMdiArea *area, QWidget *parent);

    QTabBar *bar() const { return m_bar; }
    QMdiSubWindow *navigator() const { return m_navigator; }
    // Shows `navigator` under tab 0 and makes that tab current without asking for a new navigator.
    void showNavigator(QMdiSubWindow *navigator);

    void add(QMdiSubWindow *window);
    void remove(QMdiSubWindow *window);
    void activate(QMdiSubWindow *window);

signals:
    // Tab 0 was chosen while no navigator is open.
    void navigatorWanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int indexOf(QMdiSubWindow *window) const;
    QMdiSubWindow *windowAt(int index) const;
    void show(int index);

    QMdiArea *m_area;
    QTabBar *m_bar;
    QPointer<QMdiSubWindow> m_navigator;
    struct ClosingTab {
        QObject *window = nullptr;
        int currentIndex = -1;
    } m_closingTab;
};

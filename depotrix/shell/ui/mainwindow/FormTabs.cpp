#include "depotrix/shell/ui/mainwindow/FormTabs.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTabBar>

FormTabs::FormTabs(QMdiArea *area, QWidget *parent) : QObject(parent), m_area(area), m_bar(new QTabBar(parent))
{
    m_bar->setObjectName(QStringLiteral("Pc"));
    m_bar->setDocumentMode(true);
    m_bar->setExpanding(false);
    // Closing the active tab shows its left neighbour; closing another keeps the active one.
    m_bar->setSelectionBehaviorOnRemove(QTabBar::SelectLeftTab);
    m_bar->addTab(QStringLiteral("导航窗口"));
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0)
            return;
        if (index == 0 && !m_navigator) {
            emit navigatorWanted();
            return;
        }
        show(index);
    });
    connect(m_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        if (window)
            activate(window);
    });
}

void FormTabs::showNavigator(QMdiSubWindow *navigator)
{
    m_navigator = navigator;
    const QSignalBlocker block(m_bar);
    m_bar->setCurrentIndex(0);
}

int FormTabs::indexOf(QMdiSubWindow *window) const
{
    if (!window)
        return -1;
    if (window == m_navigator)
        return 0;
    // Compared by address only: a window being destroyed still finds its tab.
    for (int i = 1; i < m_bar->count(); ++i)
        if (m_bar->tabData(i).value<QObject *>() == window)
            return i;
    return -1;
}

QMdiSubWindow *FormTabs::windowAt(int index) const
{
    // The navigator can be closed and recreated under tab 0, so that tab follows it through the
    // guarded pointer; the other tabs go away with their windows.
    if (index == 0)
        return m_navigator;
    return qobject_cast<QMdiSubWindow *>(m_bar->tabData(index).value<QObject *>());
}

void FormTabs::show(int index)
{
    if (QMdiSubWindow *window = windowAt(index)) {
        window->showNormal();
        m_area->setActiveSubWindow(window);
    }
}

void FormTabs::add(QMdiSubWindow *window)
{
    const int index = m_bar->addTab(window->windowTitle());
    m_bar->setTabData(index, QVariant::fromValue<QObject *>(window));
    window->installEventFilter(this);
    window->setProperty("depotrixTabWindow", QStringLiteral("ts_") + window->objectName());
    connect(window, &QWidget::windowTitleChanged, this, [this, window](const QString &title) {
        const int at = indexOf(window);
        if (at >= 0)
            m_bar->setTabText(at, title);
    });
}

bool FormTabs::eventFilter(QObject *watched, QEvent *event)
{
    // The child area activates some other window while a child closes; the tab to show next is
    // decided from the tab that was current when the close began.
    if (event->type() == QEvent::Close && indexOf(qobject_cast<QMdiSubWindow *>(watched)) > 0)
        m_closingTab = {watched, m_bar->currentIndex()};
    return QObject::eventFilter(watched, event);
}

void FormTabs::remove(QMdiSubWindow *window)
{
    const int at = indexOf(window);
    if (at <= 0)
        return;
    int next = -1;
    if (m_closingTab.window == window) {
        const int before = m_closingTab.currentIndex;
        next = before == at ? at - 1 : (before > at ? before - 1 : before);
        m_closingTab = {};
    }
    m_bar->removeTab(at);
    if (next >= 0) {
        m_bar->setCurrentIndex(next);
        show(next);
    }
}

void FormTabs::activate(QMdiSubWindow *window)
{
    const int at = indexOf(window);
    if (at >= 0 && m_bar->currentIndex() != at)
        m_bar->setCurrentIndex(at);
}

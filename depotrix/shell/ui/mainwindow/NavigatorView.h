#pragma once

#include <QTextBrowser>

#include <functional>

class DataModule;

// The navigator page: our own HTML page in the program folder whose "ShowForm" links run menu items.
class NavigatorView : public QTextBrowser {
    Q_OBJECT
public:
    using RunItem = std::function<void(const QString &itemName)>;
    NavigatorView(DataModule &dm, RunItem runItem, QWidget *parent = nullptr);

    void followLink(const QUrl &url);

private:
    DataModule &m_dm;
    RunItem m_runItem;
};

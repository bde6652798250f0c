/*
 * Shows the navigator HTML page in a text browser and routes its links: command links run a menu
 * item through the callback given at construction, relative links load another page from the
 * Navigator folder into this view, and any other address goes to the data module's launcher. Each
 * page is read as UTF-8 and passed through applyGoodsWord with the current goods word before
 * display.
 */
#include "depotrix/shell/ui/mainwindow/NavigatorView.h"

#include "depotrix/shell/mainwindow/MenuTable.h"
#include "depotrix/shell/mainwindow/NavigatorPage.h"

#include "depotrix/shell/app/DataModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

NavigatorView::NavigatorView(DataModule &dm, RunItem runItem, QWidget *parent)
    : QTextBrowser(parent), m_dm(dm), m_runItem(std::move(runItem))
{
    setObjectName(QStringLiteral("NavigatorView"));
    setWindowTitle(QStringLiteral("导航窗口"));
    // The browser follows no link itself; anchorClicked reaches followLink, which picks one of the
    // three routes.
    setOpenLinks(false);
    setFrameShape(QFrame::NoFrame);
    const QString page = ensureNavigatorPage(dm.programFolder());
    QFile file(page);
    // A page that cannot be opened leaves the view empty, with no message.
    if (file.open(QIODevice::ReadOnly)) {
        setSearchPaths({QFileInfo(page).absolutePath()});
        setHtml(applyGoodsWord(QString::fromUtf8(file.readAll()), dm.state().goodsWord));
    }
    connect(this, &QTextBrowser::anchorClicked, this, &NavigatorView::followLink);
}

void NavigatorView::followLink(const QUrl &url)
{
    const QString address = url.toString();
    if (isNavigatorCommand(address)) {
        const QString item = navigatorTarget(address);
        // A command link whose target is empty does nothing.
        if (!item.isEmpty())
            m_runItem(item);
        return;
    }
    if (url.isRelative()) {
        // Pages beside the navigator page open here; nothing outside its folder does.
        const QString folder = QDir(m_dm.programFolder()).filePath(QStringLiteral("Navigator"));
        const QString target = QDir::cleanPath(QDir(folder).filePath(url.path()));
        // cleanPath folds "..", so "../x.html" ends outside the folder and fails the prefix test;
        // the added '/' stops a sibling folder such as "NavigatorX" from matching.
        if (target.startsWith(folder + u'/') && QFile::exists(target)) {
            QFile file(target);
            if (file.open(QIODevice::ReadOnly))
                setHtml(applyGoodsWord(QString::fromUtf8(file.readAll()), m_dm.state().goodsWord));
        }
        return;
    }
    m_dm.launcher().openUrl(address);
}

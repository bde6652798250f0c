// Opens every item of the administrator's menu on the demonstration account set, as a new user's first
// hour would, and looks at each window the way a reader does: a title or a column caption that is cut
// off, or that shows a stored field name (a header reading "YDSL"), is reported; so is a letter that
// marks two buttons of one window (Alt and the letter runs only one of them) or a 确定 or 退出 without
// its letter, and a box that acts on Enter but never gets it (the form's Enter-as-Tab takes it
// first). The account set gets a
// warehouse, a few audited documents and their stock first, and every report is computed (汇总): a
// cell of its rows that is cut off (a date or a document number ending in "…") is reported too. Each
// window is also saved as a picture, so that a person can look at them. The dialogs a form opens
// (no menu item leads to them) are opened from their forms and looked at the same way, and so are
// Beaconry's window, running, and its dialogs. Run by
// scripts/check-windows.sh on a real X display; DEPOTRIX_WINDOW_PICTURES names the folder for the
// pictures.

#include "beaconry/Autostart.h"
#include "beaconry/PublishingService.h"
#include "beaconry/tests/FakeIpService.h"
#include "beaconry/ui/BeaconryWindow.h"
#include "common/Database.h"
#include "common/IniFile.h"
#include "common/ipservice/IpServiceClient.h"
#include "common/ui/DialogTitleFit.h"
#include "depotrix/accounts/DemoAccountSet.h"
#include "depotrix/documents/ui/DocumentForm.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/mainwindow/MenuTable.h"
#include "depotrix/shell/ui/app/ProgramIcon.h"
#include "depotrix/shell/ui/login/LoginDialogs.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"
#include "depotrix/shell/ui/rights/MenuRights.h"
#include "depotrix/tests/endtoend/AccountSetSteps.h"
#include "depotrix/tests/endtoend/ModalCatcher.h"

#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMap>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Room a window manager takes from a title bar for the icon and the three buttons.
constexpr int kTitleBarButtons = 96;

// A caption that is nothing but a stored name: upper-case letters and underscores, perhaps numbered.
bool isStoredName(const QString &text)
{
    static const QRegularExpression stored(QStringLiteral("^[A-Z_]{2,}[0-9]*$"));
    return stored.match(text.trimmed()).hasMatch();
}

int textWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Whether anyone listens to a signal of an object (a protected question of QObject's).
struct SignalListeners : QObject {
    static bool any(const QObject *object, const QMetaMethod &signal)
    {
        return (object->*(&SignalListeners::isSignalConnected))(signal);
    }
};

// Notes an Enter that reaches the box it watches and keeps it there, so the box's own action is not run.
class EnterCatcher : public QObject {
public:
    bool reached = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        reached = true;
        return true;
    }
};

class WindowCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString wanted = qEnvironmentVariable("DEPOTRIX_WINDOW_PICTURES");
        pictures = wanted.isEmpty() ? scratch.filePath(QStringLiteral("pictures")) : wanted;
        ASSERT_TRUE(QDir().mkpath(pictures));
        applyProgramIcon(); // as the program does at its start
        fitDialogsToTheirTitles();
        ASSERT_TRUE(createDemoAccountSetWhenEmpty(*dm)) << messages.lastText().toStdString();
        window = logInThroughDialog(*dm, messages, QStringLiteral("admin"), QStringLiteral("806"));
        ASSERT_NE(window, nullptr);
        seedReportRows();
        window->resize(1600, 1000);
        window->showNavigator();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        dm.reset();
    }

    // The titles and column captions of `shown`, which `item` opened.
    void look(const QString &where, QWidget *shown)
    {
        QApplication::processEvents();
        const QString title = shown->windowTitle();
        if (shown->isWindow()) {
            const int needed = textWidth(QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")), title)
                               + kTitleBarButtons;
            if (shown->width() < needed)
                offend(where, QStringLiteral("the title \"%1\" is cut off (%2 px wide, needs %3)")
                                  .arg(title)
                                  .arg(shown->width())
                                  .arg(needed));
        }
        if (isStoredName(title))
            offend(where, QStringLiteral("the title \"%1\" is a stored name").arg(title));
        for (QHeaderView *header : shown->findChildren<QHeaderView *>()) {
            if (header->orientation() != Qt::Horizontal || !header->isVisibleTo(shown) || !header->model())
                continue;
            const QFontMetrics metrics = header->fontMetrics();
            const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int logical = 0; logical < header->count(); ++logical) {
                if (header->isSectionHidden(logical) || header->sectionSize(logical) == 0)
                    continue;
                const QString caption = header->model()->headerData(logical, Qt::Horizontal).toString();
                if (isStoredName(caption))
                    offend(where, QStringLiteral("the column caption \"%1\" is a stored name").arg(caption));
                const int needed = textWidth(metrics, caption) + margins;
                if (header->sectionSize(logical) < needed)
                    offend(where, QStringLiteral("the column caption \"%1\" is cut off (%2 px wide, needs %3)")
                                      .arg(caption)
                                      .arg(header->sectionSize(logical))
                                      .arg(needed));
            }
        }
        lookAtLetters(where, shown);
        lookAtEnterBoxes(where, shown);
        if (qobject_cast<QDialog *>(shown))
            lookAtGridWidths(where, shown);
    }

    // A dialog opens wide enough for the columns of its grids, unless they would not fit the screen.
    void lookAtGridWidths(const QString &where, QWidget *dialog)
    {
        QApplication::processEvents();
        const int screenWidth = dialog->screen()->availableGeometry().width();
        for (QTableView *view : dialog->findChildren<QTableView *>()) {
            if (!view->isVisibleTo(dialog) || !view->model() || !view->horizontalScrollBar()->isVisible())
                continue;
            const int wanted = dialog->width() - view->width() + view->horizontalHeader()->length()
                               + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth();
            if (wanted <= screenWidth * 9 / 10)
                offend(where, QStringLiteral("the dialog opens %1 px wide, its columns need %2 px")
                                  .arg(dialog->width())
                                  .arg(wanted));
        }
    }

    // Every box that acts on Enter (its returnPressed has a listener) gets the Enter a user types.
    void lookAtEnterBoxes(const QString &where, QWidget *shown)
    {
        const QMetaMethod returnPressed = QMetaMethod::fromSignal(&QLineEdit::returnPressed);
        for (QLineEdit *box : shown->findChildren<QLineEdit *>()) {
            // The inner boxes of combo and spin boxes are Qt's own.
            if (qobject_cast<QComboBox *>(box->parentWidget()) || qobject_cast<QAbstractSpinBox *>(box->parentWidget()))
                continue;
            if (!box->isVisibleTo(shown) || !box->isEnabled() || !SignalListeners::any(box, returnPressed))
                continue;
            QApplication::setActiveWindow(box->window());
            box->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            EnterCatcher catcher;
            box->installEventFilter(&catcher);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(box, &press);
            box->removeEventFilter(&catcher);
            if (!catcher.reached)
                offend(where, QStringLiteral("Enter typed into the box \"%1\" never reaches it")
                                  .arg(box->placeholderText().isEmpty() ? box->objectName() : box->placeholderText()));
        }
    }

    // Two warehouses, audited stock-in, stock-out and transfer documents of today numbered as the
    // program numbers them, and the stock they leave: rows for the reports to show.
    void seedReportRows()
    {
        Database &db = dm->main();
        const QDate today = dm->state().serverDate;
        db.exec(QStringLiteral(
            "insert into BM_CK (BM, MC, CC, QY_FLAG) values ('01', '总仓库', 0, 'T'), ('02', '门市仓库', 0, 'T')"));
        QStringList goods;
        QSqlQuery found = db.exec(QStringLiteral("select BM from BM_SP order by BM"));
        while (found.next() && goods.size() < 3)
            goods << found.value(0).toString();
        ASSERT_FALSE(goods.isEmpty());
        const QString prefix = today.toString(QStringLiteral("yyMMdd")) + QStringLiteral("00010");
        int serial = 0;
        const auto document = [&](const QString &kind, const QString &warehouseColumns, const QVariantList &warehouses,
                                  double quantity) {
            const QString id = prefix + QString::number(++serial).rightJustified(4, u'0');
            QVariantList values{id, QDateTime(today, QTime(0, 0))};
            values += warehouses;
            db.exec(
                QStringLiteral("insert into %1_ZB (ID, RQ, %2, JBRMC, ZDR, SH) values (?, ?, %3, '张三', 'admin', 'T')")
                    .arg(kind, warehouseColumns, QStringList(warehouses.size(), QStringLiteral("?")).join(u',')),
                values);
            int line = 0;
            for (const QString &code : goods)
                db.exec(QStringLiteral("insert into %1_MX (ID, XH, SPBM, SL, DJ, JE) values (?, ?, ?, ?, 12.5, ?)")
                            .arg(kind),
                        {id, ++line, code, quantity, quantity * 12.5});
        };
        document(QStringLiteral("RKD"), QStringLiteral("CKBM, CKMC"), {QStringLiteral("01"), QStringLiteral("总仓库")},
                 1200);
        document(QStringLiteral("CKD"), QStringLiteral("CKBM, CKMC"), {QStringLiteral("01"), QStringLiteral("总仓库")},
                 300);
        document(QStringLiteral("DBD"), QStringLiteral("DCCKBM, DCCKMC, DRCKBM, DRCKMC"),
                 {QStringLiteral("01"), QStringLiteral("总仓库"), QStringLiteral("02"), QStringLiteral("门市仓库")},
                 100);
        for (const QString &code : goods)
            db.exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) values "
                                   "('01', ?, '', 800, 10000, 12.5), ('02', ?, '', 100, 1250, 12.5)"),
                    {code, code});
    }

    // The cells of the rows a report shows: one cut off ("2026-1…") is an offence.
    void lookAtCells(const QString &where, QWidget *shown)
    {
        QApplication::processEvents();
        for (QTableView *view : shown->findChildren<QTableView *>()) {
            QAbstractItemModel *model = view->model();
            if (!view->isVisibleTo(shown) || !model)
                continue;
            const int rows = qMin(model->rowCount(), 100);
            for (int column = 0; column < model->columnCount(); ++column) {
                if (view->isColumnHidden(column) || view->columnWidth(column) == 0)
                    continue;
                for (int row = 0; row < rows; ++row) {
                    const QModelIndex index = model->index(row, column);
                    const QString text = index.data().toString();
                    if (text.isEmpty())
                        continue;
                    const int needed = view->sizeHintForIndex(index).width() + (view->showGrid() ? 1 : 0);
                    if (view->columnWidth(column) < needed) {
                        offend(where, QStringLiteral("the cell \"%1\" under \"%2\" is cut off (%3 px wide, needs %4)")
                                          .arg(text, model->headerData(column, Qt::Horizontal).toString())
                                          .arg(view->columnWidth(column))
                                          .arg(needed));
                        break; // one offence per column
                    }
                }
            }
        }
    }

    // The marked letters of a window's buttons and tool-bar commands: each marks one of them.
    void lookAtLetters(const QString &where, QWidget *shown)
    {
        QMap<QString, QStringList> marked; // letter -> the captions it marks
        const auto mark = [&marked](const QString &caption) {
            const QString letter = QKeySequence::mnemonic(caption).toString();
            if (!letter.isEmpty())
                marked[letter] << caption;
        };
        for (QToolBar *bar : shown->findChildren<QToolBar *>()) {
            if (!bar->isVisibleTo(shown))
                continue;
            for (QAction *action : bar->actions())
                if (action->isVisible() && !action->isSeparator())
                    mark(action->text());
        }
        for (QAbstractButton *button : shown->findChildren<QAbstractButton *>()) {
            auto *tool = qobject_cast<QToolButton *>(button);
            if (button->isVisibleTo(shown) && !(tool && tool->defaultAction()))
                mark(button->text());
            // The answers of a dialog carry their letters as every other button does (确定[&O]).
            if (button->isVisibleTo(shown) && (button->text() == u"确定" || button->text() == u"退出"))
                offend(where, QStringLiteral("the button \"%1\" has no letter").arg(button->text()));
        }
        for (auto it = marked.cbegin(); it != marked.cend(); ++it)
            if (it.value().size() > 1)
                offend(
                    where,
                    QStringLiteral("the letter %1 marks %2").arg(it.key(), it.value().join(QStringLiteral(" and "))));
    }

    void lookAtTab(const QString &where)
    {
        QTabBar *tabs = window->tabs();
        const int current = tabs->currentIndex();
        const QString text = tabs->tabText(current);
        const int needed = textWidth(tabs->fontMetrics(), text)
                           + tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        if (tabs->tabRect(current).width() < needed)
            offend(where, QStringLiteral("the tab \"%1\" is cut off").arg(text));
    }

    void offend(const QString &where, const QString &what)
    {
        const QString line = where + QStringLiteral(": ") + what;
        if (!offences.contains(line))
            offences << line;
    }

    void picture(QWidget *shown, const QString &name)
    {
        const QString file = QDir(pictures).filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(shown->grab().save(file)) << file.toStdString();
    }

    void runItem(int number, const MenuItem &item)
    {
        QAction *action = window->action(item.name);
        ASSERT_NE(action, nullptr);
        const QString where = item.name + u' ' + menuCaption(item.caption);
        const QString name = QStringLiteral("%1-%2").arg(number, 2, 10, QLatin1Char('0')).arg(item.name);
        int modals = 0;
        if (item.name == QLatin1String("XT_UpdateSoft"))
            messages.replies = {MsgNo}; // Yes would end the program for the updater
        catchingModals([action] { action->trigger(); }, nullptr,
                       [&](QWidget *modal) {
                           look(where, modal);
                           picture(modal, modals++ == 0 ? name : name + QStringLiteral("-%1").arg(modals));
                           if (auto *lock = dynamic_cast<LockScreenDialog *>(modal)) {
                               lock->password()->setText(QStringLiteral("806"));
                               lock->unlock();
                           }
                       });
        messages.replies.clear();
        if (QMdiSubWindow *child = window->openChild(item.name)) {
            look(where, child->widget());
            lookAtTab(where);
            // A report computes its rows on 汇总; a dialog it asks with is answered as it comes.
            if (auto *compute = child->widget()->findChild<QAction *>(QStringLiteral("tbHZ"))) {
                catchingModals([compute] { compute->trigger(); }, nullptr,
                               [&](QWidget *modal) {
                                   look(where, modal);
                                   modal->close();
                               });
                messages.messages.clear();
                lookAtCells(where, child->widget());
            }
            picture(window.get(), name);
            child->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

    // Triggers the action or clicks the button of `form` named `name` (object name or caption).
    static bool triggerNamed(QWidget *form, const QString &name)
    {
        for (QAction *action : form->findChildren<QAction *>())
            if (action->objectName() == name || action->text() == name) {
                action->trigger();
                return true;
            }
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>())
            if (button->objectName() == name) {
                button->click();
                return true;
            }
        return false;
    }

    // Opens the menu item's form, readies it with `prepare` and looks at the dialog each of `commands`
    // opens from it.
    void runFormDialogs(const QString &item, const std::function<void(QWidget *)> &prepare, const QStringList &commands)
    {
        window->action(item)->trigger();
        QMdiSubWindow *child = window->openChild(item);
        ASSERT_NE(child, nullptr) << item.toStdString();
        QWidget *form = child->widget();
        prepare(form);
        QApplication::processEvents();
        for (const QString &command : commands) {
            const QString where = item + u' ' + command;
            const QString name = QStringLiteral("form-%1-%2").arg(item, QString(command).remove(u'&'));
            int modals = 0;
            bool found = false;
            catchingModals([&] { found = triggerNamed(form, command); }, nullptr,
                           [&](QWidget *modal) {
                               look(where, modal);
                               picture(modal, modals++ == 0 ? name : name + QStringLiteral("-%1").arg(modals));
                           });
            if (!found)
                offend(where, QStringLiteral("the form has no such command"));
            else if (modals == 0)
                offend(where, QStringLiteral("no dialog opened (%1)").arg(messages.lastText()));
        }
        messages.replies = {MsgYes}; // leave without saving
        child->close();
        messages.replies.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    void writeOffences(const QString &fileName)
    {
        QFile report(QDir(pictures).filePath(fileName));
        ASSERT_TRUE(report.open(QIODevice::WriteOnly | QIODevice::Truncate));
        report.write(offences.join(u'\n').toUtf8());
        EXPECT_TRUE(offences.isEmpty()) << offences.size() << " offences:\n" << offences.join(u'\n').toStdString();
    }

    QTemporaryDir scratch;
    QString pictures;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    std::unique_ptr<DataModule> dm = std::make_unique<DataModule>(scratch.path(), messages, launcher);
    std::unique_ptr<MainWindow> window;
    QStringList offences;
};

TEST_F(WindowCheck, EveryMenuWindowShowsItsTitleAndColumnCaptionsWhole)
{
    picture(window.get(), QStringLiteral("00-main-window"));
    int number = 0;
    for (const MenuItem &item : mainMenu()) {
        if (item.kind == MenuKind::Submenu || item.kind == MenuKind::Separator)
            continue;
        SCOPED_TRACE(item.name.toStdString());
        runItem(++number, item);
    }
    writeOffences(QStringLiteral("offences.txt"));
}

// The dialogs a form opens (no menu item leads to them) are looked at the same way.
TEST_F(WindowCheck, DialogsOpenedFromAFormShowTheirCaptionsWhole)
{
    LoginState &state = dm->state(); // the company's data, without which a stocktake generates nothing
    state.companyFullName = QStringLiteral("演示公司");
    state.companyAddress = QStringLiteral("演示路1号");
    state.companyPhone = QStringLiteral("0571-0000");
    const QString stocktake = dm->state().serverDate.toString(QStringLiteral("yyMMdd")) + QStringLiteral("000109001");
    dm->main().exec(QStringLiteral("insert into PDD_ZB (ID, RQ, CKBM, CKMC, ZDR, SH) values (?, ?, '01', '总仓库', "
                                   "'admin', 'F')"),
                    {stocktake, QDateTime(dm->state().serverDate, QTime(0, 0))});
    const auto openDocument = [](const QString &number) {
        return [number](QWidget *form) {
            auto *document = qobject_cast<DocumentForm *>(form);
            ASSERT_NE(document, nullptr);
            document->openNumber(number);
        };
    };
    const auto newDocument = [](QWidget *form) { ASSERT_TRUE(triggerNamed(form, QStringLiteral("new"))); };
    const auto firstGoods = [](QWidget *form) {
        QTableView *view = form->findChild<QTableView *>();
        ASSERT_NE(view, nullptr);
        ASSERT_GT(view->model()->rowCount(), 0);
        view->setCurrentIndex(view->model()->index(0, 0));
    };
    runFormDialogs(QStringLiteral("KC_PDD"), openDocument(stocktake),
                   {QStringLiteral("preparation"), QStringLiteral("missedGoods")});
    runFormDialogs(QStringLiteral("RK_RKD"), newDocument,
                   {QStringLiteral("partnerButton"), QStringLiteral("hotKeys"), QStringLiteral("layout")});
    runFormDialogs(QStringLiteral("ZL_SPZL"), firstGoods, {QStringLiteral("拆零[&L]"), QStringLiteral("组装[&Z]")});
    runFormDialogs(QStringLiteral("KC_KCFX"), [](QWidget *) {}, {QStringLiteral("tbPrintFormat")});
    writeOffences(QStringLiteral("offences-form-dialogs.txt"));
}

// Beaconry, on the database host, running against an address service on this machine.
TEST_F(WindowCheck, BeaconryShowsItsWindowsWhole)
{
    FakeIpService service;
    service.publicAddress = QStringLiteral("198.51.100.20");
    service.names[QStringLiteral("shop")] = QStringLiteral("门店");
    service.passwords[QStringLiteral("shop")] = QStringLiteral("pw");
    const IpServiceClient client(service.baseUrl(), 3000);
    IniFile ini(scratch.filePath(QStringLiteral("beaconry.ini")));
    ini.writeString(QStringLiteral("Beaconry"), QStringLiteral("Account"), QStringLiteral("shop"));
    ini.writeString(QStringLiteral("Beaconry"), QStringLiteral("PassWord"), QStringLiteral("qu")); // "pw" scrambled
    const Autostart autostart(QStringLiteral("Beaconry"), scratch.filePath(QStringLiteral("config")));
    BeaconryWindow beaconry(scratch.path(), ini, client, autostart, {QStringLiteral("-auto")});
    beaconry.show();
    beaconry.startAtLaunch();
    ASSERT_TRUE(beaconry.publisher().isRunning());
    look(QStringLiteral("Beaconry"), &beaconry);
    picture(&beaconry, QStringLiteral("beaconry"));
    int number = 0;
    for (QAction *action : beaconry.findChild<QToolBar *>()->actions()) {
        if (action == beaconry.findChild<QToolBar *>()->actions().value(0))
            continue; // 停止 asks, and stops the service
        const QString where = QStringLiteral("Beaconry ") + action->text();
        catchingModals([action] { action->trigger(); }, nullptr,
                       [&](QWidget *modal) {
                           look(where, modal);
                           picture(modal, QStringLiteral("beaconry-%1").arg(++number));
                       });
    }
    writeOffences(QStringLiteral("offences-beaconry.txt"));
}

} // namespace

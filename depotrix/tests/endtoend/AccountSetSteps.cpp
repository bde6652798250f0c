/*
 * Drives the account-set registry dialog and the login dialog as a user would, for end-to-end
 * tests. The first helper fills one new registry row and has the dialog create its database. The
 * second logs in, answers the first-password prompt when one is expected, and builds and shows the
 * main window with its forms and menu rights. Failures are recorded through gtest assertions.
 */
#include "depotrix/tests/endtoend/AccountSetSteps.h"

#include "depotrix/accounts/RegistryRows.h"
#include "depotrix/accounts/ui/AccountSetRegistryDialog.h"
#include "depotrix/FormRegistrations.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/ui/login/LoginDialogs.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include "testsupport/RecordingMessageSink.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

void enterText(QLineEdit *edit, const QString &text)
{
    // A failing ASSERT here returns only from this helper; the caller goes on with its next step.
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    // setText alone does not emit editingFinished, so it is emitted by hand to run whatever is
    // joined to it, as when a user leaves the field.
    emit edit->editingFinished();
}

} // namespace

void createAccountSetThroughRegistry(DataModule &dm, RecordingMessageSink &messages, Engine engine,
                                     QString &serverDatabase)
{
    AccountSetRegistryDialog dialog(dm);
    dialog.show();
    dialog.insertRow();
    // Every later step writes row 0, so exactly one row must exist.
    ASSERT_EQ(dialog.rows()->rowCount(), 1);
    CachedDataSet &rows = *dialog.rows();
    ASSERT_TRUE(rows.setData(rows.index(0, rows.fieldIndex(QStringLiteral("MC"))), QStringLiteral("门店")));
    if (engine == Engine::SQLite) {
        enterText(dialog.findChild<QLineEdit *>(QStringLiteral("DBName1")), QStringLiteral("shop"));
    } else {
        const ConnectionSpec server = *testsupport::postgresServer();
        ASSERT_TRUE(rows.setData(rows.index(0, rows.fieldIndex(RegistryRows::kServerFlag)), QStringLiteral("T")));
        QCoreApplication::processEvents();
        // Id128 gives 32 hex digits without braces; the first 16 after "e2e_" make a database name
        // of its own for each run.
        serverDatabase = QStringLiteral("e2e_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        enterText(dialog.findChild<QLineEdit *>(QStringLiteral("ServerName")),
                  (server.host.isEmpty() ? QStringLiteral("127.0.0.1") : server.host) + u','
                      + QString::number(server.port));
        enterText(dialog.findChild<QLineEdit *>(QStringLiteral("DBName2")), serverDatabase);
        enterText(dialog.findChild<QLineEdit *>(QStringLiteral("UserID")), server.user);
        enterText(dialog.findChild<QLineEdit *>(QStringLiteral("UserPass")), server.password);
        // The typed server fields are expected to have turned the row into dbType 1.
        ASSERT_EQ(dialog.rowAt(0).dbType, 1);
    }
    ASSERT_TRUE(rows.setData(rows.index(0, rows.fieldIndex(RegistryRows::kDefaultFlag)), QStringLiteral("T")));
    QCoreApplication::processEvents();
    // Two queued yes replies answer the sink's questions during creation; they are cleared
    // afterwards so they cannot answer a later question.
    messages.replies = {MsgYes, MsgYes};
    ASSERT_TRUE(dialog.createDatabase(false)) << messages.lastText().toStdString();
    messages.replies.clear();
}

std::unique_ptr<MainWindow> logInThroughDialog(DataModule &dm, RecordingMessageSink &messages, const QString &name,
                                               const QString &password, const QString &firstPassword)
{
    LoginDialog login(dm);
    login.loginName()->setCurrentText(name);
    login.password()->setText(password);
    bool asked = false;
    if (!firstPassword.isEmpty()) {
        // The operator without a password is asked for one before the login passes; connecting may
        // run the event loop before the prompt opens.
        auto *poll = new QTimer(&login);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, &login, [&asked, &firstPassword, poll] {
            auto *prompt = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!prompt || prompt->objectName() != QLatin1String("FirstPassword"))
                return;
            poll->stop();
            asked = true;
            for (QLineEdit *edit : prompt->findChildren<QLineEdit *>())
                edit->setText(firstPassword);
            prompt->accept();
        });
        poll->start();
    }
    login.logIn();
    // A prompt that came without being expected, or was expected and never came, fails the test.
    EXPECT_EQ(asked, !firstPassword.isEmpty());
    EXPECT_EQ(login.result(), QDialog::Accepted) << messages.lastText().toStdString();
    if (login.result() != QDialog::Accepted)
        return nullptr;
    auto window = std::make_unique<MainWindow>(dm);
    registerForms(*window, dm);
    // Menu rights are applied after the forms are registered, so that the registered items are the
    // ones enabled or disabled.
    window->applyMenuRights();
    window->resize(1280, 900);
    window->show();
    return window;
}

#pragma once

#include "testsupport/TestSupport.h"

#include <QString>

#include <memory>

class DataModule;
class MainWindow;
class RecordingMessageSink;

// 帐套管理: a new, empty account set "门店" of `engine`, made the default of the login list. A server
// account set gets a database of a fresh name on the test server, returned through `serverDatabase`
// so that the test can drop it. A failure is recorded as a test failure.
void createAccountSetThroughRegistry(DataModule &dm, RecordingMessageSink &messages, Engine engine,
                                     QString &serverDatabase);

// The login dialog, then the main window with every form joined to its menu item, shown; null (and a
// test failure) when the login is refused. `firstPassword`: the password an operator without one
// sets when asked (none is expected when empty).
std::unique_ptr<MainWindow> logInThroughDialog(DataModule &dm, RecordingMessageSink &messages, const QString &name,
                                               const QString &password, const QString &firstPassword = {});

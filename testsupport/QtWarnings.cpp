#include "testsupport/QtWarnings.h"

#include <QMutex>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

QtMessageHandler g_consoleHandler = nullptr;
QMutex g_allowedMutex;
QStringList g_allowed;

// Warnings that say nothing about the program under test.
const char *const kAlwaysAllowed[] = {
    // The offscreen platform of the tests cannot hand a window's size limits to a window system.
    "This plugin does not support propagateSizeHints()",
    // Nor raise a window or let a popup grab the keyboard.
    "This plugin does not support raise()",
    "This plugin does not support grabbing the keyboard",
    // The PostgreSQL driver frees a prepared statement only after its failure has aborted the
    // transaction, so the server refuses; the failure itself has been reported, and the server
    // drops the statement with the session.
    "Unable to free statement: ERROR:  current transaction is aborted",
};

bool allowed(const QString &text)
{
    for (const char *known : kAlwaysAllowed)
        if (text.contains(QLatin1String(known)))
            return true;
    const QMutexLocker lock(&g_allowedMutex);
    for (const QString &part : std::as_const(g_allowed))
        if (text.contains(part))
            return true;
    return false;
}

void failOnQtWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_consoleHandler(type, context, text);
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return;
    if (::testing::UnitTest::GetInstance()->current_test_info() == nullptr || allowed(text))
        return;
    ADD_FAILURE() << "Qt warning: " << text.toStdString();
}

} // namespace

void failTestsOnQtWarnings()
{
    g_consoleHandler = qInstallMessageHandler(failOnQtWarnings);
}

AllowQtWarning::AllowQtWarning(QString text) : m_text(std::move(text))
{
    const QMutexLocker lock(&g_allowedMutex);
    g_allowed.append(m_text);
}

AllowQtWarning::~AllowQtWarning()
{
    const QMutexLocker lock(&g_allowedMutex);
    g_allowed.removeOne(m_text);
}

} // namespace testsupport

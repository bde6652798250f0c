#pragma once

#include <QString>

namespace testsupport {

// Makes every Qt warning (or critical message) issued while a test runs a failure of that test:
// Qt reports what it refuses to do (a connection it will not make, an index of another model, a
// property that does not exist) only on the console and carries on.
void failTestsOnQtWarnings();

// While it lives, Qt warnings containing `text` do not fail the running test: for a test that
// provokes such a warning on purpose.
class AllowQtWarning {
public:
    explicit AllowQtWarning(QString text);
    ~AllowQtWarning();
    AllowQtWarning(const AllowQtWarning &) = delete;
    AllowQtWarning &operator=(const AllowQtWarning &) = delete;

private:
    QString m_text;
};

} // namespace testsupport

#pragma once

#include <QString>

#include <stdexcept>

// A failed database operation; the text is the driver's own message, shown to the user after
// "失败！原因：".
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The message of any exception the program catches at an action's boundary.
inline QString errorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->message();
    return QString::fromStdString(e.what());
}

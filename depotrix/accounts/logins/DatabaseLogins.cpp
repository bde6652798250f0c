/*
 * Creates PostgreSQL logins for the account set and changes their passwords. Each public method
 * checks its fields in a fixed order and stops at the first problem through `refuse`, which shows
 * the warning and returns false. The statements themselves are built by the server's `format()`
 * from a pattern, the role name and a SCRAM-SHA-256 verifier of the password after
 * `AccountSetConnection::serverPassword` has turned it into the server password.
 */
#include "depotrix/accounts/logins/DatabaseLogins.h"

#include "depotrix/shell/app/AccountSetConnection.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/PostgresAdmin.h"
#include "common/ScramVerifier.h"

namespace {

// A role statement takes no parameters: the server quotes the name and the verifier into its text.
QString roleStatement(Database &db, const QString &pattern, const QString &name, const QString &password)
{
    // `%I` quotes the name as an identifier and `%L` quotes the verifier as a literal. The casts
    // give the otherwise untyped parameters the text type that `format` needs.
    return db
        .scalar(QStringLiteral("SELECT format(CAST(? AS text), CAST(? AS text), CAST(? AS text))"),
                {pattern, name, scramSha256Verifier(password)})
        .toString();
}

} // namespace

DatabaseLogins::DatabaseLogins(Database &db, MessageSink &messages) : m_db(db), m_messages(messages) {}

// Returning false lets every check end with `return refuse(...)`.
bool DatabaseLogins::refuse(const QString &text)
{
    m_messages.show({text, kNoticeCaption, MsgIcon::Warning, MsgOk, MsgOk});
    return false;
}

bool DatabaseLogins::validName(const QString &name)
{
    // Only a plain identifier is accepted, even though `%I` would quote any name.
    if (SqlDialect::isPlainIdentifier(name))
        return true;
    return refuse(QStringLiteral("[用户名]只能由字母、数字和下划线组成，且不能以数字开头！"));
}

bool DatabaseLogins::create(const QString &name, const QString &password, const QString &confirmation)
{
    // The fields are checked from first to last, so the user sees only the first missing or
    // mismatched one.
    if (name.isEmpty())
        return refuse(QStringLiteral("[用户名]还没有填写呢！"));
    if (password.isEmpty())
        return refuse(QStringLiteral("[密码]还没有填写呢！"));
    if (confirmation.isEmpty())
        return refuse(QStringLiteral("[验证密码]还没有填写呢！"));
    if (password != confirmation)
        return refuse(QStringLiteral("[密码]与[验证密码]不一致，请重新填写！"));
    if (!validName(name))
        return false;
    try {
        // Creating the role, granting CONNECT and adding the owner membership are committed
        // together; `commit` is reached only when all three succeed.
        Transaction transaction(m_db);
        m_db.exec(roleStatement(m_db, QStringLiteral("CREATE ROLE %I LOGIN PASSWORD %L"), name,
                                AccountSetConnection::serverPassword(name, password)));
        // The server fills in its current database name, so the grant always targets the database
        // this connection is on.
        m_db.exec(
            m_db.scalar(QStringLiteral(
                            "SELECT format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), CAST(? AS text))"),
                        {name})
                .toString());
        PostgresAdmin::addOwnerMember(m_db, name);
        transaction.commit();
    } catch (const std::exception &e) {
        return refuse(QStringLiteral("新建用户失败！原因：") + errorText(e));
    }
    m_messages.show({QStringLiteral("新建用户成功！"), kNoticeCaption, MsgIcon::Information, MsgOk, MsgOk});
    return true;
}

bool DatabaseLogins::changePassword(const QString &name, const QString &oldPassword, const QString &newPassword,
                                    const QString &confirmation)
{
    if (name.isEmpty())
        return refuse(QStringLiteral("[用户名]还没有填写呢！"));
    if (oldPassword.isEmpty())
        return refuse(QStringLiteral("[原密码]还没有填写呢！"));
    if (newPassword.isEmpty())
        return refuse(QStringLiteral("[新密码]还没有填写呢！"));
    if (confirmation.isEmpty())
        return refuse(QStringLiteral("[验证密码]还没有填写呢！"));
    if (newPassword != confirmation)
        return refuse(QStringLiteral("[新密码]与[验证密码]不一致，请重新填写！"));
    if (!validName(name))
        return false;
    try {
        // The server changes a password without asking for the old one: a connection as the login
        // proves it.
        ConnectionSpec asLogin = m_db.spec();
        asLogin.user = name;
        asLogin.password = AccountSetConnection::serverPassword(name, oldPassword);
        Database::open(asLogin);
        // The new password goes in as a verifier built the same way as at creation.
        m_db.exec(roleStatement(m_db, QStringLiteral("ALTER ROLE %I PASSWORD %L"), name,
                                AccountSetConnection::serverPassword(name, newPassword)));
    } catch (const std::exception &e) {
        return refuse(QStringLiteral("修改密码失败！原因：") + errorText(e));
    }
    m_messages.show({QStringLiteral("修改密码成功！"), kNoticeCaption, MsgIcon::Information, MsgOk, MsgOk});
    return true;
}

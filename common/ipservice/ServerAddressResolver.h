#pragma once

#include <QString>

#include <functional>

class LegacyAddressService;
class MessageSink;

// A server name as the registry keeps it: a name, optionally followed by "," and a port. The suffix
// is everything from the first comma on, the comma included.
struct ServerNameParts {
    QString name;
    QString portSuffix;
};
ServerNameParts splitPortSuffix(const QString &serverName);

// Replaces a server name that is an account of the IP service ("shop.org", "shop.top,5433") by the
// address the service last published for it, keeping the port suffix. Only a name that ends in one
// of the service's account endings is sent to the service; host names merely containing ".org" or
// ".top" ("db.example.org.lan") pass unchanged. A ".com" name that holds one of the operator's
// domain words goes to the older SOAP service instead, when one is given; every other name passes
// unchanged.
class ServerAddressResolver {
public:
    // The address published for an account, empty when the service has none or cannot be reached
    // (IpServiceClient::serverInternetIP with its time limit).
    using PublishedAddress = std::function<QString(const QString &account)>;

    ServerAddressResolver(PublishedAddress lookup, MessageSink &messages, const LegacyAddressService *legacy = nullptr);

    static bool isServiceAccount(const QString &name);

    // Trims the name in place and resolves it; an account is looked up in lower case. Other names keep
    // their letter case, since a PostgreSQL server may be named by its socket folder. Returns true when
    // the connection must not be attempted: the service gave no address, or an answer that is no IP
    // address (the user has then been told). The older service's refusal ("error|" + text) is shown
    // as its text + "!", any other failure there as "读取服务器IP失败！".
    bool resolve(QString &serverName) const;

private:
    bool resolveLegacy(QString &serverName, const QString &account, const QString &portSuffix) const;
    void warn(const QString &text) const;

    PublishedAddress m_lookup;
    MessageSink &m_messages;
    const LegacyAddressService *m_legacy;
};

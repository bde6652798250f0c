#pragma once

#include <QString>

#include <functional>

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
// ".top" ("db.example.org.lan") and every other name pass unchanged.
class ServerAddressResolver {
public:
    // The address published for an account, empty when the service has none or cannot be reached
    // (IpServiceClient::serverInternetIP with its time limit).
    using PublishedAddress = std::function<QString(const QString &account)>;

    ServerAddressResolver(PublishedAddress lookup, MessageSink &messages);

    static bool isServiceAccount(const QString &name);

    // Trims the name in place and resolves it; an account is looked up in lower case. Other names keep
    // their letter case, since a PostgreSQL server may be named by its socket folder. Returns true when
    // the connection must not be attempted: the service gave no address, or an answer that is no IP
    // address (the user has then been told).
    bool resolve(QString &serverName) const;

private:
    PublishedAddress m_lookup;
    MessageSink &m_messages;
};

#pragma once

#include <QString>

#include <optional>

class IpServiceClient;
struct ServiceReply;

// The account-name lookup of the options and password dialogs: after the account was typed in,
// leaving the account or password field asks the service for the account's name, but only when the
// dialog found the internet reachable when it opened.
class AccountLookup {
public:
    AccountLookup(const IpServiceClient &client, bool online) : m_client(client), m_online(online) {}

    bool online() const { return m_online; }
    void accountEdited() { m_changed = true; }
    // The service's answer when a lookup was due, else nothing.
    std::optional<ServiceReply> leaveField(const QString &account);

private:
    const IpServiceClient &m_client;
    bool m_online;
    bool m_changed = false;
};

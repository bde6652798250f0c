/*
 * Queries the service for the account's name once per edit, and only while online with a non-empty
 * account.
 */
#include "beaconry/AccountLookup.h"

#include "common/ipservice/IpServiceClient.h"

std::optional<ServiceReply> AccountLookup::leaveField(const QString &account)
{
    if (account.isEmpty() || !m_online || !m_changed)
        return std::nullopt;
    m_changed = false;
    return m_client.queryAccountName(account);
}

#pragma once

#include <QString>
#include <QStringList>

class IniFile;

// The IP service's older SOAP web service "BeaconryWebService" (document/literal, SOAP 1.1 over HTTP,
// UTF-8), of which only GetAccountName and ReadIP are called. Its host and the operator's domain words
// that send a ".com" server name to it are [IPService] LegacyHost and LegacyDomainWords (words parted
// by commas) of Default.ini; without either the service is not used.
//
//     const LegacyAddressService legacy = LegacyAddressService::configured(settings);
//     if (legacy.handles(name))
//         address = legacy.readIP(name);  // throws when the service cannot answer
class LegacyAddressService {
public:
    LegacyAddressService(QString host, QStringList domainWords, int timeoutMs);
    static LegacyAddressService configured(const IniFile &settings);

    // A lower-case name that ends in ".com" and holds one of the domain words, with a host set.
    bool handles(const QString &account) const;

    // Each call's answer text; throws std::runtime_error when there is none (no connection, an error
    // status, the time limit, a reply that is no SOAP answer, a SOAP fault).
    QString getAccountName(const QString &account) const;
    QString readIP(const QString &account) const;

    // "http://" + host + "/WebService/BeaconryWebService.asmx"; the namespace and SOAP actions are
    // "http://" + host + "/" (+ the operation).
    QString endpoint() const;
    QString serviceNamespace() const;

private:
    QString call(const QString &operation, const QString &account) const;

    QString m_host;
    QStringList m_domainWords;
    int m_timeoutMs;
};

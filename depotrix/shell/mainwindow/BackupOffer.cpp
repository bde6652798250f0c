/*
 * Decides whether the database server runs on this machine, comparing the server's address with
 * this machine's own addresses.
 */
#include "depotrix/shell/mainwindow/BackupOffer.h"

#include "common/Database.h"

bool databaseIsLocal(Database &db, const QList<QHostAddress> &ownAddresses)
{
    if (db.engine() == Engine::SQLite)
        return true;
    try {
        // PostgreSQL's inet_server_addr gives NULL over a Unix-domain socket, and that case counts
        // as local.
        const QVariant address = db.scalar(QStringLiteral("SELECT host(inet_server_addr())"));
        if (address.isNull() || address.toString().isEmpty())
            return true;
        const QHostAddress server(address.toString());
        for (const QHostAddress &own : ownAddresses)
            if (own.isEqual(server, QHostAddress::TolerantConversion))
                return true;
        return server.isLoopback();
    } catch (const DbError &) {
        return false;
    }
}

#pragma once

#include <QString>
#include <QUrl>

// Where updates come from: [Update1] URL of Default.ini. Anyone who can edit that file chooses the
// address, so only an encrypted one is trusted; plain http is allowed to this machine's loopback
// address alone (a local mirror, or a test server), and never by a name that has to be resolved.
// Returns why the address is refused, in Chinese, or empty when it may be used.
QString updateSourceProblem(const QUrl &source);

// The address of one file published beside the source: the source's path plus "/" + fileName, the
// name taken literally (never as an escape or a path).
QUrl updateFileUrl(const QUrl &source, const QString &fileName);

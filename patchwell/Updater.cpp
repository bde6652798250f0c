/*
 * Downloads one update. run reads the source address from the settings and fetches and checks
 * manifest.json beside it. It then fetches the named file capped at the manifest's size, compares
 * its SHA-256, and writes it atomically into the update folder of the program folder. Each failure
 * is reported through fail and makes run return an empty string, while a missing address is only a
 * warning. run must set m_followRedirects before any fetch, since fetch passes it to the fetch
 * function.
 */
#include "patchwell/Updater.h"

#include "patchwell/UpdateManifest.h"
#include "patchwell/UpdateSource.h"

#include "common/AtomicFile.h"
#include "common/IniFile.h"
#include "common/MessageSink.h"

#include <QCryptographicHash>
#include <QDir>

#include <stdexcept>

namespace {

const QString operation = QStringLiteral("升级");

} // namespace

Updater::Updater(const IniFile &settings, QString programFolder, MessageSink &messages, Fetch fetch,
                 UpdateLimits limits)
    : m_settings(settings), m_programFolder(std::move(programFolder)), m_messages(messages), m_fetch(std::move(fetch)),
      m_limits(limits)
{
}

QString Updater::run()
{
    const QString sourceText = m_settings.readString(QStringLiteral("Update1"), QStringLiteral("URL")).trimmed();
    if (sourceText.isEmpty()) {
        m_messages.warn(QStringLiteral("没有设置升级地址，无法升级。"));
        return {};
    }
    const QUrl source(sourceText, QUrl::StrictMode);
    if (const QString problem = updateSourceProblem(source); !problem.isEmpty()) {
        fail(problem);
        return {};
    }
    // A redirect could lead a loopback source to any other host over plain http; https sources may
    // move between https hosts, since the file is checked against the manifest anyway.
    m_followRedirects = source.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;

    // A failed fetch has already been reported by fetch, so run only returns the empty result.
    const HttpGetResult manifestReply = fetch(updateFileUrl(source, QStringLiteral("manifest.json")),
                                              m_limits.manifestTimeoutMs, m_limits.manifestMaxBytes,
                                              QStringLiteral("升级清单"));
    if (!manifestReply.ok)
        return {};
    UpdateManifest manifest;
    if (const QString problem = readUpdateManifest(manifestReply.body, manifest); !problem.isEmpty()) {
        fail(problem);
        return {};
    }

    // The manifest's size is the byte limit passed to the fetch function for the file.
    const HttpGetResult fileReply = fetch(updateFileUrl(source, manifest.file), m_limits.fileTimeoutMs, manifest.size,
                                          QStringLiteral("升级文件[%1]").arg(manifest.file));
    if (!fileReply.ok)
        return {};
    // toHex gives lower-case digits, which match the lower-cased sha256 kept from the manifest.
    if (QCryptographicHash::hash(fileReply.body, QCryptographicHash::Sha256).toHex() != manifest.sha256) {
        fail(QStringLiteral("升级文件[%1]的校验值与升级清单不符，文件可能已损坏或被篡改，已丢弃。").arg(manifest.file));
        return {};
    }

    const QDir updateFolder(QDir(m_programFolder).filePath(QStringLiteral("update")));
    // Recorded so that a failed write removes the update folder only if it was not there before;
    // rmdir removes only an empty folder.
    const bool folderExisted = updateFolder.exists();
    const QString target = updateFolder.filePath(manifest.file);
    try {
        writeFileAtomically(target, fileReply.body);
    } catch (const std::exception &e) {
        if (!folderExisted)
            QDir().rmdir(updateFolder.path());
        fail(QString::fromStdString(e.what()));
        return {};
    }
    m_messages.info(QStringLiteral("版本 %1 的升级文件已下载并通过校验，保存在：\n%2\n\n"
                                   "请用系统的软件包工具安装它。")
                        .arg(manifest.version, QDir::toNativeSeparators(target)));
    return target;
}

HttpGetResult Updater::fetch(const QUrl &url, int timeoutMs, qint64 maxBytes, const QString &what)
{
    // Timeouts and other errors get separate messages, each naming what was being downloaded.
    HttpGetResult reply = m_fetch(url, timeoutMs, maxBytes, m_followRedirects);
    if (!reply.ok)
        fail(reply.timedOut ? QStringLiteral("下载%1超时。").arg(what)
                            : QStringLiteral("无法下载%1：%2").arg(what, reply.errorText));
    return reply;
}

void Updater::fail(const QString &reason)
{
    m_messages.failure(operation, reason);
}

/*
 * Backs up the account set logged into. `run` checks the file name, gets the folder from
 * `targetFolder` and settles a name clash through `replacedOrKeptBoth`. It then writes the backup
 * with `DatabaseBackup`, copies the result and its checksum into the default folder when asked,
 * and records the file through `logBackup`. Each copy is written under a partial name and replaces
 * the target only once it is complete. Every message goes through the sink, and `m_written`
 * changes only after a successful run.
 */
#include "depotrix/accounts/backup/AccountSetBackup.h"

#include "depotrix/shell/session/LoginState.h"

#include "common/backup/BackupFiles.h"
#include "common/backup/DatabaseBackup.h"
#include "common/Database.h"
#include "common/FileReplacement.h"
#include "common/MessageSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <stdexcept>

namespace {

bool hasFolderPart(const QString &fileName)
{
    // A name with no separator can still point outside the folder: "." and ".." resolve to the
    // folder itself or to its parent.
    return fileName.contains(u'/') || fileName.contains(u'\\') || fileName == QLatin1String("..")
           || fileName == QLatin1String(".");
}

// Copies `file` into `folder`, replacing a same-named file only once the copy is complete.
void copyFileInto(const QString &file, const QString &folder)
{
    // Only the source's file name is kept, so "D:/x/a.bak" copied into "C:/prog/backup/" lands at
    // "C:/prog/backup/a.bak".
    const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
    // The bytes go to a partial name beside the target, so an existing file of that name is
    // untouched until `replaceFile` runs.
    PartialFile partial(partialFileName(target));
    QFile source(file);
    QFile copy(partial.path());
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            QStringLiteral("无法写入文件[%1]").arg(QDir::toNativeSeparators(target)).toStdString());
    while (!source.atEnd()) {
        // Reads 1 MiB blocks (1 << 20 = 1048576 bytes). An empty block before the end is a read
        // failure and is reported like a failed write.
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() || copy.write(block) != block.size())
            throw std::runtime_error(
                QStringLiteral("无法写入文件[%1]").arg(QDir::toNativeSeparators(target)).toStdString());
    }
    // Buffered bytes that fail to reach the disk are caught here, before the partial file can
    // replace the target.
    if (!copy.flush())
        throw std::runtime_error(
            QStringLiteral("无法写入文件[%1]").arg(QDir::toNativeSeparators(target)).toStdString());
    copy.close();
    replaceFile(partial.path(), target);
    // Reached only after the replacement, when the partial path has become the target.
    partial.release();
}

// Copies the backup and its checksum into `folder`.
void copyInto(const QString &file, const QString &folder)
{
    makePrivateFolder(folder);
    removeStalePartials(folder);
    // An older checksum in the folder is removed first. A backup that has no checksum of its own
    // is then never paired with one that belongs to an earlier file.
    QFile::remove(QDir(folder).filePath(QFileInfo(checksumFileName(file)).fileName()));
    copyFileInto(file, folder);
    if (QFileInfo::exists(checksumFileName(file)))
        copyFileInto(checksumFileName(file), folder);
}

} // namespace

AccountSetBackup::AccountSetBackup(Database &db, const LoginState &state, QString programFolder, MessageSink &messages)
    : m_db(db), m_state(state), m_programFolder(std::move(programFolder)), m_messages(messages)
{
}

bool AccountSetBackup::remoteAllowed() const
{
    // Only a PostgreSQL account set may use the remote folder; SQLite always takes the local
    // branch of `targetFolder`.
    return m_db.engine() == Engine::PostgreSQL;
}

QString AccountSetBackup::targetFolder(const BackupSettings &settings) const
{
    if (settings.local || !remoteAllowed()) {
        const QString typed = settings.localFolder.trimmed();
        return typed.isEmpty() ? defaultBackupFolder(m_programFolder) : withTrailingSeparator(typed);
    }
    // An empty return tells `run` to stop; the warning has already been shown here.
    if (settings.shareFolder.trimmed().isEmpty()) {
        m_messages.warn(QStringLiteral("[Backup 目录共享名称]还没有填写呢！"));
        return {};
    }
    return withTrailingSeparator(settings.shareFolder.trimmed());
}

bool AccountSetBackup::run(const QString &fileName, const BackupSettings &settings, Progress *progress)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty()) {
        m_messages.warn(QStringLiteral("[备份文件名称]还没有填写呢！"));
        return false;
    }
    // The file stays inside the chosen folder.
    if (hasFolderPart(name) || safeFileName(name) != name) {
        m_messages.warn(QStringLiteral("[备份文件名称]中不能有文件夹或字符 / \\ : * ? \" < > |"));
        return false;
    }
    const QString folder = targetFolder(settings);
    if (folder.isEmpty())
        return false;
    const bool isDefaultFolder = folder == defaultBackupFolder(m_programFolder);
    // The default folder is made on demand. A failure is swallowed so that the `isDir` check below
    // reports it as a missing folder.
    if (isDefaultFolder) {
        try {
            makePrivateFolder(folder);
        } catch (const std::exception &) {
            // Told below as a folder that does not exist.
        }
    }
    if (!QFileInfo(folder).isDir()) {
        m_messages.warn(QStringLiteral("备份文件存放位置[") + folder + QStringLiteral("]不存在。"));
        return false;
    }
    // `folder` always ends in a separator, so plain concatenation gives the full path.
    QString target = folder + name;
    if (QFileInfo::exists(target)) {
        target = replacedOrKeptBoth(target);
        // Empty means the user cancelled the clash question.
        if (target.isEmpty())
            return false;
    }
    try {
        BusyScope busy(m_messages);
        DatabaseBackup::backup(m_db, target, progress);
        // The copy is made only for a remote backup of a server set, and it runs inside the same
        // try, so a failed copy fails the whole run.
        if (!settings.local && remoteAllowed() && settings.copyHere)
            copyInto(target, defaultBackupFolder(m_programFolder));
        logBackup(target);
    } catch (const ProgressCancelled &) {
        return false;
    } catch (const std::exception &e) {
        m_messages.show({QStringLiteral("数据备份失败，原因：") + errorText(e), QStringLiteral("提示"),
                         MsgIcon::Warning, MsgOk, MsgOk});
        return false;
    }
    m_written = target;
    m_messages.info(QStringLiteral("数据备份成功！"));
    return true;
}

QString AccountSetBackup::replacedOrKeptBoth(const QString &existing)
{
    const QFileInfo info(existing);
    // The stamp is the time of day; at 14:05:09 it is "140509". A clash on "a.bak" then offers
    // "a_140509.bak", and if that exists too, "a_140509_1.bak", and so on.
    const QString stamp = QTime::currentTime().toString(QStringLiteral("HHmmss"));
    QString other;
    // `other.isEmpty()` forces the first pass; the loop ends at the first name that does not
    // exist.
    for (int n = 0; other.isEmpty() || QFileInfo::exists(other); ++n)
        other = info.dir().filePath(info.completeBaseName() + u'_' + stamp
                                    + (n > 0 ? u'_' + QString::number(n) : QString())
                                    + (info.suffix().isEmpty() ? QString() : u'.' + info.suffix()));
    const MsgButton answer = m_messages.show(
        {QStringLiteral("备份文件[") + existing + QStringLiteral("]已经存在。") + QStringLiteral("\r\r")
             + QStringLiteral("选[是]覆盖原有的备份文件，选[否]另存为[") + QFileInfo(other).fileName()
             + QStringLiteral("]。"),
         QStringLiteral("提示"), MsgIcon::Question, MsgYes | MsgNo | MsgCancel, MsgCancel});
    // Yes overwrites and No takes the new name. Cancel, which is also the default button, or any
    // other answer gives empty.
    if (answer == MsgYes)
        return existing;
    if (answer == MsgNo)
        return other;
    return {};
}

void AccountSetBackup::logBackup(const QString &file)
{
    // The delete and the insert run in one transaction, so a replaced file never ends up logged
    // twice or not at all.
    Transaction transaction(m_db);
    // A replaced backup is listed once, with the time of the file it now is.
    m_db.exec(QStringLiteral("DELETE FROM GG_LOG_BF WHERE BF_FILE = ?"), {file.left(255)});
    // The time comes from the database's own clock expression, and a new row starts unticked
    // ('F').
    m_db.exec(QStringLiteral("INSERT INTO GG_LOG_BF (BF_TIME, BF_FILE, JQH, CZY, XZ) VALUES (%1, ?, ?, ?, 'F')")
                  .arg(m_db.dialect().nowExpression()),
              {file.left(255), m_state.hostName.left(30), m_state.currentUserCode.left(10)});
    transaction.commit();
}

/*
 * Reads which edition to run from the "Public" section of the settings, keeps a second copy of
 * that edition from starting, and loads the style sheet for the edition. InitSoftType reads the
 * edition and then takes a lock file named after its product title in the runtime folder. When the
 * lock is held elsewhere, it tells the user and returns nothing; otherwise it returns the edition
 * together with the SingleInstance that holds the lock, whose QLockFile releases the lock when it
 * is destroyed.
 */
#include "Startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString kBrandWord = QStringLiteral("Depotrix");

QString lockFileName(const QString &productTitle)
{
    // Backslash, slash, colon, '*', '?', '"', '<', '>', '|' and any whitespace each become '_'; a
    // title "A B:C" gives "A_B_C.lock".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\s]"));
    QString name = productTitle;
    name.replace(unsafe, QStringLiteral("_"));
    return name + QStringLiteral(".lock");
}

QString runtimeFolder()
{
    // The runtime location can be empty on some platforms; the temporary folder is used then, and
    // either folder is created if it is missing.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
}

} // namespace

std::optional<Edition> readEdition(const IniFile &settings)
{
    const QString section = QStringLiteral("Public");
    Edition edition;
    // A missing key counts as edition 2; any value other than 1 or 2 starts no edition.
    edition.softType = settings.readInteger(section, QStringLiteral("SoftType"), 2);
    switch (edition.softType) {
    case 1:
        edition.productTitle = kBrandWord + settings.readString(section, QStringLiteral("SoftName1"), QStringLiteral("商业进销存"));
        edition.editionLabel = settings.readString(section, QStringLiteral("VerType1"), QStringLiteral("标准版"));
        return edition;
    case 2:
        edition.productTitle = kBrandWord + settings.readString(section, QStringLiteral("SoftName2"), QStringLiteral("仓库管理系统"));
        edition.editionLabel = settings.readString(section, QStringLiteral("VerType2"), QStringLiteral("专业版"));
        return edition;
    default:
        return std::nullopt;
    }
}

SingleInstance::SingleInstance(const QString &productTitle)
    : m_path(QDir(runtimeFolder()).filePath(lockFileName(productTitle))), m_lock(m_path)
{
    // Never give up a living owner's lock for its age; a dead owner's lock is still taken over.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::tryAcquire()
{
    // An object that already holds the lock reports success again; otherwise there is one attempt,
    // with no waiting.
    return m_lock.isLocked() || m_lock.tryLock(0);
}

std::optional<StartedEdition> InitSoftType(const IniFile &settings, MessageSink &messages)
{
    std::optional<Edition> edition = readEdition(settings);
    if (!edition)
        return std::nullopt;
    auto guard = std::make_unique<SingleInstance>(edition->productTitle);
    if (!guard->tryAcquire()) {
        messages.show({QStringLiteral("程序已经运行!"), QStringLiteral("提示"), MsgIcon::Information, MsgOk, MsgOk});
        return std::nullopt;
    }
    return StartedEdition{*edition, std::move(guard)};
}

QString skinStyleSheet(int softType)
{
    static const char *const kSkins[] = {":/skins/longhorn-blue.qss", ":/skins/skin24.qss", ":/skins/crystal-clear.qss"};
    // softType 1 to 3 picks sheets 0 to 2; any other value, or a resource that cannot be opened,
    // gives an empty string.
    const int index = softType - 1;
    if (index < 0 || index >= int(std::size(kSkins)))
        return {};
    QFile file(QString::fromLatin1(kSkins[index]));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void ApplySkin(int softType)
{
    // An empty sheet from skinStyleSheet clears any style sheet the application had.
    qApp->setStyleSheet(skinStyleSheet(softType));
}

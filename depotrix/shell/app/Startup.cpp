/*
 * Start-up steps driven by [Public] of Default.ini. readEdition maps SoftType 1 or 2 to a product
 * title (brand word plus name) and an edition label, using built-in defaults for missing keys.
 * startEdition adds a single-instance guard keyed by that title and the desktop session, and hands
 * the held guard to the caller. writeFirstStartSettings fills only the keys that are missing and
 * creates an empty PrintFormat.ini. skinStyleSheet picks a compiled-in style sheet by SoftType.
 */
#include "depotrix/shell/app/Startup.h"

#include "common/ProgramFolder.h"

#include <QFile>

namespace {

// Always placed before the configured product name. For example, SoftType 1 with no SoftName1
// gives kBrandWord followed by kSoftName1.
const QString kBrandWord = QStringLiteral("Depotrix");
const QString kPublic = QStringLiteral("Public");
const QString kSoftName1 = QStringLiteral("商业进销存");
const QString kVerType1 = QStringLiteral("标准版");
const QString kSoftName2 = QStringLiteral("仓库管理系统");
const QString kVerType2 = QStringLiteral("专业版");

// [Public] of a first Default.ini: every key that start-up, login and the options read, with the
// value each reader takes when the key is missing, so the file shows what can be set.
const QList<QPair<QString, QString>> &firstStartPublicKeys()
{
    // The defaults here repeat the fallbacks the readers use, so a written file matches what an
    // empty one would mean.
    static const QList<QPair<QString, QString>> keys = {
        {QStringLiteral("SoftType"), QStringLiteral("2")},
        {QStringLiteral("SoftName1"), kSoftName1},
        {QStringLiteral("VerType1"), kVerType1},
        {QStringLiteral("SoftName2"), kSoftName2},
        {QStringLiteral("VerType2"), kVerType2},
        {QStringLiteral("LoginName"), QStringLiteral("admin")},
        {QStringLiteral("AdminDefaultPassword"), QStringLiteral("806")},
        {QStringLiteral("SRF"), QString()},
        {QStringLiteral("FS"), QStringLiteral("0")},
        {QStringLiteral("Allow_Beep"), QStringLiteral("0")},
        {QStringLiteral("CodeBarStorage"), QStringLiteral("DB_Codebar.db")},
        {QStringLiteral("CM_MAX"), QStringLiteral("0")},
    };
    return keys;
}

} // namespace

std::optional<Edition> readEdition(const IniFile &settings)
{
    Edition edition;
    // A missing or non-numeric SoftType reads as 2. Any value other than 1 or 2 returns nothing.
    edition.softType = settings.readInteger(kPublic, QStringLiteral("SoftType"), 2);
    switch (edition.softType) {
    case 1:
        edition.productTitle = kBrandWord + settings.readString(kPublic, QStringLiteral("SoftName1"), kSoftName1);
        edition.editionLabel = settings.readString(kPublic, QStringLiteral("VerType1"), kVerType1);
        return edition;
    case 2:
        edition.productTitle = kBrandWord + settings.readString(kPublic, QStringLiteral("SoftName2"), kSoftName2);
        edition.editionLabel = settings.readString(kPublic, QStringLiteral("VerType2"), kVerType2);
        return edition;
    default:
        return std::nullopt;
    }
}

std::optional<StartedEdition> startEdition(const IniFile &settings, MessageSink &messages)
{
    std::optional<Edition> edition = readEdition(settings);
    if (!edition)
        return std::nullopt;
    // One program per desktop: another user's desktop, or another display, starts its own.
    auto guard = std::make_unique<SingleInstance>(
        SingleInstance::lockPathFor(edition->productTitle + u'-' + SingleInstance::desktopSession()));
    // Another instance on the same desktop holds the lock, so the user is told and start-up ends.
    if (!guard->tryAcquire()) {
        messages.show({QStringLiteral("程序已经运行!"), QStringLiteral("提示"), MsgIcon::Information, MsgOk, MsgOk});
        return std::nullopt;
    }
    // The guard moves into the result; the lock lasts as long as the caller keeps StartedEdition.
    return StartedEdition{*edition, std::move(guard)};
}

void writeFirstStartSettings(const QString &programFolder)
{
    try {
        IniFile settings(programPath(programFolder, QStringLiteral("Default.ini")));
        // Only missing keys are written, so values the user has set survive.
        for (const auto &[key, value] : firstStartPublicKeys())
            if (!settings.valueExists(kPublic, key))
                settings.writeString(kPublic, key, value);
    } catch (const std::exception &) {
        // Every reader falls back to the same values; an unwritable program folder is reported when
        // the registry is created in it.
    }
    // NewOnly makes the open fail if the file already exists; otherwise an empty file is created
    // and closed when the QFile goes out of scope.
    QFile printFormats(programPath(programFolder, QStringLiteral("PrintFormat.ini")));
    if (!printFormats.exists())
        printFormats.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

QString skinStyleSheet(int softType)
{
    static const char *const kSkins[] = {":/skins/longhorn-blue.qss", ":/skins/skin24.qss",
                                         ":/skins/crystal-clear.qss"};
    // SoftType 1 picks the first sheet and 3 the third; 0, 4 or more give an empty style sheet, as
    // does a resource that cannot be opened.
    const int index = softType - 1;
    if (index < 0 || index >= int(std::size(kSkins)))
        return {};
    QFile file(QString::fromLatin1(kSkins[index]));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

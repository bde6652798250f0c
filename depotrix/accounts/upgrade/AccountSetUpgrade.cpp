/*
 * Runs the upgrade of one account set followed by its tidy-up steps. run hands the script to
 * UpgradeScript, then tries four more steps in a fixed order: decimal field lists, print format
 * folders, shipped report templates and the version stamp. Each step is wrapped so that an
 * exception becomes one more entry in the same failure list, and the stamp comes last. The folder
 * tidying reads print format names from GG_PZ and GG_BB, turns them into folder names, and moves
 * template files into one folder per name under the custom print format folder, recording a
 * message for each file that cannot be moved.
 */
#include "depotrix/accounts/upgrade/AccountSetUpgrade.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/printing/DefaultTemplates.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/ProgramVersion.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace AccountSetUpgrade {

namespace {

const QString kCustomFolder = QStringLiteral("自定义打印格式");

// Returns the distinct, non-empty folder names of every FullName in `table`, in query order; names
// that differ only in a replaced character collapse into one, so A/B and A:B both give A_B.
QStringList fullNames(Database &db, const QString &table)
{
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT FullName FROM %1").arg(db.dialect().quoteIdentifier(table)));
    while (q.next()) {
        const QString name = folderName(q.value(0).toString());
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

void moveFile(const QString &from, const QString &toFolder, QStringList &failures)
{
    // A folder that cannot be made fails only this file, not the whole tidy-up.
    if (!QDir().mkpath(toFolder)) {
        failures << QStringLiteral("无法创建文件夹[%1]").arg(QDir::toNativeSeparators(toFolder));
        return;
    }
    const QString to = QDir(toFolder).filePath(QFileInfo(from).fileName());
    // An existing file with the same name is never overwritten: the move is reported as a failure
    // and the file stays where it was.
    if (QFileInfo::exists(to) || !QFile::rename(from, to))
        failures << QStringLiteral("无法移动[%1]到[%2]")
                        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(toFolder));
}

void tidyFolder(const QString &folder, const QStringList &names, QStringList &failures)
{
    const QDir base(folder);
    if (!base.exists())
        return;
    const QString custom = base.filePath(kCustomFolder);
    for (const QFileInfo &file : base.entryInfoList(QDir::Files)) {
        QString owner;
        // The longest matching name wins, so with names A and AB, a file named ABx goes to the AB
        // folder.
        for (const QString &name : names)
            if (file.fileName().startsWith(name) && name.size() > owner.size())
                owner = name;
        if (!owner.isEmpty())
            moveFile(file.filePath(), QDir(custom).filePath(owner), failures);
    }
    // Every file inside an older folder named after a print format moves to the new place,
    // whatever its name.
    for (const QString &name : names) {
        const QDir older(base.filePath(name));
        if (!older.exists())
            continue;
        for (const QFileInfo &file : older.entryInfoList(QDir::Files))
            moveFile(file.filePath(), QDir(custom).filePath(name), failures);
        // The result is ignored, so a folder still holding a file that failed to move simply
        // stays.
        base.rmdir(name); // only when empty
    }
}

} // namespace

// Splits on commas, trims each field, drops blank ones and wraps the rest in commas, so " SL, ,JE"
// gives ",SL,JE,"; an all-blank list gives ",".
QString normalizedFieldList(const QString &fieldList)
{
    QStringList fields;
    for (const QString &f : fieldList.split(u','))
        if (!f.trimmed().isEmpty())
            fields << f.trimmed();
    return fields.isEmpty() ? QStringLiteral(",") : u',' + fields.join(u',') + u',';
}

int normalizeDecimalFieldLists(Database &db)
{
    struct Change {
        QString item;
        QVariant held;
        QString normalized;
    };
    // Every row is read before any is written.
    QList<Change> changes;
    QSqlQuery q = db.exec(QStringLiteral("SELECT XM, FW FROM GG_TB_XS"));
    while (q.next()) {
        const QString fw = q.value(1).toString();
        const QString normalized = normalizedFieldList(fw);
        // A null FW is rewritten as well; its text is empty, so it becomes ",".
        if (q.value(1).isNull() || normalized != fw)
            changes.append({q.value(0).toString(), q.value(1), normalized});
    }
    // A list the administrator saved since it was read is his, and stays.
    int changed = 0;
    for (const Change &change : changes) {
        const bool wasNull = change.held.isNull();
        // The WHERE repeats the value that was read, or IS NULL for a null one, so a row changed
        // in between matches nothing and adds zero to the count.
        changed += db.execute(QStringLiteral("UPDATE GG_TB_XS SET FW = ? WHERE XM = ? AND ")
                                  + (wasNull ? QStringLiteral("FW IS NULL")
                                             : db.dialect().holdsValue(QStringLiteral("FW"), ColumnKind::Text)),
                              wasNull ? QVariantList{change.normalized, change.item}
                                      : QVariantList{change.normalized, change.item, change.held.toString()});
    }
    return changed;
}

QString folderName(const QString &fullName)
{
    // For example, " a/b:..c " becomes "a_b__c": it is trimmed, each separator and colon becomes
    // _, and then .. is replaced by _ until none is left.
    QString name = fullName.trimmed();
    name.replace(u'/', u'_').replace(u'\\', u'_').replace(u':', u'_');
    while (name.contains(QStringLiteral("..")))
        name.replace(QStringLiteral(".."), QStringLiteral("_"));
    // A lone dot would name the folder itself, so it gives the empty name, which fullNames skips.
    return name == u"." ? QString() : name;
}

QStringList tidyPrintFormatFolders(Database &db, const QString &programFolder)
{
    QStringList failures;
    const QList<QPair<QString, QString>> kinds = {{col::PrintFormatDJ, tbl::GG_PZ}, {col::PrintFormatBB, tbl::GG_BB}};
    for (const auto &[folder, table] : kinds) {
        // A failure in reading or tidying one kind is recorded, and the other kind is still
        // tidied.
        try {
            tidyFolder(QDir(programFolder).filePath(folder), fullNames(db, table), failures);
        } catch (const std::exception &e) {
            failures << QStringLiteral("%1：%2").arg(folder, errorText(e));
        }
    }
    return failures;
}

int stampVersion(Database &db)
{
    const QString version = QString::fromLatin1(kSoftVersion);
    // Stamps only empty rows and Ver stamps that compare lower as text; a stamp in any other form,
    // or an equal or higher Ver stamp, is left as it is.
    return db.execute(QStringLiteral("UPDATE GG_XTBL SET SoftVersion = ? WHERE SoftVersion IS NULL OR SoftVersion = '' "
                                     "OR (SoftVersion LIKE 'Ver%' AND SoftVersion < ?)"),
                      {version, version});
}

bool run(const QString &script, Database &accountSet, Database *registry, const QString &programFolder,
         MessageSink &messages)
{
    BusyScope busy(messages);
    UpgradeOutcome outcome = UpgradeScript::run(script, accountSet, registry);
    // Every step runs even when earlier ones failed; an exception's text joins the failures under
    // the step's label.
    const auto step = [&](const QString &what, const std::function<void()> &action) {
        try {
            action();
        } catch (const std::exception &e) {
            outcome.failures << QStringLiteral("%1：%2").arg(what, errorText(e));
        }
    };
    step(QStringLiteral("小数位数"), [&] { normalizeDecimalFieldLists(accountSet); });
    step(QStringLiteral("打印格式文件"),
         [&] { outcome.failures << tidyPrintFormatFolders(accountSet, programFolder); });
    // Sets made before the reports printed through templates have none stored; a designed one stays.
    step(QStringLiteral("报表打印格式"), [&] { storeShippedReportTemplates(accountSet); });
    // Last, so the stamp is tried after everything else, and it is written even when earlier steps
    // failed.
    step(QStringLiteral("版本标记"), [&] { stampVersion(accountSet); });
    if (outcome.failures.isEmpty()) {
        messages.info(QStringLiteral("帐套升级成功！"));
        return true;
    }
    // At most the first ten failures are shown, while the count in the text covers all of them.
    messages.warn(QStringLiteral("帐套升级完成，但有%1步失败：\r\r").arg(outcome.failures.size())
                  + outcome.failures.mid(0, 10).join(QStringLiteral("\r\r")));
    return false;
}

} // namespace AccountSetUpgrade

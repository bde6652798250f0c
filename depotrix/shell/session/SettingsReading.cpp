/*
 * Fills AccountSetSettings from GG_XTBL, GG_SX and GG_TB_XS, and InstallationSettings from the
 * [Public] section of an ini file. readAccountSetSettings turns any std::exception into a failure
 * text on the result instead of letting it propagate, and fields read before the error stay
 * filled. A missing GG_XTBL row, or a stamp from a newer program, stops the reading early and
 * leaves the remaining settings at their defaults.
 */
#include "depotrix/shell/session/SettingsReading.h"

#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "common/IniFile.h"
#include "common/ProgramVersion.h"
#include "common/StoredFlag.h"

#include <QSqlQuery>

namespace {

// XSW of the first display-decimals row whose field list FW names `field` as ",FIELD,".
int decimalsFor(Database &db, const QString &field)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT FW, XSW FROM GG_TB_XS"));
    // Commas on both sides make the match whole-item, so ",DJ," does not match a list holding
    // ",SDJ,", and case is ignored; a field first or last in FW matches only when FW itself starts
    // or ends with a comma.
    const QString item = u',' + field + u',';
    while (q.next())
        if (q.value(0).toString().contains(item, Qt::CaseInsensitive))
            return q.value(1).toInt();
    return 0;
}

void readSettings(Database &db, AccountSetSettingsReading &reading)
{
    AccountSetSettings &s = reading.settings;
    QSqlQuery system = db.exec(QStringLiteral("SELECT * FROM GG_XTBL"));
    // With no system row, hasSystemRow stays false and every setting keeps its default.
    if (!system.next())
        return;
    reading.hasSystemRow = true;
    s.companyFullName = system.value(col::DWMC).toString();
    s.companyShortName = system.value(col::DWJC).toString();
    s.companyAddress = system.value(col::DZ).toString();
    s.companyPhone = system.value(col::DH).toString();
    // Company details are still filled for a set written by a newer program, but none of the
    // options after them are read.
    if (isNewerSoftVersion(system.value(col::SoftVersion).toString())) {
        reading.writtenByNewerProgram = true;
        return;
    }
    s.allowNegativeStock = isFlagOn(system.value(col::ALLOW_FKC));
    const QString goodsWord = system.value(col::GOODS_NAME).toString();
    if (!goodsWord.isEmpty())
        s.goodsWord = goodsWord;
    // finish() releases the result set before the next statements run.
    system.finish();

    QSqlQuery labels = db.exec(QStringLiteral("SELECT SX01, SX02, SX03, SX04 FROM GG_SX"));
    // Without a GG_SX row the four labels stay empty.
    if (labels.next())
        for (int i = 0; i < 4; ++i)
            s.attributeLabels[i] = labels.value(i).toString();
    labels.finish();

    s.qtyDecimals = decimalsFor(db, col::SL);
    s.priceDecimals = decimalsFor(db, col::DJ);
}

} // namespace

AccountSetSettingsReading readAccountSetSettings(Database &db)
{
    AccountSetSettingsReading reading;
    try {
        readSettings(db, reading);
    } catch (const std::exception &e) {
        reading.failure = errorText(e);
    }
    return reading;
}

InstallationSettings readInstallationSettings(const IniFile &settings)
{
    const QString section = QStringLiteral("Public");
    InstallationSettings s;
    s.inputMethodName = settings.readString(section, QStringLiteral("SRF"));
    s.inOutPath = settings.readString(section, QStringLiteral("InOutPath"));
    s.pictureStorage = settings.readInteger(section, QStringLiteral("FS"), 0);
    s.allowBeep = settings.readBool(section, QStringLiteral("Allow_Beep"), false);
    return s;
}

bool isNewerSoftVersion(const QString &softVersion)
{
    // Stamps are compared as text, character by character: every stamp so far has the same shape.
    return softVersion.contains(QLatin1String("Ver")) && softVersion > QLatin1String(kSoftVersion);
}

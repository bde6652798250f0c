#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Database;

// The upgrade script: our own line format, shipped with the program (upgrade.txt) and run on an
// account set ([DB]) and on the registry ([ZT]). Every step checks the schema or the rows before it
// changes anything, so a second run changes nothing.
//
//   [DB] / [ZT]                  the following lines work on the account set / on the registry
//   # ... or // ...              a comment; blank lines are skipped
//   tables                       [DB]: creates the catalogued tables in use that are missing and adds
//                                their missing columns
//   indexes                      [DB]: creates the fixed secondary indexes that are missing
//   catalogue                    makes the catalogue copy (GG_TB_ZB/GG_TB_MX, on [ZT] TB_ZB/TB_MX)
//                                equal to the shipped catalogue
//   unless-table T => SQL        runs SQL only when table T is missing
//   unless-column T.C => SQL     runs SQL only when column C of table T is missing
//   unless-row SELECT... => SQL  runs SQL only when the query finds no row
//   [SQLITE] ... / [PG] ...      the rest of the line counts on that engine only
//   anything else                a statement run as it stands
//
// Each line runs on its own (outside any transaction, so a failing one spoils nothing after it);
// its failure is collected and the script goes on.
struct UpgradeOutcome {
    int changes = 0;      // steps that changed something
    QStringList failures; // "第N行：<line>\n<reason>"
};

namespace UpgradeScript {

// The script shipped with this program.
QString shipped();
// A script file's text: UTF-8 when it is valid UTF-8, else GBK.
QString decode(const QByteArray &bytes);
// Runs the script; [ZT] lines are skipped when `registry` is null (the registry is not open).
UpgradeOutcome run(const QString &script, Database &accountSet, Database *registry);

} // namespace UpgradeScript

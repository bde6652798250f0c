#pragma once

#include "depotrix/accounts/upgrade/UpgradeScript.h"

class Database;
class MessageSink;

// "开始升级": the script, then the tidying every upgraded account set gets (decimals lists, template
// folders, the shipped template of every report format that has none), then the version stamp.
namespace AccountSetUpgrade {

// A decimals field list in the form the options search (",SL,JE,"): "SL,JE" and ",SL,JE" alike;
// an empty list is ",".
QString normalizedFieldList(const QString &fieldList);
// Rewrites every GG_TB_XS.FW that is not in that form, unless it was saved since it was read; returns
// how many.
int normalizeDecimalFieldLists(Database &db);

// A print format's FullName as a folder name: no separators, drive marks or "..".
QString folderName(const QString &fullName);
// Moves the template files of PrintFormatDJ (GG_PZ) and PrintFormatBB (GG_BB) into
// "<folder>/自定义打印格式/<FullName>/": loose files whose name begins with a FullName (the longest
// that fits) and the files of an older "<folder>/<FullName>/", which is removed when left empty.
// Each file is tried on its own; returns the failures.
QStringList tidyPrintFormatFolders(Database &db, const QString &programFolder);

// Stamps GG_XTBL.SoftVersion with this program's version where it is empty or an older "Ver" stamp;
// a newer stamp or one of another form stays. Returns the rows stamped.
int stampVersion(Database &db);

// All of it, told to the user: "帐套升级成功！", or which steps failed (the others still ran).
bool run(const QString &script, Database &accountSet, Database *registry, const QString &programFolder,
         MessageSink &messages);

} // namespace AccountSetUpgrade

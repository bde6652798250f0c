/*
 * Decides what happens to a bar code typed into a goods row. checkBarcode first asks the user,
 * through the message sink, whether to keep a bar code that another goods code already uses. It
 * then looks up 13-character codes in an SQLite library file and copies that library row's columns
 * into the goods row. barcodeLibraryPath turns the Default.ini setting into the file path
 * checkBarcode expects, and an empty path switches the library off.
 */
#include "depotrix/shell/lookup/BarcodeCheck.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include "common/Database.h"
#include "common/IniFile.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <stdexcept>

namespace {

constexpr int kEan13Length = 13;
const QString kDefaultLibrary = QStringLiteral("DB_Codebar.db");

// What a library row may fill in. The key, category, flags and stock limits stay the user's.
const QStringList kCopiedColumns{col::TM,   col::MC,   col::SX01, col::SX02, col::SX03,
                                 col::SX04, col::JLDW, col::MJSL, col::DJ};

// Returns true when no other code holds the bar code or the user answers Yes; No is the default
// button, so pressing Enter withdraws the bar code.
bool confirmDuplicate(Database &db, const QString &table, const QString &code, const QString &barcode,
                      MessageSink &messages)
{
    QSqlQuery other = db.exec(QStringLiteral("SELECT BM, MC FROM ") + db.dialect().quoteIdentifier(table)
                                  + QStringLiteral(" WHERE TM = ? AND BM <> ?") + db.dialect().limitClause(1),
                              {barcode, code});
    if (!other.next())
        return true;
    Message question;
    question.text = QStringLiteral("该条码已被[%1(%2)]使用，您确信输入正确吗?")
                        .arg(other.value(1).toString(), other.value(0).toString());
    question.caption = kNoticeCaption;
    question.icon = MsgIcon::Question;
    question.buttons = MsgYes | MsgNo;
    question.defaultButton = MsgNo;
    return messages.show(question) == MsgYes;
}

// Copies the library's row for `barcode` into the goods row; false when there is none or the file
// cannot be read as a library.
bool copyFromLibrary(const QString &path, const QString &barcode, CachedDataSet &goods, int row)
{
    // A fresh connection name on each call keeps this temporary connection apart from the
    // program's other connections and from any earlier lookup.
    const QString connection = QStringLiteral("barcode-library-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool found = false;
    {
        // The inner scope destroys the QSqlDatabase and QSqlQuery handles before removeDatabase
        // runs, so no handle is still using the connection when it is removed.
        QSqlDatabase library = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        library.setDatabaseName(path);
        library.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (library.open()) {
            QSqlQuery query(library);
            if (query.prepare(QStringLiteral("SELECT * FROM CodeBar WHERE TM = ?"))) {
                query.addBindValue(barcode);
                if (query.exec() && query.next()) {
                    // A found row counts as found even when none of its columns could be copied.
                    found = true;
                    const QSqlRecord record = query.record();
                    for (const QString &column : kCopiedColumns) {
                        const int index = record.indexOf(column);
                        if (index < 0 || !goods.hasField(column))
                            continue;
                        try {
                            goods.setValue(row, column, query.value(index));
                        } catch (const std::invalid_argument &) {
                            // A value the goods column cannot hold is left for the user to type.
                        }
                    }
                }
            }
        }
        library.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return found;
}

} // namespace

QString barcodeLibraryPath(const IniFile &settings, const QString &programFolder)
{
    QString name =
        settings.readString(QStringLiteral("Public"), QStringLiteral("CodeBarStorage"), kDefaultLibrary).trimmed();
    if (name.isEmpty())
        return {};
    // Example: "Codes" becomes <programFolder>/data/Codes.db, while "D:\lib\codes" keeps its
    // folder and becomes "D:/lib/codes.db".
    if (!name.contains(u'/') && !name.contains(u'\\'))
        name = QDir(programFolder).filePath(QStringLiteral("data/") + name);
    name.replace(u'\\', u'/');
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".db");
    return name;
}

bool checkBarcode(Database &db, CachedDataSet &goods, int row, const QString &table, const QString &barcode,
                  MessageSink &messages, const QString &libraryPath)
{
    const QString code = goods.text(row, col::BM);
    // A row without a code yet skips the duplicate check, since there is no code of its own to
    // exclude from the search.
    if (!code.isEmpty() && !confirmDuplicate(db, table, code, barcode, messages))
        return true;
    // Only a 13-character bar code is looked up, so a 12-character code returns false at once; a
    // missing file also returns false, without opening a connection.
    if (barcode.size() != kEan13Length || libraryPath.isEmpty() || !QFileInfo(libraryPath).isFile())
        return false;
    return copyFromLibrary(libraryPath, barcode, goods, row);
}

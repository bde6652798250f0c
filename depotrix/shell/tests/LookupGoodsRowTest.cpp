/*
 * Tests two goods-row tools on an account set, on both engines: rebuildPinyin and checkBarcode.
 * Both work on a CachedDataSet loaded from BM_SP with BM as its update key. Both put questions to
 * a RecordingMessageSink, whose queued replies answer them, and both edit the data set's rows.
 * rebuildPinyin regenerates JP for the loaded rows and saves them in one go; when any update fails
 * it rolls back and leaves the edits pending. checkBarcode warns about a bar code used by another
 * item and fills row columns from a separate SQLite library file, whose path barcodeLibraryPath
 * reads from the settings.
 */
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/lookup/BarcodeCheck.h"
#include "depotrix/shell/lookup/RebuildPinyin.h"

#include "common/IniFile.h"

#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class LookupGoodsRows : public testsupport::AccountSetTest {
protected:
    void goods(const QString &bm, const QString &mc, const QString &tm = {}, const QString &jp = {})
    {
        // LB and QY_FLAG are fixed at '01' and 'T', so later checks can show that a library hit
        // leaves them alone.
        db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, TM, JP, LB, QY_FLAG) VALUES (?, ?, ?, ?, '01', 'T')"),
                  {bm, mc, tm, jp});
    }
    void loadGoods(CachedDataSet &ds, const QString &where = QStringLiteral("1 = 1"))
    {
        // Rows are ordered by BM, so row 0 is the lowest code loaded. The update table is set
        // after the load so that edits can be written back to BM_SP, keyed by BM.
        ds.load(db(), QStringLiteral("SELECT * FROM BM_SP WHERE ") + where + QStringLiteral(" ORDER BY BM"));
        ds.setUpdateTable(QStringLiteral("BM_SP"), {QStringLiteral("BM")});
    }
    QString stored(const QString &bm, const QString &column)
    {
        // Reads the saved value directly from the database, bypassing the data set.
        return db().scalar(QStringLiteral("SELECT %1 FROM BM_SP WHERE BM = ?").arg(column), {bm}).toString();
    }
};

TEST_P(LookupGoodsRows, RebuildPinyinSavesTheLoadedRowsOnly)
{
    goods(QStringLiteral("0001"), QStringLiteral("中国A1"), {}, QStringLiteral("old"));
    goods(QStringLiteral("0002"), QStringLiteral("参数"), {}, QStringLiteral("old"));
    goods(QStringLiteral("0003"), QStringLiteral("货品"), {}, QStringLiteral("old"));
    CachedDataSet ds;
    // Only 0001 and 0002 are loaded; 0003 has to keep its old JP whatever happens.
    loadGoods(ds, QStringLiteral("BM < '0003'"));
    RecordingMessageSink messages;
    messages.replies = {MsgNo};
    // Answering No makes rebuildPinyin return false without writing anything.
    EXPECT_FALSE(rebuildPinyin(db(), ds, messages));
    EXPECT_EQ(stored(QStringLiteral("0001"), QStringLiteral("JP")), QStringLiteral("old"));

    messages.replies = {MsgYes};
    EXPECT_TRUE(rebuildPinyin(db(), ds, messages));
    EXPECT_EQ(messages.lastText(), QStringLiteral("生成简拼成功！"));
    // JP is built from MC; the non-Chinese characters "A1" are carried over, giving ZGA1.
    EXPECT_EQ(stored(QStringLiteral("0001"), QStringLiteral("JP")), QStringLiteral("ZGA1"));
    EXPECT_EQ(stored(QStringLiteral("0002"), QStringLiteral("JP")), QStringLiteral("SS"));
    EXPECT_EQ(stored(QStringLiteral("0003"), QStringLiteral("JP")), QStringLiteral("old"));
    // A successful save leaves no updates pending in the data set.
    EXPECT_FALSE(ds.hasPendingUpdates());
}

TEST_P(LookupGoodsRows, RebuildPinyinFailureRollsBackAndKeepsTheEdits)
{
    goods(QStringLiteral("0001"), QStringLiteral("中国"), {}, QStringLiteral("old"));
    goods(QStringLiteral("0002"), QStringLiteral("参数"), {}, QStringLiteral("old"));
    CachedDataSet ds;
    loadGoods(ds);
    // Another user deletes a row meanwhile: its update finds nothing and the save must fail whole.
    db().exec(QStringLiteral("DELETE FROM BM_SP WHERE BM = '0002'"));
    RecordingMessageSink messages;
    messages.replies = {MsgYes};
    EXPECT_FALSE(rebuildPinyin(db(), ds, messages));
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("生成简拼失败！原因：")))
        << messages.lastText().toStdString();
    // 0001's update would have succeeded, yet its JP is still old, so the whole save was rolled
    // back.
    EXPECT_EQ(stored(QStringLiteral("0001"), QStringLiteral("JP")), QStringLiteral("old"));
    // The data set keeps the regenerated values pending, so the edits are not lost after the
    // failure.
    EXPECT_TRUE(ds.hasPendingUpdates());
    EXPECT_EQ(ds.text(0, QStringLiteral("JP")), QStringLiteral("ZG"));
}

TEST_P(LookupGoodsRows, BarcodeCheckAndLibrary)
{
    goods(QStringLiteral("0001"), QStringLiteral("旧货"), QStringLiteral("6901234567892"));
    goods(QStringLiteral("0002"), QStringLiteral("新货"), QStringLiteral("111"));

    // The library: bar code, name, unit, and columns it must not be allowed to set.
    const QString libraryPath = scratch().folder() + QStringLiteral("/data/DB_Codebar.db");
    QDir().mkpath(scratch().folder() + QStringLiteral("/data"));
    {
        // The inner block ends the library connection before the checks below open the same file.
        auto library = Database::open(ConnectionSpec::sqlite(libraryPath));
        library->exec(QStringLiteral(
            "CREATE TABLE CodeBar (TM TEXT, MC TEXT, JLDW TEXT, DJ TEXT, BM TEXT, LB TEXT, QY_FLAG TEXT)"));
        library->exec(
            QStringLiteral("INSERT INTO CodeBar VALUES ('6909999999999', '矿泉水', '瓶', '1.50', 'X', 'ZZ', 'F')"));
    }
    IniFile settings(scratch().folder() + QStringLiteral("/Default.ini"));
    // With no setting, the default path is data/DB_Codebar.db under the folder, and the name
    // DB_Codebar gives the same path. An explicitly empty setting gives an empty path, which means
    // no library.
    EXPECT_EQ(barcodeLibraryPath(settings, scratch().folder()), libraryPath);
    settings.writeString(QStringLiteral("Public"), QStringLiteral("CodeBarStorage"), QStringLiteral("DB_Codebar"));
    EXPECT_EQ(barcodeLibraryPath(settings, scratch().folder()), libraryPath);
    settings.writeString(QStringLiteral("Public"), QStringLiteral("CodeBarStorage"), QString());
    EXPECT_EQ(barcodeLibraryPath(settings, scratch().folder()), QString());

    CachedDataSet ds;
    loadGoods(ds, QStringLiteral("BM = '0002'"));
    RecordingMessageSink messages;

    // Used by another item, answered No: withdrawn, the row keeps its bar code.
    messages.replies = {MsgNo};
    // The code belongs to 0001, and answering No withdraws it: the call returns true, the message
    // names the other item by MC and BM, and TM stays 111.
    EXPECT_TRUE(
        checkBarcode(db(), ds, 0, QStringLiteral("BM_SP"), QStringLiteral("6901234567892"), messages, libraryPath));
    EXPECT_EQ(messages.lastText(), QStringLiteral("该条码已被[旧货(0001)]使用，您确信输入正确吗?"));
    EXPECT_EQ(ds.text(0, QStringLiteral("TM")), QStringLiteral("111"));
    // The item's own bar code is no duplicate; 12 digits never reach the library.
    messages.messages.clear();
    EXPECT_FALSE(checkBarcode(db(), ds, 0, QStringLiteral("BM_SP"), QStringLiteral("111"), messages, libraryPath));
    EXPECT_FALSE(
        checkBarcode(db(), ds, 0, QStringLiteral("BM_SP"), QStringLiteral("690999999999"), messages, libraryPath));
    // Not in the library, no library, a missing or unreadable file: false without a word.
    EXPECT_FALSE(
        checkBarcode(db(), ds, 0, QStringLiteral("BM_SP"), QStringLiteral("6900000000000"), messages, libraryPath));
    EXPECT_FALSE(
        checkBarcode(db(), ds, 0, QStringLiteral("BM_SP"), QStringLiteral("6909999999999"), messages, QString()));
    EXPECT_FALSE(checkBarcode(db(), ds, 0, QStringLiteral("BM_SP"), QStringLiteral("6909999999999"), messages,
                              scratch().folder() + QStringLiteral("/missing.db")));
    const QString notALibrary = scratch().folder() + QStringLiteral("/Default.ini");
    EXPECT_FALSE(
        checkBarcode(db(), ds, 0, QStringLiteral("BM_SP"), QStringLiteral("6909999999999"), messages, notALibrary));
    // No call since the clear has produced a message, not even the failed library opens.
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(ds.text(0, QStringLiteral("MC")), QStringLiteral("新货"));

    // A hit fills the listed goods columns, never the code, category or flags.
    EXPECT_TRUE(
        checkBarcode(db(), ds, 0, QStringLiteral("BM_SP"), QStringLiteral("6909999999999"), messages, libraryPath));
    EXPECT_EQ(ds.text(0, QStringLiteral("TM")), QStringLiteral("6909999999999"));
    EXPECT_EQ(ds.text(0, QStringLiteral("MC")), QStringLiteral("矿泉水"));
    EXPECT_EQ(ds.text(0, QStringLiteral("JLDW")), QStringLiteral("瓶"));
    EXPECT_EQ(ds.decimal(0, QStringLiteral("DJ")), Decimal::fromText(QStringLiteral("1.5")));
    EXPECT_EQ(ds.text(0, QStringLiteral("BM")), QStringLiteral("0002"));
    EXPECT_EQ(ds.text(0, QStringLiteral("LB")), QStringLiteral("01"));
    EXPECT_EQ(ds.text(0, QStringLiteral("QY_FLAG")), QStringLiteral("T"));
}

INSTANTIATE_ON_BOTH_ENGINES(LookupGoodsRows);

} // namespace

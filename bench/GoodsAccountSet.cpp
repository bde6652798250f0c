/*
 * Fills the bench tables with `goods` generated goods rows and then builds the goods text index
 * over them. fill creates the schema, drops the SQLite insert trigger or the other engine's text
 * index, empties BM_SP, and inserts every row in one transaction through a multi-row statement.
 * Only after the commit does GoodsTextIndex::ensure build the index, and ANALYZE then refreshes
 * the planner statistics. Names come from the brand, product and size word lists through a seeded
 * generator. The term functions give the strings the picker cases search for.
 */
#include "bench/GoodsAccountSet.h"

#include "depotrix/shell/catalogue/GoodsTextIndex.h"
#include "depotrix/shell/lookup/PinyinInitials.h"

#include "bench/BenchSchema.h"
#include "common/Database.h"
#include "common/MultiRowStatement.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {

// Brands and products; with the pinyin rules of the program their initials spread over most letters.
const QStringList kBrands = QStringLiteral("康师傅 统一 娃哈哈 农夫山泉 伊利 蒙牛 光明 旺旺 达利园 盼盼 徐福记 稻香村 "
                                           "三只松鼠 良品铺子 百草味 洽洽 双汇 金锣 雨润 海天 李锦记 老干妈 太太乐 "
                                           "鲁花 金龙鱼 福临门 中粮 五粮液 茅台 青岛 雪花 燕京 哈尔滨 百威 立白 "
                                           "蓝月亮 汰渍 奥妙 舒肤佳 六神 云南白药 佳洁士 高露洁 黑人 清风 心相印 "
                                           "维达 洁柔 晨光 得力 真彩 齐心 公牛 飞利浦 欧普 雷士 美的 格力 海尔")
                                .split(u' ');
const QStringList kProducts = QStringLiteral("方便面 矿泉水 纯净水 牛奶 酸奶 饼干 面包 蛋糕 糖果 瓜子 花生 薯片 火腿肠 "
                                             "香肠 酱油 食醋 料酒 辣酱 鸡精 食用油 大米 面粉 白酒 啤酒 红酒 洗衣粉 "
                                             "洗衣液 肥皂 香皂 沐浴露 洗发水 牙膏 牙刷 毛巾 纸巾 卷纸 湿巾 中性笔 "
                                             "铅笔 橡皮 笔记本 文件夹 订书机 插座 灯泡 台灯 电池 剪刀 胶带 雨伞 水杯 "
                                             "饭盒 拖鞋 衣架 垃圾袋 保鲜膜 口罩 手套")
                                  .split(u' ');
const QStringList kSizes = QStringLiteral("小号 中号 大号 特大号 家庭装 经济装 礼盒装 散装").split(u' ');

// "SP" and the index zero-padded to seven digits: index 42 gives SP0000042.
QString goodsCode(int index)
{
    return QStringLiteral("SP%1").arg(index, 7, 10, QLatin1Char('0'));
}

} // namespace

namespace GoodsAccountSet {

void fill(Database &db, int goods)
{
    createBenchSchema(db);
    // Bulk loading goes faster without keeping the index in step row by row; ensure() builds it
    // afresh from the rows afterwards.
    if (db.engine() == Engine::SQLite) {
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS BM_SP_TEXT_INSERT"));
    } else {
        db.exec(QStringLiteral("DROP INDEX IF EXISTS BM_SP_TEXT"));
    }
    // Empties the table so that a second fill of the same database starts again rather than adding
    // to the earlier rows.
    db.exec(QStringLiteral("DELETE FROM BM_SP"));
    // A seeded generator draws the same sequence each run, so every fill with the same `goods`
    // writes the same names and bar codes.
    QRandomGenerator random(20241213);
    Transaction tx(db);
    {
        // Every row gets the same unit, flags and category '01', so the whole list lies in one
        // category.
        MultiRowStatement rows(db, QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, CB_FLAG, QY_FLAG, JP, LB)"),
                               QStringLiteral("(?, ?, ?, '个', 'M', 'T', ?, '01')"));
        for (int g = 0; g < goods; ++g) {
            // Brand, product and size words, then a number from 0 to 999, so many names share
            // their initials but differ in the digits.
            const QString name = kBrands.at(int(random.bounded(kBrands.size())))
                                 + kProducts.at(int(random.bounded(kProducts.size())))
                                 + kSizes.at(int(random.bounded(kSizes.size())))
                                 + QString::number(random.bounded(1000));
            // "69" followed by a number below 10^11, padded to 11 digits: 13 characters in all.
            const QString barcode = QStringLiteral("69%1").arg(quint64(random.bounded(100000000000ULL)), 11, 10,
                                                               QLatin1Char('0'));
            // Only the first 20 characters of the name's pinyin initials go into JP.
            rows.add({goodsCode(g), barcode, name, pinyinInitials(name).left(20)});
        }
        rows.finish();
    }
    tx.commit();
    // The index is built from the committed rows in one pass, and ANALYZE follows so that the
    // statistics see the rows and the index.
    GoodsTextIndex::ensure(db);
    db.exec(QStringLiteral("ANALYZE"));
}

QString initialsTerm()
{
    return QStringLiteral("MNS"); // 蒙牛 with 酸奶, 食醋, 薯片...
}

QString shortInitialsTerm()
{
    return QStringLiteral("KS");
}

QString nameTerm()
{
    return QStringLiteral("洗发水");
}

} // namespace GoodsAccountSet

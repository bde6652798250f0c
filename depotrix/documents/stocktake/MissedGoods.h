#pragma once

#include <QString>

class CachedDataSet;
class Database;

// What the missed-goods list compares the warehouse's stock rows with.
struct MissedGoodsSource {
    enum class Against {
        Document,    // the lines of one stocktake (PDD_MX), selected or not, in any batch
        Preparation, // the warehouse's preparation list (PDD_FB)
    };
    Against against = Against::Document;
    QString documentId; // only for Document
    QString warehouse;
    QString locationPrefix; // empty: any location
    QString categoryPrefix; // empty: any category
};

// "漏盘<货品>明细表": the warehouse's stock rows, zero stock included, whose goods are not covered, in
// category and goods order, read-only: BM, TM, MC, SX01..SX04, JLDW, KCSL, CBJJ, KCJE, HWBH.
void loadMissedGoods(Database &db, CachedDataSet &list, const MissedGoodsSource &source);

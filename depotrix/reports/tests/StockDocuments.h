#pragma once

#include "common/Database.h"
#include "common/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// Documents written straight into the document tables, as the document forms will save them.
namespace stockdocs {

struct Line {
    QString goods;
    Decimal quantity;
    Decimal amount;
    QString batch = {};   // PH
    QString costing = {}; // CB: "N" for a component without stock keeping
};

struct Document {
    QString kind; // QCKCD, RKD, CKD, DBD, CLD, ASS, PDD
    QString id;
    QDate date;
    QString warehouse;               // CKBM; the source DCCKBM of a transfer
    QString target;                  // DRCKBM of a transfer
    std::optional<Line> headerGoods; // the split source or the assembled product
    QList<Line> lines;
    QString audit = QStringLiteral("T");
};

inline void insert(Database &db, const Document &doc)
{
    const QString header = doc.kind + QStringLiteral("_ZB");
    if (doc.kind == u"DBD") {
        db.exec(QStringLiteral("insert into DBD_ZB (ID, RQ, DCCKBM, DRCKBM, SH) values (?, ?, ?, ?, ?)"),
                {doc.id, QVariant(doc.date), doc.warehouse, doc.target, doc.audit});
    } else if (doc.headerGoods) {
        db.exec(QStringLiteral("insert into %1 (ID, RQ, CKBM, SPBM, PH, SL, JE, SH) values (?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(header),
                {doc.id, QVariant(doc.date), doc.warehouse, doc.headerGoods->goods, doc.headerGoods->batch,
                 doc.headerGoods->quantity.toString(), doc.headerGoods->amount.toString(), doc.audit});
    } else {
        db.exec(QStringLiteral("insert into %1 (ID, RQ, CKBM, SH) values (?, ?, ?, ?)").arg(header),
                {doc.id, QVariant(doc.date), doc.warehouse, doc.audit});
    }
    int xh = 0;
    for (const Line &line : doc.lines)
        db.exec(QStringLiteral("insert into %1_MX (ID, XH, SPBM, PH, SL, JE, CB) values (?, ?, ?, ?, ?, ?, ?)")
                    .arg(doc.kind),
                {doc.id, ++xh, line.goods, line.batch, line.quantity.toString(), line.amount.toString(),
                 line.costing.isEmpty() ? QVariant() : QVariant(line.costing)});
}

inline void clearAll(Database &db)
{
    for (const char *kind : {"QCKCD", "RKD", "CKD", "DBD", "CLD", "ASS", "PDD"}) {
        db.exec(QStringLiteral("delete from %1_ZB").arg(QString::fromLatin1(kind)));
        db.exec(QStringLiteral("delete from %1_MX").arg(QString::fromLatin1(kind)));
    }
    db.exec(QStringLiteral("delete from KC_KCDTB"));
}

inline Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

} // namespace stockdocs

/*
 * Test base for the year-end carry-forward and clearing. prepare() replaces the warehouses, goods
 * and stock rows and sets the numbering context and an administrator login. Tests write documents
 * with save(), which inserts header and lines unaudited and then audits them through post(), so
 * stock changes only through the posting code. column() and rows() read results back as text.
 * carryForward() and clearYear() run the two year-end steps with their confirmation replies queued
 * on the recording sink, and each run needs its replies set again.
 */
#pragma once

#include "depotrix/documents/KindTraits.h"
#include "depotrix/documents/posting/DocumentPosting.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/yearend/AccountSetClearing.h"
#include "depotrix/yearend/YearEndCarryForward.h"

#include "common/backup/DatabaseBackup.h"
#include "common/SqlValues.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

#include <optional>

// The account set of the year-end tests, and documents saved and audited as their forms do.
constexpr int kPriceDecimals = 4;

// Two warehouses with stock of three goods: batch rows of a batch-costed item, a row with a quantity
// but no value, and a warehouse whose only row is empty. A third warehouse holds nothing.
class YearEndFixture : public testsupport::AccountSetTest {
protected:
    // The DELETEs leave only the rows below. Stock totals 10 in quantity and 56 in value (2+3+5
    // and 20+36+0), the figures the carry-forward tests expect on the opening document.
    void prepare() override
    {
        db().exec(QStringLiteral("DELETE FROM BM_CK"));
        db().exec(QStringLiteral("DELETE FROM BM_SP"));
        db().exec(QStringLiteral("DELETE FROM KC_KCDTB"));
        for (const char *row : {"'01', '总仓'", "'02', '门店'", "'03', '空仓'"})
            db().exec(QStringLiteral("INSERT INTO BM_CK (BM, MC) VALUES (%1)").arg(QString::fromUtf8(row)));
        // A1 is costed by batch ('A') and M1 by average ('M'). M2 is disabled (QY_FLAG 'F') and
        // used nowhere, so removing unused disabled goods deletes it.
        for (const char *row : {"'A1', 'TA1', '批次货', '红', 'A', 'T'", "'M1', 'TM1', '均价货', '蓝', 'M', 'T'",
                                "'M2', 'TM2', '停用货', '', 'M', 'F'"})
            db().exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, SX01, CB_FLAG, QY_FLAG) VALUES (%1)")
                          .arg(QString::fromUtf8(row)));
        // Columns are warehouse, goods, batch, quantity, value and unit cost. The row of warehouse
        // 02 is all zero, so that warehouse gets no opening document.
        for (const char *row : {"'01', 'A1', 'P1', 2, 20.00, 10", "'01', 'A1', 'P2', 3, 36.00, 12",
                                "'01', 'M1', '', 5, 0, 0", "'02', 'M1', '', 0, 0, 0"})
            db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES (%1)")
                          .arg(QString::fromUtf8(row)));
        context.userCode = QStringLiteral("001");
        context.userName = QStringLiteral("张三");
        context.accountSetTag = QStringLiteral("10");
        // The server date lies in March. A carry-forward of 2014 still dates its opening
        // 2015-01-01, taken from the year.
        context.serverDate = QDate(2015, 3, 2);
        admin.currentLoginName = QStringLiteral("admin");
    }

    // run() checks this file, so a test that passes an empty path or a file that is not a backup
    // is refused.
    QString verifiedBackup()
    {
        const QString file = scratch().folder() + QStringLiteral("/year.bak");
        DatabaseBackup::backup(db(), file);
        return file;
    }

    // Returns one string per result row, with its columns joined by '|', so a comparison covers
    // whole rows. An empty result gives an empty list.
    QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList values;
        QSqlQuery query = db().exec(sql, params);
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i).toString();
            values << row.join(u'|');
        }
        return values;
    }

    int rows(const QString &table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    struct Line {
        const char *goods, *batch, *quantity, *amount, *costing;
    };
    struct Document {
        DocumentKind kind;
        const char *id;
        const char *day;       // yyyy-MM-dd
        const char *warehouse; // CKBM, or the transfer's DCCKBM
        const char *target;    // the transfer's DRCKBM
        std::optional<Line> headerGoods;
        QList<Line> lines;
        bool audited = true;
    };

    // Saves the document as its form does and audits it through the stock poster.
    void save(const Document &doc)
    {
        const KindTraits &traits = kindTraits(doc.kind);
        const QString id = QString::fromLatin1(doc.id);
        // Every document is timed 09:30 on its day, which keeps it inside that day.
        const QVariant day = QDateTime(QDate::fromString(QString::fromLatin1(doc.day), Qt::ISODate), QTime(9, 30));
        const auto text = [](const char *value) { return QString::fromLatin1(value); };
        const auto number = [](const char *value) {
            return QVariant::fromValue(Decimal::fromText(QString::fromLatin1(value)));
        };
        // A target warehouse marks a transfer, whose header goes to DBD_ZB with its source and
        // target. Otherwise the kind's own header table is used, with the header goods when they
        // are given. Every header starts unaudited with SH 'F'.
        if (doc.target)
            db().exec(QStringLiteral("INSERT INTO DBD_ZB (ID, RQ, DCCKBM, DRCKBM, SH) VALUES (?, ?, ?, ?, 'F')"),
                      {id, day, text(doc.warehouse), text(doc.target)});
        else if (const auto &goods = doc.headerGoods)
            db().exec(
                QStringLiteral("INSERT INTO %1 (ID, RQ, CKBM, SPBM, PH, SL, JE, SH) VALUES (?, ?, ?, ?, ?, ?, ?, 'F')")
                    .arg(traits.headerTable()),
                {id, day, text(doc.warehouse), text(goods->goods), text(goods->batch), number(goods->quantity),
                 number(goods->amount)});
        else
            db().exec(
                QStringLiteral("INSERT INTO %1 (ID, RQ, CKBM, SH) VALUES (?, ?, ?, 'F')").arg(traits.headerTable()),
                {id, day, text(doc.warehouse)});
        int xh = 0;
        for (const Line &line : doc.lines)
            db().exec(QStringLiteral("INSERT INTO %1 (ID, XH, SPBM, PH, SL, JE, CB) VALUES (?, ?, ?, ?, ?, ?, ?)")
                          .arg(traits.lineTable()),
                      {id, ++xh, text(line.goods), text(line.batch), number(line.quantity), number(line.amount),
                       text(line.costing)});
        if (!doc.audited)
            return;
        // If the audit fails, ASSERT_TRUE leaves save() and reports the sink's last message.
        ASSERT_TRUE(post(doc.kind, doc.id, PostingAction::Audit)) << doc.id << ": " << sink.lastText().toStdString();
    }

    // Audits or cancels a saved document; false when refused (the sink has the message).
    bool post(DocumentKind kind, const char *id, PostingAction action) { return post(db(), sink, kind, id, action); }
    // Static and taking the database and sink as arguments, so a second connection can post with
    // its own messages. Only the posted flag of the result is returned.
    static bool post(Database &on, MessageSink &messages, DocumentKind kind, const char *id, PostingAction action)
    {
        PostingOptions options;
        options.priceDecimals = kPriceDecimals;
        options.operatorName = QStringLiteral("张三");
        return postDocument(on, postingTarget(kindTraits(kind)), action, QString::fromLatin1(id), options, messages)
            .posted;
    }

    // The year-end steps as the dialog runs them, the questions answered yes.
    bool carryForward(const char *year)
    {
        // Two yes replies: one for the backup question and one for the warning given when an
        // opening for the new year already exists.
        sink.replies = {MsgYes, MsgYes};
        return YearEndCarryForward(db(), context, kPriceDecimals, sink)
            .run(QString::fromLatin1(year), verifiedBackup());
    }
    bool clearYear(const char *year)
    {
        sink.replies = {MsgYes};
        return AccountSetClearing(db(), admin, sink).clearYear(QString::fromLatin1(year));
    }

    NumberingContext context;
    LoginState admin;
    RecordingMessageSink sink;
};

#pragma once

#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/shell/session/LoginState.h"

#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QList>

#include <memory>
#include <optional>

namespace documentstest {

// Answers the document's questions from queues; an empty queue cancels.
class TableUiPort : public DocumentUiPort {
public:
    std::optional<QString> chooseAmongGoods(const QList<GoodsRow> &matches) override
    {
        offered.append(matches.size());
        return chosenGoods.isEmpty() ? std::nullopt : std::optional<QString>(chosenGoods.takeFirst());
    }
    std::optional<QString> addNewGoods() override
    {
        return addedGoods.isEmpty() ? std::nullopt : std::optional<QString>(addedGoods.takeFirst());
    }
    std::optional<QString> chooseAmongPartners(const QList<PartnerRow> &matches) override
    {
        offeredPartners.append(matches.size());
        return chosenPartners.isEmpty() ? std::nullopt : std::optional<QString>(chosenPartners.takeFirst());
    }
    std::optional<BatchStock> chooseBatch(const QString &warehouse, const QString &goods) override
    {
        askedBatches << warehouse + u'/' + goods;
        return chosenBatches.isEmpty() ? std::nullopt : std::optional<BatchStock>(chosenBatches.takeFirst());
    }
    QList<QString> chosenGoods;
    QList<QString> chosenPartners;
    QList<int> offeredPartners;
    QList<QString> addedGoods;
    QList<int> offered;
    QList<BatchStock> chosenBatches;
    QStringList askedBatches; // "warehouse/goods"
};

// Counts the audits asked for and flips SH the way the poster will.
class FlagOnlyAuditor : public DocumentAuditor {
public:
    AuditOutcome audit(Database &db, const KindTraits &traits, const QString &number, const LoginState &) override;
    AuditOutcome cancelAudit(Database &db, const KindTraits &traits, const QString &number,
                             const LoginState &) override;
    int audits = 0;
    int cancels = 0;
};

// An account set with two warehouses, two employees, a supplier and a few goods; 张三 (001) is logged
// in with every document right and both warehouses, on 2024-03-10.
class DocumentTest : public testsupport::AccountSetTest {
protected:
    void prepare() override;

    std::unique_ptr<DocumentSession> session(DocumentKind kind = DocumentKind::StockIn,
                                             DocumentAuditor *auditor = nullptr);
    // A stock-in under `number` with one line of goods A001 x `quantity`, saved.
    void saveStockIn(DocumentSession &s, const QString &number, int quantity = 1);
    void fillHeader(DocumentSession &s);
    int count(const QString &sql, const QVariantList &params = {});
    void grantOnly(const QString &docRights);
    // A stock row of warehouse 01: `quantity` of `goods` in `batch` at the unit cost `cost`.
    void addStock(const char *goods, const char *batch, const char *quantity, const char *cost);
    // The quantity of the stock row of warehouse 01; -999 when there is no such row.
    Decimal stockQuantity(const char *goods, const char *batch = "");
    // The document's lines, one "SPBM PH SLxDJ=JE" each.
    static QStringList linesText(DocumentSession &document);

    LoginState login;
    RecordingMessageSink messages;
    TableUiPort ui;
};

} // namespace documentstest

#pragma once

#include "depotrix/documents/KindTraits.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class CachedDataSet;
class Database;

// Where a document's header and lines are read and written: <kind>_ZB and <kind>_MX, named only by
// the kind table. Every write is one transaction whose first statement re-checks the audit flag SH
// in the database, so a document another client has audited meanwhile is never changed or deleted.
//
//     DocumentRepository repository(db, kindTraits(DocumentKind::StockIn));
//     repository.prepare(header, lines);
//     if (repository.load(number, header, lines)) {
//         ...edit header and lines...
//         repository.save(number, SaveMode::Unaudited, header, lines);   // throws DbError
//     }
class DocumentRepository {
public:
    // How the document was opened decides what a save may write.
    enum class SaveMode {
        NewDocument,   // insert the header and lines; the number must still be free
        Unaudited,     // write pending rows, only while SH is not audited and the stored rows
                       // are still the ones the datasets were loaded with
        AuditedRemark, // write only the remark BZ (and ZZ where kept) if changed, only while SH is
                       // audited and the stored one is still the one read
    };

    DocumentRepository(Database &db, const KindTraits &traits);

    // Gives both datasets the catalogue's columns (kinds, widths, decimals) and their update tables;
    // called once before the first load.
    void prepare(CachedDataSet &header, CachedDataSet &lines) const;
    // Loads the document; false when its header does not exist (the lines are then empty too).
    bool load(const QString &number, CachedDataSet &header, CachedDataSet &lines) const;
    bool exists(const QString &number) const;

    // Writes the pending header and lines in one transaction; `alsoInTransaction` runs inside it
    // (the first save records the document number there). Throws DbError: "该单已审核通过，不能修改！"
    // when SH was audited meanwhile, "该单已被其他用户修改..." when the stored rows differ from the
    // values the datasets were loaded with; then nothing is written and the datasets keep their
    // pending rows.
    void save(const QString &number, SaveMode mode, CachedDataSet &header, CachedDataSet &lines,
              const std::function<void()> &alsoInTransaction = {}) const;

    // Deletes header and lines in one transaction while the document is not audited; throws DbError
    // "该单已审核通过，不能删除！" otherwise.
    void remove(const QString &number) const;

private:
    // A hash of the stored values of the document as the table holds it now (0 when it is gone).
    quint64 storedNow(const QString &number) const;
    // Locks the header for the transaction when it is (audited = false: not) audited; false when not.
    bool lockHeaderIf(const QString &number, bool audited) const;
    [[noreturn]] void refuseChangedState(const QString &number, const QString &auditedMessage) const;
    void writeRemark(const QString &number, const CachedDataSet &header) const;

    Database &m_db;
    const KindTraits &m_traits;
};

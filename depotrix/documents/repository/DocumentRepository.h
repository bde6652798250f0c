#pragma once

#include "depotrix/documents/KindTraits.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class CachedDataSet;
class Database;

// Where a document's header and lines are read and written: <kind>_ZB and <kind>_MX, named only by
// the kind table. Every write is one transaction whose first statement re-checks the audit flag SH
// in the database, so a document another client has audited meanwhile is never changed or deleted.
//
//     DocumentRepository repository(db, kindTraits(DocumentKind::StockIn));
//     repository.prepare(header, lines);
//     std::optional<DocumentVersion> loaded = repository.load(number, header, lines);
//     ...edit header and lines...
//     repository.save(number, SaveMode::Unaudited, header, lines, *loaded);   // throws DbError
class DocumentRepository {
public:
    // How the document was opened decides what a save may write.
    enum class SaveMode {
        NewDocument,   // insert the header and lines; the number must still be free
        Unaudited,     // write pending rows, only while SH is not audited
        AuditedRemark, // write only the remark BZ (and ZZ where kept) if changed, only while SH is
                       // audited and the stored one is still the one read
    };

    // What the stored rows looked like when they were loaded: a save refuses when they changed since.
    // A hash of every stored value, kept rather than the values: a document of thousands of lines
    // is opened far more often than saved.
    struct DocumentVersion {
        quint64 stored = 0;
    };

    DocumentRepository(Database &db, const KindTraits &traits);

    // Gives both datasets the catalogue's columns (kinds, widths, decimals) and their update tables;
    // called once before the first load.
    void prepare(CachedDataSet &header, CachedDataSet &lines) const;
    // Loads the document; nothing when its header does not exist (the lines are then empty too).
    std::optional<DocumentVersion> load(const QString &number, CachedDataSet &header, CachedDataSet &lines) const;
    bool exists(const QString &number) const;

    // Writes the pending header and lines in one transaction; `alsoInTransaction` runs inside it
    // (the first save records the document number there). Throws DbError: "该单已审核通过，不能修改！"
    // when SH was audited meanwhile, "该单已被其他用户修改..." when the stored rows differ from
    // `loaded`; then nothing is written and the datasets keep their pending rows.
    void save(const QString &number, SaveMode mode, CachedDataSet &header, CachedDataSet &lines,
              const std::optional<DocumentVersion> &loaded, const std::function<void()> &alsoInTransaction = {}) const;

    // Deletes header and lines in one transaction while the document is not audited; throws DbError
    // "该单已审核通过，不能删除！" otherwise.
    void remove(const QString &number) const;

private:
    DocumentVersion readVersion(const QString &number) const;
    // Locks the header for the transaction when it is (audited = false: not) audited; false when not.
    bool lockHeaderIf(const QString &number, bool audited) const;
    [[noreturn]] void refuseChangedState(const QString &number, const QString &auditedMessage) const;
    void writeRemark(const QString &number, const CachedDataSet &header) const;

    Database &m_db;
    const KindTraits &m_traits;
};

#include "depotrix/documents/repository/DocumentRepository.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/data/FieldValues.h"
#include "depotrix/shell/data/RowWriter.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "common/StoredFlag.h"

#include <QDateTime>
#include <QHash>

namespace {

FieldKind kindOfColumn(const CatalogueColumn &column)
{
    if (column.type == u"numeric")
        return FieldKind::Number;
    if (column.type == u"int" || column.type == u"identity")
        return FieldKind::Integer;
    if (column.type == u"datetime")
        return FieldKind::DateTime;
    if (column.type == u"blob")
        return FieldKind::Blob;
    return FieldKind::Text;
}

void addCatalogueFields(CachedDataSet &dataSet, const QString &tableName)
{
    const CatalogueTable *table = TableCatalogue::shipped().table(tableName);
    if (!table)
        throw DbError(QStringLiteral("数据表[%1]不在数据表目录中！").arg(tableName));
    for (const CatalogueColumn &column : table->columns) {
        if (dataSet.hasField(column.name))
            continue;
        DataField field;
        field.name = column.name;
        field.kind = kindOfColumn(column);
        if (field.kind == FieldKind::Number) {
            field.precision = column.width;
            field.size = column.decimals;
        } else if (field.kind == FieldKind::Text && column.type == u"varchar") {
            field.size = column.width;
        }
        dataSet.addField(field);
    }
}

// Folds one 64-bit value into a running hash (the finaliser of MurmurHash3 over the sum).
quint64 mixed(quint64 hash, quint64 value)
{
    quint64 h = hash + value + 0x9e3779b97f4a7c15ULL;
    h = (h ^ (h >> 33)) * 0xff51afd7ed558ccdULL;
    h = (h ^ (h >> 33)) * 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}

// A held value as the text of it would tell it apart: null alike with "", numbers by their exact
// value, date-times by their moment.
quint64 valueHash(const QVariant &value)
{
    if (FieldValues::isNull(value))
        return qHash(QStringView());
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return qHash(*static_cast<const QString *>(value.constData()));
    case QMetaType::QDateTime:
        return qHash(static_cast<const QDateTime *>(value.constData())->toMSecsSinceEpoch());
    case QMetaType::LongLong:
        return qHash(value.toLongLong());
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return qHashBits(value.constData(), sizeof(Decimal));
    return qHash(FieldValues::text(value));
}

// The stored values of every row as loaded, hashed, for telling whether anything changed since: a
// read that differs in a value or in its rows gives another hash (two stored states meeting in one of
// 2^64 hashes is left to chance). Each row's key is among its values, so the rows' hashes are summed
// in whatever order the dataset holds them (sorted by the user, deleted ones apart).
quint64 storedHash(const CachedDataSet &dataSet)
{
    QList<int> stored;
    for (int f = 0; f < dataSet.fieldCount(); ++f)
        if (dataSet.field(f).stored)
            stored.append(f);
    quint64 rows = 0;
    quint64 sum = 0;
    dataSet.forEachLoadedRow([&](const QVector<QVariant> &values) {
        quint64 hash = 0;
        for (const int f : stored)
            hash = mixed(hash, valueHash(values.at(f)));
        sum += hash;
        ++rows;
    });
    return mixed(sum, rows);
}

// The header's and the lines' stored values as the datasets were loaded with them.
quint64 documentHash(const CachedDataSet &header, const CachedDataSet &lines)
{
    return mixed(storedHash(header), storedHash(lines));
}

} // namespace

DocumentRepository::DocumentRepository(Database &db, const KindTraits &traits) : m_db(db), m_traits(traits) {}

void DocumentRepository::prepare(CachedDataSet &header, CachedDataSet &lines) const
{
    addCatalogueFields(header, m_traits.headerTable());
    addCatalogueFields(lines, m_traits.lineTable());
    header.setUpdateTable(m_traits.headerTable(), {col::ID});
    lines.setUpdateTable(m_traits.lineTable(), {col::ID, col::XH});
}

bool DocumentRepository::load(const QString &number, CachedDataSet &header, CachedDataSet &lines) const
{
    header.load(m_db, QStringLiteral("SELECT * FROM ") + m_traits.headerTable() + QStringLiteral(" WHERE ID = ?"),
                {number});
    lines.load(m_db,
               QStringLiteral("SELECT * FROM ") + m_traits.lineTable() + QStringLiteral(" WHERE ID = ? ORDER BY XH"),
               {number});
    return header.rowCount() > 0;
}

bool DocumentRepository::exists(const QString &number) const
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + m_traits.headerTable()
                           + QStringLiteral(" WHERE ID = ?"),
                       {number})
               .toInt()
           > 0;
}

quint64 DocumentRepository::storedNow(const QString &number) const
{
    CachedDataSet header, lines;
    prepare(header, lines);
    return load(number, header, lines) ? documentHash(header, lines) : 0;
}

bool DocumentRepository::lockHeaderIf(const QString &number, bool audited) const
{
    // Touching the row holds it for the rest of the transaction, so the state read here stays true
    // until the writes that depend on it are done.
    return m_db.execute(QStringLiteral("UPDATE ") + m_traits.headerTable()
                            + QStringLiteral(" SET SH = SH WHERE ID = ? AND ")
                            + (audited ? flagOnCondition(col::SH) : flagOffCondition(col::SH)),
                        {number})
           > 0;
}

void DocumentRepository::refuseChangedState(const QString &number, const QString &stateMessage) const
{
    if (!exists(number))
        throw DbError(QStringLiteral("该单已被其他用户删除！"));
    throw DbError(stateMessage);
}

void DocumentRepository::save(const QString &number, SaveMode mode, CachedDataSet &header, CachedDataSet &lines,
                              const std::function<void()> &alsoInTransaction) const
{
    if (mode == SaveMode::AuditedRemark) {
        Transaction transaction(m_db);
        if (!lockHeaderIf(number, true))
            refuseChangedState(number, QStringLiteral("该单的审核已被其他用户取消，请重新打开该单！"));
        // An audited order's lines belong to the stock-ins that receive them now; only the remark and
        // the terminated mark (ZZ, where the kind has it) are the form's to write, over what was read.
        if (header.rowCount() > 0)
            writeRemark(number, header);
        if (alsoInTransaction)
            alsoInTransaction();
        transaction.commit();
        return;
    }
    CachedDataSet::applyAll(m_db, {&header, &lines}, [&] {
        if (mode == SaveMode::NewDocument) {
            if (exists(number))
                throw DbError(QStringLiteral("单据编号[%1]已经存在！").arg(number));
        } else {
            if (!lockHeaderIf(number, false))
                refuseChangedState(number, QStringLiteral("该单已审核通过，不能修改！"));
            // The values read are still in the datasets: compared here, at the rare save, rather
            // than summed up at every open.
            if (storedNow(number) != documentHash(header, lines))
                throw DbError(QStringLiteral("该单已被其他用户修改，请重新打开该单！"));
        }
        if (alsoInTransaction)
            alsoInTransaction();
    });
}

void DocumentRepository::writeRemark(const QString &number, const CachedDataSet &header) const
{
    QStringList columns;
    QVariantList values;
    QList<RowWriter::Held> held{{col::ID, ColumnKind::Text, number, true}};
    for (const QString name : {col::BZ, col::ZZ}) {
        if (!header.hasField(name) || header.text(0, name) == header.originalValue(0, name).toString())
            continue;
        columns << name;
        values << header.text(0, name);
        held.append({name, ColumnKind::Text, header.originalValue(0, name)});
    }
    if (!columns.isEmpty())
        RowWriter(m_db, m_traits.headerTable()).update(columns, values, held);
}

void DocumentRepository::remove(const QString &number) const
{
    Transaction transaction(m_db);
    if (!lockHeaderIf(number, false))
        refuseChangedState(number, QStringLiteral("该单已审核通过，不能删除！"));
    m_db.execute(QStringLiteral("DELETE FROM ") + m_traits.lineTable() + QStringLiteral(" WHERE ID = ?"), {number});
    m_db.execute(QStringLiteral("DELETE FROM ") + m_traits.headerTable() + QStringLiteral(" WHERE ID = ?"), {number});
    transaction.commit();
}

/*
 * Builds the editable stock rows behind a hand correction of stock. The constructor defines six
 * fields and ties the set's change signal to onChanged. load fills the rows from KC_KCDTB and
 * makes them writable back by key, and save writes them after the KCTZ right check. onChanged
 * keeps KCJE equal to the rounded product of CBJJ and KCSL whenever either changes.
 */
#include "depotrix/documents/adjustment/StockAdjustment.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/OperatorRights.h"
#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

StockAdjustment::StockAdjustment(Database &db, const OperatorRights &state, MessageSink &messages, QObject *parent)
    : QObject(parent), m_db(db), m_state(state), m_messages(messages)
{
    // The warehouse is hidden and the three key columns are read-only, so only the quantity, cost
    // and value can be edited.
    m_rows.addField({.name = col::CKBM, .visible = false, .readOnly = true});
    m_rows.addField({.name = col::SPBM, .label = QStringLiteral("编码"), .readOnly = true});
    m_rows.addField({.name = col::PH, .label = QStringLiteral("批号"), .readOnly = true});
    m_rows.addField({.name = col::KCSL,
                     .kind = FieldKind::Number,
                     .label = QStringLiteral("库存数量"),
                     .size = 2,
                     .precision = 12,
                     .displayFormat = QStringLiteral("0.00"),
                     .editableTitle = true});
    m_rows.addField({.name = col::CBJJ,
                     .kind = FieldKind::Number,
                     .label = QStringLiteral("成本均价"),
                     .size = 3,
                     .precision = 12,
                     .displayFormat = QStringLiteral("0.000"),
                     .editableTitle = true});
    m_rows.addField({.name = col::KCJE,
                     .kind = FieldKind::Number,
                     .label = QStringLiteral("库存金额"),
                     .size = 2,
                     .precision = 12,
                     .displayFormat = QStringLiteral("0.00"),
                     .editableTitle = true});
    m_rows.setMessageSink(&messages);
    // Edits made through the model, including those made by onChanged itself, arrive at onChanged.
    connect(&m_rows, &QAbstractItemModel::dataChanged, this, &StockAdjustment::onChanged);
}

void StockAdjustment::load(const QString &warehouse, const QString &goods, const QString &batch)
{
    QString sql = QStringLiteral("SELECT CKBM, SPBM, PH, KCSL, CBJJ, KCJE FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ?");
    QVariantList params{warehouse.trimmed(), goods.trimmed()};
    // An empty or blank batch drops the PH filter and shows every batch of the goods, which is how
    // more than one row can appear.
    if (!batch.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND PH = ?");
        params << batch.trimmed();
    }
    m_rows.load(m_db, sql + QStringLiteral(" ORDER BY PH"), params);
    // Writes go back to KC_KCDTB, keyed by warehouse, goods and batch.
    m_rows.setUpdateTable(tbl::KC_KCDTB, {col::CKBM, col::SPBM, col::PH});
    // The value written is derived from quantity and cost as they were read: a posting that moved
    // any of the three meanwhile refuses the save, whichever of them the operator changed.
    m_rows.requireUnchanged({col::KCSL, col::CBJJ, col::KCJE});
}

QString StockAdjustment::rowCountMessage() const
{
    // One row or none gives no message; three rows give "共3条记录,…".
    if (m_rows.rowCount() < 2)
        return {};
    return QStringLiteral("共%1条记录,有异常,请点击“-”按钮删除多余记录!").arg(m_rows.rowCount());
}

void StockAdjustment::deleteRow(int row)
{
    // Out-of-range rows, including -1, are ignored.
    if (row >= 0 && row < m_rows.rowCount())
        m_rows.deleteRow(row);
}

void StockAdjustment::onChanged(const QModelIndex &from, const QModelIndex &to)
{
    const int quantity = m_rows.fieldIndex(col::KCSL);
    const int cost = m_rows.fieldIndex(col::CBJJ);
    // m_deriving stops the re-entry caused by setting KCJE below. The column test skips changed
    // ranges that miss both inputs; because KCJE is added after both, a change to KCJE alone
    // leaves the typed value standing.
    if (m_deriving || from.column() > qMax(quantity, cost) || to.column() < qMin(quantity, cost))
        return;
    m_deriving = true;
    for (int row = from.row(); row <= to.row(); ++row) {
        // For example, CBJJ 2.5 and KCSL 4 give 10, which is then written through roundAmount;
        // roundAmount is handed the caption 库存金额 and the sink.
        const Decimal product = m_rows.decimal(row, col::CBJJ) * m_rows.decimal(row, col::KCSL);
        m_rows.setValue(row, col::KCJE,
                        QVariant::fromValue(roundAmount(QStringLiteral("库存金额"), product, m_messages)));
    }
    m_deriving = false;
}

bool StockAdjustment::save()
{
    // The right check comes first, so a refused operator's edits stay unsaved in the set.
    if (lacksOtherRight(m_db, m_state, rightkey::KCTZ, m_messages))
        return false;
    // guarded reports a thrown error under the action name 保存 and yields false; applyAll writes
    // only this one set.
    if (!guarded(m_messages, QStringLiteral("保存"), [&] { CachedDataSet::applyAll(m_db, {&m_rows}); }))
        return false;
    m_messages.info(QStringLiteral("保存成功！"), kNoticeCaption);
    return true;
}

#pragma once

#include "depotrix/documents/stockout/StockOutRules.h"

class Database;
class QWidget;

// The in-stock batches of one goods item in a warehouse, oldest first, offered in a plain list.
class BatchListChooser : public BatchChoicePort {
public:
    BatchListChooser(Database &db, QWidget *parent) : m_db(db), m_parent(parent) {}
    std::optional<BatchStock> chooseBatch(const QString &warehouse, const QString &goods) override;

private:
    Database &m_db;
    QWidget *m_parent;
};

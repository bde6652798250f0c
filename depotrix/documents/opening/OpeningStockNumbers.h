#pragma once

#include <QStringList>

class Database;

// The number list of the opening-stock form: the numbers of every stored opening-stock document,
// ascending. A new document's number joins it once the document has been saved.
class OpeningStockNumbers {
public:
    static OpeningStockNumbers load(Database &db);

    const QStringList &numbers() const { return m_numbers; }
    // Adds `number` in its ascending place when it is missing; true when it was added.
    bool join(const QString &number);

private:
    QStringList m_numbers;
};

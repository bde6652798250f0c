#pragma once

#include <QHash>
#include <QString>

class Database;

// Bar codes the label form makes from goods codes: "20" (the prefix for codes of one's own) + the
// goods code padded on the right with "0" or cut to ten characters + the EAN-13 check digit. A goods
// code that is not all digits is its own bar code.

// The EAN-13 check digit of twelve digits as one character; empty for any other text.
QString labelCheckDigit(const QString &twelveDigits);

// The bar code the rule gives for a goods code (empty for an empty code).
QString ruleBarcode(const QString &goodsCode);

// Hands out bar codes that no other goods item has: the rule's code when it is free, else the next
// free number after it (padding makes "1", "10" and "100" give the same code, and so do codes that
// agree in their first ten characters). Codes handed out earlier in the same run count as taken.
class LabelBarcodeGenerator {
public:
    explicit LabelBarcodeGenerator(Database &db) : m_db(db) {}

    // The bar code for the goods item; empty when its code is not all digits and that text is another
    // goods item's bar code already. Throws DbError.
    QString barcodeFor(const QString &goodsCode);

private:
    bool isTaken(const QString &barcode, const QString &goodsCode) const;

    Database &m_db;
    QHash<QString, QString> m_given; // bar code -> goods code
};

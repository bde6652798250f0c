/*
 * Builds label bar codes of thirteen digits: "20", a ten-digit body from the goods code, and a
 * check digit computed as for EAN-13. ruleBarcode gives the first candidate. LabelBarcodeGenerator
 * steps the body on until no other goods item holds the code, either in BM_SP or among the codes
 * it has given during its lifetime.
 */
#include "depotrix/masterdata/labels/LabelBarcodes.h"

#include "common/Database.h"
#include "common/DbError.h"

namespace {

constexpr int kBodyLength = 10;
const QString kOwnPrefix = QStringLiteral("20");

bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    // Empty text is not counted as digits.
    return !text.isEmpty();
}

// The twelve digits of a code with its ten-digit body moved on by one, wrapping round.
QString nextBase(const QString &base)
{
    // The body wraps round: "209999999999" is followed by "200000000000".
    const qulonglong body = base.mid(kOwnPrefix.size()).toULongLong() + 1;
    return kOwnPrefix + QString::number(body % 10000000000ULL).rightJustified(kBodyLength, u'0');
}

} // namespace

QString labelCheckDigit(const QString &twelveDigits)
{
    if (twelveDigits.size() != 12 || !allDigits(twelveDigits))
        return {};
    int odd = 0;
    int even = 0;
    for (int i = 0; i < 12; ++i)
        (i % 2 == 0 ? odd : even) += twelveDigits.at(i).unicode() - u'0';
    return QString::number((10 - (odd + 3 * even) % 10) % 10);
}

QString ruleBarcode(const QString &goodsCode)
{
    if (goodsCode.isEmpty())
        return {};
    // The code is padded on the right with zeros and cut to ten characters: "12345" gives the base
    // "201234500000".
    const QString base = kOwnPrefix + (goodsCode + QString(kBodyLength, u'0')).left(kBodyLength);
    const QString check = labelCheckDigit(base);
    // A code with characters other than digits fails the digit check and becomes its own bar code.
    return check.isEmpty() ? goodsCode : base + check;
}

bool LabelBarcodeGenerator::isTaken(const QString &barcode, const QString &goodsCode) const
{
    const auto given = m_given.constFind(barcode);
    // A code already given in this run counts as taken only when it went to another goods item.
    if (given != m_given.constEnd() && *given != goodsCode)
        return true;
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM BM_SP WHERE TM = ? AND BM <> ?"), {barcode, goodsCode})
               .toInt()
           > 0;
}

QString LabelBarcodeGenerator::barcodeFor(const QString &goodsCode)
{
    QString barcode = ruleBarcode(goodsCode);
    if (barcode.isEmpty())
        return {};
    // A code used as its own bar code is not stepped on. If another item holds it, empty is
    // returned.
    if (barcode == goodsCode) {
        if (isTaken(barcode, goodsCode))
            return {};
    } else {
        QString base = barcode.left(12);
        const QString first = base;
        while (isTaken(barcode, goodsCode)) {
            base = nextBase(base);
            // Coming back round to the first base means that all ten-digit bodies are in use.
            if (base == first)
                throw DbError(QStringLiteral("没有可用的条码"));
            barcode = base + labelCheckDigit(base);
        }
    }
    m_given.insert(barcode, goodsCode);
    return barcode;
}

/*
 * Turns the cell stream the .xls reader child writes into rows of values, header row first. The
 * magic is checked and skipped, then the dimensions record, then rows × columns tagged cells, then
 * the end tag. A refusal record may stand where any record starts; refuse() turns it into a
 * SheetError chosen by its stage. Cursor bounds every read, so a short or padded stream is damage.
 */
#include "depotrix/shell/excel/XlsReader.h"

#include "depotrix/shell/excel/XlsCellStream.h"

#include <QDateTime>
#include <QtEndian>

#include <cstring>

namespace {

SheetError damaged()
{
    return SheetError(QStringLiteral("文件已损坏，无法读取"));
}

// Reads the stream front to back; any read past its end is damage.
class Cursor {
public:
    // Holds a reference to the bytes, so the stream must outlive the cursor.
    explicit Cursor(const QByteArray &bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_at == m_bytes.size(); }
    char byte()
    {
        need(1);
        return m_bytes.at(m_at++);
    }
    quint32 u32()
    {
        need(4);
        const quint32 v = qFromLittleEndian<quint32>(m_bytes.constData() + m_at);
        m_at += 4;
        return v;
    }
    double f64()
    {
        need(8);
        const quint64 bits = qFromLittleEndian<quint64>(m_bytes.constData() + m_at);
        m_at += 8;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QString text()
    {
        const quint32 n = u32();
        // The length is checked against the bytes left before any are read, so a huge declared
        // length fails here.
        need(n);
        const QString s = QString::fromUtf8(m_bytes.constData() + m_at, qsizetype(n));
        m_at += n;
        return s;
    }

private:
    void need(qint64 n) const
    {
        // Compares against what remains rather than adding to m_at, so a large n cannot overflow
        // the sum.
        if (n > m_bytes.size() - m_at)
            throw damaged();
    }
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

// A refusal record is one stage byte and a 32-bit code; a stage not listed is damage.
[[noreturn]] void refuse(Cursor &in, const SheetLimits &limits)
{
    const int stage = quint8(in.byte());
    // The code is sent as an i32 and reread as unsigned, so the cast restores negative codes:
    // bytes FF FF FF FF give -1.
    const int code = int(in.u32());
    const auto broken = [code](const char *what) {
        return SheetError(QStringLiteral("文件已损坏：%1（错误码%2）").arg(QString::fromLatin1(what)).arg(code));
    };
    switch (stage) {
    case xlsstream::Open:
        throw SheetError(QStringLiteral("不是有效的Excel(.xls)文件（错误码%1）").arg(code));
    case xlsstream::SheetCount:
        throw broken("sheet count");
    case xlsstream::NoSheet:
        throw SheetError(QStringLiteral("工作簿中没有工作表"));
    case xlsstream::SelectSheet:
        throw broken("select sheet");
    case xlsstream::SheetDimensions:
        throw broken("dimensions");
    case xlsstream::TooManyRows:
        throw SheetError(QStringLiteral("行数超过%1").arg(limits.maxRows));
    case xlsstream::TooManyColumns:
        throw SheetError(QStringLiteral("列数超过%1").arg(limits.maxColumns));
    case xlsstream::Cell:
        throw broken("cell");
    default:
        throw damaged();
    }
}

QVariant cell(char tag, Cursor &in)
{
    switch (tag) {
    case xlsstream::Empty:
        return {};
    case xlsstream::Integer:
        // Read unsigned, then reinterpreted as signed: bytes FE FF FF FF give "-2".
        return QString::number(qint32(in.u32()));
    case xlsstream::Number:
        return sheetcells::numberText(in.f64());
    case xlsstream::Text:
        return in.text();
    case xlsstream::Date:
        // A date alone becomes a QDateTime at midnight.
        return QDateTime(QDate::fromString(in.text(), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    case xlsstream::DateTime:
        return QDateTime::fromString(in.text(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case xlsstream::Time:
        // A time of day stays as text.
        return in.text();
    default:
        throw damaged();
    }
}

} // namespace

QList<QVariantList> decodeXlsCells(const QByteArray &stream, const SheetLimits &limits)
{
    if (!stream.startsWith(QByteArray::fromRawData(xlsstream::kMagic, xlsstream::kMagicSize)))
        throw damaged();
    Cursor in(stream);
    // Steps past the magic already matched by startsWith.
    for (int i = 0; i < xlsstream::kMagicSize; ++i)
        in.byte();
    const char first = in.byte();
    if (first == xlsstream::Refusal)
        refuse(in, limits);
    if (first != xlsstream::Dimensions)
        throw damaged();
    const quint32 rowCount = in.u32();
    const quint32 columnCount = in.u32();
    // One row more than maxRows is allowed for the caption row: with 200000, 200001 rows pass.
    if (rowCount > quint32(limits.maxRows) + 1)
        throw SheetError(QStringLiteral("行数超过%1").arg(limits.maxRows));
    if (columnCount > quint32(limits.maxColumns))
        throw SheetError(QStringLiteral("列数超过%1").arg(limits.maxColumns));
    QList<QVariantList> rows;
    // Each cell read is bounds-checked, so dimensions larger than the stream fail at the first
    // missing byte.
    for (quint32 r = 0; r < rowCount; ++r) {
        QVariantList row;
        for (quint32 c = 0; c < columnCount; ++c) {
            const char tag = in.byte();
            if (tag == xlsstream::Refusal)
                refuse(in, limits);
            row << cell(tag, in);
        }
        rows << row;
    }
    const char last = in.byte();
    if (last == xlsstream::Refusal)
        refuse(in, limits);
    // The end tag must be the stream's last byte; anything after it is damage.
    if (last != xlsstream::End || !in.atEnd())
        throw damaged();
    return rows;
}

/*
 * Converts a DbfTable to dBASE III bytes and back, with field text in GBK and long texts kept in a
 * separate memo (.dbt) byte array. encodeDbf checks the fields and writes a header, one 32-byte
 * descriptor per field and a 0x0D terminator. It then writes fixed-width records, each led by a
 * space, and finally an end byte; memo fields append whole 512-byte blocks to the memo and store
 * the first block's number. decodeDbf checks the header against the file size, reads descriptors
 * up to the terminator, and converts each record that is not marked deleted field by field. It
 * reads memos from the memo bytes according to the version byte, and HeldRows and DbfLimits bound
 * the rows, cells and bytes it keeps.
 */
#include "depotrix/accounts/transfer/DbfFile.h"

#include "depotrix/accounts/transfer/HeldRows.h"

#include "common/Decimal.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QtEndian>
#include <QTextCodec>

#include <algorithm>
#include <limits>

namespace {

constexpr quint8 kVersion = 0x03;         // dBASE III without memo
constexpr quint8 kVersionWithMemo = 0x83; // dBASE III with a .dbt
constexpr char kGbkDriver = 0x4D;         // language driver: Chinese GBK (code page 936)
constexpr int kDescriptorSize = 32;
constexpr int kMemoBlock = 512;
// A dBASE III memo runs up to this byte (written twice).
constexpr char kMemoEnd = 0x1A;

// How the memo file of a kind of table lays out its memos: dBASE III's run from the start of their
// 512-byte block to the end byte; dBASE IV's (and its SQL tables') start with a mark and their length,
// in blocks of the size its header tells.
enum class MemoLayout { None, DbaseThree, DbaseFour };

// Any version byte not listed, including kVersion, reads no memo.
MemoLayout memoLayout(quint8 version)
{
    switch (version) {
    case kVersionWithMemo:
        return MemoLayout::DbaseThree;
    case 0x7B:
    case 0x8B:
    case 0xCB:
        return MemoLayout::DbaseFour;
    default:
        return MemoLayout::None;
    }
}

// decodeDbf uses this for malformed input; the reason is appended to a fixed prefix.
DbfError notADbf(const QString &why)
{
    return DbfError(QStringLiteral("不是有效的dBASE文件：") + why);
}

// The bytes of the memo that a memo field's block number `pointer` names, without its mark or end.
QByteArrayView memoText(MemoLayout layout, const QByteArray &memo, const DbfField &field, const QByteArray &pointer)
{
    // Anything shorter than one block is refused, so the header's block size at bytes 20 and 21
    // can always be read.
    if (memo.size() < kMemoBlock)
        throw notADbf(QStringLiteral("缺少备注文件(.dbt)"));
    qint64 blockSize = kMemoBlock;
    // A dBASE IV header block size of zero keeps the 512-byte default.
    if (layout == MemoLayout::DbaseFour && qFromLittleEndian<quint16>(memo.constData() + 20) > 0)
        blockSize = qFromLittleEndian<quint16>(memo.constData() + 20);
    bool number = false;
    const qint64 block = pointer.toLongLong(&number);
    // Divided, not multiplied: a block number of a wide field times the block size can pass 64 bits.
    if (!number || block < 1 || block > (memo.size() - 1) / blockSize)
        throw notADbf(
            QStringLiteral("字段[%1]的备注位置[%2]不在备注文件中").arg(field.name, QString::fromLatin1(pointer)));
    const qint64 start = block * blockSize;
    if (layout == MemoLayout::DbaseThree) {
        // The text ends at the first end byte, so the second one written by memoPointer is never
        // read.
        const qint64 end = memo.indexOf(kMemoEnd, start);
        if (end < 0)
            throw notADbf(QStringLiteral("备注文件不完整"));
        return QByteArrayView(memo).sliced(start, end - start);
    }
    static const QByteArray mark("\xff\xff\x08\x00", 4);
    if (!QByteArrayView(memo).sliced(start).startsWith(mark))
        throw notADbf(
            QStringLiteral("字段[%1]的备注位置[%2]处没有dBASE IV备注").arg(field.name, QString::fromLatin1(pointer)));
    // The length counts the mark and itself.
    const qint64 length = start + 8 <= memo.size() ? qFromLittleEndian<quint32>(memo.constData() + start + 4) : 0;
    if (length < 8 || start + length > memo.size())
        throw notADbf(QStringLiteral("备注文件不完整"));
    return QByteArrayView(memo).sliced(start + 8, length - 8);
}

QTextCodec *gbk()
{
    // The codec is looked up once and shared by every call.
    static QTextCodec *codec = QTextCodec::codecForName("GBK");
    return codec;
}

// GBK writes what it cannot hold as "?": such a text is refused, never changed.
QByteArray gbkText(const DbfField &field, const QVariant &value)
{
    // A missing or null value gives no bytes, so the caller writes the field as blanks.
    if (!value.isValid() || value.isNull())
        return {};
    const QString text = value.toString();
    const QByteArray bytes = gbk()->fromUnicode(text);
    // Characters GBK cannot hold do not survive decoding the encoded bytes. The loop then finds
    // the first such character so the error can name it.
    if (gbk()->toUnicode(bytes) != text) {
        QString lost;
        for (int i = 0; i < text.size(); ++i) {
            // A surrogate pair is tested as one character, so a character outside the basic plane
            // is reported whole.
            const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString one = text.mid(i, length);
            if (gbk()->toUnicode(gbk()->fromUnicode(one)) != one) {
                lost = one;
                break;
            }
            i += length - 1;
        }
        throw DbfError(QStringLiteral("字段[%1]的值[%2]中的字符[%3]不能用GBK编码保存").arg(field.name, text, lost));
    }
    return bytes;
}

QByteArray fieldText(const DbfField &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // A Decimal value is used as it is; anything else is parsed from its text. The number is
    // formatted with the field's decimals and right-aligned, and a result wider than the field is
    // caught by encodeDbf.
    switch (field.type) {
    case 'N':
    case 'F': {
        const std::optional<Decimal> number = value.metaType() == QMetaType::fromType<Decimal>()
                                                  ? std::optional<Decimal>(value.value<Decimal>())
                                                  : Decimal::parse(value.toString());
        if (!number)
            throw DbfError(QStringLiteral("字段[%1]的值[%2]不是数值").arg(field.name, value.toString()));
        return number->toString(field.decimals).toLatin1().rightJustified(field.length, ' ');
    }
    case 'D': {
        // An invalid date, or a value that is neither date nor date-time, is written as blanks.
        const QDate date = value.metaType().id() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
        return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
    }
    case 'L':
        return value.toBool() ? "T" : "F";
    default:
        // Text fields are left-aligned; encodeDbf pads them with spaces on the right.
        return gbkText(field, value);
    }
}

// Appends the text as a memo of whole blocks and returns the field's value, the first block's number.
QByteArray memoPointer(const DbfField &field, const QVariant &value, QByteArray &memo)
{
    const QByteArray text = gbkText(field, value);
    // An empty text uses no block and leaves the pointer blank.
    if (text.isEmpty())
        return {};
    // A 0x1A inside the text would end the memo early when it is read back.
    if (text.contains(kMemoEnd))
        throw DbfError(QStringLiteral("字段[%1]的值中有控制字符(0x1A)，不能写入备注文件").arg(field.name));
    // The memo is always whole 512-byte blocks, starting with the header block, so the first memo
    // lands in block 1.
    const qint64 block = memo.size() / kMemoBlock;
    memo.append(text);
    memo.append(2, kMemoEnd);
    // Pads to the next block boundary. With 512 bytes, 100 bytes of text and 2 end bytes (614),
    // (512-102)%512 = 410 brings it to 1024; the outer % adds nothing when already aligned.
    memo.append(QByteArray((kMemoBlock - memo.size() % kMemoBlock) % kMemoBlock, '\0'));
    return QByteArray::number(block).rightJustified(field.length, ' ');
}

} // namespace

DbfFiles encodeDbf(const DbfTable &table)
{
    if (table.fields.isEmpty() || table.fields.size() > 255)
        throw DbfError(QStringLiteral("dBASE表须有1至255个字段"));
    // The 1 is the deletion flag that leads each record.
    int recordLength = 1;
    for (const DbfField &f : table.fields) {
        if (f.length < 1 || f.length > 254)
            throw DbfError(QStringLiteral("字段[%1]的宽度[%2]无效").arg(f.name).arg(f.length));
        recordLength += f.length;
    }
    // One header-sized block, a descriptor per field and the terminator: 3 fields give 32+96+1 =
    // 129.
    const int headerLength = kDescriptorSize + kDescriptorSize * int(table.fields.size()) + 1;
    if (recordLength > 65535)
        throw DbfError(QStringLiteral("记录太长"));

    const bool withMemo = std::any_of(table.fields.cbegin(), table.fields.cend(),
                                      [](const DbfField &f) { return f.type == 'M'; });
    DbfFiles files;
    if (withMemo)
        files.memo = QByteArray(kMemoBlock, '\0'); // the first block tells the next free one
    QByteArray &out = files.table;
    out = QByteArray(headerLength, '\0');
    const QDate today = QDate::currentDate();
    out[0] = char(withMemo ? kVersionWithMemo : kVersion);
    // The year is stored as an offset from 1900 in one byte, followed by the month and day.
    out[1] = char(today.year() - 1900);
    out[2] = char(today.month());
    out[3] = char(today.day());
    // Row count, header length and record length are little-endian at bytes 4, 8 and 10.
    qToLittleEndian<quint32>(quint32(table.rows.size()), out.data() + 4);
    qToLittleEndian<quint16>(quint16(headerLength), out.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), out.data() + 10);
    out[29] = kGbkDriver;
    for (int i = 0; i < table.fields.size(); ++i) {
        const DbfField &f = table.fields[i];
        char *d = out.data() + kDescriptorSize * (i + 1);
        // The name is cut to 10 Latin-1 bytes; the zero bytes after it end the name.
        const QByteArray name = f.name.toLatin1().left(10);
        std::copy(name.begin(), name.end(), d);
        d[11] = f.type;
        d[16] = char(quint8(f.length));
        d[17] = char(quint8(f.decimals));
    }
    out[headerLength - 1] = 0x0D;

    out.reserve(headerLength + recordLength * int(table.rows.size()) + 1);
    for (int r = 0; r < table.rows.size(); ++r) {
        const QVariantList &row = table.rows[r];
        // A leading space marks the record as not deleted.
        out.append(' ');
        for (int i = 0; i < table.fields.size(); ++i) {
            const DbfField &f = table.fields[i];
            QByteArray text;
            try {
                // A row shorter than the field list leaves the rest of its fields blank.
                const QVariant &value = i < row.size() ? row[i] : QVariant();
                text = f.type == 'M' ? memoPointer(f, value, files.memo) : fieldText(f, value);
            } catch (const DbfError &e) {
                // Errors are prefixed with the 1-based row number.
                throw DbfError(QStringLiteral("第%1行：").arg(r + 1) + e.reason());
            }
            // Width is checked after formatting, since neither numbers nor memo pointers are cut.
            if (text.size() > f.length)
                throw DbfError(QStringLiteral("第%1行：字段[%2]的值超出宽度%3").arg(r + 1).arg(f.name).arg(f.length));
            out.append(text);
            out.append(QByteArray(f.length - int(text.size()), ' '));
        }
    }
    out.append(char(0x1A));
    if (withMemo) {
        // The first four bytes of the memo header hold the next free block, which is the block
        // count.
        if (files.memo.size() / kMemoBlock > std::numeric_limits<quint32>::max())
            throw DbfError(QStringLiteral("备注文件太大"));
        qToLittleEndian<quint32>(quint32(files.memo.size() / kMemoBlock), files.memo.data());
    }
    return files;
}

DbfTable decodeDbf(const QByteArray &bytes, const QByteArray &memo, const DbfLimits &limits)
{
    const int maxRows = limits.maxRows;
    const auto bad = notADbf;
    if (bytes.size() < kDescriptorSize + 1)
        throw bad(QStringLiteral("文件太短"));
    const quint8 version = quint8(bytes[0]);
    // Only the low three bits are checked, so both plain and memo-bearing versions pass.
    if ((version & 0x07) != 0x03)
        throw bad(QStringLiteral("版本标志[0x%1]不支持").arg(version, 2, 16, QChar(u'0')));
    const quint32 count = qFromLittleEndian<quint32>(bytes.constData() + 4);
    const int headerLength = qFromLittleEndian<quint16>(bytes.constData() + 8);
    const int recordLength = qFromLittleEndian<quint16>(bytes.constData() + 10);
    // At least one descriptor plus the terminator must fit (65 bytes), and the header cannot pass
    // the end of the file.
    if (headerLength < kDescriptorSize * 2 + 1 || headerLength > bytes.size())
        throw bad(QStringLiteral("文件头长度[%1]无效").arg(headerLength));

    const MemoLayout layout = memoLayout(version);
    qint64 memoBytes = 0;
    DbfTable table;
    int fieldsLength = 1;
    int at = kDescriptorSize;
    // Reads descriptors while a whole one fits in the header and does not start with the
    // terminator.
    for (; at + kDescriptorSize <= headerLength && bytes[at] != 0x0D; at += kDescriptorSize) {
        const char *d = bytes.constData() + at;
        DbfField f;
        // The name is read up to 11 bytes or its first zero byte, then trimmed.
        f.name = QString::fromLatin1(d, int(qstrnlen(d, 11))).trimmed();
        f.type = d[11];
        f.length = quint8(d[16]);
        f.decimals = quint8(d[17]);
        if (f.name.isEmpty() || f.length == 0)
            throw bad(QStringLiteral("字段描述无效"));
        fieldsLength += f.length;
        table.fields << f;
    }
    if (table.fields.isEmpty() || at >= headerLength || bytes[at] != 0x0D)
        throw bad(QStringLiteral("缺少字段描述的结束标志"));
    // Field widths plus the deletion flag must equal the header's record length, or records would
    // be misread.
    if (fieldsLength != recordLength)
        throw bad(QStringLiteral("记录长度[%1]与字段不符").arg(recordLength));
    // A memo taken for empty would be imported as such: a memo that cannot be read refuses the file.
    for (const DbfField &f : table.fields)
        if (f.type == 'M' && layout == MemoLayout::None)
            throw DbfError(QStringLiteral("不能读取字段[%1]的备注：版本标志[0x%2]的文件不带备注")
                               .arg(f.name)
                               .arg(version, 2, 16, QChar(u'0')));
    // The row count is checked before anything is reserved for it.
    if (count > quint32(maxRows))
        throw DbfError(QStringLiteral("行数超过%1").arg(maxRows));
    // 64-bit arithmetic stops the product from overflowing. A 129-byte header with 10 records of
    // 30 bytes needs 429 bytes; a trailing end byte is not required.
    if (qint64(headerLength) + qint64(count) * recordLength > bytes.size())
        throw bad(QStringLiteral("文件不完整"));

    HeldRows held(limits.maxCells, limits.maxHeldBytes);
    table.rows.reserve(count);
    for (quint32 r = 0; r < count; ++r) {
        const char *record = bytes.constData() + headerLength + qint64(r) * recordLength;
        // Deleted records are skipped and never counted by held.
        if (record[0] == '*')
            continue; // deleted
        QVariantList row;
        row.reserve(table.fields.size());
        int offset = 1;
        for (const DbfField &f : table.fields) {
            const QByteArray raw(record + offset, f.length);
            offset += f.length;
            const QByteArray text = raw.trimmed();
            // A text field of blanks is empty; other white space is text ("\t" stays "\t").
            const bool blank = f.type == 'C' ? std::all_of(raw.cbegin(), raw.cend(), [](char c) { return c == ' '; })
                                             : text.isEmpty();
            if (blank) {
                row << QVariant();
                continue;
            }
            switch (f.type) {
            case 'N':
            case 'F':
                // Numbers stay as Latin-1 text, so no precision is lost, after a check that the
                // text is numeric.
                if (!Decimal::isNumberText(QString::fromLatin1(text)))
                    throw bad(QStringLiteral("字段[%1]的值[%2]不是数值").arg(f.name, QString::fromLatin1(text)));
                row << QString::fromLatin1(text);
                break;
            case 'D': {
                const QDate date = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
                if (!date.isValid())
                    throw bad(QStringLiteral("字段[%1]的值[%2]不是日期").arg(f.name, QString::fromLatin1(text)));
                // Dates come back as date-times at midnight.
                row << QDateTime(date, QTime(0, 0));
                break;
            }
            case 'L':
                // The text here is never empty, because blank fields were handled earlier. Only T,
                // t, Y or y gives true; any other first character gives false.
                row << QByteArray("TtYy").contains(text.at(0));
                break;
            case 'C': {
                // Leading spaces and other white space are kept; only trailing spaces are dropped.
                QByteArray kept = raw;
                while (kept.endsWith(' '))
                    kept.chop(1);
                row << gbk()->toUnicode(kept);
            } break;
            case 'M': {
                // The field's trimmed text is the block number; memoText refuses numbers outside
                // the memo.
                const QByteArrayView stored = memoText(layout, memo, f, text);
                // The total counts memo bytes across every field and row read so far.
                memoBytes += stored.size();
                if (memoBytes > limits.maxMemoBytes)
                    throw DbfError(QStringLiteral("备注的文字超过%1字节").arg(limits.maxMemoBytes));
                row << gbk()->toUnicode(stored.constData(), int(stored.size()));
                break;
            }
            default:
                row << QVariant(); // other kinds are not read
            }
        }
        // A row that passes a bound stops the whole decode and is never added to the table.
        switch (held.add(row)) {
        case HeldRows::Bound::Cells:
            throw DbfError(QStringLiteral("单元格数超过%1").arg(held.maxCells()));
        case HeldRows::Bound::Bytes:
            throw DbfError(QStringLiteral("数据超过%1字节").arg(held.maxBytes()));
        case HeldRows::Bound::None:
            break;
        }
        table.rows << row;
    }
    return table;
}

/*
 * Reads and writes print templates as JSON, and turns bad input into TemplateError messages in
 * Chinese that name the faulty setting or the text position. Enum values are stored as names
 * through the Names tables and matched case-insensitively on reading. writeTemplate writes only
 * the keys readTemplate understands. readTemplate fills in defaults for missing optional keys, but
 * throws on unknown names, wrong number arrays, non-positive band heights and bad column counts.
 * readTemplateFile checks the extension, reads at most a size cap and validates the bytes with
 * readTemplate before returning them, and loadTemplateFile parses them into a ReportTemplate.
 */
#include "depotrix/shell/printing/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {

// readTemplate refuses any document whose format key differs; the version written beside it is not
// checked on reading.
const QString kFormatName = QStringLiteral("depotrix-template");

// A two-way table between enum values and the names stored in files.
template <typename E>
struct Names {
    QList<std::pair<E, QString>> pairs;

    QString name(E value) const
    {
        for (const auto &p : pairs)
            if (p.first == value)
                return p.second;
        // A value missing from the table writes as the first name. An unlisted paper size
        // therefore saves as A4, and an alignment with no listed horizontal flag, AlignJustify
        // say, saves as left.
        return pairs.first().second;
    }
    E value(const QString &name, const QString &what) const
    {
        for (const auto &p : pairs)
            if (p.second.compare(name, Qt::CaseInsensitive) == 0)
                return p.first;
        // Unknown names are errors, not defaults; what names the setting in the message, e.g. 纸张.
        throw TemplateError(QStringLiteral("打印格式中的%1“%2”无法识别。").arg(what, name));
    }
};

const Names<BandKind> kBandNames{{{BandKind::Title, QStringLiteral("title")},
                                  {BandKind::PageHeader, QStringLiteral("pageHeader")},
                                  {BandKind::ColumnHeader, QStringLiteral("columnHeader")},
                                  {BandKind::Detail, QStringLiteral("detail")},
                                  {BandKind::Summary, QStringLiteral("summary")},
                                  {BandKind::PageFooter, QStringLiteral("pageFooter")}}};

const Names<ItemKind> kItemNames{{{ItemKind::Text, QStringLiteral("text")},
                                  {ItemKind::Field, QStringLiteral("field")},
                                  {ItemKind::Line, QStringLiteral("line")},
                                  {ItemKind::Frame, QStringLiteral("frame")},
                                  {ItemKind::Barcode, QStringLiteral("barcode")}}};

const Names<QPageSize::PageSizeId> kPaperNames{{{QPageSize::A4, QStringLiteral("A4")},
                                                {QPageSize::A3, QStringLiteral("A3")},
                                                {QPageSize::A5, QStringLiteral("A5")},
                                                {QPageSize::B5, QStringLiteral("B5")},
                                                {QPageSize::Letter, QStringLiteral("Letter")},
                                                {QPageSize::Legal, QStringLiteral("Legal")}}};

// Horizontal and vertical alignment are stored under two keys and OR-ed back together on reading.
const Names<Qt::Alignment> kHorizontalNames{{{Qt::AlignLeft, QStringLiteral("left")},
                                             {Qt::AlignHCenter, QStringLiteral("center")},
                                             {Qt::AlignRight, QStringLiteral("right")}}};

const Names<Qt::Alignment> kVerticalNames{{{Qt::AlignVCenter, QStringLiteral("center")},
                                           {Qt::AlignTop, QStringLiteral("top")},
                                           {Qt::AlignBottom, QStringLiteral("bottom")}}};

QJsonArray numbers(std::initializer_list<double> values)
{
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}

// Collects the leading numbers and stops at the first non-number, so the count must match exactly.
// [1, 2, "3", 4] yields two values and fails for a count of 4, as does a missing key (an empty
// array) or five numbers.
QList<double> readNumbers(const QJsonValue &value, int count, const QString &what)
{
    const QJsonArray array = value.toArray();
    QList<double> result;
    for (const QJsonValue &v : array) {
        if (!v.isDouble())
            break;
        result.append(v.toDouble());
    }
    if (result.size() != count)
        throw TemplateError(QStringLiteral("打印格式中的%1应为%2个数。").arg(what).arg(count));
    return result;
}

QJsonObject writeItem(const TemplateItem &item)
{
    QJsonObject o;
    o[QStringLiteral("type")] = kItemNames.name(item.kind);
    // The rect is stored as x, y, width, height, the order readItem passes to QRectF.
    o[QStringLiteral("rect")] = numbers({item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height()});
    // Each kind writes only the keys it uses: font, alignment, plain, framed and background belong
    // to texts and fields only, while lineWidth is written for every kind.
    if (item.kind == ItemKind::Text || item.kind == ItemKind::Barcode)
        o[QStringLiteral("text")] = item.text;
    if (item.kind == ItemKind::Field)
        o[QStringLiteral("field")] = item.field;
    if (item.kind == ItemKind::Text || item.kind == ItemKind::Field) {
        QJsonObject font;
        font[QStringLiteral("family")] = item.font.family;
        font[QStringLiteral("size")] = item.font.size;
        if (item.font.bold)
            font[QStringLiteral("bold")] = true;
        if (item.font.italic)
            font[QStringLiteral("italic")] = true;
        o[QStringLiteral("font")] = font;
        // Masking gives each half of the alignment its own name; a half with no flag set writes as
        // left or as center.
        o[QStringLiteral("align")] = kHorizontalNames.name(item.alignment & Qt::AlignHorizontal_Mask);
        o[QStringLiteral("valign")] = kVerticalNames.name(item.alignment & Qt::AlignVertical_Mask);
        if (item.plain)
            o[QStringLiteral("plain")] = true;
        if (item.framed)
            o[QStringLiteral("framed")] = true;
        if (!item.background.isEmpty())
            o[QStringLiteral("background")] = item.background;
    }
    o[QStringLiteral("lineWidth")] = item.lineWidth;
    return o;
}

TemplateItem readItem(const QJsonObject &o)
{
    TemplateItem item;
    // The type is required: a missing key gives an empty name, which matches nothing and throws.
    item.kind = kItemNames.value(o.value(QStringLiteral("type")).toString(), QStringLiteral("项目类型"));
    const QList<double> r = readNumbers(o.value(QStringLiteral("rect")), 4, QStringLiteral("项目位置"));
    item.rect = QRectF(r[0], r[1], r[2], r[3]);
    item.text = o.value(QStringLiteral("text")).toString();
    item.field = o.value(QStringLiteral("field")).toString();
    const QJsonObject font = o.value(QStringLiteral("font")).toObject();
    // Missing font keys keep the TemplateItem defaults; bold and italic default to false.
    item.font.family = font.value(QStringLiteral("family")).toString(item.font.family);
    item.font.size = font.value(QStringLiteral("size")).toDouble(item.font.size);
    item.font.bold = font.value(QStringLiteral("bold")).toBool();
    item.font.italic = font.value(QStringLiteral("italic")).toBool();
    // Missing align and valign read as left and center; a present but unknown name throws.
    item.alignment = kHorizontalNames.value(o.value(QStringLiteral("align")).toString(QStringLiteral("left")),
                                            QStringLiteral("对齐方式"))
                     | kVerticalNames.value(o.value(QStringLiteral("valign")).toString(QStringLiteral("center")),
                                            QStringLiteral("对齐方式"));
    item.plain = o.value(QStringLiteral("plain")).toBool();
    item.framed = o.value(QStringLiteral("framed")).toBool();
    item.lineWidth = o.value(QStringLiteral("lineWidth")).toDouble(item.lineWidth);
    item.background = o.value(QStringLiteral("background")).toString();
    return item;
}

// "第3行第12列": the line and the character in it as the editor counts them, from the parser's byte
// offset into the UTF-8 text, which lies just past the character it stopped at.
QString textPosition(const QByteArray &text, int offset)
{
    // The parser's offset lies past the character it stopped at, hence offset - 1. An offset of 0
    // gives an empty prefix and 第1行第1列.
    const QByteArray before = text.left(qMax(0, offset - 1));
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    const qsizetype line = before.count('\n') + 1;
    // Columns count decoded UTF-16 units, not bytes. For the prefix "{\n  价格" the line is 2 and
    // the column is 5, though 价格 takes six bytes.
    const qsizetype column = QString::fromUtf8(before.mid(lineStart)).size() + 1;
    return QStringLiteral("第%1行第%2列").arg(line).arg(column);
}

QString syntaxErrorText(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("缺少逗号“,”或结尾的“}”");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("名称后缺少冒号“:”");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("缺少逗号“,”或结尾的“]”");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("缺少逗号“,”");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("无法识别的值");
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("数字之后文件意外结束");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("数字有误");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("转义字符有误");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("文字不是UTF-8编码");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("文字缺少结尾的引号");
    case QJsonParseError::MissingObject:
        return QStringLiteral("应以“{”开始");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("嵌套层次过深");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("内容过多");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("结尾有多余的内容");
    case QJsonParseError::NoError:
        break;
    }
    // NoError and any code without its own text fall through to this general message.
    return QStringLiteral("格式有误");
}

} // namespace

QSizeF PageSetup::size() const
{
    const QSizeF portrait = QPageSize(paper).size(QPageSize::Millimeter);
    // QPageSize gives the upright size, and landscape swaps it: A4 is 210×297 mm upright and
    // 297×210 mm on its side.
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

const Band *ReportTemplate::band(BandKind kind) const
{
    // The first band of a kind wins; a later band of the same kind is never returned, so the
    // layout never uses it.
    for (const Band &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

QByteArray writeTemplate(const ReportTemplate &report)
{
    QJsonObject page;
    page[QStringLiteral("paper")] = kPaperNames.name(report.page.paper);
    // Any orientation other than Landscape saves as portrait.
    page[QStringLiteral("orientation")] = report.page.orientation == QPageLayout::Landscape
                                              ? QStringLiteral("landscape")
                                              : QStringLiteral("portrait");
    const QMarginsF &m = report.page.margins;
    // Margins are written as left, top, right, bottom, the order readTemplate hands to QMarginsF.
    page[QStringLiteral("margins")] = numbers({m.left(), m.top(), m.right(), m.bottom()});

    QJsonArray bands;
    for (const Band &band : report.bands) {
        QJsonObject b;
        b[QStringLiteral("kind")] = kBandNames.name(band.kind);
        b[QStringLiteral("height")] = band.height;
        // A single column is left out, and readTemplate reads a missing columns key as 1.
        if (band.columns > 1)
            b[QStringLiteral("columns")] = band.columns;
        QJsonArray items;
        for (const TemplateItem &item : band.items)
            items.append(writeItem(item));
        b[QStringLiteral("items")] = items;
        bands.append(b);
    }

    QJsonObject root;
    root[QStringLiteral("format")] = kFormatName;
    root[QStringLiteral("version")] = 1;
    root[QStringLiteral("page")] = page;
    root[QStringLiteral("bands")] = bands;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ReportTemplate readTemplate(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // fromJson returns a null document on a syntax error; the message then gives the line, the
    // column and the cause.
    if (document.isNull())
        throw TemplateError(QStringLiteral("打印格式文件有误（%1）：%2")
                                .arg(textPosition(text, error.offset), syntaxErrorText(error.error)));
    // A valid JSON array gives an empty object here, so it fails the format check below rather
    // than the parse.
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != kFormatName)
        throw TemplateError(QStringLiteral("这不是本系统的打印格式文件。"));

    ReportTemplate report;
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    // Missing paper and orientation default to A4 and portrait, while present but unknown values
    // throw. Margins are read only when given; otherwise the ReportTemplate default stands.
    report.page.paper = kPaperNames.value(page.value(QStringLiteral("paper")).toString(QStringLiteral("A4")),
                                          QStringLiteral("纸张"));
    const QString orientation = page.value(QStringLiteral("orientation")).toString(QStringLiteral("portrait"));
    if (orientation.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
        report.page.orientation = QPageLayout::Landscape;
    else if (orientation.compare(QLatin1String("portrait"), Qt::CaseInsensitive) != 0)
        throw TemplateError(QStringLiteral("打印格式中的纸张方向“%1”无法识别。").arg(orientation));
    if (page.contains(QStringLiteral("margins"))) {
        const QList<double> m = readNumbers(page.value(QStringLiteral("margins")), 4, QStringLiteral("页边距"));
        report.page.margins = QMarginsF(m[0], m[1], m[2], m[3]);
    }

    for (const QJsonValue &value : root.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject b = value.toObject();
        Band band;
        band.kind = kBandNames.value(b.value(QStringLiteral("kind")).toString(), QStringLiteral("区域类型"));
        band.height = b.value(QStringLiteral("height")).toDouble();
        // A missing or non-numeric height reads as 0 and fails here, so every band read has a
        // positive height.
        if (band.height <= 0)
            throw TemplateError(QStringLiteral("打印格式中区域“%1”的高度必须大于0。").arg(kBandNames.name(band.kind)));
        const QJsonValue columns = b.value(QStringLiteral("columns"));
        // A present but non-integral value such as 2.5 or "2" reads as 0 and fails the range
        // check; only a missing key means 1.
        band.columns = columns.isUndefined() ? 1 : columns.toInt(0);
        if (band.columns < 1 || band.columns > kMaxBandColumns)
            throw TemplateError(QStringLiteral("打印格式中区域“%1”的列数必须是1到%2之间的整数。")
                                    .arg(kBandNames.name(band.kind))
                                    .arg(kMaxBandColumns));
        // A non-object entry becomes an empty object and then fails because it has no type.
        for (const QJsonValue &item : b.value(QStringLiteral("items")).toArray())
            band.items.append(readItem(item.toObject()));
        report.bands.append(band);
    }
    return report;
}

QByteArray readTemplateFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QString suffix = QFileInfo(path).suffix();
    // The extension is checked before the file is opened at all.
    if (suffix.compare(kTemplateExtension, Qt::CaseInsensitive) != 0)
        throw TemplateError(
            QStringLiteral("打印格式文件(%1)不是本系统的格式(*.%2)，无法使用。").arg(shown, kTemplateExtension));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw TemplateError(QStringLiteral("打印格式文件(%1)无法打开：%2").arg(shown, file.errorString()));
    // One byte past the cap tells a file too large; a pipe or a device answers in pieces.
    QByteArray text;
    while (text.size() <= kMaxTemplateFileBytes) {
        // Each read asks for at most 64 KiB and never more than cap + 1 bytes in total. The loop
        // ends at end of file, on an error, or once one byte beyond the cap has arrived.
        const QByteArray piece = file.read(qMin<qint64>(64 * 1024, kMaxTemplateFileBytes + 1 - text.size()));
        // An empty piece ends the data; only a device error makes it a failure.
        if (piece.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw TemplateError(QStringLiteral("打印格式文件(%1)无法读取：%2").arg(shown, file.errorString()));
            break;
        }
        text += piece;
    }
    // More than kMaxTemplateFileBytes means the file exceeds the cap, while a file of exactly the
    // cap is accepted. The MB figure in the message is rounded down.
    if (text.size() > kMaxTemplateFileBytes)
        throw TemplateError(QStringLiteral("打印格式文件(%1)过大(超过%2MB)，不是有效的打印格式，无法使用。")
                                .arg(shown)
                                .arg(kMaxTemplateFileBytes / (1024 * 1024)));
    try {
        // Parsing here only validates, and the result is thrown away. Any template error is
        // rethrown with the file's path in front.
        readTemplate(text);
    } catch (const TemplateError &e) {
        throw TemplateError(QStringLiteral("打印格式文件(%1)无法使用：%2").arg(shown, e.message()));
    }
    return text;
}

ReportTemplate loadTemplateFile(const QString &path)
{
    // The validated raw bytes are parsed a second time to build the template.
    return readTemplate(readTemplateFile(path));
}

/*
 * Builds a template that prints an item model as a framed table, then lays it out with the model
 * itself as the row source. Each column's widest caption or cell text is measured, and the total
 * of those widths decides both the orientation and one font scale shared by the header and the
 * body. Detail items name their field by column number, and DisplayedColumns turns that number
 * back into the model's displayed text, so duplicate captions are harmless.
 */
#include "depotrix/shell/printing/TablePrint.h"

#include "depotrix/shell/printing/ReportPainter.h"

#include "common/Decimal.h"

#include <algorithm>

namespace {

const FontSpec kTitleFont{QStringLiteral("黑体"), 20, true, false};
const FontSpec kHeaderFont{QStringLiteral("宋体"), 14};
const FontSpec kBodyFont{QStringLiteral("宋体"), 14};
const FontSpec kFooterFont{QStringLiteral("Arial"), 13, false, true};
// Zero margins would cut the outer frames on printers that cannot print to the edge of the paper.
const double kMargin = 5;
// Room beside a text in its box: the painter's inner margins and a little air.
const double kTextPadding = 3;

double lineHeight(const FontSpec &font)
{
    // Converts points to millimetres (25.4 mm per 72 pt) and adds 60% leading, so a 14 pt font
    // gives rows of about 7.9 mm.
    return font.size * 25.4 / 72 * 1.6;
}

FontSpec scaled(FontSpec font, double factor)
{
    font.size *= factor;
    return font;
}

// The font, made smaller where needed so that `text` fits `width` on one line.
FontSpec fitted(const FontSpec &font, const QString &text, double width)
{
    const double textWidth = printedTextWidth(text, font);
    // The factor leaves exactly kTextPadding spare: a 103 mm text in a 53 mm box is scaled by
    // 50/103.
    return textWidth + kTextPadding > width ? scaled(font, (width - kTextPadding) / textWidth) : font;
}

// What a cell prints: its displayed text, or a tick for a ticked check box.
QString cellText(const QAbstractItemModel &model, int row, int column)
{
    const QModelIndex index = model.index(row, column);
    const QString text = model.data(index, Qt::DisplayRole).toString();
    // Only an empty display text falls back to the check state, so a checked cell that also shows
    // text prints that text.
    if (text.isEmpty() && model.data(index, Qt::CheckStateRole).toInt() == Qt::Checked)
        return QStringLiteral("√");
    return text;
}

// The width of each column's widest text, caption included, at the table's normal font sizes.
QList<double> columnTextWidths(const QAbstractItemModel &model)
{
    const PrintedTextMeasure captions(kHeaderFont);
    const PrintedTextMeasure cells(kBodyFont);
    QList<double> widths;
    for (int c = 0; c < model.columnCount(); ++c) {
        double widest = captions.width(model.headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < model.rowCount(); ++r)
            widest = std::max(widest, cells.width(cellText(model, r, c)));
        widths.append(widest);
    }
    return widths;
}

double printableWidth(const PageSetup &page)
{
    return page.size().width() - page.margins.left() - page.margins.right();
}

Qt::Alignment horizontal(int code)
{
    return code == 0 ? Qt::AlignLeft : code == 1 ? Qt::AlignHCenter : Qt::AlignRight;
}

Qt::Alignment columnAlignment(const QAbstractItemModel &model, int column)
{
    // With no rows there is no cell to inspect, so the column is left-aligned.
    if (model.rowCount() == 0)
        return Qt::AlignLeft;
    const QModelIndex first = model.index(0, column);
    const QVariant aligned = model.data(first, Qt::TextAlignmentRole);
    // An alignment the model gives explicitly wins; only its horizontal bits are kept, because the
    // caller adds vertical centring.
    if (aligned.isValid())
        return Qt::Alignment(aligned.toInt()) & Qt::AlignHorizontal_Mask;
    const QVariant value = model.data(first, Qt::EditRole);
    // Otherwise the first row's edit value decides: int, long long, double and Decimal align
    // right, anything else left.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return Qt::AlignRight;
    default:
        return value.metaType() == QMetaType::fromType<Decimal>() ? Qt::AlignRight : Qt::AlignLeft;
    }
}

// The model's displayed texts by column number, so captions need not be unique.
class DisplayedColumns : public PrintRowSource {
public:
    explicit DisplayedColumns(const QAbstractItemModel &model) : m_model(model) {}
    int rowCount() const override { return m_model.rowCount(); }
    bool hasField(const QString &field) const override { return column(field) >= 0; }
    QVariant value(int row, const QString &field) const override
    {
        const int c = column(field);
        if (c < 0 || row < 0 || row >= rowCount())
            return {};
        return cellText(m_model, row, c);
    }

private:
    int column(const QString &field) const
    {
        bool ok = false;
        const int c = field.toInt(&ok);
        // Field names are decimal column numbers as tableTemplate writes them; a non-numeric or
        // out-of-range name is no field, and value then returns an empty variant.
        return ok && c >= 0 && c < m_model.columnCount() ? c : -1;
    }
    const QAbstractItemModel &m_model;
};

} // namespace

// Only the listed Windows numbers are mapped; any other number, 9 included, gives A4.
QPageSize::PageSizeId paperFromWindowsNumber(int number)
{
    switch (number) {
    case 1:
        return QPageSize::Letter;
    case 8:
        return QPageSize::A3;
    case 11:
        return QPageSize::A5;
    default:
        return QPageSize::A4;
    }
}

ReportTemplate tableTemplate(const TablePrintRequest &request, const QAbstractItemModel &model)
{
    ReportTemplate report;
    report.page.paper = paperFromWindowsNumber(request.paperNumber);
    report.page.orientation = request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    report.page.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);

    // A table never cuts a text: one too wide for the paper turns it, and one too wide for the turned
    // paper is printed in a smaller font.
    const QList<double> textWidths = columnTextWidths(model);
    double totalText = 0;
    for (double w : textWidths)
        totalText += w;
    const double totalPadding = textWidths.size() * kTextPadding;
    // Only the width decides this, and a request that is already landscape stays landscape. For
    // example, A4 portrait with 5 mm margins leaves 200 mm, and four 50 mm columns with 3 mm
    // padding each need 212 mm, so the page turns and then has 287 mm.
    if (totalText + totalPadding > printableWidth(report.page))
        report.page.orientation = QPageLayout::Landscape;
    const double width = printableWidth(report.page);
    // Padding stays full size and only the text shrinks: 400 mm of text over 10 columns on 287 mm
    // gives (287 - 30) / 400, about 0.64.
    const double scale = totalText + totalPadding > width ? (width - totalPadding) / totalText : 1.0;
    const FontSpec headerFont = scaled(kHeaderFont, scale);
    const FontSpec bodyFont = scaled(kBodyFont, scale);

    // Each text band is one line tall at its font and spans the printable width. Every text band
    // except the footer is plain, so brackets in a title or header print as written, while the
    // footer resolves [PAGE#].
    const auto textBand = [width](BandKind kind, const QString &text, const FontSpec &font, Qt::Alignment align) {
        Band band{kind, lineHeight(font), {}};
        TemplateItem item;
        item.rect = QRectF(0, 0, width, band.height);
        item.text = text;
        item.font = font;
        item.alignment = align | Qt::AlignVCenter;
        item.plain = kind != BandKind::PageFooter;
        band.items.append(item);
        return band;
    };
    report.bands.append(textBand(BandKind::Title, request.title, fitted(kTitleFont, request.title, width),
                                 horizontal(request.titleAlignment)));
    // An empty page header adds no band, but the title band is added even when the title is empty.
    if (!request.pageHeader.isEmpty())
        report.bands.append(textBand(BandKind::PageHeader, request.pageHeader,
                                     fitted(kHeaderFont, request.pageHeader, width),
                                     horizontal(request.headerAlignment)));

    Band header{BandKind::ColumnHeader, lineHeight(headerFont), {}};
    Band detail{BandKind::Detail, lineHeight(bodyFont), {}};
    double x = 0;
    for (int c = 0; c < textWidths.size(); ++c) {
        // Captions and cells share the same x and width, each column starting where the previous
        // one ended.
        const double w = textWidths.at(c) * scale + kTextPadding;
        TemplateItem caption;
        caption.rect = QRectF(x, 0, w, header.height);
        caption.text = model.headerData(c, Qt::Horizontal).toString();
        caption.plain = true;
        caption.font = headerFont;
        caption.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        caption.framed = true;
        header.items.append(caption);

        TemplateItem cell;
        cell.kind = ItemKind::Field;
        cell.rect = QRectF(x, 0, w, detail.height);
        cell.field = QString::number(c);
        cell.font = bodyFont;
        cell.alignment = columnAlignment(model, c) | Qt::AlignVCenter;
        cell.framed = true;
        detail.items.append(cell);
        x += w;
    }
    report.bands.append(header);
    report.bands.append(detail);

    const QString footer = request.pageFooter.isEmpty() ? QStringLiteral("第[PAGE#]页")
                                                        : request.pageFooter + QStringLiteral("    第[PAGE#]页");
    // The footer is fitted with [PAGE#] replaced by five digits, so its font still suits page
    // numbers up to 99999.
    const QString longestFooter = QString(footer).replace(QLatin1String("[PAGE#]"), QLatin1String("99999"));
    Band footerBand = textBand(BandKind::PageFooter, footer, fitted(kFooterFont, longestFooter, width),
                               Qt::AlignHCenter);
    footerBand.items.first().background = QStringLiteral("silver");
    report.bands.append(footerBand);
    return report;
}

LaidOutReport layOutTable(const TablePrintRequest &request, const QAbstractItemModel &model)
{
    DisplayedColumns rows(model);
    return layOutReport(tableTemplate(request, model), &rows);
}

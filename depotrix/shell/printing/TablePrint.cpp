#include "TablePrint.h"

#include "ReportPainter.h"

#include "common/Decimal.h"

#include <QPrinter>

#include <algorithm>

namespace {

const FontSpec kTitleFont{QStringLiteral("黑体"), 20, true, false};
const FontSpec kHeaderFont{QStringLiteral("宋体"), 14};
const FontSpec kBodyFont{QStringLiteral("宋体"), 14};
const FontSpec kFooterFont{QStringLiteral("Arial"), 13, false, true};
// Zero margins would cut the outer frames on printers that cannot print to the edge of the paper.
const double kMargin = 5;
// How many rows are looked at to size a column.
const int kSampleRows = 200;

double lineHeight(const FontSpec &font)
{
    return font.size * 25.4 / 72 * 1.6;
}

// An estimate of the printed width, independent of any device: CJK characters are square, others
// about half as wide.
double textWidth(const QString &text, const FontSpec &font)
{
    double ems = 0;
    for (QChar c : text)
        ems += c.unicode() >= 0x2E80 ? 1.0 : 0.62;
    return ems * font.size * 25.4 / 72;
}

Qt::Alignment horizontal(int code)
{
    return code == 0 ? Qt::AlignLeft : code == 1 ? Qt::AlignHCenter : Qt::AlignRight;
}

Qt::Alignment columnAlignment(const QAbstractItemModel &model, int column)
{
    if (model.rowCount() == 0)
        return Qt::AlignLeft;
    const QModelIndex first = model.index(0, column);
    const QVariant aligned = model.data(first, Qt::TextAlignmentRole);
    if (aligned.isValid())
        return Qt::Alignment(aligned.toInt()) & Qt::AlignHorizontal_Mask;
    const QVariant value = model.data(first, Qt::EditRole);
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
        return m_model.data(m_model.index(row, c), Qt::DisplayRole).toString();
    }

private:
    int column(const QString &field) const
    {
        bool ok = false;
        const int c = field.toInt(&ok);
        return ok && c >= 0 && c < m_model.columnCount() ? c : -1;
    }
    const QAbstractItemModel &m_model;
};

} // namespace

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
    const double width = report.page.size().width() - 2 * kMargin;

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
    report.bands.append(textBand(BandKind::Title, request.title, kTitleFont, horizontal(request.titleAlignment)));
    if (!request.pageHeader.isEmpty())
        report.bands.append(
            textBand(BandKind::PageHeader, request.pageHeader, kHeaderFont, horizontal(request.headerAlignment)));

    // Column widths from the captions and the texts, shrunk together when they exceed the paper.
    const int columns = model.columnCount();
    QList<double> widths;
    const int sampled = std::min(model.rowCount(), kSampleRows);
    for (int c = 0; c < columns; ++c) {
        double w = textWidth(model.headerData(c, Qt::Horizontal).toString(), kHeaderFont);
        for (int r = 0; r < sampled; ++r)
            w = std::max(w, textWidth(model.data(model.index(r, c)).toString(), kBodyFont));
        widths.append(w + 3);
    }
    double total = 0;
    for (double w : widths)
        total += w;
    const double shrink = total > width ? width / total : 1.0;

    Band header{BandKind::ColumnHeader, lineHeight(kHeaderFont), {}};
    Band detail{BandKind::Detail, lineHeight(kBodyFont), {}};
    double x = 0;
    for (int c = 0; c < columns; ++c) {
        const double w = widths.at(c) * shrink;
        TemplateItem caption;
        caption.rect = QRectF(x, 0, w, header.height);
        caption.text = model.headerData(c, Qt::Horizontal).toString();
        caption.plain = true;
        caption.font = kHeaderFont;
        caption.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        caption.framed = true;
        header.items.append(caption);

        TemplateItem cell;
        cell.kind = ItemKind::Field;
        cell.rect = QRectF(x, 0, w, detail.height);
        cell.field = QString::number(c);
        cell.font = kBodyFont;
        cell.alignment = columnAlignment(model, c) | Qt::AlignVCenter;
        cell.framed = true;
        detail.items.append(cell);
        x += w;
    }
    report.bands.append(header);
    report.bands.append(detail);

    const QString footer = request.pageFooter.isEmpty()
        ? QStringLiteral("第[PAGE#]页")
        : request.pageFooter + QStringLiteral("    第[PAGE#]页");
    Band footerBand = textBand(BandKind::PageFooter, footer, kFooterFont, Qt::AlignHCenter);
    footerBand.items.first().background = QStringLiteral("silver");
    report.bands.append(footerBand);
    return report;
}

LaidOutReport layOutTable(const TablePrintRequest &request, const QAbstractItemModel &model)
{
    DisplayedColumns rows(model);
    return layOutReport(tableTemplate(request, model), &rows);
}

void printDataSetTable(const TablePrintRequest &request, const QAbstractItemModel &model, QWidget *parent)
{
    previewReport(layOutTable(request, model), sharedPrinter(), parent);
}

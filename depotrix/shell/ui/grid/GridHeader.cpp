/*
 * Draws horizontal column titles in which a bar splits a title into an upper and a lower row.
 * sizeHint doubles the height while any shown title has a bar. paintSection then draws the upper
 * text across the run of adjacent visible sections sharing it, and the lower text with the sort
 * arrow. Colour and alignment for each section are read from the model's header data.
 */
#include "depotrix/shell/ui/grid/GridHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QString GridHeader::titleOf(int logicalIndex) const
{
    // Without a model the title is empty.
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
}

QString GridHeader::upperOf(int logicalIndex) const
{
    const QString title = titleOf(logicalIndex);
    const qsizetype bar = title.indexOf(u'|');
    // E.g. "Qty|In" gives "Qty"; a title without a bar gives an empty upper text.
    return bar < 0 ? QString() : title.left(bar);
}

bool GridHeader::hasTwoRows() const
{
    if (!model())
        return false;
    // Hidden sections are ignored, so hiding the only two-row column makes the header
    // single-height again.
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i) && titleOf(i).contains(u'|'))
            return true;
    return false;
}

QSize GridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (hasTwoRows())
        size.setHeight(size.height() * 2);
    return size;
}

void GridHeader::paintCell(QPainter *painter, const QRect &rect, int logicalIndex, const QString &text,
                           bool withSortIndicator) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text = text;
    opt.textAlignment = Qt::Alignment(model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole).toInt());
    // Alignment 0 from the model means none was set.
    if (opt.textAlignment == Qt::Alignment() || !withSortIndicator) // the shared upper cell is centred
        opt.textAlignment = defaultAlignment();
    opt.sortIndicator = QStyleOptionHeader::None;
    if (withSortIndicator && isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
        opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp
                                                                       : QStyleOptionHeader::SortDown;
    const QVariant foreground = model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole);
    if (foreground.canConvert<QBrush>())
        opt.palette.setBrush(QPalette::ButtonText, qvariant_cast<QBrush>(foreground));
    opt.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int section) const
{
    if (!rect.isValid() || !model())
        return;
    const QString title = titleOf(section);
    if (!hasTwoRows()) {
        paintCell(painter, rect, section, title, true);
        return;
    }
    const qsizetype bar = title.indexOf(u'|');
    // In a two-row header, a title without a bar fills the whole height.
    if (bar < 0) {
        paintCell(painter, rect, section, title, true);
        return;
    }
    // Upper cell: spans the visible neighbours that share the same upper text.
    const QString upper = title.left(bar);
    // The walk goes by visual index, so a run follows the on-screen order after sections are
    // moved. It stops at a hidden section or a different upper text.
    const int visual = visualIndex(section);
    int first = visual, last = visual;
    while (first > 0) {
        const int l = logicalIndex(first - 1);
        if (isSectionHidden(l))
            break;
        if (upperOf(l) != upper)
            break;
        --first;
    }
    while (last < count() - 1) {
        const int l = logicalIndex(last + 1);
        if (isSectionHidden(l))
            break;
        if (upperOf(l) != upper)
            break;
        ++last;
    }
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    const int half = rect.height() / 2;
    painter->save();
    // The whole run is drawn but clipped to this section, so each section paints its own share and
    // the run looks like one cell. E.g. sections at 100 and 180, each 80 wide: the upper rectangle
    // spans 100 to 260.
    painter->setClipRect(rect);
    paintCell(painter, QRect(left, rect.top(), right - left, half), section, upper, false);
    painter->restore();
    // The lower half takes the remainder; e.g. a height of 41 gives 20 above and 21 below.
    paintCell(painter, QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half), section,
              title.mid(bar + 1), true);
}

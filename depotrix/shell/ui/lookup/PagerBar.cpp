/*
 * Builds the pager footer and turns clicks into page requests. Each button emits pageWanted with a
 * number worked out at click time from m_page and m_pageCount, which showPages() sets after the
 * form has loaded a page. The size box only signals that editing finished, and the form then reads
 * the value through typedPageSize().
 */
#include "depotrix/shell/ui/lookup/PagerBar.h"

#include "depotrix/shell/lookup/PagedQuery.h"
#include "depotrix/shell/ui/lookup/PageButtons.h"
#include "depotrix/shell/values/NumericText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

PagerBar::PagerBar(QWidget *parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    // The box starts at 0, which means no paging, until showPages() writes the real size.
    m_sizeEdit = new QLineEdit(QStringLiteral("0"), this);
    m_sizeEdit->setToolTip(QStringLiteral("值为[0]时不分页"));
    m_sizeEdit->setMaximumWidth(60);
    connect(m_sizeEdit, &QLineEdit::editingFinished, this, &PagerBar::pageSizeEntered);
    m_label = new QLabel(this);
    m_row->addWidget(new QLabel(QStringLiteral("每页显示行数："), this));
    m_row->addWidget(m_sizeEdit);
    m_row->addWidget(m_label);
    // The page is passed as a function rather than a value, so each click reads the current state.
    const auto pageButton = [this](const QString &text, std::function<int()> page) {
        auto *button = new QToolButton(this);
        button->setText(text);
        connect(button, &QToolButton::clicked, this, [this, page] { emit pageWanted(page()); });
        m_row->addWidget(button);
        return button;
    };
    m_first = pageButton(QStringLiteral("首页"), [] { return 1; });
    // With m_page 3, 上页 asks for page 2 and 下页 for page 4. Whether these buttons can be clicked is
    // left to showPages().
    m_prior = pageButton(QStringLiteral("上页"), [this] { return m_page - 1; });
    m_next = pageButton(QStringLiteral("下页"), [this] { return m_page + 1; });
    m_last = pageButton(QStringLiteral("尾页"), [this] { return m_pageCount; });
    m_row->addStretch();
}

void PagerBar::showPages(const PageState &pages)
{
    m_page = pages.page;
    m_pageCount = pages.pageCount;
    m_sizeEdit->setText(QString::number(pages.pageSize));
    showPageInfo(m_first, m_prior, m_next, m_last, m_label, pages.pageSize, pages.page, pages.pageCount,
                 pages.recordCount);
}

int PagerBar::typedPageSize() const
{
    // toIntOrZero gives 0 for text that is not a number, and qMax turns a negative entry such as
    // -5 into 0 as well, which means no paging.
    return qMax(0, toIntOrZero(m_sizeEdit->text()));
}

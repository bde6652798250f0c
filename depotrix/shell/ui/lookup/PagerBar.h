#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
struct PageState;

// The footer of every paged list: "每页显示行数：" with its box, the page label and the four page
// buttons. It asks for pages by number; the form loads them and shows the outcome with showPages().
class PagerBar : public QWidget {
    Q_OBJECT
public:
    explicit PagerBar(QWidget *parent = nullptr);

    // The size box, the label and which buttons act, for the page now loaded.
    void showPages(const PageState &pages);
    // The page size typed into the box: 0 for no paging, also for a text that is no number.
    int typedPageSize() const;
    QLineEdit *sizeEdit() const { return m_sizeEdit; }
    // Room for a form's own notes after the buttons.
    QHBoxLayout *row() const { return m_row; }

signals:
    void pageSizeEntered();
    void pageWanted(int page);

private:
    QHBoxLayout *m_row;
    QLineEdit *m_sizeEdit;
    QLabel *m_label;
    QToolButton *m_first;
    QToolButton *m_prior;
    QToolButton *m_next;
    QToolButton *m_last;
    int m_page = 1;
    int m_pageCount = 0;
};

#pragma once

#include <QDialog>

class CachedDataSet;
class DataGrid;

// "<<goods word资料>>选择" over goods rows a typed text matched: double click, Enter, "+" or
// "选中(&O)" take the current row, Esc takes none.
class GoodsMatchesDialog : public QDialog {
    Q_OBJECT
public:
    GoodsMatchesDialog(CachedDataSet &matches, const QString &goodsWord, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    int currentRow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataGrid *m_grid = nullptr;
};

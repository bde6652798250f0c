#pragma once

#include "depotrix/masterdata/GoodsLineSearch.h"

#include <QDialog>

class CachedDataSet;
class DataModule;
class GoodsChoosers;
class QLabel;
class QLineEdit;
class QPushButton;

// "搜索<goods word>": finds the lines of a document holding one goods code; in a stocktake the
// counted quantity (SPSL) of the found line is typed here and stays in the lines for the caller
// to save.
class GoodsSearchDialog : public QDialog {
    Q_OBJECT
public:
    GoodsSearchDialog(DataModule &dm, GoodsChoosers &choosers, CachedDataSet &lines, int &currentLine, bool stocktake,
                      QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *quantityEdit() const { return m_quantity; }
    QPushButton *searchButton() const { return m_search; }
    QLabel *nameLabel() const { return m_name; }

    // Leaving the code edit: the typed code, bar code or initials become one goods code.
    void takeTypedCode(bool exactCode = false);
    void chooseCode();
    void search();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void bindQuantity(std::optional<int> line);

    DataModule &m_dm;
    GoodsChoosers &m_choosers;
    CachedDataSet &m_lines;
    int &m_currentLine;
    bool m_stocktake;
    GoodsLineSearch m_searcher;
    std::optional<int> m_quantityLine;
    QLineEdit *m_code = nullptr;
    QLabel *m_name = nullptr;
    QPushButton *m_search = nullptr;
    QLineEdit *m_quantity = nullptr;
};

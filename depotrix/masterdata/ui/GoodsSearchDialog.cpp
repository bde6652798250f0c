/*
 * Searches the document lines for a goods item. A code that is typed or picked is resolved against
 * the goods list, with a matches dialog in between. The searcher then steps through the lines from
 * the caller's current line and writes the found line back through the currentLine reference. In
 * stocktake mode, the quantity field of a found line is bound to an edit, so the counted quantity
 * goes straight into the lines. F1 and F2 jump to the code edit and the quantity edit.
 */
#include "depotrix/masterdata/ui/GoodsSearchDialog.h"

#include "depotrix/masterdata/GoodsChoosers.h"
#include "depotrix/masterdata/GoodsMatches.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"

#include "common/Guarded.h"
#include "common/NoticeCaption.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
const QString kQuantityField = col::SPSL;
} // namespace

GoodsSearchDialog::GoodsSearchDialog(DataModule &dm, GoodsChoosers &choosers, CachedDataSet &lines, int &currentLine,
                                     bool stocktake, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_choosers(choosers), m_lines(lines), m_currentLine(currentLine),
      m_stocktake(stocktake), m_searcher(lines, dm.messages(), dm.state().goodsWord)
{
    const QString &word = dm.state().goodsWord;
    setWindowTitle(QStringLiteral("搜索") + word);
    m_code = new QLineEdit(this);
    auto *pick = new QPushButton(QStringLiteral("..."), this);
    m_name = new QLabel(this);
    m_search = new QPushButton(m_searcher.buttonCaption(), this);
    auto *exit = new QPushButton(QStringLiteral("退出[&E]"), this);
    auto *quantityLabel = new QLabel(QStringLiteral("实盘数量(F2)："), this);
    m_quantity = new QLineEdit(this);
    // The quantity edit stays disabled until a search binds it to a line.
    m_quantity->setEnabled(false);
    quantityLabel->setVisible(stocktake);
    m_quantity->setVisible(stocktake);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(word + QStringLiteral("名称："), this), 0, 0);
    layout->addWidget(m_code, 0, 1);
    layout->addWidget(pick, 0, 2);
    layout->addWidget(m_name, 1, 1, 1, 2);
    layout->addWidget(quantityLabel, 2, 0);
    layout->addWidget(m_quantity, 2, 1, 1, 2);
    layout->addWidget(m_search, 3, 1);
    layout->addWidget(exit, 3, 2);

    // Each keystroke clears the shown name and restarts the searcher with the raw text. The search
    // button then shows the searcher's new caption.
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_name->clear();
        m_searcher.setCode(text);
        m_search->setText(m_searcher.buttonCaption());
    });
    // Only a modified code is resolved. The flag is reset so that leaving the field again does not
    // repeat the lookup.
    connect(m_code, &QLineEdit::editingFinished, this, [this] {
        if (m_code->isModified())
            takeTypedCode();
        m_code->setModified(false);
    });
    connect(pick, &QPushButton::clicked, this, &GoodsSearchDialog::chooseCode);
    connect(m_search, &QPushButton::clicked, this, &GoodsSearchDialog::search);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    // Writes into the lines only while a line is bound: the typed quantity goes into that line's
    // quantity field.
    connect(m_quantity, &QLineEdit::editingFinished, this, [this] {
        if (m_quantityLine)
            m_lines.setData(m_lines.index(*m_quantityLine, m_lines.fieldIndex(kQuantityField)), m_quantity->text());
    });
    enableEnterAsTab(this);
}

void GoodsSearchDialog::takeTypedCode(bool exactCode)
{
    const QString text = m_code->text().trimmed();
    // Blank text looks nothing up.
    if (text.isEmpty())
        return;
    CachedDataSet matches;
    bool found = false;
    int row = 0;
    guarded(m_dm.messages(), QStringLiteral("查询"), [&] {
        loadGoodsMatches(m_dm.main(), matches, text, exactCode);
        // With no match, the dialog warns, clears the code and returns with found still false.
        if (matches.rowCount() == 0) {
            m_dm.messages().warn(QStringLiteral("无符合条件的") + m_dm.state().goodsWord + QStringLiteral("！"),
                                 kNoticeCaption);
            m_code->clear();
            m_code->setFocus();
            return;
        }
        // found is set when showGoodsMatches returns false; the chosen match is then the one in
        // row. If the guarded block fails before this point, found stays false.
        found = !m_choosers.showGoodsMatches(matches, row);
    });
    if (!found)
        return;
    // The chosen match's code and name replace the typed text. In stocktake mode the search then
    // runs at once.
    m_code->setText(matches.text(row, col::BM));
    m_name->setText(matches.text(row, col::MC));
    m_searcher.setCode(m_code->text());
    m_search->setText(m_searcher.buttonCaption());
    if (m_stocktake)
        search();
}

void GoodsSearchDialog::chooseCode()
{
    // chooseGoods fills list in place. On success its first entry is taken as the code and
    // resolved with exactCode set.
    QStringList list{QStringLiteral("0"), QStringLiteral("0")};
    if (!m_choosers.chooseGoods(list) || list.isEmpty())
        return;
    m_code->setText(list.first());
    takeTypedCode(true);
}

void GoodsSearchDialog::search()
{
    // A found line becomes the caller's current line; with none found, the current line is
    // unchanged.
    const std::optional<int> line = m_searcher.search(m_currentLine);
    if (line)
        m_currentLine = *line;
    // When the searcher's code is empty after the search, the code and name are cleared and focus
    // returns to the code field.
    if (m_searcher.code().isEmpty()) {
        m_code->clear();
        m_name->clear();
        m_code->setFocus();
    }
    m_search->setText(m_searcher.buttonCaption());
    if (m_stocktake)
        bindQuantity(line);
}

void GoodsSearchDialog::bindQuantity(std::optional<int> line)
{
    // Binding needs both a found line and a quantity field in the lines. Otherwise the edit is
    // emptied and disabled.
    m_quantityLine = line && m_lines.hasField(kQuantityField) ? line : std::nullopt;
    m_quantity->setEnabled(m_quantityLine.has_value());
    // The edit's signals are blocked while its text is filled from the line, so filling it is not
    // treated as typing.
    const QSignalBlocker blocker(m_quantity);
    m_quantity->setText(m_quantityLine ? m_lines.displayText(*m_quantityLine, m_lines.fieldIndex(kQuantityField))
                                       : QString());
}

void GoodsSearchDialog::keyPressEvent(QKeyEvent *event)
{
    // F1 and F2 are handled here before the dialog's default handling. F2 works only while the
    // quantity edit is visible, which is in stocktake mode.
    if (event->key() == Qt::Key_F1) {
        m_code->setFocus();
        return;
    }
    if (event->key() == Qt::Key_F2 && m_quantity->isVisible()) {
        m_quantity->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

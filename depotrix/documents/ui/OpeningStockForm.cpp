/*
 * Turns the document form's number box into an editable combo of the stored opening-stock numbers,
 * and keeps that list current as documents are saved.
 */
#include "depotrix/documents/ui/OpeningStockForm.h"

#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Guarded.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>

OpeningStockForm::OpeningStockForm(DataModule &dm, QWidget *parent)
    : DocumentForm(dm, kindTraits(DocumentKind::OpeningStock), parent)
{
    setWindowTitle(dm.state().goodsWord + QStringLiteral("期初库存单"));
    QLineEdit *number = numberBox();
    QWidget *box = number->parentWidget();
    m_list = new QComboBox(box);
    m_list->setObjectName(QStringLiteral("numberList"));
    m_list->setEditable(true);
    m_list->setInsertPolicy(QComboBox::NoInsert);
    // replaceWidget hands back the layout item that held the number box, and the caller owns that
    // item, so it is deleted here; the box itself lives on as the combo's editor.
    delete box->layout()->replaceWidget(number, m_list);
    // The list keeps the number box as its editor, so typing a number behaves as on every form.
    m_list->setLineEdit(number);
    connect(m_list, &QComboBox::activated, this, [this](int index) { openNumber(m_list->itemText(index)); });

    guarded(dm.messages(), QStringLiteral("打开"), [&] { m_numbers = OpeningStockNumbers::load(dm.main()); });
    showNumbers();
    // A stored document was (re)loaded: after its first save its number joins the list.
    connect(&session().header(), &QAbstractItemModel::modelReset, this, [this] {
        // join reports whether the header's ID was new to the list; only then is the combo
        // rebuilt.
        if (session().header().rowCount() > 0 && m_numbers.join(session().header().text(0, col::ID)))
            showNumbers();
    });
}

bool OpeningStockForm::runKindCommand(int command)
{
    switch (command) {
    case DocumentCommand::PickBatch:
        showPictureOf(pictureGoods());
        return true;
    case DocumentCommand::ShowGoodsPicture:
        findGoodsLine();
        return true;
    default:
        // Any other command returns false, telling the caller this form did not handle it.
        return false;
    }
}

void OpeningStockForm::showNumbers()
{
    const QString typed = numberBox()->text();
    // clear and addItems overwrite the editor's text, so the typed number is saved first and put
    // back; the combo's signals stay blocked meanwhile.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_list->addItems(m_numbers.numbers());
    numberBox()->setText(typed);
}

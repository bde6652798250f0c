/*
 * Builds a row of a code edit, a "…" button and a name label, wired so that typing clears the
 * name, finishing the edit calls the virtual lookUp and the button calls pick. The partner field
 * resolves typed text through lookUpTypedPartner and asks the operator with a dialog when several
 * partners match. The goods field resolves it through lookUpTypedGoods with dialog choosers, and
 * its picker puts the chosen code into the edit and then looks it up exactly. Both lookups run
 * inside guarded, which reports failures to the data module's messages.
 */
#include "depotrix/reports/ui/CodeFilterFields.h"

#include "common/Guarded.h"
#include "depotrix/masterdata/ui/DialogGoodsChoosers.h"
#include "depotrix/masterdata/ui/PartnerChoiceDialog.h"
#include "depotrix/masterdata/ui/PartnerMatchesChoice.h"
#include "depotrix/shell/app/DataModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

CodeFilterField::CodeFilterField(DataModule &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_code = new QLineEdit(this);
    m_pick = new QToolButton(this);
    m_pick->setText(QStringLiteral("…"));
    m_name = new QLabel(this);
    row->addWidget(m_code);
    row->addWidget(m_pick);
    row->addWidget(m_name, 1);
    // textEdited fires only for the operator's own edits, not for setText, so setCodeAndName never
    // clears the name it has just written.
    connect(m_code, &QLineEdit::textEdited, m_name, &QLabel::clear);
    // editingFinished fires on Enter or when focus leaves the edit.
    connect(m_code, &QLineEdit::editingFinished, this, [this] { lookUp(); });
    connect(m_pick, &QToolButton::clicked, this, [this] { pick(); });
}

QString CodeFilterField::code() const
{
    return m_code->text();
}

QString CodeFilterField::name() const
{
    return m_name->text();
}

void CodeFilterField::setCodeAndName(const CodeAndName &value)
{
    m_code->setText(value.code);
    m_name->setText(value.name);
}

PartnerFilterField::PartnerFilterField(DataModule &dm, const QString &pickerKind, QWidget *parent)
    : CodeFilterField(dm, parent), m_pickerKind(pickerKind)
{
}

void PartnerFilterField::lookUp()
{
    const QString text = code();
    // An empty code is left as it is, and its name was already cleared when the text was edited.
    if (text.isEmpty())
        return;
    guarded(m_dm.messages(), QStringLiteral("查找"), [this, &text] {
        // The partner lookup always returns a value: an empty one when nothing matches, which
        // empties the field.
        setCodeAndName(lookUpTypedPartner(m_dm.main(), m_dm.messages(), text, [this](const QStringList &codes) {
            return choosePartnerAmong(m_dm.main(), codes, this);
        }));
    });
}

void PartnerFilterField::pick()
{
    PartnerChoiceDialog dialog(m_dm, m_pickerKind, this);
    if (dialog.exec() == QDialog::Accepted && dialog.choice())
        setCodeAndName({dialog.choice()->code, dialog.choice()->name});
}

GoodsFilterField::GoodsFilterField(DataModule &dm, const GoodsLookupRule &rule, QWidget *parent)
    : CodeFilterField(dm, parent), m_rule(rule)
{
}

void GoodsFilterField::lookUpCode(bool exactCode)
{
    const QString text = code();
    if (text.isEmpty())
        return;
    guarded(m_dm.messages(), QStringLiteral("查找"), [this, &text, exactCode] {
        DialogGoodsChoosers choosers(m_dm, this);
        // nullopt, from a cancelled choice or an unmatched text that is kept, leaves the field
        // showing what was typed.
        if (const std::optional<CodeAndName> found = lookUpTypedGoods(m_dm.main(), m_dm.state(), m_dm.messages(), text,
                                                                      exactCode, m_rule, choosers))
            setCodeAndName(*found);
    });
}

void GoodsFilterField::pick()
{
    DialogGoodsChoosers choosers(m_dm, this);
    QStringList list{QStringLiteral("0"), QStringLiteral("0")};
    // A refused choice or an empty list leaves the field untouched.
    if (!choosers.chooseGoods(list) || list.isEmpty())
        return;
    codeEdit()->setText(list.first());
    // The exact lookup matches the picked text by code alone. In the test, "LS" finds no goods
    // even though it is A's initials.
    lookUpCode(true);
}

/*
 * Hosts a replenishment DocumentForm as the whole body of a modal dialog. It tracks the number
 * last entered in the form's number box, so showRemembered can hand it back once exec returns.
 * Both ways of closing go through m_closing. done first asks the session whether it may close. The
 * event filter instead treats the form's own Hide as a close already agreed to, and ends the
 * dialog as Accepted without asking again.
 */
#include "depotrix/documents/ui/ReplenishmentDialog.h"

#include "depotrix/documents/orders/RememberedReplenishment.h"
#include "depotrix/documents/ui/DocumentForm.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

ReplenishmentDialog::ReplenishmentDialog(DataModule &dm, const QString &number, QWidget *parent)
    : QDialog(parent), m_form(new DocumentForm(dm, kindTraits(DocumentKind::Replenishment), this)),
      m_lastNumber(number.trimmed())
{
    setWindowTitle(m_form->windowTitle());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    resize(1000, 600);
    widenForColumns(this, m_form->grid());

    DocumentSession &session = m_form->session();
    // A scanned item always gets a line of its own.
    session.lineEntry().setAccumulate(false);
    CachedDataSet &lines = session.lines();
    // fieldIndex is negative when the line set has no such column, and the change is then skipped;
    // the remark column is made editable and shown, SX04 is hidden.
    if (const int remark = lines.fieldIndex(col::BZ); remark >= 0) {
        DataField field = lines.field(remark);
        field.editableTitle = true;
        field.readOnly = false;
        field.visible = true;
        lines.updateField(remark, field);
    }
    if (const int sx04 = lines.fieldIndex(col::SX04); sx04 >= 0) {
        DataField field = lines.field(sx04);
        field.visible = false;
        lines.updateField(sx04, field);
    }

    QLineEdit *box = m_form->numberBox();
    // Typed text is recorded even when blank, while textChanged, which also fires on text set by
    // code, records only non-blank text, so a cleared box keeps the last number.
    connect(box, &QLineEdit::textEdited, this, [this](const QString &text) { m_lastNumber = text.trimmed(); });
    connect(box, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.trimmed().isEmpty())
            m_lastNumber = text.trimmed();
    });
    // The form's own exit button closes the form; the dialog goes with it.
    m_form->installEventFilter(this);
    if (!m_lastNumber.isEmpty()) {
        box->setText(m_lastNumber);
        // Emitting textEdited runs the same handlers a typed number would, before the form is
        // asked to open it.
        emit box->textEdited(m_lastNumber);
        m_form->openTypedNumber();
    }
}

ReplenishmentDialog::~ReplenishmentDialog()
{
    m_form->removeEventFilter(this);
}

void ReplenishmentDialog::done(int result)
{
    // Once m_closing is set, mayClose is not asked again, so a close that the form already agreed
    // to cannot be questioned twice or refused.
    if (!m_closing && !m_form->session().mayClose())
        return;
    m_closing = true;
    QDialog::done(result);
}

bool ReplenishmentDialog::eventFilter(QObject *watched, QEvent *event)
{
    // isVisible and m_closing keep this from firing when the form is hidden because the dialog
    // itself is closing.
    if (watched == m_form && event->type() == QEvent::Hide && isVisible() && !m_closing) {
        // The form asked its question before it closed.
        m_closing = true;
        QDialog::done(Accepted);
    }
    return QDialog::eventFilter(watched, event);
}

void ReplenishmentDialog::showRemembered(DataModule &dm, QWidget *parent)
{
    // The callback gets the remembered number, runs the dialog modally and returns the number last
    // entered, even one that opened nothing, to showRememberedReplenishment.
    showRememberedReplenishment(dm.settings(), [&](const QString &number) {
        ReplenishmentDialog dialog(dm, number, parent);
        dialog.exec();
        return dialog.lastEnteredNumber();
    });
}

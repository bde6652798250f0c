#include "depotrix/documents/ui/DocumentForm.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

// The letter (Qt::Key_A..Z) a text marks with '&', 0 for none.
int letterOf(const QString &text)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    if (mnemonic.isEmpty())
        return 0;
    const int key = mnemonic[0].key();
    return key >= Qt::Key_A && key <= Qt::Key_Z ? key : 0;
}

void addLetter(QList<int> &letters, int letter)
{
    if (letter != 0 && !letters.contains(letter))
        letters << letter;
}

// Every letter marked on the buttons, tool-bar actions and labels inside `root` (a dialog, or a form
// inside the main window), not on those of windows over it.
QList<int> lettersOf(QWidget *root)
{
    QList<int> letters;
    const auto inside = [root](QWidget *widget) {
        return widget->window() == root->window() && (widget == root || root->isAncestorOf(widget))
               && widget->isVisible();
    };
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (inside(button))
            addLetter(letters, letterOf(button->text()));
    for (QToolBar *bar : root->findChildren<QToolBar *>())
        if (inside(bar))
            for (QAction *action : bar->actions())
                if (action->isVisible())
                    addLetter(letters, letterOf(action->text()));
    for (QLabel *label : root->findChildren<QLabel *>())
        if (inside(label))
            addLetter(letters, letterOf(label->text()));
    std::sort(letters.begin(), letters.end());
    return letters;
}

QString keyName(int letter)
{
    return QStringLiteral("Alt+") + QChar(letter);
}

// Closes a window left open; one that asks first ("数据还没有保存…") is told yes.
void turnAway(QWidget *window, RecordingMessageSink &messages)
{
    messages.replies = {MsgYes, MsgYes};
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->done(QDialog::Rejected); // also one whose reject() asks first
    else
        window->close();
    messages.replies.clear();
    if (window->isVisible()) {
        ADD_FAILURE() << window->windowTitle().toStdString() << " stays open";
        window->hide();
    }
}

// What a key pressed in a dialog must leave alone in the form behind it.
struct FormLook {
    QString number;
    DocumentState state = DocumentState::NoDocument;
    int lines = 0;
    bool pending = false;
    bool operator==(const FormLook &) const = default;
};

FormLook lookOf(DocumentForm &form)
{
    DocumentSession &session = form.session();
    return {session.number(), session.state(), session.lines().rowCount(), session.hasPendingChanges()};
}

std::string describe(const FormLook &look)
{
    return QStringLiteral("%1 state %2, %3 lines%4")
        .arg(look.number)
        .arg(int(look.state))
        .arg(look.lines)
        .arg(look.pending ? QStringLiteral(", pending") : QString())
        .toStdString();
}

// A document kind's form, and how it is made ready before its dialogs are opened.
struct FormCase {
    const char *item;
    const char *code; // of the kind's tables
    const char *name;
};

const FormCase kForms[] = {
    {"RK_RKD", "RKD", "StockIn"},         {"CK_CKD", "CKD", "StockOut"},   {"RK_DHD", "DHD", "PurchaseOrder"},
    {"RK_SGD", "SGD", "PurchaseRequest"}, {"ZT_SPKC", "QCKCD", "Opening"}, {"KC_DBD", "DBD", "Transfer"},
    {"KC_CLD", "CLD", "Split"},           {"KC_ZZD", "ASS", "Assembly"},   {"KC_PDD", "PDD", "Stocktake"},
};

void PrintTo(const FormCase &form, std::ostream *out)
{
    *out << form.name;
}

// The tool-bar actions that act on the document itself rather than open a dialog, and the form's exit.
const QStringList kDocumentActions{QStringLiteral("save"), QStringLiteral("new"), QStringLiteral("delete"),
                                   QStringLiteral("audit"), QStringLiteral("cancelAudit")};

// G01's audited order D1 (A001 x 10) gives the pickers a row; the company is set so that printing gets
// as far as its own dialogs.
class DocumentDialogLettersTest : public documentstest::DocumentWindowTest,
                                  public ::testing::WithParamInterface<FormCase> {
protected:
    void fill(Database &db) override
    {
        db.exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, QY_FLAG) VALUES ('G01', '甲供应商', 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) "
                               "VALUES ('A001', '6901234567892', '可乐', '瓶', 0, 2.5, 'M', 'T', 'KL', '01')"));
        db.exec(QStringLiteral(
            "INSERT INTO DHD_ZB (ID, RQ, DWBM, ZDRBM, SH) VALUES ('D1', '2024-03-10 09:00:00', 'G01', '001', 'T')"));
        db.exec(QStringLiteral("INSERT INTO DHD_MX (ID, XH, SPBM, SPMC, JLDW, SL, DJ, JE, CB, YDSL, WDSL) "
                               "VALUES ('D1', 1, 'A001', '可乐', '瓶', 10, 2.5, 25, 'M', 0, 10)"));
        // The kind's audited document X1 of warehouse 01 with a line of A001.
        const QString code = QString::fromLatin1(GetParam().code);
        const QString header = code + QStringLiteral("_ZB");
        const QString lines = code + QStringLiteral("_MX");
        QStringList columns{QStringLiteral("ID"), QStringLiteral("RQ"), QStringLiteral("ZDRBM"), QStringLiteral("SH")};
        QVariantList values{QStringLiteral("X1"), QStringLiteral("2024-03-10 09:00:00"), QStringLiteral("001"),
                            QStringLiteral("T")};
        for (const char *warehouse : {"CKBM", "CKBM1", "CKBM2"})
            if (db.columnExists(header, QLatin1String(warehouse))) {
                columns << QLatin1String(warehouse);
                values << QStringLiteral("01");
            }
        const auto insert = [&](const QString &table) {
            db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
                    values);
        };
        insert(header);
        columns = {QStringLiteral("ID"), QStringLiteral("XH"), QStringLiteral("SPBM")};
        values = {QStringLiteral("X1"), 1, QStringLiteral("A001")};
        insert(lines);
    }
    void logIn(LoginState &s) override
    {
        s.currentLoginName = QStringLiteral("admin");
        s.companyFullName = QStringLiteral("某某商贸有限公司");
        s.companyAddress = QStringLiteral("北京市海淀区");
        s.companyPhone = QStringLiteral("010-12345678");
    }

    // Every dialog the form's tool bar and its menus open; each opener is run until each letter was
    // pressed in its dialog once. A dialog's own letters act in it (and may close it or fill the form);
    // while it stays open the form behind keeps its document, and no action of the form runs.
    void pressEveryLetterInEveryDialog(DocumentForm &form)
    {
        QPointer<DocumentForm> alive(&form);
        QPointer<QMdiSubWindow> child(window->openChild(QString::fromLatin1(GetParam().item)));
        QToolBar *bar = form.findChild<QToolBar *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(bar, nullptr);
        const QList<int> formLetters = lettersOf(&form);

        QList<QAction *> openers;
        for (QAction *action : bar->actions()) {
            if (action->isSeparator() || action->text().isEmpty() || kDocumentActions.contains(action->objectName())
                || letterOf(action->text()) == Qt::Key_E)
                continue;
            openers << action;
        }
        if (auto *reference = form.findChild<QToolButton *>(QStringLiteral("reference")))
            openers << reference->menu()->actions();

        // Any action of the form that runs while a dialog is open.
        int formActionsRun = 0;
        QPointer<QWidget> dialog;
        QList<QMetaObject::Connection> watches;
        for (QAction *action : bar->actions())
            watches << QObject::connect(action, &QAction::triggered, [&] { formActionsRun += dialog ? 1 : 0; });

        // Windows a dialog's letter opens over it are turned away at once: only the form's own
        // dialogs are under test, not what they open (a nested document form's dialogs). A letter's
        // button clicks a moment later, so its box may come after its dialog was turned away: a box
        // over a dialog is turned away then too.
        QTimer nested;
        nested.setInterval(0);
        QObject::connect(&nested, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            const bool overADialog = modal && modal->parentWidget()
                                     && qobject_cast<QDialog *>(modal->parentWidget()->window());
            if (!dialog && !overADialog)
                return;
            if (QWidget *popup = QApplication::activePopupWidget(); popup && dialog)
                popup->close();
            if (modal && modal != dialog.data())
                turnAway(modal, messages);
        });
        nested.start();

        QStringList seen;
        for (QAction *opener : openers) {
            const QString openerText = opener->text();
            QList<int> letters;
            qsizetype next = 0;
            bool opened = false;
            do {
                bool openedNow = false;
                const qsizetype pressedBefore = next;
                QTimer::singleShot(0, [&] {
                    QWidget *modal = QApplication::activeModalWidget();
                    if (!modal)
                        return;
                    openedNow = true;
                    if (!opened) {
                        letters = lettersOf(modal);
                        addLetter(letters, Qt::Key_E);
                        for (int letter : formLetters)
                            addLetter(letters, letter);
                        seen << modal->windowTitle();
                    }
                    dialog = modal;
                    const FormLook before = lookOf(form);
                    while (next < letters.size() && dialog && dialog->isVisible()) {
                        const int letter = letters.at(next++);
                        formActionsRun = 0;
                        QApplication::setActiveWindow(dialog);
                        QWidget *focus = QApplication::focusWidget();
                        QTest::keyClick(focus && focus->window() == dialog ? focus : dialog.data(), Qt::Key(letter),
                                        Qt::AltModifier);
                        const std::string where = (openerText + QStringLiteral(" → ") + keyName(letter)).toStdString();
                        ASSERT_FALSE(alive.isNull()) << where;
                        EXPECT_EQ(formActionsRun, 0) << where;
                        if (dialog && dialog->isVisible()) {
                            EXPECT_EQ(describe(lookOf(form)), describe(before)) << where;
                        }
                    }
                    if (dialog && dialog->isVisible())
                        turnAway(dialog, messages);
                    dialog = nullptr;
                });
                opener->trigger();
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ASSERT_FALSE(alive.isNull()) << openerText.toStdString();
                ASSERT_FALSE(child.isNull()) << openerText.toStdString();
                ASSERT_EQ(window->openChild(QString::fromLatin1(GetParam().item)), child.data());
                // An opener that shows no dialog (a tool that acts at once), or a dialog gone before its
                // first key, is done with.
                if (!openedNow || next == pressedBefore)
                    break;
                opened = true;
            } while (next < letters.size());
        }
        for (const QMetaObject::Connection &watch : watches)
            QObject::disconnect(watch);
        // Which dialogs the form opened, in the test report.
        RecordProperty("dialogs", seen.join(u'|').toStdString());
        EXPECT_FALSE(seen.isEmpty());
    }
};

// A new document with goods A001, on its first line or in the header of the kinds that have the goods
// there: exporting, printing and the goods' definition then open their dialogs too.
TEST_P(DocumentDialogLettersTest, LettersPressedInTheFormsDialogsStayInThem)
{
    auto *form = openFromMenu<DocumentForm>(QString::fromLatin1(GetParam().item));
    ASSERT_NE(form, nullptr);
    form->action(QStringLiteral("new"))->trigger();
    ASSERT_TRUE(form->session().isOpen());
    if (auto *goods = form->findChild<QLineEdit *>(QStringLiteral("goodsBox"))) {
        goods->setText(QStringLiteral("A001"));
        emit goods->editingFinished();
    } else if (form->session().lines().rowCount() > 0) {
        form->session().lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001"));
    }
    pressEveryLetterInEveryDialog(*form);
}

// The audited document X1: its dialogs open on what cannot change any more (the stocktake's 表栏 then
// Alt+E once took the program down).
TEST_P(DocumentDialogLettersTest, LettersPressedInTheDialogsOfAnAuditedDocumentStayInThem)
{
    auto *form = openFromMenu<DocumentForm>(QString::fromLatin1(GetParam().item));
    ASSERT_NE(form, nullptr);
    form->openNumber(QStringLiteral("X1"));
    ASSERT_TRUE(form->session().isAudited()) << messages.lastText().toStdString();
    pressEveryLetterInEveryDialog(*form);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DocumentDialogLettersTest, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase> &info) { return std::string(info.param.name); });

} // namespace

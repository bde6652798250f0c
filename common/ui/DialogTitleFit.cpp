#include "common/ui/DialogTitleFit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>

namespace {

// The window icon, the minimise, maximise and close buttons and the frame's margins, at the sizes
// common desktops draw them.
constexpr int kFrameAllowance = 160;

// A message box fixes its own size as it is shown, from its contents and a title allowance too small
// for the frames of common desktops ("提示：" came out as "提···"). Its row of buttons spans the box:
// that row is made as wide as the title needs, before the box sizes itself.
void widenButtonRow(QMessageBox *box)
{
    auto *buttons = box->findChild<QDialogButtonBox *>();
    if (!buttons || !box->layout())
        return;
    const QMargins margins = box->layout()->contentsMargins();
    buttons->setMinimumWidth(widthForTitle(box->windowTitle()) - margins.left() - margins.right());
}

class DialogTitleFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QDialog *>(watched);
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                widenButtonRow(box);
            else if (dialog && dialog->isWindow()) {
                const int wanted = widthForTitle(dialog->windowTitle());
                if (dialog->width() < wanted)
                    dialog->resize(qMin(wanted, dialog->maximumWidth()), dialog->height());
            }
        }
        return false;
    }
};

} // namespace

int widthForTitle(const QString &title)
{
    // Title bars mostly draw their text bold.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kFrameAllowance;
}

void fitDialogsToTheirTitles()
{
    static DialogTitleFilter *filter = nullptr;
    if (!filter) {
        filter = new DialogTitleFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

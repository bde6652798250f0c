#include "common/ui/DialogTitleFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>

namespace {

// The window icon, the minimise, maximise and close buttons and the frame's margins, at the sizes
// common desktops draw them.
constexpr int kFrameAllowance = 160;

class DialogTitleFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QDialog *>(watched);
            if (dialog && dialog->isWindow()) {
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

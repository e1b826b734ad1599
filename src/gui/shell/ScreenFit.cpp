#include "shell/ScreenFit.h"

#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>

namespace velkor::gui {

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QWidget*>(watched);
        const bool secondary =
            dialog && dialog->isWindow() && !qobject_cast<QMainWindow*>(dialog) &&
            (dialog->windowType() == Qt::Dialog || dialog->windowType() == Qt::Window) &&
            !(dialog->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
        if (secondary && dialog->screen()) {
            const QRect free = dialog->screen()->availableGeometry();
            // The frame the window system adds is not known before the
            // first show; a margin stands for it.
            constexpr int kFrame = 40;
            const QSize fits(std::min(dialog->width(), free.width() - kFrame),
                             std::min(dialog->height(), free.height() - kFrame));
            if (fits != dialog->size()) dialog->resize(fits);
            // Centred over a main window larger than the screen, a dialog
            // would reach past its edge: it moves inside.
            const QRect r = dialog->frameGeometry();
            if (!free.contains(r)) {
                dialog->move(std::clamp(r.left(), free.left(), free.right() + 1 - r.width()),
                             std::clamp(r.top(), free.top(), free.bottom() + 1 - r.height()));
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velkor::gui

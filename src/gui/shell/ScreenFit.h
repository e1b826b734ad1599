#pragma once
#include <QObject>

namespace velkor::gui {

// Keeps every dialog and secondary window (the user guide) within the free
// area of its screen: one that would open larger (a grid of many columns)
// is shrunk to fit and moved onto the screen, its contents scrolling. The
// main window, menus and tooltips are left to the window system. Installed
// once on the application.
class ScreenFit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velkor::gui

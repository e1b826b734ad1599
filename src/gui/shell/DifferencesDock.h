#pragma once
#include <QDockWidget>
#include <functional>

#include "review/StationDiff.h"

class QTreeWidget;

namespace velkor::gui {

// "差异": the differences of a comparison, grouped as `velkor-cli diff`
// prints them (devices, tables, settings). Activating a line hands it on:
// the view selects the device, a table line opens the table at the row.
class DifferencesDock : public QDockWidget {
    Q_OBJECT
public:
    explicit DifferencesDock(QWidget* parent = nullptr);
    void Show(const QString& against, const StationDiff& diff);
    void SetActivated(std::function<void(const Difference&)> activated) {
        activated_ = std::move(activated);
    }
    QTreeWidget* List() const { return list_; }

private:
    QTreeWidget* list_;
    StationDiff shown_;
    std::function<void(const Difference&)> activated_;
};

}  // namespace velkor::gui

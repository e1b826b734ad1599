#pragma once
#include <QDockWidget>
#include <functional>
#include <vector>

#include "iotables/Generators.h"

class QTreeWidget;

namespace velkor {
class CVelkorDoc;
}

namespace velkor::gui {

// "问题": every fault that 校验数据 found, not only the first one the message
// box shows: the message, the row it concerns and the row it conflicts
// with. Activating a line opens that row's table with the row selected.
class ProblemsDock : public QDockWidget {
    Q_OBJECT
public:
    explicit ProblemsDock(QWidget* parent = nullptr);
    // The faults of a station (its tables as they are now).
    void Show(const CVelkorDoc& doc, const std::vector<ValidationFault>& faults);
    // Told the input table and row of an activated line.
    void SetRowOpener(std::function<void(int table, int row)> open) { open_ = std::move(open); }
    QTreeWidget* List() const { return list_; }

private:
    QTreeWidget* list_;
    std::function<void(int, int)> open_;
};

}  // namespace velkor::gui

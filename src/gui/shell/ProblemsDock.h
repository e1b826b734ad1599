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
// with; and the devices a command's messages name (读取输入板). Choosing a
// line (a click or the arrow keys) shows the device it concerns; activating
// it (a double click or Enter) opens that row's table with the row selected.
class ProblemsDock : public QDockWidget {
    Q_OBJECT
public:
    explicit ProblemsDock(QWidget* parent = nullptr);
    // The faults of a station (its tables as they are now).
    void Show(const CVelkorDoc& doc, const std::vector<ValidationFault>& faults);
    // The messages of a command that name devices, with where each lies.
    void ShowMessages(const CVelkorDoc& doc, const std::vector<Outcome::Message>& messages);
    // Told the input table and row of an activated line.
    void SetRowOpener(std::function<void(int table, int row)> open) { open_ = std::move(open); }
    // Told the object (its place in the object list) of a chosen line.
    void SetObjectShower(std::function<void(size_t object)> show) { show_ = std::move(show); }
    QTreeWidget* List() const { return list_; }

private:
    void Showing(size_t count);
    QTreeWidget* list_;
    std::function<void(int, int)> open_;
    std::function<void(size_t)> show_;
};

}  // namespace velkor::gui

/*
 * Shows a StationDiff in a dock as a three-column tree: one header line for each run of
 * differences of the same kind, with each difference beneath it. Show keeps its own copy of the
 * diff and tags every difference line with its index in that copy. The two signal handlers read
 * that index back and pass the matching Difference to activated_: a device on mere selection, any
 * kind on activation.
 */
#include "shell/DifferencesDock.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "devices/StationClasses.h"

namespace velkor::gui {

namespace {
// Holds a difference's index into shown_.items. Only difference lines carry it, so a group header
// reads back an invalid QVariant and is ignored.
constexpr int kIndexRole = Qt::UserRole;

// Show starts a new group whenever this text differs from the group before, so a kind that comes
// back after another kind gets a second header. A value outside the switch gives an empty title.
QString KindTitle(Difference::Kind kind) {
    switch (kind) {
        case Difference::Kind::Device:
            return QStringLiteral("设备");
        case Difference::Kind::Table:
            return QStringLiteral("表");
        case Difference::Kind::Setting:
            return QStringLiteral("设置");
        case Difference::Kind::Output:
            return QStringLiteral("文件");
    }
    return {};
}

// What happened, in the words of the program's other lists.
QString ActionTitle(Difference::Action action) {
    switch (action) {
        case Difference::Action::Added:
            return QStringLiteral("新增");
        case Difference::Action::Removed:
            return QStringLiteral("删除");
        case Difference::Action::Moved:
            return QStringLiteral("移动");
        case Difference::Action::Renamed:
            return QStringLiteral("改名");
        case Difference::Action::Changed:
            return QStringLiteral("修改");
        case Difference::Action::Order:
            return QStringLiteral("顺序");
    }
    return {};
}

// A device's class by the name a designer knows it by.
QString GroupTitle(const Difference& d) {
    // Only device differences look up a class title. A null from StationClassTitle, or any other
    // kind of difference, shows d.group unchanged.
    const char* title = d.kind == Difference::Kind::Device ? StationClassTitle(d.group) : nullptr;
    return QString::fromStdString(title ? std::string(title) : d.group);
}
}  // namespace

DifferencesDock::DifferencesDock(QWidget* parent) : QDockWidget(QStringLiteral("差异"), parent) {
    setObjectName(QStringLiteral("差异"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("differencesList"));
    list_->setHeaderLabels(
        {QStringLiteral("变化"), QStringLiteral("对象"), QStringLiteral("详情")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setWidget(list_);
    // Choosing a device's line shows the device; a table's line opens its
    // dialog only when activated (a double click or Enter).
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The first argument is the new current item and may be null, which leaves the index
        // invalid.
        const QVariant index = item ? item->data(0, kIndexRole) : QVariant();
        if (!index.isValid() || !activated_) return;
        // Checked against the current copy's size before indexing, so a stale index cannot read
        // past the end.
        const auto at = static_cast<size_t>(index.toULongLong());
        if (at < shown_.items.size() && shown_.items[at].kind == Difference::Kind::Device)
            activated_(shown_.items[at]);
    });
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QVariant index = item->data(0, kIndexRole);
        if (!index.isValid() || !activated_) return;
        const auto at = static_cast<size_t>(index.toULongLong());
        if (at < shown_.items.size()) activated_(shown_.items[at]);
    });
}

void DifferencesDock::Show(const QString& against, const StationDiff& diff) {
    // The copy is needed because the indices stored on the lines point into shown_, not into the
    // caller's diff, which may be gone by the time a line is chosen.
    shown_ = diff;
    list_->clear();
    QTreeWidgetItem* group = nullptr;
    for (size_t i = 0; i < diff.items.size(); ++i) {
        const Difference& d = diff.items[i];
        const QString title = KindTitle(d.kind);
        if (!group || group->text(0) != title) {
            group = new QTreeWidgetItem(list_, {title});
            group->setExpanded(true);
        }
        // Second column: the class title, followed by a space and the subject only when there is a
        // subject; group "A" with subject "D3" reads "A D3".
        auto* item = new QTreeWidgetItem(
            group,
            {ActionTitle(d.action),
             GroupTitle(d) + QString::fromStdString(d.subject.empty() ? "" : " " + d.subject),
             QString::fromStdString(d.detail)});
        item->setData(0, kIndexRole, static_cast<qulonglong>(i));
    }
    // The count covers every difference, not the groups: comparing against "X" with three items
    // gives the title 差异：与 X 比较，3 处.
    setWindowTitle(
        diff.Same()
            ? QStringLiteral("差异：与 %1 相同").arg(against)
            : QStringLiteral("差异：与 %1 比较，%2 处").arg(against).arg(diff.items.size()));
    // show and raise bring back a dock that was closed or hidden behind other docks.
    show();
    raise();
}

}  // namespace velkor::gui

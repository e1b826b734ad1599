/*
 * Fills the problems list from either validation faults or command messages. Each line stores the
 * object index, input table and row it concerns as column-0 data. Choosing a line passes the
 * object index to the shower callback, and activating it passes table and row to the opener. Both
 * callbacks are read when the signal fires, so they may be set before or after the list is filled.
 * Show and ShowMessages each clear the list first and end with Showing, which puts the count in
 * the title and brings the dock forward.
 */
#include "shell/ProblemsDock.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <unordered_map>

#include "common/Text.h"
#include "devices/CADDevice.h"
#include "document/CVelkorDoc.h"
#include "tables/IoTables.h"

namespace velkor::gui {

namespace {
// A line's data lives in column 0 under these roles. A role a line never set reads back as an
// invalid QVariant, which the signal handlers test to skip lines with no row or no object.
constexpr int kTableRole = Qt::UserRole;
constexpr int kRowRole = Qt::UserRole + 1;
constexpr int kObjectRole = Qt::UserRole + 2;

// "X 861  Y 125": where an object lies on the canvas.
QString PlaceText(const CADGraphic& obj) {
    // The absolute rect's left and top are used; a rect at left 861, top 125 gives "X 861  Y 125".
    const Rect r = obj.AbsoluteRect();
    return QStringLiteral("X %1  Y %2").arg(r.left).arg(r.top);
}

// "区段输入表 第 3 行 1DG" for a fault's row.
QString RowText(const CVelkorDoc& doc, const ValidationFault::Place& p) {
    const auto& rows = doc.Io().Table(p.table);
    // A row past the end of its table gives an empty name instead of reading out of range, and the
    // row number is still printed.
    const QString name =
        p.row < rows.size() ? QString::fromStdU16String(rows[p.row].Name()) : QString();
    // Rows print one-based: row index 2 prints as 第 3 行.
    return QStringLiteral("%1 第 %2 行 %3")
        .arg(QString::fromUtf8(InputTableTitle(p.table)))
        .arg(p.row + 1)
        .arg(name);
}
}  // namespace

ProblemsDock::ProblemsDock(QWidget* parent) : QDockWidget(QStringLiteral("问题"), parent) {
    setObjectName(QStringLiteral("问题"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("problemsList"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels(
        {QStringLiteral("问题"), QStringLiteral("位置"), QStringLiteral("冲突对象")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setWidget(list_);
    // Clearing the list can report a null current item, hence the null check. A line without an
    // object role (its row names no known device) calls nothing.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const QVariant object = item ? item->data(0, kObjectRole) : QVariant();
        if (object.isValid() && show_) show_(static_cast<size_t>(object.toULongLong()));
    });
    // Only lines with a table role open anything; the lines ShowMessages adds carry none.
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QVariant table = item->data(0, kTableRole);
        if (table.isValid() && open_) open_(table.toInt(), item->data(0, kRowRole).toInt());
    });
}

void ProblemsDock::Showing(size_t count) {
    // A count of zero leaves the bare title; 4 problems give 问题（4）.
    setWindowTitle(count == 0 ? QStringLiteral("问题") : QStringLiteral("问题（%1）").arg(count));
    show();
    raise();
}

void ProblemsDock::ShowMessages(const CVelkorDoc& doc,
                                const std::vector<Outcome::Message>& messages) {
    list_->clear();
    // Message lines never have children, so the expand decoration a previous fault list may have
    // switched on is turned off.
    list_->setRootIsDecorated(false);
    size_t count = 0;
    for (const Outcome::Message& m : messages) {
        // Messages that name no object, or an index past the document's object list, are skipped
        // and not counted, so the title counts only listed lines.
        if (!m.object || *m.object >= doc.Objects().size()) continue;
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, QString::fromStdString(m.text));
        item->setText(1, PlaceText(*doc.Objects()[*m.object]));
        item->setData(0, kObjectRole, static_cast<qulonglong>(*m.object));
        ++count;
    }
    Showing(count);
}

void ProblemsDock::Show(const CVelkorDoc& doc, const std::vector<ValidationFault>& faults) {
    list_->clear();
    // The device a row stands for: the first one of that IO name.
    std::unordered_map<std::u16string, size_t> devices;
    for (size_t i = 0; i < doc.Objects().size(); ++i) {
        const CADDevice* d = AsDevice(doc.Objects()[i]);
        // emplace keeps the first index seen for a name, so later devices with the same IO name do
        // not replace it. Empty names and "NO" are left out so that no row can match them.
        if (d && !d->io.Name().empty() && d->io.Name() != u"NO") devices.emplace(d->io.Name(), i);
    }
    // A line's place: its text, its row to open and its device to show.
    const auto place = [&](QTreeWidgetItem* item, const ValidationFault::Place& p) {
        // Each call looks the row up again, so a row index past its table gets text and table data
        // but no object role.
        item->setText(1, RowText(doc, p));
        item->setData(0, kTableRole, p.table);
        item->setData(0, kRowRole, static_cast<int>(p.row));
        const auto& rows = doc.Io().Table(p.table);
        if (p.row < rows.size()) {
            const auto device = devices.find(rows[p.row].Name());
            if (device != devices.end())
                item->setData(0, kObjectRole, static_cast<qulonglong>(device->second));
        }
    };
    bool grouped = false;
    for (const ValidationFault& f : faults) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, QString::fromStdString(f.message));
        if (f.where) place(item, *f.where);
        // When a fault has both a partner and holders, the holder count set below overwrites this
        // partner text in column 2.
        if (f.partner) item->setText(2, RowText(doc, *f.partner));
        // A value many rows hold: a line under it for each of them.
        if (!f.holders.empty()) {
            // One fault with holders is enough to turn on the tree decoration for the whole list.
            grouped = true;
            item->setText(2, QStringLiteral("共 %1 行").arg(f.holders.size()));
            for (const ValidationFault::Place& p : f.holders) {
                auto* holder = new QTreeWidgetItem(item);
                place(holder, p);
            }
        }
    }
    list_->setRootIsDecorated(grouped);
    // The title counts faults, the top-level lines, not the holder lines under them.
    Showing(faults.size());
}

}  // namespace velkor::gui

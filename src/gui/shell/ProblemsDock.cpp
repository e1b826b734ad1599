#include "shell/ProblemsDock.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "common/Text.h"
#include "document/CVelkorDoc.h"
#include "tables/IoTables.h"

namespace velkor::gui {

namespace {
constexpr int kTableRole = Qt::UserRole;
constexpr int kRowRole = Qt::UserRole + 1;

// "区段输入表 第 3 行 1DG" for a fault's row.
QString RowText(const CVelkorDoc& doc, const ValidationFault::Place& p) {
    const auto& rows = doc.Io().Table(p.table);
    const QString name =
        p.row < rows.size() ? QString::fromStdU16String(rows[p.row].Name()) : QString();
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
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QVariant table = item->data(0, kTableRole);
        if (table.isValid() && open_) open_(table.toInt(), item->data(0, kRowRole).toInt());
    });
}

void ProblemsDock::Show(const CVelkorDoc& doc, const std::vector<ValidationFault>& faults) {
    list_->clear();
    for (const ValidationFault& f : faults) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, QString::fromStdString(f.message));
        if (f.where) {
            item->setText(1, RowText(doc, *f.where));
            item->setData(0, kTableRole, f.where->table);
            item->setData(0, kRowRole, static_cast<int>(f.where->row));
        }
        if (f.partner) item->setText(2, RowText(doc, *f.partner));
    }
    setWindowTitle(faults.empty() ? QStringLiteral("问题")
                                  : QStringLiteral("问题（%1）").arg(faults.size()));
    show();
    raise();
}

}  // namespace velkor::gui

/*
 * TableDialog shows one document table as an editable TableGrid, through TableModel, a thin Qt
 * model that holds only a pointer to the grid and reads and edits it in place. The constructor
 * builds the view, loads the document's rows into the grid and, for code tables, adds a menu bar;
 * input tables use a context menu instead. New rows go through AskNewRow, which may first ask for
 * a name in SwitchNameDialog or NewSignalDialog. Edits stay in the grid until StoreTable writes
 * them to the document on 确定 or the close box, while a confirming table checks its combinations on
 * 确定. RelayDialog edits the board and position of a relay cell.
 */
#include "dialogs/TableDialog.h"

#include "QtStrings.h"
#include "dialogs/Dialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "common/Text.h"
#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"
#include "iotables/TableEditing.h"
#include "iotables/TableExchange.h"
#include "siemens/CodeBuilds.h"
#include "siemens/ElementTable.h"
#include "tables/CodeTables.h"

namespace velkor::gui {

namespace {

// The in-place editor: a line edit over the cell, all of its text selected,
// in which the space bar does nothing.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // What the space bar puts in place of the editor's text, if anything.
    std::function<std::optional<QString>(const QString&)> spaceLookUp;
    // Each editor gets this delegate as its event filter, so the space bar is caught before the
    // line edit sees it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("cellEditor"));
        edit->installEventFilter(const_cast<CellDelegate*>(this));
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        edit->setText(index.data(Qt::EditRole).toString());
        // All text is selected, so typing replaces the cell's value rather than adding to it.
        edit->selectAll();
    }

protected:
    // A space press is always swallowed; the text changes only when a lookup exists and finds a
    // replacement, otherwise it stays as typed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            auto* edit = qobject_cast<QLineEdit*>(watched);
            if (edit && spaceLookUp) {
                if (const auto found = spaceLookUp(edit->text())) edit->setText(*found);
            }
            return true;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }
};

}  // namespace

void TableModel::SetGrid(TableGrid* grid) {
    // The reset makes attached views drop their cached rows and columns; a null grid gives an
    // empty model.
    beginResetModel();
    grid_ = grid;
    endResetModel();
}

// The same reset without a new pointer, used after the grid's rows or contents changed wholesale.
void TableModel::Reload() {
    beginResetModel();
    endResetModel();
}

int TableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent has no children, and no grid means no rows.
    return parent.isValid() || !grid_ ? 0 : static_cast<int>(grid_->Rows());
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !grid_ ? 0 : static_cast<int>(grid_->Columns());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!grid_ || !index.isValid()) return {};
    const auto row = static_cast<size_t>(index.row());
    const auto column = static_cast<size_t>(index.column());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // Display and edit share the grid's cell text, so the editor opens with what the cell
            // shows.
            return Q(grid_->Cell(row, column));
        case Qt::TextAlignmentRole:
            return Qt::AlignCenter;
        case Qt::BackgroundRole:
            // Any other colour value gets no background and keeps the view's own.
            switch (grid_->CellColour(row, column)) {
                case TableGrid::Colour::Green:
                    return QColor(0, 255, 0);
                case TableGrid::Colour::Black:
                    return QColor(0, 0, 0);
                case TableGrid::Colour::White:
                    return QColor(255, 255, 255);
            }
            return {};
        case Qt::ForegroundRole:
            return QColor(0, 0, 0);
        default:
            return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!grid_ || role != Qt::DisplayRole) return {};
    // Row headers count from 1, so row 0 is labelled 1.
    if (orientation == Qt::Vertical) return section + 1;
    // Column headers come from the grid's description, one entry per column in order.
    return QString::fromUtf8(grid_->Desc().columns[static_cast<size_t>(section)].header);
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    // Every cell is editable at model level; the view's NoEditTriggers means an edit starts only
    // through an explicit edit() call.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!grid_ || role != Qt::EditRole || !index.isValid()) return false;
    const Status edited =
        grid_->Edit(static_cast<size_t>(index.row()), static_cast<size_t>(index.column()),
                    value.toString().toStdString());
    // The grid validates the text; a refused edit leaves the cell unchanged and returns false to
    // the view.
    const bool taken = edited.IsOk();
    // A message box opened while the editor is losing the focus would keep
    // the editor and the grid's focus fighting: the editor closes first, the
    // cell keeps its old text, then the refusal is shown.
    if (!taken) {
        // A zero-delay timer runs the warning after the editor has closed; the grid pointer and
        // message are captured by value.
        QTimer::singleShot(0, this,
                           [grid = grid_, text = edited.Message()] { grid->UI().Warning(text); });
    }
    // A new 类型 recolours the row's relay cells.
    if (taken)
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return taken;
}

RelayDialog::RelayDialog(const QString& title, uint16_t board, uint16_t position, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    board_ = new QSpinBox;
    // A relay address holds the board in its high byte.
    board_->setRange(0, 255);
    board_->setValue(board);
    board_->setObjectName(QStringLiteral("板号"));
    position_ = new QSpinBox;
    // The position spin box allows 0 to 15.
    position_->setRange(0, 15);
    position_->setValue(position);
    position_->setObjectName(QStringLiteral("位置"));
    form->addRow(QStringLiteral("板号"), board_);
    form->addRow(QStringLiteral("位置"), position_);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
}

uint16_t RelayDialog::Board() const { return static_cast<uint16_t>(board_->value()); }
uint16_t RelayDialog::Position() const { return static_cast<uint16_t>(position_->value()); }

SwitchNameDialog::SwitchNameDialog(Interaction& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setWindowTitle(QStringLiteral("道岔名称"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    first_ = new QLineEdit;
    first_->setObjectName(QStringLiteral("道岔名称"));
    double_ = new QCheckBox(QStringLiteral("双动道岔"));
    double_->setObjectName(QStringLiteral("双动道岔"));
    second_ = new QLineEdit;
    second_->setObjectName(QStringLiteral("双动名称"));
    form->addRow(QStringLiteral("道岔名称"), first_);
    form->addRow(double_);
    form->addRow(QStringLiteral("双动名称"), second_);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
    // The second name is asked only for a double-acting switch.
    form->setRowVisible(second_, false);
    connect(double_, &QCheckBox::toggled, this,
            [form, this](bool on) { form->setRowVisible(second_, on); });
}

void SwitchNameDialog::accept() {
    Outcome said;
    // NewSwitchName checks both names and the double flag; its messages are shown whether or not
    // it succeeds.
    const auto name = NewSwitchName(first_->text().toStdU16String(), double_->isChecked(),
                                    second_->text().toStdU16String(), said);
    Say(said, ui_);
    // A refused name keeps the dialog open for correction.
    if (!name) return;
    name_ = *name;
    QDialog::accept();
}

NewSignalDialog::NewSignalDialog(Interaction& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setWindowTitle(QStringLiteral("新建信号机"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("名称"));
    form->addRow(QStringLiteral("名称"), name_);
    layout->addLayout(form);
    auto* grid = new QGridLayout;
    const auto& kinds = NewSignalKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kinds[i].name));
        radio->setObjectName(QString::fromUtf8(kinds[i].name));
        // Three radio buttons per row, so kind 4 sits in row 1, column 1.
        grid->addWidget(radio, static_cast<int>(i / 3), static_cast<int>(i % 3));
        kinds_.push_back(radio);
        // subKinds_ is created after this loop, but the lambda reads it only when a radio is
        // toggled, after construction.
        connect(radio, &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on) return;
            subKinds_->clear();
            for (const char* sub : NewSignalKinds()[i].subKinds)
                subKinds_->addItem(QString::fromUtf8(sub));
            // Refilling leaves no sub-kind chosen, and the list stays disabled when the kind has
            // none.
            subKinds_->setCurrentIndex(-1);
            subKinds_->setEnabled(subKinds_->count() > 0);
        });
    }
    layout->addLayout(grid);
    subKinds_ = new QComboBox;
    subKinds_->setObjectName(QStringLiteral("子类型"));
    subKinds_->setEnabled(false);
    layout->addWidget(subKinds_);
    layout->addWidget(OkCancel(this));
}

// The kind is the index of the checked radio button, or -1 when none is checked.
int NewSignalDialog::Kind() const {
    for (size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds_[i]->isChecked()) return static_cast<int>(i);
    }
    return -1;
}

void NewSignalDialog::accept() {
    const std::u16string name = name_->text().toStdU16String();
    Outcome said;
    // The sub-kind index is -1 when none was chosen; NewSignalType decides whether that is
    // acceptable.
    const auto type = NewSignalType(name, Kind(), subKinds_->currentIndex(), said);
    Say(said, ui_);
    if (!type) return;
    row_ = {name, *type};
    QDialog::accept();
}

TableDialog::TableDialog(CVelkorDoc& doc, TableId table, QWidget* parent)
    : QDialog(parent), doc_(doc), table_(table), actions_(Table(table).actions) {
    // Build creates grid_ and the layout; the grid must exist before Load, and AddCodeMenu needs
    // the layout for its menu bar.
    Build(GridDescOf(table));
    grid_->Load(TableRows(doc, table));
    model_.SetGrid(grid_.get());
    if (IsCode()) AddCodeMenu();
}

void TableDialog::Build(const GridDesc& desc) {
    setWindowTitle(QString::fromUtf8(desc.title));
    grid_ = std::make_unique<TableGrid>(desc, doc_.UI());
    auto* layout = new QVBoxLayout(this);
    view_ = new QTableView;
    view_->setObjectName(QStringLiteral("grid"));
    view_->setModel(&model_);
    auto* delegate = new CellDelegate(view_);
    if (desc.IsCodeTable()) {
        // In a code table the space bar turns an element's name into its
        // IxL地址号.
        delegate->spaceLookUp = [this](const QString& text) -> std::optional<QString> {
            // A linear search of the element code table; the first element whose name equals the
            // typed text supplies the address.
            for (const Row& e : doc_.Codes().Table(kElementCode)) {
                if (QString::fromStdU16String(e.Text(code::kName, code::kElementNameBytes)) == text)
                    return QString::number(e.U16(code::kElementAddress));
            }
            return std::nullopt;
        };
    }
    view_->setItemDelegate(delegate);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setShowGrid(true);
    // Editing starts only through EditCell on double click, which chooses between in-place editing
    // and the relay dialog.
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setStyleSheet(QStringLiteral("QTableView { background-color: rgb(200, 200, 200); }"));
    view_->verticalHeader()->setDefaultSectionSize(22);
    // The start of 40 leaves room for the row header. For example, columns of 100 and 120 give
    // 260, and the window is then max(300, windowWidth) wide and 680 high.
    int width = 40;
    for (size_t c = 0; c < desc.columns.size(); ++c) {
        view_->setColumnWidth(static_cast<int>(c), desc.columns[c].width);
        width += desc.columns[c].width;
    }
    // Only input tables get the context menu; code tables get their actions from the menu bar.
    if (!desc.IsCodeTable()) {
        view_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view_, &QWidget::customContextMenuRequested, this, &TableDialog::ShowMenu);
    }
    connect(view_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { grid_->current = index.row(); });
    connect(view_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { EditCell(index.row(), index.column()); });
    layout->addWidget(view_);
    // Only a confirming table has 确定/取消; other tables store their grid on close.
    if (actions_.confirm) layout->addWidget(OkCancel(this));
    resize(std::max(width + 40, desc.windowWidth), 680);
}

void TableDialog::AddCodeMenu() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menu"));
    layout()->setMenuBar(bar);
    const TableActions& a = actions_;
    // Each action appears only when the table's actions allow it.
    if (a.build) bar->addAction(QStringLiteral("创建码位表"), this, &TableDialog::BuildCodeTable);
    if (a.append) bar->addAction(QStringLiteral("添加(&A)"), this, &TableDialog::AppendRow);
    if (a.insert) bar->addAction(QStringLiteral("插入(&I)"), this, &TableDialog::InsertRow);
    if (a.remove) bar->addAction(QStringLiteral("删除(&D)"), this, &TableDialog::DeleteRow);
    if (a.exportWorkbook)
        bar->addAction(QStringLiteral("导出Excel"), this, &TableDialog::ExportWorkbook);
}

// Three paths. The physical-section code fills only the grid. The element code imports a workbook
// into the document. The remaining codes are built in the document inside one TablesEdit. The last
// two reload the grid from the document afterwards.
void TableDialog::BuildCodeTable() {
    const int code = table_.index;
    if (code == kPhysicalSectionCode) {
        // Only the grid changes; closing the dialog stores it.
        if (!doc_.UI().AskYesNo("是否确定创建码位表？")) return;
        std::vector<Row> rows;
        // On a refusal the grid keeps its rows and the model is not reset.
        if (!Said(BuildPhysicalSectionCode(doc_, rows), doc_.UI())) return;  // the grid stays
        grid_->Load(rows);
        model_.Reload();
        return;
    }
    if (code == kElementCode) {
        const bool append = doc_.UI().AskYesNo(kMsgAppendSiemensMisc);
        const auto file =
            doc_.UI().ChooseOpenFile("打开Excel文件", "Excel文件 (*.xls *.xlsx);;All Files (*)");
        if (file) {
            std::vector<Row> rows;
            const Status read = ReadElementWorkbook(PathFromUtf8(*file), doc_.Files(), rows);
            if (!read) doc_.UI().Warning(read.Message());
            // Rows are imported when the read succeeded, or when it failed but still produced some
            // rows; the warning is shown first.
            if (read || !rows.empty()) Say(ImportElements(doc_, rows, append), doc_.UI());
        }
        // The grid is reloaded from the document even when no file was chosen.
        grid_->Load(doc_.Codes().Table(kElementCode));
        model_.Reload();
        return;
    }
    TablesEdit edit(doc_, "创建码位表");
    if (code == kTrackSectionCode) BuildTrackSectionCode(doc_);
    if (code == kCrossCode) BuildCrossCode(doc_);
    // A refused switch build returns before Commit.
    if (code == kSwitchCode && !Said(BuildSwitchCode(doc_), doc_.UI())) return;  // unchanged
    edit.Commit();
    grid_->Load(doc_.Codes().Table(code));
    model_.Reload();
}

std::optional<NewGridRow> TableDialog::AskNewRow() {
    // A table whose rows need no dialog gets an empty new row at once.
    if (!grid_->NewRowNeedsDialog()) return NewGridRow{};
    if (table_.IsInput(kSwitchTable)) {
        SwitchNameDialog dialog(doc_.UI(), this);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        // The switch's name is paired with 0xFFFF to form the new row.
        return NewGridRow{dialog.Name(), 0xFFFF};
    }
    NewSignalDialog dialog(doc_.UI(), this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Any other table needing a dialog asks for a new signal; cancelling either dialog gives
    // nullopt, and the caller adds nothing.
    return dialog.Row();
}

void TableDialog::AppendRow() {
    const auto input = AskNewRow();
    if (!input) return;
    grid_->Append(*input);
    model_.Reload();
    // The appended row is the last, at index Rows() - 1.
    const int row = static_cast<int>(grid_->Rows()) - 1;
    // A table row without a name dialog is named in place.
    if (table_ != TableId::Combinations() && !grid_->NewRowNeedsDialog())
        view_->edit(model_.index(row, 0));
}

void TableDialog::InsertRow() {
    // Inserting needs a current row, set by a click or the context menu.
    if (grid_->current < 0) return;
    // The row is captured before the dialog opens, and that index is the one edited once the row
    // is inserted.
    const int at = grid_->current;
    const auto input = AskNewRow();
    if (!input) return;
    grid_->Insert(*input);
    model_.Reload();
    if (!grid_->NewRowNeedsDialog()) view_->edit(model_.index(at, 0));
}

void TableDialog::DeleteRow() {
    // The model is reset only when the grid reports a row removed.
    if (grid_->Delete()) model_.Reload();
}

void TableDialog::ExportWorkbook() {
    if (IsCode()) {
        const auto file = doc_.UI().ChooseSaveFile("保存Excel文件", "Excel文件 (*.xls)");
        if (!file) return;
        // Collecting the records can produce messages, which are shown before the file is written.
        const std::vector<Row> records = grid_->Records();
        Say(grid_->TakeSaid(), doc_.UI());
        const Status s =
            WriteCodeTableWorkbook(records, table_.index, PathFromUtf8(*file), doc_.Files());
        if (!s) doc_.UI().Warning(s.Message());
        return;
    }
    const auto file = doc_.UI().ChooseSaveFile("导出Excel", "Excel 工作簿 (*.xls)");
    if (!file) return;
    // Input tables are written as plain cell texts under the table's title.
    const Status s = WriteTableWorkbook(GridTexts(*grid_), FromUtf8(grid_->Desc().title),
                                        PathFromUtf8(*file), doc_.Files());
    if (!s) doc_.UI().Warning(s.Message());
}

void TableDialog::ImportWorkbook() {
    const auto file = doc_.UI().ChooseOpenFile(
        "从Excel导入", "表格 (*.xls *.xlsx *.csv);;Excel 工作簿 (*.xls *.xlsx);;CSV (*.csv)");
    if (!file) return;
    TextTable texts;
    Status s = ReadTextTable(PathFromUtf8(*file), doc_.Files(), texts);
    // The rows are taken into a copy: a refused cell leaves the grid as it is.
    auto imported = std::make_unique<TableGrid>(*grid_);
    if (s) s = TakeTextTable(texts, *imported);
    if (!s) {
        doc_.UI().Warning(s.Message());
        return;
    }
    grid_ = std::move(imported);
    // SetGrid points the model at the new grid in place of the one just released.
    model_.SetGrid(grid_.get());
}

void TableDialog::EditCell(int row, int column) {
    // Negative indices, as from an invalid index, are ignored.
    if (row < 0 || column < 0) return;
    const auto r = static_cast<size_t>(row);
    const auto c = static_cast<size_t>(column);
    // Ordinary cells are edited in place; relay cells open RelayDialog seeded with their board and
    // position.
    if (!grid_->OpensRelayDialog(r, c)) {
        view_->edit(model_.index(row, column));
        return;
    }
    const auto [board, position] = grid_->Relay(r, c);
    RelayDialog dialog(Q(grid_->RelayTitle(r, c)), board, position, this);
    if (dialog.exec() != QDialog::Accepted) return;
    grid_->SetRelay(r, c, dialog.Board(), dialog.Position());
    model_.Reload();
}

void TableDialog::ShowMenu(const QPoint& at) {
    // The row under the pointer is the one the user sees selected: it is the
    // current row for 插入 and 删除.
    if (const QModelIndex index = view_->indexAt(at); index.isValid()) {
        grid_->current = index.row();
        view_->selectRow(index.row());
    }
    QMenu menu(QStringLiteral("IO设置"), this);
    menu.setObjectName(QStringLiteral("IO设置"));
    const TableActions& a = actions_;
    if (a.append) menu.addAction(QStringLiteral("添加(&A)"), this, &TableDialog::AppendRow);
    if (a.insert) menu.addAction(QStringLiteral("插入(&I)"), this, &TableDialog::InsertRow);
    if (a.remove) menu.addAction(QStringLiteral("删除(&D)"), this, &TableDialog::DeleteRow);
    // The separator appears only when an Excel action follows it.
    if (a.exportWorkbook || a.importWorkbook) menu.addSeparator();
    if (a.exportWorkbook)
        menu.addAction(QStringLiteral("导出Excel..."), this, &TableDialog::ExportWorkbook);
    if (a.importWorkbook)
        menu.addAction(QStringLiteral("从Excel导入..."), this, &TableDialog::ImportWorkbook);
    // The request's position is in viewport coordinates, so it is mapped from the viewport to
    // global coordinates.
    menu.exec(view_->viewport()->mapToGlobal(at));
}

void TableDialog::SelectRow(int row) {
    // Rows outside the model are ignored, leaving the selection and current row unchanged.
    if (row < 0 || row >= model_.rowCount()) return;
    view_->selectRow(row);
    view_->scrollTo(model_.index(row, 0));
    grid_->current = row;
}

void TableDialog::StoreTable() {
    if (IsCode()) {
        // Code and input tables are stored by different functions; in both cases the grid's
        // messages from collecting the records are shown afterwards.
        StoreCodeTable(doc_, table_.index, grid_->Records());
        Say(grid_->TakeSaid(), doc_.UI());
        return;
    }
    StoreInputTable(doc_, table_.index, grid_->Records());
    Say(grid_->TakeSaid(), doc_.UI());
}

void TableDialog::accept() {
    if (!actions_.confirm) {
        // Non-confirming tables store their grid, then close as accepted.
        StoreTable();
        QDialog::accept();
        return;
    }
    // "确定" of "区段组合": every row must resolve; a failing row is selected
    // and the dialog stays open with the combinations as they were.
    size_t failed = 0;
    // The confirming path does not call StoreTable; ConfirmSectionCombinations receives the names
    // and reports the index of the first failing row.
    if (const Status s = ConfirmSectionCombinations(doc_, grid_->CombinationNames(), &failed); !s) {
        doc_.UI().Warning(s.Message());
        view_->selectRow(static_cast<int>(failed));
        grid_->current = static_cast<int>(failed);
        return;
    }
    QDialog::accept();
}

void TableDialog::closeEvent(QCloseEvent* event) {
    // The close box stores an input table's grid; for the combinations it
    // is "取消".
    if (!actions_.confirm && result() != QDialog::Accepted && isVisible()) {
        StoreTable();
        // Marking the result accepted prevents a later close event from storing again.
        setResult(QDialog::Accepted);
    }
    QDialog::closeEvent(event);
}

void TableDialog::keyPressEvent(QKeyEvent* event) {
    // Enter does not end a table dialog: it would drop the edits.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return and Enter are swallowed; every other key, such as Esc, goes to QDialog as usual.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace velkor::gui

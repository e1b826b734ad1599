/*
 * Shows the core's messages and questions as Qt modal boxes and dialogs, and batches messages.
 * Between BeginBatch and the matching outermost EndBatch, Info and Warning are held. Flush then
 * shows one box for a single message, or one list dialog for several. Every question, file dialog
 * and option dialog flushes first, so held messages appear before the question that follows them.
 * Questions return nullopt when the user cancels. File dialogs ask startFolder_ for their start
 * folder at each call.
 */
#include "shell/QtInteraction.h"
#include "QtStrings.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

namespace velkor::gui {

namespace {}  // namespace

// A depth of zero means no batch is open, and false tells the caller to show the message at once.
bool QtInteraction::Hold(const std::string& text, bool warning) {
    if (depth_ == 0) return false;
    held_.push_back(text);
    // The held warning count later chooses the box kind for a single message and fills the count
    // line of the list dialog.
    if (warning) ++heldWarnings_;
    return true;
}

void QtInteraction::Box(const std::string& text, bool warning) {
    if (warning) {
        QMessageBox::warning(parent_, QStringLiteral("Velkor"), Q(text));
    } else {
        QMessageBox::information(parent_, QStringLiteral("Velkor"), Q(text));
    }
}

void QtInteraction::Info(const std::string& text) {
    if (!Hold(text, false)) Box(text, false);
}

void QtInteraction::Warning(const std::string& text) {
    if (!Hold(text, true)) Box(text, true);
}

void QtInteraction::EndBatch() {
    // An EndBatch with no open batch does nothing. Nested batches flush only when the depth drops
    // to zero: Begin, Begin, End, End flushes once, at the second End.
    if (depth_ == 0 || --depth_ > 0) return;
    Flush();
}

void QtInteraction::Flush() {
    // The held state is reset before any box runs, since a moved-from vector's contents are
    // unspecified. This way a later Flush, for example from a question inside the same batch,
    // cannot show these messages a second time.
    std::vector<std::string> messages = std::move(held_);
    const size_t warnings = heldWarnings_;
    held_.clear();
    heldWarnings_ = 0;
    // One message stays a box; more are one list.
    if (messages.size() == 1) {
        // A single held message becomes a warning box if it was held as a warning.
        Box(messages.front(), warnings > 0);
    } else if (messages.size() > 1) {
        // With nothing held, Flush shows nothing.
        ShowMessageList(parent_, messages, warnings);
    }
}

void QtInteraction::ShowMessageList(QWidget* parent, const std::vector<std::string>& messages,
                                    size_t warnings) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("messages"));
    dialog.setWindowTitle(QStringLiteral("Velkor"));
    auto* layout = new QVBoxLayout(&dialog);
    // std::min keeps the unsigned subtraction from wrapping if warnings exceeds the message count.
    // For example, 5 messages with 2 warnings give "2 条警告，3 条消息：".
    const size_t others = messages.size() - std::min(warnings, messages.size());
    QString counted;
    if (warnings > 0) counted = QStringLiteral("%1 条警告").arg(warnings);
    if (others > 0) {
        if (!counted.isEmpty()) counted += QStringLiteral("，");
        counted += QStringLiteral("%1 条消息").arg(others);
    }
    auto* count = new QLabel(counted + QStringLiteral("："));
    count->setObjectName(QStringLiteral("count"));
    layout->addWidget(count);
    auto* text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("list"));
    text->setReadOnly(true);
    QStringList lines;
    for (const std::string& m : messages) lines << Q(m);
    text->setPlainText(lines.join('\n'));
    text->setMinimumSize(520, 260);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // exec blocks until 确定 is pressed or the dialog is closed. The dialog lives on the stack and
    // its child widgets go with it when the function returns.
    dialog.exec();
}

bool QtInteraction::AskYesNo(const std::string& text) {
    Flush();
    // Only Yes gives true; No, or closing the box, gives false.
    return QMessageBox::question(parent_, QStringLiteral("Velkor"), Q(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<bool> QtInteraction::AskSaveChanges(const std::string& text) {
    Flush();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velkor"), Q(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent_);
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("不保存"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Save);
    // 保存 is the default, so Enter saves. Any result other than 保存 or 不保存, such as 取消, gives
    // nullopt.
    switch (box.exec()) {
        case QMessageBox::Save:
            return true;
        case QMessageBox::Discard:
            return false;
        default:
            return std::nullopt;
    }
}

std::optional<size_t> QtInteraction::AskChoice(const std::string& text,
                                               const std::vector<std::string>& choices) {
    Flush();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velkor"), Q(text), QMessageBox::NoButton,
                    parent_);
    box.setObjectName(QStringLiteral("choice"));
    std::vector<QAbstractButton*> buttons;
    for (const std::string& choice : choices)
        buttons.push_back(box.addButton(Q(choice), QMessageBox::AcceptRole));
    box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    // The first choice is the default, so Enter picks it.
    if (!buttons.empty()) box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    box.exec();
    // A click on 取消, or closing the box, matches no choice button and gives nullopt. With no
    // choices, only 取消 exists, so the result is always nullopt.
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) return i;
    }
    return std::nullopt;
}

std::optional<std::string> QtInteraction::ChooseOpenFile(const std::string& title,
                                                         const std::string& filter) {
    Flush();
    const QString start = startFolder_ ? startFolder_() : QString();
    const QString f = QFileDialog::getOpenFileName(parent_, Q(title), start, Q(filter));
    // An empty name means the dialog was cancelled.
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
}

std::optional<std::string> QtInteraction::ChooseSaveFile(const std::string& title,
                                                         const std::string& filter) {
    Flush();
    const QString start = startFolder_ ? startFolder_() : QString();
    QString chosenFilter;
    const QString f =
        QFileDialog::getSaveFileName(parent_, Q(title), start, Q(filter), &chosenFilter);
    if (f.isEmpty()) return std::nullopt;
    // If no filter was reported, the whole filter string is searched. For example, "a" with "PDF
    // 文件 (*.pdf)" becomes "a.pdf".
    return WithFilterSuffix(f, chosenFilter.isEmpty() ? Q(filter) : chosenFilter).toStdString();
}

std::optional<std::string> QtInteraction::ChooseFolder(const std::string& title) {
    Flush();
    const QString start = startFolder_ ? startFolder_() : QString();
    const QString f = QFileDialog::getExistingDirectory(parent_, Q(title), start);
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
}

QString QtInteraction::WithFilterSuffix(const QString& file, const QString& filter) {
    // A folder (a name ending in a separator) takes no suffix: it would
    // become a hidden file inside it.
    if (file.endsWith(QLatin1Char('/')) || file.endsWith(QLatin1Char('\\'))) return file;
    // Any existing suffix is kept as it is: "plan.v2" stays "plan.v2" even under a filter asking
    // for .xls.
    if (!QFileInfo(file).suffix().isEmpty()) return file;
    // The first "*.ext" of the filter; "*" alone adds nothing.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    // Only the first match counts, and the extension must be letters or digits. So "*.*" and "*"
    // add nothing.
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? file + QLatin1Char('.') + m.captured(1) : file;
}

std::optional<std::vector<bool>> QtInteraction::ChooseOptions(
    const std::string& title, const std::vector<std::string>& labels,
    const std::vector<bool>& initial) {
    Flush();
    QDialog dialog(parent_);
    dialog.setWindowTitle(Q(title));
    auto* layout = new QVBoxLayout(&dialog);
    std::vector<QCheckBox*> boxes;
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* box = new QCheckBox(Q(labels[i]), &dialog);
        // When initial is shorter than labels, the boxes beyond it start unchecked.
        box->setChecked(i < initial.size() && initial[i]);
        layout->addWidget(box);
        boxes.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel or closing gives nullopt. Otherwise the result holds one bool per label, in label
    // order.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<bool> out;
    for (QCheckBox* b : boxes) out.push_back(b->isChecked());
    return out;
}

}  // namespace velkor::gui

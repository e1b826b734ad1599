// The messages of one command shown together.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include "shell/QtInteraction.h"

namespace velkor::gui {
namespace {

// What the next modal dialog shows, closed at once.
struct Seen {
    // The box or list kind, the list's count line and the shown text.
    QString kind;
    QString count;
    QString text;
};
// singleShot(0) fires once the modal dialog's own event loop runs. The lambda captures seen by
// reference, so seen must outlive that dialog.
void CloseNextDialog(Seen& seen) {
    QTimer::singleShot(0, [&seen] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen = {QStringLiteral("box"), {}, box->text()};
            box->accept();
            return;
        }
        // Any modal dialog that is not a QMessageBox must be the message list, whose parts are
        // found by object name.
        ASSERT_EQ(w->objectName(), "messages");
        seen = {QStringLiteral("list"), w->findChild<QLabel*>("count")->text(),
                w->findChild<QPlainTextEdit*>("list")->toPlainText()};
        qobject_cast<QDialog*>(w)->accept();
    });
}

TEST(MessageBatches, ManyMessagesAreOneListAndOneStaysABox) {
    QtInteraction ui(nullptr);
    Seen seen;
    CloseNextDialog(seen);
    {
        MessageBatch batch(ui);
        {
            // The inner batch's end shows nothing, which is checked just below.
            MessageBatch inner(ui);  // nested: shown by the outer end
            ui.Warning("名称缺少后缀：1DG");
        }
        EXPECT_TRUE(seen.kind.isEmpty());
        ui.Warning("名称缺少后缀：3DG");
        ui.Info("生成完毕");
    }
    EXPECT_EQ(seen.kind, "list");
    // The completion line is counted apart from the warnings.
    EXPECT_EQ(seen.count, "2 条警告，1 条消息：");
    EXPECT_EQ(seen.text, "名称缺少后缀：1DG\n名称缺少后缀：3DG\n生成完毕");

    seen = {};
    CloseNextDialog(seen);
    {
        MessageBatch batch(ui);
        ui.Info("一");
        ui.Info("二");
    }
    EXPECT_EQ(seen.count, "2 条消息：");

    seen = {};
    CloseNextDialog(seen);
    {
        MessageBatch batch(ui);
        ui.Info("输入表数据生成完毕!");
    }
    // A batch holding one message shows a plain message box instead of the list.
    EXPECT_EQ(seen.kind, "box");
    EXPECT_EQ(seen.text, "输入表数据生成完毕!");
}

}  // namespace
}  // namespace velkor::gui

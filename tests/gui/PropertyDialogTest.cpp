// Every device kind of the demo station edited through its dialog, as a
// user double-clicks, types, confirms with Enter or leaves with Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "AppTest.h"
#include "demo/DemoStation.h"
#include "devices/CADDevice.h"
#include "devices/CADSection.h"
#include "devices/CADSignal.h"
#include "devices/Label.h"
#include "devices/PanelObjects.h"
#include "devices/RailSwitch.h"
#include "dialogs/PropertyDialog.h"
#include "document/EditHistory.h"
#include "support/TestFiles.h"

namespace velkor::gui {
namespace {

class DemoDialogs : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        BuildDemoStation(doc(), {});
    }

    // The first object of a class, by index (undo replaces the objects).
    size_t IndexOf(const char* cls) {
        const auto& objects = doc().Objects();
        for (size_t i = 0; i < objects.size(); ++i) {
            if (std::string(objects[i]->GetRuntimeClass().name) == cls) return i;
        }
        ADD_FAILURE() << "no " << cls << " in the demo station";
        return 0;
    }
    CADGraphic& At(size_t i) { return *doc().Objects()[i]; }
    std::vector<uint8_t> Bytes(size_t i) {
        return SnapshotObject(At(i), doc().Settings().hasLogicSections);
    }
    // A point of the canvas where the view finds the object.
    Point HitPoint(size_t i) {
        const Rect r = At(i).AbsoluteRect();
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (view().ObjectAt({x, y}) == &At(i)) return {x, y};
            }
        }
        ADD_FAILURE() << "the object cannot be hit";
        return r.TopLeft();
    }
    // Double-clicks the object and runs `inDialog` on the dialog it opens.
    void DoubleClick(size_t i, const std::function<void(QDialog&)>& inDialog) {
        const Point p = HitPoint(i);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            inDialog(*dialog);
        });
        view().DoubleClick(p);
        EXPECT_TRUE(seen) << "no dialog opened";
    }
};

// The dialog of each class: its title, a field the user types into and the
// member it changes.
struct Kind {
    const char* cls;
    const char* title;
    const char* field;  // "<group>/<label>"
    const char* typed;
    std::function<bool(CADGraphic&)> changed;
};

bool AddressIs77(CADGraphic& g) { return dynamic_cast<CADDevice&>(g).io.address == 0x77; }

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"CADSection", "区段", "设备信息/地址号", "0x77", AddressIs77},
        {"RailSwitch", "道岔属性", "设备信息/地址号", "77", AddressIs77},
        {"CADThreeSwitch", "Dialog", "设备信息/地址号", "0x77", AddressIs77},
        {"CADSignal", "信号机", "设备信息/地址号", "0X77", AddressIs77},
        {"ArrowLight", "箭头指示灯属性", "设备信息/地址号", "77", AddressIs77},
        {"CADDeLight", "装饰灯属性", "设备信息/地址号", "77", AddressIs77},
        {"CADDerailer", "脱轨器属性", "设备信息/地址号", "77", AddressIs77},
        {"CADSealCount", "铅封属性", "设备信息/地址号", "77", AddressIs77},
        {"CADAfgDoor", "防淹门属性", "继电器1信息/地址号", "77", AddressIs77},
        {"CADButton", "按钮属性", "设备信息/地址号", "77", AddressIs77},
        {"CADStation", "车站属性", "/宽度", "150",
         [](CADGraphic& g) { return g.GetCanvasRect().Width() == 150; }},
        {"CADDeLine", "装饰线", "/宽度", "6",
         [](CADGraphic& g) { return dynamic_cast<CADDeLine&>(g).width == 6; }},
        {"Label", "静态文字", "/文字", "新文字",
         [](CADGraphic& g) { return dynamic_cast<Label&>(g).text == u"新文字"; }},
    };
    return kinds;
}

TEST_F(DemoDialogs, EnterTakesATypedValueOverAndUndoRestoresTheBytes) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.cls);
        const size_t i = IndexOf(k.cls);
        const std::vector<uint8_t> before = Bytes(i);
        DoubleClick(i, [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), k.title);
            auto* edit = dialog.findChild<QLineEdit*>(QString::fromStdString(k.field));
            ASSERT_NE(edit, nullptr) << k.field;
            edit->setFocus();
            edit->setText(QString::fromStdString(k.typed));
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_TRUE(k.changed(At(i)));
        EXPECT_NE(Bytes(i), before);
        EXPECT_TRUE(doc().IsModified());
        ASSERT_TRUE(doc().Undo());
        EXPECT_EQ(Bytes(i), before);
    }
    EXPECT_TRUE(ui.Messages("warning").empty());
}

// Every kind's dialog opens within the screen's free area with 确定 and 取消
// on the screen; the fields scroll where the screen is too small for them.
TEST_F(DemoDialogs, EveryDialogFitsTheScreenWithItsButtons) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.cls);
        DoubleClick(IndexOf(k.cls), [&](QDialog& dialog) {
            QApplication::processEvents();
            const QRect free = dialog.screen()->availableGeometry();
            EXPECT_TRUE(free.contains(dialog.frameGeometry()))
                << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
                << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height()
                << " in " << free.width() << "x" << free.height();
            for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
                if (b->text() != QStringLiteral("确定") && b->text() != QStringLiteral("取消"))
                    continue;
                const QRect shown(b->mapTo(&dialog, QPoint(0, 0)), b->size());
                EXPECT_TRUE(dialog.rect().contains(shown)) << b->text().toStdString();
            }
            // Smaller screens: the fields scroll, the buttons stay.
            EXPECT_LE(dialog.minimumSizeHint().height(), 300);
            dialog.reject();
        });
    }
}

// A refused number keeps the dialog open with that field chosen, and none of
// the other typed fields is taken.
TEST_F(DemoDialogs, ARefusedNumberKeepsTheDialogOpenAndTakesNothing) {
    const size_t i = IndexOf("CADSection");
    const std::vector<uint8_t> before = Bytes(i);
    DoubleClick(i, [&](QDialog& dialog) {
        auto* word = dialog.findChild<QLineEdit*>(QStringLiteral("设备信息/字号"));
        auto* bit = dialog.findChild<QLineEdit*>(QStringLiteral("设备信息/位号"));
        ASSERT_NE(word, nullptr);
        ASSERT_NE(bit, nullptr);
        word->setText(QStringLiteral("0x7"));
        bit->setText(QStringLiteral("12x"));
        word->setFocus();
        QTest::keyClick(word, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), bit);
        EXPECT_EQ(bit->selectedText(), QStringLiteral("12x"));
        EXPECT_EQ(Bytes(i), before);
        dialog.reject();
    });
    EXPECT_EQ(
        ui.Messages("warning"),
        std::vector<std::string>{"输入的十六进制数无效：设备信息 › 位号 “12x”不是十六进制数"});
    EXPECT_EQ(Bytes(i), before);
}

// A double click on a button's caption opens the button's dialog.
TEST_F(DemoDialogs, AButtonsCaptionOpensTheButtonsDialog) {
    const size_t i = IndexOf("CADButton");
    auto& button = dynamic_cast<CADButton&>(At(i));
    ASSERT_TRUE(button.nameLabel.HasWindow());
    const Rect r = button.nameLabel.AbsoluteRect();
    Point on = r.TopLeft();
    for (int y = r.top; y < r.bottom && view().ObjectAt(on) != &button.nameLabel; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            on = {x, y};
            if (view().ObjectAt(on) == &button.nameLabel) break;
        }
    }
    ASSERT_EQ(view().ObjectAt(on), &button.nameLabel);
    std::string title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle().toStdString();
        dialog->reject();
    });
    view().DoubleClick(on);
    EXPECT_EQ(title, "按钮属性");
}

TEST_F(DemoDialogs, EscapeChangesNothing) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.cls);
        const size_t i = IndexOf(k.cls);
        const std::vector<uint8_t> before = Bytes(i);
        DoubleClick(i, [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QString::fromStdString(k.field));
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromStdString(k.typed));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_FALSE(k.changed(At(i)));
        EXPECT_EQ(Bytes(i), before);
    }
}

// The signal's kind list changes the signal while the dialog is open; the
// list shows no entry for a switch without a front position.
TEST_F(DemoDialogs, SignalKindActsAtOnceAndAnEmptyListStaysEmpty) {
    const size_t s = IndexOf("CADSignal");
    DoubleClick(s, [&](QDialog& dialog) {
        auto* kind = dialog.findChild<QComboBox*>("信号机属性/信号机类型");
        auto* button2 = dialog.findChild<QLineEdit*>("信号机属性/按钮号2");
        ASSERT_TRUE(kind && button2);
        EXPECT_FALSE(button2->isEnabled());
        kind->setCurrentText("列调");
        emit kind->activated(kind->currentIndex());
        EXPECT_TRUE(button2->isEnabled());
        EXPECT_TRUE(dynamic_cast<CADSignal&>(At(s)).button.HasWindow());
        dialog.reject();
    });
    // Cancelled, the signal is put back as it was: no new kind, no button.
    EXPECT_FALSE(dynamic_cast<CADSignal&>(At(s)).button.HasWindow());

    const size_t sw = IndexOf("RailSwitch");
    DoubleClick(sw, [&](QDialog& dialog) {
        auto* position = dialog.findChild<QComboBox*>("前方道岔/位置");
        ASSERT_NE(position, nullptr);
        EXPECT_EQ(position->currentIndex(), -1);
        dialog.accept();
    });
    EXPECT_EQ(dynamic_cast<RailSwitch&>(At(sw)).frontPosition, -1);
}

// 确定 with nothing typed changes no byte of any dialog's device, adds no
// undo step and leaves the station unchanged; a lookup of another device's
// name followed by Esc puts everything back.
TEST_F(DemoDialogs, NothingChangedIsNoStep) {
    velkor::testing::TempDir dir;
    ASSERT_TRUE(doc().OnSaveDocument(dir / "Demo.lcp"));
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.cls);
        const size_t i = IndexOf(k.cls);
        const std::vector<uint8_t> before = Bytes(i);
        DoubleClick(i, [&](QDialog& dialog) { dialog.accept(); });
        EXPECT_EQ(Bytes(i), before);
        EXPECT_FALSE(doc().CanUndo());
        EXPECT_FALSE(doc().IsModified());
    }
    const size_t first = IndexOf("CADSection");
    std::u16string other;
    for (const auto& o : doc().Objects()) {
        const auto* section = dynamic_cast<const CADSection*>(o);
        if (section && o != &At(first) && !section->io.Name().empty()) {
            other = section->io.Name();
        }
    }
    ASSERT_FALSE(other.empty());
    const std::vector<uint8_t> before = Bytes(first);
    for (const Qt::Key close : {Qt::Key_Escape, Qt::Key_unknown}) {
        DoubleClick(first, [&](QDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>("设备信息/名称");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdU16String(other));
            QTest::keyClick(name, Qt::Key_Space);
            // The lookup acts at once: the device takes the other's record.
            EXPECT_EQ(dynamic_cast<CADSection&>(At(first)).io.Name(), other);
            if (close == Qt::Key_Escape) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialog.reject();  // 取消
            }
        });
        EXPECT_EQ(Bytes(first), before);
        EXPECT_FALSE(doc().CanUndo());
        EXPECT_FALSE(doc().IsModified());
    }
}

}  // namespace
}  // namespace velkor::gui

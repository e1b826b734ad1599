#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string_view>

#include "QtTextMetrics.h"
#include "commands/CommandRegistry.h"
#include "common/Files.h"
#include "common/Platform.h"
#include "dialogs/PropertyDialog.h"
#include "dialogs/TableDialog.h"
#include "document/CVelkorDoc.h"
#include "shell/CMainFrame.h"
#include "shell/CVelkorApp.h"
#include "shell/Translations.h"
#include "shell/UserGuide.h"

namespace {

constexpr const char* kUsage =
    "用法: velkor [选项] [车站文件.lcp]\n"
    "Velkor 车站联锁数据设计工具。给出车站文件时打开它，否则新建一个车站。\n"
    "\n"
    "选项:\n"
    "  -h, --help               显示本帮助并退出\n"
    "  --version                显示版本并退出\n"
    "  --guide                  只打开用户指南\n"
    "  --screenshot FILE        显示窗口，把窗口画面写入 FILE (PNG) 后退出；\n"
    "                           不改动用户的设置（最近文件、自动保存间隔）\n"
    "  --zoom PERCENT           以该比例显示图纸\n"
    "  --dialog N               与 --screenshot 一起：画第 N 个对象的属性对话框\n"
    "  --table NAME             与 --screenshot 一起：画该表的对话框\n"
    "  --check                  与 --screenshot 一起：打开校验视图\n"
    "  --compare FILE           与 --screenshot 一起：与车站文件 FILE 比较\n"
    "  --autosave-minutes M     自动保存的间隔（分钟），记为设置\n"
    "\n"
    "批量处理请用 velkor-cli（velkor-cli --help）。\n";

// --help and --version are answered before any window exists, so that they
// work without a display.
std::optional<int> AnswerInformationOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("velkor %s\n", VELKOR_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}

bool HasOption(int argc, char** argv, std::string_view option) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == option) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    velkor::UseParentConsole();
    velkor::PrepareStandardStreams();
    if (const auto answered = AnswerInformationOptions(argc, argv)) return *answered;
    // A screenshot run keeps the user's settings and data as they are: its
    // settings, recent files and recovery copies go to a folder of its own
    // that is removed at the end.
    std::optional<QTemporaryDir> privateHome;
    if (HasOption(argc, argv, "--screenshot")) privateHome.emplace();
    QApplication qapp(argc, argv);
    if (privateHome) {
        if (!privateHome->isValid()) {
            std::fputs("velkor: 无法为截图创建临时文件夹，未截图。\n", stderr);
            return 1;
        }
        velkor::gui::UsePrivateHome(privateHome->path());
    }
    velkor::gui::InstallQtTranslations(qapp);
    QApplication::setApplicationName(QStringLiteral("Velkor"));
    QApplication::setOrganizationName(QString::fromUtf8(velkor::gui::kSettingsOrganisation));
    velkor::gui::CVelkorApp app;
    // Labels are placed with the fonts the program paints with.
    app.Drawing().metrics = &velkor::UseQtTextMetrics();
    QStringList args = QApplication::arguments().mid(1);
    // --screenshot FILE: shows the program, writes a picture of its window
    // and ends; for the README and for looking at it without a display.
    QString screenshot;
    const int at = args.indexOf(QStringLiteral("--screenshot"));
    if (at >= 0 && at + 1 < args.size()) {
        screenshot = args[at + 1];
        args.remove(at, 2);
    }
    // --guide: the user guide in a window of its own, without a station (the
    // start menu's entry for the guide).
    if (args.contains(QStringLiteral("--guide"))) {
        velkor::gui::UserGuideWindow guide;
        guide.show();
        if (!screenshot.isEmpty()) {
            QTimer::singleShot(500, [&] {
                guide.grab().save(screenshot);
                QApplication::quit();
            });
        }
        return QApplication::exec();
    }
    // --dialog N with --screenshot: the picture is of the property dialog of
    // the station's object N (as velkor-cli props --list numbers them),
    // opened and left without a change.
    int dialogObject = -1;
    const int dialogAt = args.indexOf(QStringLiteral("--dialog"));
    if (dialogAt >= 0 && dialogAt + 1 < args.size()) {
        dialogObject = args[dialogAt + 1].toInt();
        args.remove(dialogAt, 2);
    }
    // --zoom PERCENT: the drawing shown at that zoom.
    int zoomPercent = 0;
    const int zoomAt = args.indexOf(QStringLiteral("--zoom"));
    if (zoomAt >= 0 && zoomAt + 1 < args.size()) {
        zoomPercent = args[zoomAt + 1].toInt();
        args.remove(zoomAt, 2);
    }
    // --table NAME with --screenshot: the picture is of that table's dialog
    // (区段 ... or Section ..., a code table, 区段组合).
    std::optional<velkor::TableId> tableDialog;
    const int tableAt = args.indexOf(QStringLiteral("--table"));
    if (tableAt >= 0 && tableAt + 1 < args.size()) {
        tableDialog = velkor::TableByName(args[tableAt + 1].toStdString());
        if (tableDialog && !velkor::Table(*tableDialog).grid) tableDialog.reset();
        args.remove(tableAt, 2);
    }
    // --check with --screenshot: the drawing in the check view.
    const bool checkView = args.removeAll(QStringLiteral("--check")) > 0;
    // --compare FILE with --screenshot: the station compared with FILE.
    QString compareWith;
    const int compareAt = args.indexOf(QStringLiteral("--compare"));
    if (compareAt >= 0 && compareAt + 1 < args.size()) {
        compareWith = args[compareAt + 1];
        args.remove(compareAt, 2);
    }
    // --autosave-minutes M: the minutes between recovery copies, kept as
    // the setting.
    const int autosaveAt = args.indexOf(QStringLiteral("--autosave-minutes"));
    if (autosaveAt >= 0 && autosaveAt + 1 < args.size()) {
        app.SetAutosaveMinutes(args[autosaveAt + 1].toDouble());
        args.remove(autosaveAt, 2);
    }
    if (screenshot.isEmpty()) {
        app.MainFrame().showMaximized();
    } else {
        app.MainFrame().resize(1600, 1000);
        app.MainFrame().show();
    }
    app.ProcessCommandLine(args);
    // Stations a program that did not end normally left copies of.
    if (screenshot.isEmpty()) QTimer::singleShot(0, &app, [&app] { app.OfferRecoveries(); });
    if (zoomPercent > 0) {
        if (velkor::gui::CChildFrame* child = app.MainFrame().ActiveChild())
            child->View().SetZoom(zoomPercent / 100.0, {0, 0});
    }
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(500, [&] {
            velkor::gui::CChildFrame* child = app.MainFrame().ActiveChild();
            if (checkView && child) app.MainFrame().Execute(velkor::cmd::kCheckView);
            if (!compareWith.isEmpty() && child)
                app.MainFrame().StartComparison(*child,
                                                velkor::PathFromUtf8(compareWith.toStdString()));
            app.MainFrame().UpdateCommandStates();
            if (tableDialog && child) {
                velkor::gui::TableDialog dialog(child->Doc(), *tableDialog, &app.MainFrame());
                dialog.show();
                QApplication::processEvents();
                dialog.grab().save(screenshot);
                // Hidden, not closed: closing would store the grid.
                dialog.hide();
                QApplication::quit();
                return;
            }
            if (dialogObject >= 0 && child &&
                static_cast<size_t>(dialogObject) < child->Doc().Objects().size()) {
                velkor::CVelkorDoc& doc = child->Doc();
                const auto form = velkor::MakePropertyForm(
                    *doc.Objects()[static_cast<size_t>(dialogObject)], doc);
                if (form) {
                    velkor::gui::PropertyDialog dialog(*form, &app.MainFrame());
                    dialog.show();
                    QApplication::processEvents();
                    dialog.grab().save(screenshot);
                    doc.DiscardChanges();
                    QApplication::quit();
                    return;
                }
            }
            app.MainFrame().grab().save(screenshot);
            QApplication::quit();
        });
    }
    return QApplication::exec();
}

// The desktop program as a user starts it: information options answered
// without a window, and a screenshot run that leaves the user's settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>

#include "common/Files.h"
#include "shell/CVelkorApp.h"
#include "support/TestFiles.h"

namespace velkor::gui {
namespace {

struct Outcome {
    int exit = -1;
    QString out;
};

Outcome RunProgram(const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELKOR_PROGRAM), args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput())};
}

// Without a display: --help and --version print and end.
TEST(Program, HelpAndVersionPrintWithoutADisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const char* option : {"--help", "-h"}) {
        const Outcome help = RunProgram({QString::fromLatin1(option)}, env);
        EXPECT_EQ(help.exit, 0) << option;
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("用法: velkor"))) << option;
        EXPECT_TRUE(help.out.contains(QStringLiteral("--screenshot"))) << option;
    }
    const Outcome version = RunProgram({QStringLiteral("--version")}, env);
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.out, QStringLiteral("velkor " VELKOR_VERSION "\n"));
}

// A screenshot of a station with an autosave interval writes the picture
// and changes neither the user's settings (the registry on Windows) nor
// anything under the user's configuration or data folders.
TEST(Program, AScreenshotLeavesTheUsersSettingsAlone) {
    velkor::testing::TempDir home;
    const QString root = QString::fromStdString(PathToUtf8(home.Path()));
    QSettings users(QString::fromUtf8(kSettingsOrganisation), QStringLiteral("Velkor"));
    const QVariant recentBefore = users.value(QStringLiteral("RecentFiles"));
    const QVariant autosaveBefore = users.value(QStringLiteral("AutosaveMinutes"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    const QString picture = root + QStringLiteral("/shot.png");
    // A station of its own: opening it would put it among the recent files.
    std::filesystem::copy(VELKOR_FIXTURES_DIR "/corpus/station-101", home.Path() / "station",
                          std::filesystem::copy_options::recursive);
    const QString station = root + QStringLiteral("/station/station.lcp");
    const Outcome run =
        RunProgram({QStringLiteral("--screenshot"), picture, QStringLiteral("--autosave-minutes"),
                    QStringLiteral("7"), station},
                   env);
    EXPECT_EQ(run.exit, 0);
    EXPECT_TRUE(QFileInfo::exists(picture));
    QStringList written;
    for (const char* folder : {"/config", "/data", "/.config", "/.local"}) {
        QDirIterator it(root + QString::fromLatin1(folder), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) written << it.next();
    }
    EXPECT_TRUE(written.isEmpty()) << written.join(QStringLiteral(", ")).toStdString();
    users.sync();
    EXPECT_EQ(users.value(QStringLiteral("RecentFiles")), recentBefore);
    EXPECT_EQ(users.value(QStringLiteral("AutosaveMinutes")), autosaveBefore);
}

// --guide opens the user guide alone (the start menu's entry for it).
TEST(Program, TheGuideOpensInAWindowOfItsOwn) {
    velkor::testing::TempDir home;
    const QString picture = QString::fromStdString(PathToUtf8(home.Path() / "guide.png"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Outcome run =
        RunProgram({QStringLiteral("--guide"), QStringLiteral("--screenshot"), picture}, env);
    EXPECT_EQ(run.exit, 0);
    const QImage shot(picture);
    ASSERT_FALSE(shot.isNull());
    // The guide window at its own size (980 × 760 where the screen has
    // room), not the main window's 1600 × 1000.
    EXPECT_LE(shot.width(), 980);
    EXPECT_LE(shot.height(), 760);
    EXPECT_GE(shot.height(), 400);
}

}  // namespace
}  // namespace velkor::gui

/*
 * Checks the user guide from its resources to its window: each language's index page must name at
 * least four pages or pictures that exist in the program. With a Chinese default locale, F1 must
 * open one guide window in Chinese whose pictures all load, and a button switches it to English.
 * The Help submenu of the file menu must hold the guide and About entries, and the guide must not
 * keep the program running. The Guide fixture clears stored settings and shows a fresh main frame,
 * and TearDown puts the default locale back to C.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include "commands/CommandRegistry.h"
#include "shell/CMainFrame.h"
#include "shell/CVelkorApp.h"
#include "shell/UserGuide.h"
#include "support/ScriptedInteraction.h"

namespace velkor::gui {
namespace {

// The pages and pictures a page names: Markdown links and images with a
// relative target.
QStringList RelativeTargets(const QString& markdown) {
    QStringList targets;
    // Captures what lies between "](" and the next ")", leaving out targets with '#' or ':', so
    // anchors and targets with a scheme are not counted; "![a](pics/x.png)" yields "pics/x.png".
    static const QRegularExpression link(QStringLiteral(R"(\]\(([^)#:]+)\))"));
    for (auto m = link.globalMatch(markdown); m.hasNext();) targets << m.next().captured(1);
    return targets;
}

QString ReadResource(const QString& path) {
    QFile f(path);
    // A missing resource gives an empty string, which the test's ASSERT then reports with the
    // page's path.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

TEST(UserGuide, EveryPageAndPictureItNamesIsInTheProgram) {
    for (const QString& language : {QStringLiteral("zh"), QStringLiteral("en")}) {
        const QString page = QStringLiteral(":/guide/%1/index.md").arg(language);
        const QString text = ReadResource(page);
        ASSERT_FALSE(text.isEmpty()) << page.toStdString();
        const QStringList targets = RelativeTargets(text);
        EXPECT_GE(targets.size(), 4) << page.toStdString();
        for (const QString& target : targets) {
            const QString path = QStringLiteral(":/guide/%1/%2").arg(language, target);
            // Going through a qrc URL decodes the path, so a target written "a%20b.png" is looked
            // up as "a b.png".
            const QString clean = QStringLiteral(":") + QUrl(QStringLiteral("qrc") + path).path();
            // Pictures must decode to an image; any other target need only exist.
            if (target.endsWith(QStringLiteral(".png"))) {
                EXPECT_FALSE(QImage(clean).isNull()) << clean.toStdString();
            } else {
                EXPECT_TRUE(QFile::exists(clean)) << clean.toStdString();
            }
        }
    }
}

class Guide : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts each test with no stored settings, so nothing saved by an earlier run shapes the
        // window.
        QSettings(kSettingsOrganisation, QStringLiteral("Velkor")).clear();
        // The guide's language follows the default locale; TearDown resets it so later tests do
        // not inherit Chinese.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        app = std::make_unique<CVelkorApp>(&ui);
        app->MainFrame().show();
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        app->MainFrame().close();
        app.reset();
    }
    velkor::testing::ScriptedInteraction ui;
    std::unique_ptr<CVelkorApp> app;
};

TEST_F(Guide, F1OpensTheGuideInTheDesktopsLanguageWithItsPictures) {
    QAction* f1 = nullptr;
    for (QAction* a : app->MainFrame().findChildren<QAction*>()) {
        // If several actions carry F1, the last one found is used.
        if (a->shortcut() == QKeySequence(Qt::Key_F1)) f1 = a;
    }
    ASSERT_NE(f1, nullptr) << "no action answers F1";
    f1->trigger();
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Only a visible window counts, so a hidden leftover guide would not pass.
        if (w->objectName() == QStringLiteral("userGuide") && w->isVisible()) window = w;
    }
    ASSERT_NE(window, nullptr);
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("guideBrowser"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velkor 用户指南"));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("画站场")));
    // Every picture of the page loads, no wider than the page's pictures.
    int pictures = 0;
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) continue;
            // Each image fragment names a resource of the document; asking the document for it
            // shows whether the browser could load it.
            const QVariant image = browser->document()->resource(QTextDocument::ImageResource,
                                                                 QUrl(f.toImageFormat().name()));
            const QImage picture = image.value<QImage>();
            ASSERT_FALSE(picture.isNull()) << f.toImageFormat().name().toStdString();
            EXPECT_LE(picture.width(), 860);
            ++pictures;
        }
    }
    EXPECT_GE(pictures, 4);

    // The other language, and back to the same single window on F1.
    auto* other = window->findChild<QPushButton*>(QStringLiteral("guideLanguage"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->text(), QStringLiteral("English"));
    other->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velkor User Guide"));
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("guideBack"))->text(),
              QStringLiteral("Back"));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Drawing the yard")));
    f1->trigger();
    // Counts every top-level guide window, hidden or shown, so a second F1 must reuse the first
    // window, not open another.
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += w->objectName() == QStringLiteral("userGuide") ? 1 : 0;
    EXPECT_EQ(windows, 1);
}

TEST_F(Guide, TheGuideIsInTheHelpMenuAndDoesNotKeepTheProgramRunning) {
    auto* file = app->MainFrame().findChild<QMenu*>(QStringLiteral("fileMenu"));
    ASSERT_NE(file, nullptr);
    QStringList help;
    for (QAction* a : file->actions()) {
        if (a->menu() && a->text() == QStringLiteral("帮助(&H)")) {
            for (QAction* item : a->menu()->actions()) help << item->text();
        }
    }
    EXPECT_EQ(help,
              (QStringList{QStringLiteral("用户指南(&G)"), QStringLiteral("关于 Velkor(&A)...")}));
    UserGuideWindow& guide = app->ShowUserGuide();
    // With this attribute off, closing the main frame can quit the program while the guide is
    // still open.
    EXPECT_FALSE(guide.testAttribute(Qt::WA_QuitOnClose));
    // A second call returns the same window object.
    EXPECT_EQ(&app->ShowUserGuide(), &guide);
}

}  // namespace
}  // namespace velkor::gui

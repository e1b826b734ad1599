// Qt's own dialogs and buttons in the desktop's language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTranslator>

#include "shell/Translations.h"

namespace velkor::gui {
namespace {

TEST(Translations, QtsOwnTextsFollowAChineseLocaleAndStayEnglishOtherwise) {
    const auto cancel = [] {
        return QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString();
    };
    EXPECT_EQ(cancel(), "Cancel");
    EXPECT_FALSE(InstallQtTranslations(*qApp, QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_EQ(cancel(), "Cancel");
    ASSERT_TRUE(InstallQtTranslations(*qApp, QLocale(QLocale::Chinese, QLocale::China)));
    EXPECT_EQ(cancel(), "取消");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:").toStdString(),
              "文件名称(&N)：");
    // The file dialog's kinds of entry, which Qt's translation lacks.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder").toStdString(),
              "文件夹");
    // Later tests expect Qt's English texts.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    EXPECT_EQ(cancel(), "Cancel");
}

}  // namespace
}  // namespace velkor::gui

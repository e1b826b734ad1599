/*
 * Installs Qt's own qtbase translation for the given locale and, for Chinese, a small extra
 * translator for the file dialog's entry kinds. If qtbase fails to load, nothing is installed and
 * the function returns false.
 */
#include "shell/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velkor::gui {

namespace {
// Texts Qt 6 asks for under a context its Chinese translation does not
// have yet: the file dialog's kinds of entry ("Folder" in its type column).
class FileKindTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The translator loads no file, so isEmpty is overridden to present the table below as its
    // content.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        // An empty result for any other context or an unknown source lets Qt look further, ending
        // with the source text.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const struct {
            const char* source;
            const char* text;
        } kTexts[] = {{"Folder", "文件夹"},    {"Drive", "驱动器"},       {"File", "文件"},
                      {"%1 File", "%1 文件"},  {"File Folder", "文件夹"}, {"Alias", "别名"},
                      {"Shortcut", "快捷方式"}};
        for (const auto& t : kTexts) {
            if (qstrcmp(source, t.source) == 0) return QString::fromUtf8(t.text);
        }
        return {};
    }
};
}  // namespace

bool InstallQtTranslations(QCoreApplication& app, const QLocale& locale) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // Qt searches the most recently installed translator first. Installing this table before
    // qtbase means qtbase is asked first, and this table answers only what qtbase lacks.
    if (locale.language() == QLocale::Chinese)
        QCoreApplication::installTranslator(new FileKindTexts(&app));
    // The result is whether the qtbase translator was installed.
    return QCoreApplication::installTranslator(translator);
}

}  // namespace velkor::gui

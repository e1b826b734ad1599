#pragma once
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QPushButton;

namespace velkor::gui {

// The user guide, built into the program so that it is there wherever the
// program runs: Markdown pages and their pictures under ":/guide", Chinese
// in "zh", English in "en".
QUrl UserGuidePage(const QString& language);
// "zh" on a Chinese desktop, otherwise "en".
QString UserGuideLanguage();

// A browser that shows a picture no wider than its page, so that window
// screenshots fit beside the text.
class GuideBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

// The window of 帮助 › 用户指南 (F1): the guide in the desktop's language,
// a button to the other language, back and forward through the links.
class UserGuideWindow : public QWidget {
public:
    explicit UserGuideWindow(QWidget* parent = nullptr);
    void ShowLanguage(const QString& language);
    QTextBrowser& Browser() { return *browser_; }

private:
    GuideBrowser* browser_;
    QPushButton* back_;
    QPushButton* home_;
    QPushButton* other_;
    QString language_;
};

}  // namespace velkor::gui

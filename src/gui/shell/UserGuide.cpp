/*
 * Shows the user guide built into the program as Markdown pages in a window of its own.
 * UserGuideWindow loads a page into its GuideBrowser through ShowLanguage, and the browser scales
 * down each picture that is too wide as it loads. Each change of source, from a button or from a
 * followed link, sets language_ from the page's path and relabels the buttons and the title.
 */
#include "shell/UserGuide.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor::gui {

namespace {
// Pictures wider than this are scaled down; the window opens wide enough
// for them and the text beside.
constexpr int kPictureWidth = 860;
}  // namespace

QUrl UserGuidePage(const QString& language) {
    // The language goes into the path as given, so "zh" gives qrc:/guide/zh/index.md.
    return QUrl(QStringLiteral("qrc:/guide/%1/index.md").arg(language));
}

QString UserGuideLanguage() {
    // Only the language is compared, so every Chinese locale gives "zh", whatever its script or
    // country.
    return QLocale().language() == QLocale::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
}

QVariant GuideBrowser::loadResource(int type, const QUrl& name) {
    QVariant resource = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::ImageResource) return resource;
    QImage picture;
    // The base loader may give a decoded image or the file's bytes, so both forms are tried.
    if (resource.canConvert<QImage>()) picture = resource.value<QImage>();
    if (picture.isNull() && resource.canConvert<QByteArray>())
        picture.loadFromData(resource.toByteArray());
    // A picture that can't be decoded, or that already fits, passes on unchanged. A picture 1200
    // wide becomes 860 wide, with its height scaled in proportion.
    if (picture.isNull() || picture.width() <= kPictureWidth) return resource;
    return picture.scaledToWidth(kPictureWidth, Qt::SmoothTransformation);
}

UserGuideWindow::UserGuideWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("userGuide"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("后退"), this);
    back->setObjectName(QStringLiteral("guideBack"));
    auto* home = new QPushButton(QStringLiteral("目录"), this);
    home->setObjectName(QStringLiteral("guideHome"));
    other_ = new QPushButton(this);
    other_->setObjectName(QStringLiteral("guideLanguage"));
    bar->addWidget(back);
    bar->addWidget(home);
    bar->addStretch();
    bar->addWidget(other_);
    layout->addLayout(bar);
    browser_ = new GuideBrowser(this);
    browser_->setObjectName(QStringLiteral("guideBrowser"));
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_);
    back_ = back;
    home_ = home;
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    back->setEnabled(false);
    // language_ is kept current by the source-changed handler, so Contents reopens the index of
    // the language now shown.
    connect(home, &QPushButton::clicked, this, [this] { ShowLanguage(language_); });
    connect(other_, &QPushButton::clicked, this, [this] {
        ShowLanguage(language_ == QStringLiteral("zh") ? QStringLiteral("en")
                                                       : QStringLiteral("zh"));
    });
    // A link from one language's page to the other's changes the language
    // the buttons speak of.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        // Any path without "/en/" counts as Chinese.
        language_ = url.path().contains(QStringLiteral("/en/")) ? QStringLiteral("en")
                                                                : QStringLiteral("zh");
        const bool chinese = language_ == QStringLiteral("zh");
        other_->setText(chinese ? QStringLiteral("English") : QStringLiteral("中文"));
        back_->setText(chinese ? QStringLiteral("后退") : QStringLiteral("Back"));
        home_->setText(chinese ? QStringLiteral("目录") : QStringLiteral("Contents"));
        setWindowTitle(language_ == QStringLiteral("zh") ? QStringLiteral("Velkor 用户指南")
                                                         : QStringLiteral("Velkor User Guide"));
    });
    resize(kPictureWidth + 120, 760);
    // This has to come after the connections above. The first sourceChanged sets language_ and
    // gives other_ its text, which is empty until then.
    ShowLanguage(UserGuideLanguage());
}

void UserGuideWindow::ShowLanguage(const QString& language) {
    // Each new source enters the browser's history, so Back also returns from a language switch or
    // from Contents.
    browser_->setSource(UserGuidePage(language), QTextDocument::MarkdownResource);
}

}  // namespace velkor::gui

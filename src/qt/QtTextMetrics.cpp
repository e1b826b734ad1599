#include "QtTextMetrics.h"

#include "common/Platform.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>
#include <cstdio>

namespace velkor {

QFont ToQFont(const FontDesc& font) {
    QFont f;
    const QString face =
        QString::fromUtf16(font.FaceName().data(), static_cast<qsizetype>(font.FaceName().size()));
    QStringList families;
    if (!face.isEmpty()) families << face;
    for (const std::string& fallback : ChineseFaces()) families << QString::fromStdString(fallback);
    f.setFamilies(families);
    f.setPixelSize(font.PixelHeight());
    f.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    f.setItalic(font.italic != 0);
    f.setUnderline(font.underline != 0);
    f.setStrikeOut(font.strikeOut != 0);
    return f;
}

Size QtTextMetrics::Extent(std::u16string_view text, const FontDesc& font) const {
    const QFontMetrics m(ToQFont(font));
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    return {m.horizontalAdvance(s), m.height()};
}

namespace {
QtMessageHandler g_qtMessages = nullptr;

// A program without a window run where the session sets no runtime folder
// (a service, a container, a cron job) would begin every run with Qt's
// remark that it uses a folder of its own instead; that remark is no news
// to the user of a command. Every other message of Qt is passed on.
void WithoutRuntimeFolderRemark(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
    if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (g_qtMessages) {
        g_qtMessages(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}
}  // namespace

const TextMetrics& UseQtTextMetrics() {
    static const QtTextMetrics metrics;
    if (QCoreApplication::instance() == nullptr) {
#ifndef Q_OS_WIN
        // No display is needed to measure and draw text. Windows' own
        // platform needs none either and brings the system's fonts, where
        // the offscreen one would look for fonts in Qt's folder and draw
        // every letter as a box.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
#endif
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            g_qtMessages = qInstallMessageHandler(WithoutRuntimeFolderRemark);
        static int argc = 1;
        static char name[] = "velkor-cli";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
    return metrics;
}

}  // namespace velkor

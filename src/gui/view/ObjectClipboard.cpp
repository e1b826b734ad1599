#include "view/ObjectClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <span>

#include "QtPainter.h"
#include "common/SvgPainter.h"
#include "document/StationPainting.h"

namespace velkor::gui {

namespace {

// The picture of copied objects for other programs: on the drawing's black,
// a margin around them; a PNG no larger than kMaxPictureSide on its long
// side, so that copying a whole large station stays within memory.
constexpr int32_t kPictureMargin = 10;
constexpr int kMaxPictureSide = 4096;

QImage PictureOf(const std::vector<CADGraphic*>& objects, const Rect& area) {
    const double scale =
        std::min(1.0, static_cast<double>(kMaxPictureSide) / std::max(area.Width(), area.Height()));
    QImage image(std::max(1, static_cast<int>(area.Width() * scale)),
                 std::max(1, static_cast<int>(area.Height() * scale)), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter qp(&image);
    qp.setRenderHint(QPainter::Antialiasing);
    QtPainter painter(qp);
    painter.SetScale(scale);
    painter.SetCanvasOffset({static_cast<int>(std::lround(area.left * scale)),
                             static_cast<int>(std::lround(area.top * scale))});
    for (CADGraphic* obj : objects) PaintObjectTree(painter, *obj, &area);
    return image;
}

std::string SvgOf(const std::vector<CADGraphic*>& objects, const Rect& area,
                  const TextMetrics& metrics) {
    SvgPainter painter(area, metrics);
    painter.FillRect(area, Rgb(0, 0, 0));
    for (CADGraphic* obj : objects) PaintObjectTree(painter, *obj, &area);
    return painter.Finish();
}

// The copied objects as the clipboard holds them: Velkor's own block at
// once, the SVG and PNG pictures for other programs only when one asks for
// them, drawn from the block. A copy of a whole large station would
// otherwise draw it twice for a paste that never comes.
class CopiedMime : public QMimeData {
public:
    CopiedMime(const std::vector<uint8_t>& block, const Rect& area, DrawingContext drawing)
        : block_(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())),
          area_(area),
          drawing_(drawing) {
        drawing_.messages = nullptr;  // a picture drawn later tells no one
    }
    QStringList formats() const override {
        return {QString::fromLatin1(kObjectsMimeType), QStringLiteral("image/svg+xml"),
                QStringLiteral("image/png"), QStringLiteral("application/x-qt-image")};
    }
    bool hasFormat(const QString& type) const override { return formats().contains(type); }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        if (type == QLatin1String(kObjectsMimeType)) return block_;
        if (!formats().contains(type)) return {};
        CopiedObjects copied;
        if (!ReadCopiedObjects(std::span(reinterpret_cast<const uint8_t*>(block_.constData()),
                                         static_cast<size_t>(block_.size())),
                               &drawing_, copied)) {
            return {};
        }
        std::vector<CADGraphic*> objects;
        for (const auto& obj : copied.objects) objects.push_back(obj.get());
        if (type == QLatin1String("image/svg+xml"))
            return QByteArray::fromStdString(SvgOf(objects, area_, drawing_.Metrics()));
        const QImage picture = PictureOf(objects, area_);
        if (type == QLatin1String("application/x-qt-image")) return picture;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return png;
    }

private:
    QByteArray block_;
    Rect area_;
    DrawingContext drawing_;
};

}  // namespace

bool PutOnClipboard(CVelkorDoc& doc, const std::vector<CADGraphic*>& objects) {
    const std::vector<uint8_t> block = CopyObjects(doc, objects);
    if (block.empty()) return false;
    Rect area = objects.front()->GetCanvasRect();
    for (CADGraphic* obj : objects) area = area.United(obj->GetCanvasRect());
    area = area.Inflate(kPictureMargin);
    QGuiApplication::clipboard()->setMimeData(new CopiedMime(block, area, doc.Drawing()));
    return true;
}

bool ClipboardHoldsObjects() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(QString::fromLatin1(kObjectsMimeType));
}

bool TakeFromClipboard(CVelkorDoc& doc, CopiedObjects& copied) {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return false;
    const QByteArray data = mime->data(QString::fromLatin1(kObjectsMimeType));
    return static_cast<bool>(
        ReadCopiedObjects(std::span(reinterpret_cast<const uint8_t*>(data.constData()),
                                    static_cast<size_t>(data.size())),
                          &doc.Drawing(), copied));
}

}  // namespace velkor::gui

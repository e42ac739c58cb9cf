// SPDX-License-Identifier: GPL-2.0-or-later
// Metafile drawings: the SVG of the records, refused when larger or nested
// deeper than Qt SVG paints safely, painted through QSvgRenderer.
#include "editor/metafile_drawing.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <new>

#include "editor/metafile_svg.h"

namespace tuilage {

namespace {

// Whether the text is well-formed XML of at most maxElements elements nested
// at most maxDepth deep.
bool smallEnough(const QByteArray& text, int maxDepth, int maxElements) {
    QXmlStreamReader reader(text);
    int depth = 0, elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                if (++depth > maxDepth || ++elements > maxElements) return false;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            default:
                break;
        }
    }
    return !reader.hasError();
}

}  // namespace

MetafileDrawing::~MetafileDrawing() = default;

std::shared_ptr<const MetafileDrawing> MetafileDrawing::of(const Picture& picture) {
    const std::shared_ptr<const MetafileRecords>& records = picture.metafileRecords();
    if (picture.kind() != PictureKind::metafile || !records) return nullptr;
    try {
        std::optional<MetafileSvg> svg = metafileSvg(*records, picture.width(), picture.height());
        if (!svg) return nullptr;
        const QByteArray text = QByteArray::fromStdString(svg->text);
        svg->text = std::string();
        if (!smallEnough(text, maxDepth, maxElements)) return nullptr;
        std::shared_ptr<MetafileDrawing> drawing(new MetafileDrawing);
        drawing->renderer_ = std::make_unique<QSvgRenderer>(text);
        if (!drawing->renderer_->isValid()) return nullptr;
        // The SVG's own width and height say nothing of where it lies: the records' header does.
        drawing->renderer_->setViewBox(QRectF(0, 0, svg->width, svg->height));
        drawing->renderer_->setAspectRatioMode(Qt::IgnoreAspectRatio);
        drawing->pictureWidth_ = picture.width();
        drawing->pictureHeight_ = picture.height();
        drawing->placed_ = QRectF(svg->left, svg->top, svg->shownWidth, svg->shownHeight);
        return drawing;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void MetafileDrawing::paint(QPainter& painter, const QRectF& area) const {
    const double scaleX = area.width() / pictureWidth_;
    const double scaleY = area.height() / pictureHeight_;
    const QRectF target(area.left() + placed_.left() * scaleX, area.top() + placed_.top() * scaleY,
                        placed_.width() * scaleX, placed_.height() * scaleY);
    painter.save();
    renderer_->render(&painter, target);
    painter.restore();
}

}  // namespace tuilage

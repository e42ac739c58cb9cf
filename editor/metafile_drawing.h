// SPDX-License-Identifier: GPL-2.0-or-later
// A metafile sheet as drawn: its records' SVG, checked and parsed once by Qt
// SVG, painted into a picture view at whatever size the view gives it.
#pragma once

#include <QRectF>
#include <memory>

#include "picture/picture.h"

class QPainter;
class QSvgRenderer;

namespace tuilage {

class MetafileDrawing {
public:
    // Deepest element nesting of an SVG that is drawn (Qt SVG paints its
    // groups recursively), and the most elements, which bound its time.
    static constexpr int maxDepth = 256;
    static constexpr int maxElements = 32768;

    // Null when the picture is no metafile with kept records, or when its
    // records cannot be drawn; such a picture shows as a blank.
    static std::shared_ptr<const MetafileDrawing> of(const Picture& picture);
    ~MetafileDrawing();

    // Paints the drawing over area, which the whole picture covers.
    void paint(QPainter& painter, const QRectF& area) const;

private:
    MetafileDrawing() = default;

    std::unique_ptr<QSvgRenderer> renderer_;
    double pictureWidth_ = 0;
    double pictureHeight_ = 0;
    // Where the SVG lies in the picture, in picture pixels.
    QRectF placed_;
};

}  // namespace tuilage

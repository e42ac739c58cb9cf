// The picture view: a cached opaque copy of the picture's pixels, repainted
// only where the picture changed, and mouse events truncated to whole pixels.
#include "editor/picture_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <utility>

namespace tuilage {

namespace {

// Positions are truncated toward zero, as the handlers divide them into cells.
int wholePixel(double v) { return static_cast<int>(v); }

bool isHandledButton(Qt::MouseButton button) {
    return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

}  // namespace

QImage toImage(const Bitmap& bitmap, const QRect& area) {
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        const Rgb* src = bitmap.row(area.top() + y) + area.left();
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < area.width(); ++x) dst[x] = 0xFF000000u | src[x];
    }
    return image;
}

QImage toImage(const Bitmap& bitmap) { return toImage(bitmap, QRect(0, 0, bitmap.width(), bitmap.height())); }

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

void PictureView::setStretch(bool on) {
    stretch_ = on;
    requestUpdate(rect());
}

void PictureView::setPicture(Picture picture) {
    picture_ = std::move(picture);
    image_ = toImage(picture_.shown());
    requestUpdate(rect());
}

Bitmap& PictureView::bitmap() {
    const bool wasBitmap = picture_.kind() == PictureKind::bitmap;
    Bitmap& pixels = picture_.asBitmap();
    if (!wasBitmap) {
        image_ = toImage(pixels);
        requestUpdate(rect());
    }
    return pixels;
}

void PictureView::changed(const Rect& pictureRect) {
    const Bitmap& pixels = picture_.shown();
    const QRect area = QRect(pictureRect.left, pictureRect.top, pictureRect.width(), pictureRect.height()) &
                       QRect(0, 0, pixels.width(), pixels.height());
    if (area.isEmpty()) return;
    if (image_.size() != QSize(pixels.width(), pixels.height())) {
        image_ = toImage(pixels);
        requestUpdate(rect());
        return;
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const Rgb* src = pixels.row(y);
        auto* dst = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) dst[x] = 0xFF000000u | src[x];
    }
    requestUpdate(stretch_ ? rect() : area);
}

QRegion PictureView::takeRequestedUpdates() { return std::exchange(requested_, QRegion()); }

QRegion PictureView::takePaintedRegion() { return std::exchange(painted_, QRegion()); }

void PictureView::requestUpdate(const QRect& area) {
    const QRect inView = area & rect();
    if (inView.isEmpty()) return;
    requested_ += inView;
    update(inView);
}

void PictureView::paintEvent(QPaintEvent* event) {
    painted_ += event->region();
    if (image_.isNull()) return;
    QPainter painter(this);
    if (stretch_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(rect(), image_);
        return;
    }
    for (const QRect& area : event->region()) {
        const QRect part = area & image_.rect();
        if (!part.isEmpty()) painter.drawImage(part.topLeft(), image_, part);
    }
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    if (!isHandledButton(button)) return;
    held_ |= button;
    emit pressed(button, wholePixel(event->position().x()), wholePixel(event->position().y()));
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
    // A held button that is no longer down lost its release on the way.
    if (held_ != Qt::NoButton && (event->buttons() & held_) == Qt::NoButton) loseHeldButtons();
    emit moved(wholePixel(event->position().x()), wholePixel(event->position().y()));
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    if (!isHandledButton(button)) return;
    held_ &= ~Qt::MouseButtons(button);
    emit released(button, wholePixel(event->position().x()), wholePixel(event->position().y()));
}

// The window's deactivation reaches every visible child; the held button's
// release will then go elsewhere.
bool PictureView::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) loseHeldButtons();
    return QWidget::event(event);
}

void PictureView::hideEvent(QHideEvent* event) {
    loseHeldButtons();
    QWidget::hideEvent(event);
}

void PictureView::loseHeldButtons() {
    if (held_ == Qt::NoButton) return;
    held_ = Qt::NoButton;
    emit pointerLost();
}

}  // namespace tuilage

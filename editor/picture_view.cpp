// SPDX-License-Identifier: GPL-2.0-or-later
// The picture view: paints straight from the picture, only where it changed,
// through a small strip of opaque pixels; mouse events in whole pixels.
#include "editor/picture_view.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "editor/metafile_drawing.h"

namespace tuilage {

namespace {

// Positions are truncated toward zero, as the handlers divide them into cells.
int wholePixel(double v) { return static_cast<int>(v); }

bool isHandledButton(Qt::MouseButton button) {
    return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

// The picture pixel that view pixel v shows when pictureSide pixels are
// stretched over viewSide: the one under the view pixel's centre.
int sourceIndex(int v, int pictureSide, int viewSide) {
    return static_cast<int>((2 * std::int64_t{v} + 1) * pictureSide / (2 * std::int64_t{viewSide}));
}

// n pixels with opaque alpha (a load converts the whole level); the compiler
// makes vector stores of the plain loop.
void copyOpaque(const Rgb* __restrict src, QRgb* __restrict dst, int n) {
    for (int x = 0; x < n; ++x) dst[x] = 0xFF000000u | src[x];
}

}  // namespace

QImage scaledImage(const Bitmap& bitmap, const QSize& size) {
    if (bitmap.empty() || size.isEmpty()) return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return image;
    std::vector<int> columns(static_cast<std::size_t>(size.width()));
    for (int x = 0; x < size.width(); ++x) columns[x] = sourceIndex(x, bitmap.width(), size.width());
    for (int y = 0; y < size.height(); ++y) {
        const Rgb* src = bitmap.row(sourceIndex(y, bitmap.height(), size.height()));
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) dst[x] = 0xFF000000u | src[columns[x]];
    }
    return image;
}

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

void PictureView::setStretch(bool on) {
    stretch_ = on;
    pictureChanged();
}

QRect PictureView::shownArea() const {
    const Bitmap& pixels = picture_.shown();
    if (pixels.empty()) return {};
    return stretch_ ? rect() : QRect(0, 0, pixels.width(), pixels.height()) & rect();
}

void PictureView::pictureChanged() {
    if (picture_.kind() != PictureKind::metafile) drawing_.reset();
    drawn_ = QImage();
    shownPictureSize_ = QSize(picture_.shown().width(), picture_.shown().height());
    // A picture over the whole view paints every pixel asked for: nothing of
    // the window beneath needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent, picture_.kind() != PictureKind::metafile && shownArea() == rect());
    requestUpdate(rect());
}

void PictureView::setPicture(Picture&& picture) {
    picture_ = std::move(picture);
    drawing_ = MetafileDrawing::of(picture_);
    pictureChanged();
}

void PictureView::setPicture(const Picture& picture) {
    if (picture_.shown().pixels().capacity() >= picture.shown().pixels().size()) {
        picture_ = picture;  // the vector keeps its storage: nothing is allocated, nothing can fail
    } else {
        picture_ = Picture(picture);
    }
    drawing_ = MetafileDrawing::of(picture_);
    pictureChanged();
}

void PictureView::setPictureOf(const PictureView& other) {
    if (&other == this) return;
    std::shared_ptr<const MetafileDrawing> drawing = other.drawing_;
    if (picture_.shown().pixels().capacity() >= other.picture_.shown().pixels().size()) {
        picture_ = other.picture_;
    } else {
        picture_ = Picture(other.picture_);
    }
    drawing_ = std::move(drawing);
    pictureChanged();
}

Bitmap& PictureView::convertToBitmap() {
    const bool wasBitmap = picture_.kind() == PictureKind::bitmap;
    Bitmap& pixels = picture_.asBitmap();
    if (!wasBitmap) pictureChanged();
    return pixels;
}

void PictureView::changed(const Rect& pictureRect) {
    const Bitmap& pixels = picture_.shown();
    if (shownPictureSize_ != QSize(pixels.width(), pixels.height())) {
        pictureChanged();
        return;
    }
    const QRect area = QRect(pictureRect.left, pictureRect.top, pictureRect.width(), pictureRect.height()) &
                       QRect(0, 0, pixels.width(), pixels.height());
    if (area.isEmpty()) return;
    if (!stretch_) {
        requestUpdate(area);
        return;
    }
    // The view pixels whose source lies in the area: one run per axis, as the
    // mapping never goes back.
    const auto viewRun = [](int first, int last, int pictureSide, int viewSide) {
        int from = viewSide, to = -1;
        for (int v = 0; v < viewSide; ++v) {
            const int s = sourceIndex(v, pictureSide, viewSide);
            if (s < first || s > last) continue;
            from = std::min(from, v);
            to = v;
        }
        return std::pair{from, to};
    };
    const auto [x0, x1] = viewRun(area.left(), area.right(), pixels.width(), width());
    const auto [y0, y1] = viewRun(area.top(), area.bottom(), pixels.height(), height());
    if (x1 < x0 || y1 < y0) return;
    requestUpdate(QRect(QPoint(x0, y0), QPoint(x1, y1)));
}

QRegion PictureView::takeRequestedUpdates() { return std::exchange(requested_, QRegion()); }

QRegion PictureView::takePaintedRegion() { return std::exchange(painted_, QRegion()); }

void PictureView::requestUpdate(const QRect& area) {
    const QRect inView = area & rect();
    if (inView.isEmpty()) return;
    requested_ += inView;
    update(inView);
}

QRect PictureView::blankArea() const {
    if (picture_.width() <= 0 || picture_.height() <= 0) return {};
    return stretch_ ? rect() : QRect(0, 0, picture_.width(), picture_.height()) & rect();
}

void PictureView::paintEvent(QPaintEvent* event) {
    painted_ += event->region();
    if (picture_.kind() == PictureKind::metafile) {
        const QRect blank = blankArea() & event->rect();
        if (blank.isEmpty()) return;
        QPainter painter(this);
        paintMetafile(painter, blank);
        return;
    }
    const QRect shown = shownArea();
    if (shown.isEmpty()) return;
    QPainter painter(this);
    for (const QRect& area : event->region()) {
        const QRect part = area & shown;
        if (!part.isEmpty()) paintPart(painter, part);
    }
}

// The part's pixels go through the strip a band of rows at a time, converted
// to opaque RGB32 (and stretched) on the way: the view holds no copy of the
// picture, only the strip.
void PictureView::paintPart(QPainter& painter, const QRect& part) {
    const Bitmap& pixels = picture_.shown();
    const int rowsAtOnce = std::max(1, stripPixels / width());
    if (strip_.width() != width() || strip_.height() != rowsAtOnce)
        strip_ = QImage(width(), rowsAtOnce, QImage::Format_RGB32);
    if (stretch_ && (columns_.size() != static_cast<std::size_t>(width()) || columnsFor_ != pixels.width())) {
        columns_.resize(static_cast<std::size_t>(width()));
        for (int x = 0; x < width(); ++x) columns_[x] = sourceIndex(x, pixels.width(), width());
        columnsFor_ = pixels.width();
    }
    // Without memory for the strip the view shows white rather than stale pixels.
    if (strip_.isNull()) {
        painter.fillRect(part, Qt::white);
        return;
    }
    for (int top = part.top(); top <= part.bottom(); top += rowsAtOnce) {
        const int rows = std::min(rowsAtOnce, part.bottom() + 1 - top);
        for (int i = 0; i < rows; ++i) {
            const int y = top + i;
            auto* dst = reinterpret_cast<QRgb*>(strip_.scanLine(i));
            if (!stretch_) {
                copyOpaque(pixels.row(y) + part.left(), dst, part.width());
                continue;
            }
            const Rgb* src = pixels.row(sourceIndex(y, pixels.height(), height()));
            for (int x = part.left(); x <= part.right(); ++x)
                dst[x - part.left()] = 0xFF000000u | src[columns_[x]];
        }
        painter.drawImage(QPoint(part.left(), top), strip_, QRect(0, 0, part.width(), rows));
    }
}

void PictureView::paintMetafile(QPainter& painter, const QRect& part) {
    const QRect blank = blankArea();
    if (drawing_ && drawn_.size() != blank.size()) {
        // Drawn at most over the view: the cost follows the view, not the declared size.
        drawn_ = QImage(blank.size(), QImage::Format_RGB32);
        if (!drawn_.isNull()) {
            drawn_.fill(Qt::white);
            QPainter onImage(&drawn_);
            const QRectF whole =
                stretch_ ? QRectF(rect()) : QRectF(0, 0, picture_.width(), picture_.height());
            drawing_->paint(onImage, whole);
        }
    }
    if (!drawing_ || drawn_.isNull()) {
        painter.fillRect(part, Qt::white);
        return;
    }
    painter.drawImage(part.topLeft(), drawn_, part.translated(-blank.topLeft()));
}

void PictureView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    pictureChanged();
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
    if (event->type() == QEvent::ToolTip && tip_) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Tip tip = toolTipAt(help->pos().x(), help->pos().y());
        if (tip.text.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), tip.text, this, tip.area);
        }
        return true;
    }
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

// SPDX-License-Identifier: GPL-2.0-or-later
// The picture view of the window: shows a picture at its own size or stretched
// over the view, and reports mouse presses, movements and releases in whole pixels.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "picture/picture.h"

namespace tuilage {

class MetafileDrawing;

class PictureView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)

public:
    explicit PictureView(QWidget* parent = nullptr);

    // Stretch on: the picture fills the view, nearest-neighbour; off: drawn at
    // its own size from the top-left corner and cut at the edges.
    bool stretch() const { return stretch_; }
    void setStretch(bool on);

    const Picture& picture() const { return picture_; }
    // Raise std::bad_alloc, with the view unchanged, when memory runs out. A
    // copy goes over the held pixels when they have room, so that a sheet is
    // not held twice meanwhile.
    void setPicture(Picture&& picture);
    void setPicture(const Picture& picture);
    // The other view's picture, sharing its metafile drawing rather than playing the records again.
    void setPictureOf(const PictureView& other);

    // Makes the picture a bitmap and returns it: an icon or a metafile is
    // emptied into a 0 x 0 bitmap for good. Whoever draws into it reports the
    // drawn rectangle to changed().
    Bitmap& convertToBitmap();
    void changed(const Rect& pictureRect);

    // The buttons pressed on the view whose release has not come yet.
    Qt::MouseButtons heldButtons() const { return held_; }
    // The pointer was taken away: the held buttons are forgotten and, if
    // there were any, pointerLost() is emitted.
    void loseHeldButtons();

    // The tip shown under the pointer at view pixel (x, y), and the view area
    // it holds for; an empty text shows none.
    struct Tip {
        QString text;
        QRect area;
    };
    void setToolTipText(std::function<Tip(int x, int y)> tip) { tip_ = std::move(tip); }
    Tip toolTipAt(int x, int y) const { return tip_ ? tip_(x, y) : Tip{}; }

    // Every area asked to be repainted since the last call, in view pixels.
    QRegion takeRequestedUpdates();
    // Every area actually painted since the last call.
    QRegion takePaintedRegion();

signals:
    void pressed(Qt::MouseButton button, int x, int y);
    void moved(int x, int y);
    void released(Qt::MouseButton button, int x, int y);
    // A held button's release will not reach the view.
    void pointerLost();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The view area the picture covers: all of it stretched, else the part
    // of the picture inside the view; empty without pixels.
    QRect shownArea() const;
    // A new picture, size or stretch: all of the view is to be repainted.
    void pictureChanged();
    void paintPart(QPainter& painter, const QRect& part);
    // The white blank a metafile shows, in view pixels.
    QRect blankArea() const;
    // A metafile's drawing over the blank, made once for each blank size.
    void paintMetafile(QPainter& painter, const QRect& part);
    void requestUpdate(const QRect& area);

    // Pixels a strip holds at most (64 KiB): a level view's band is 32 rows.
    static constexpr int stripPixels = 16384;

    Picture picture_;
    // A metafile as drawn, null when it shows blank; and its pixels at the view's blank size.
    std::shared_ptr<const MetafileDrawing> drawing_;
    QImage drawn_;
    QSize shownPictureSize_;
    // Rows of the view converted for painting, a band at a time.
    QImage strip_;
    // Stretched: the picture column each view column shows, for a picture columnsFor_ wide.
    std::vector<int> columns_;
    int columnsFor_ = -1;
    bool stretch_ = false;
    Qt::MouseButtons held_ = Qt::NoButton;
    QRegion requested_;
    QRegion painted_;
    std::function<Tip(int, int)> tip_;
};

// The whole bitmap scaled to size, nearest-neighbour, read straight from its
// pixels; a null image when either is empty or memory ran out.
QImage scaledImage(const Bitmap& bitmap, const QSize& size);

}  // namespace tuilage

// SPDX-License-Identifier: GPL-2.0-or-later
// A picture's pixels as 32-bit red-green-blue values (0x00RRGGBB, black 0),
// with the pixel operations the editor draws and reads with.
#pragma once

#include <cstdint>
#include <vector>

namespace tuilage {

using Rgb = std::uint32_t;

inline constexpr Rgb rgb(unsigned r, unsigned g, unsigned b) {
    return (Rgb{r & 0xFFu} << 16) | (Rgb{g & 0xFFu} << 8) | Rgb{b & 0xFFu};
}
inline constexpr unsigned redOf(Rgb c) { return (c >> 16) & 0xFFu; }
inline constexpr unsigned greenOf(Rgb c) { return (c >> 8) & 0xFFu; }
inline constexpr unsigned blueOf(Rgb c) { return c & 0xFFu; }

inline constexpr Rgb clBlack = rgb(0, 0, 0);
inline constexpr Rgb clWhite = rgb(255, 255, 255);
inline constexpr Rgb clRed = rgb(255, 0, 0);
inline constexpr Rgb clGreen = rgb(0, 128, 0);
inline constexpr Rgb clBlue = rgb(0, 0, 255);
// What reading a point outside the picture gives: not 0, so never black.
inline constexpr Rgb clInvalid = 0xFFFFFFFFu;

// Edges of a rectangle; right and bottom are not included.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

class Bitmap {
public:
    // Largest picture any decoder may produce, and its pixel budget.
    static constexpr int maxSide = 16384;
    static constexpr std::uint64_t maxPixelBytes = std::uint64_t{256} << 20;
    static constexpr std::uint64_t maxPixels = maxPixelBytes / sizeof(Rgb);

    Bitmap() = default;
    // Width and height within 0..maxSide (callers check before asking).
    Bitmap(int width, int height, Rgb fill = clWhite);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Outside the picture: clInvalid.
    Rgb readPixel(int x, int y) const {
        return contains(x, y) ? pixels_[static_cast<std::size_t>(y) * width_ + x] : clInvalid;
    }
    // Outside the picture: nothing happens.
    void setPixel(int x, int y, Rgb c) {
        if (contains(x, y)) pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
    }

    const Rgb* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    Rgb* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::vector<Rgb>& pixels() const { return pixels_; }

    // Copies src's rectangle srcRect onto this picture's rectangle dst of the
    // same size; both are cut at both pictures' edges.
    void copyRect(const Bitmap& src, const Rect& srcRect, int dstLeft, int dstTop);

    // A pen line one pixel wide from (x0, y0) to (x1, y1): the first point is
    // drawn, the last is not; cut at the edges.
    void drawLine(int x0, int y0, int x1, int y1, Rgb pen);

    bool operator==(const Bitmap& other) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

}  // namespace tuilage

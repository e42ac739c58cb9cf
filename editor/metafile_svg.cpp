// SPDX-License-Identifier: GPL-2.0-or-later
// EMF records through libemf2svg, WMF records through libwmf's SVG device,
// each bounded in what it may write, allocate (libwmf) and take in time (libwmf).
#include "editor/metafile_svg.h"

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace tuilage {

namespace {

// emf2svg reads a record's type and size before it checks them against the
// end of the data: zeros after the copy end any such read there.
constexpr std::size_t emfPadding = 64;

std::optional<MetafileSvg> emfSvg(const MetafileRecords& records, int pictureWidth, int pictureHeight) {
    const MetafileHeader& header = records.header;
    // The frame in the reference device's pixels, which the records draw in.
    const double pixelsX = header.devicePixels[0] / (100.0 * header.deviceMillimetres[0]);
    const double pixelsY = header.devicePixels[1] / (100.0 * header.deviceMillimetres[1]);
    const double frameWidth = (static_cast<double>(header.frame[2]) - header.frame[0]) * pixelsX;
    const double frameHeight = (static_cast<double>(header.frame[3]) - header.frame[1]) * pixelsY;
    // The SVG spans the bounds rectangle, one unit a device pixel.
    const double svgWidth = static_cast<double>(header.bounds[2]) - header.bounds[0];
    const double svgHeight = static_cast<double>(header.bounds[3]) - header.bounds[1];
    if (!(frameWidth > 0 && frameHeight > 0 && svgWidth > 0 && svgHeight > 0)) return std::nullopt;
    const double scaleX = pictureWidth / frameWidth;
    const double scaleY = pictureHeight / frameHeight;

    std::vector<char> data(records.bytes.size() + emfPadding, 0);
    std::memcpy(data.data(), records.bytes.data(), records.bytes.size());
    char noNameSpace[] = "";
    generatorOptions options{};
    options.nameSpace = noNameSpace;
    options.verbose = false;
    options.emfplus = false;
    options.svgDelimiter = true;
    // No size asked: the records' own device pixels.
    options.imgWidth = 0;
    options.imgHeight = 0;
    char* out = nullptr;
    std::size_t length = 0;
    const int ok = emf2svg(data.data(), records.bytes.size(), &out, &length, &options);
    const std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
    if (!ok || !out || length == 0 || length > maxMetafileSvgBytes) return std::nullopt;
    return MetafileSvg{std::string(out, length),
                       svgWidth,
                       svgHeight,
                       (header.bounds[0] - header.frame[0] * pixelsX) * scaleX,
                       (header.bounds[1] - header.frame[1] * pixelsY) * scaleY,
                       svgWidth * scaleX,
                       svgHeight * scaleY};
}

// What libwmf may take: memory, output text and time. Its own free looks a
// block up among all those it holds, so their number is capped too (a file of
// nested saves would otherwise take minutes); a drawing holds a few dozen.
constexpr std::size_t wmfMemoryBytes = std::size_t{64} << 20;
constexpr std::size_t wmfBlocks = 2048;
constexpr auto wmfTime = std::chrono::seconds(2);

struct WmfPlay {
    std::size_t allocated = 0;
    std::size_t blocks = 0;
    std::string text;
    bool tooMuch = false;
    std::chrono::steady_clock::time_point deadline;
};

// Each block keeps its size before it, so that the budget knows what a free gives back.
constexpr std::size_t blockHeader = alignof(std::max_align_t);

void* wmfAllocate(void* context, std::size_t size) {
    auto* play = static_cast<WmfPlay*>(context);
    if (size > wmfMemoryBytes - play->allocated || play->blocks >= wmfBlocks ||
        std::chrono::steady_clock::now() > play->deadline) {
        play->tooMuch = true;
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + blockHeader));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    play->allocated += size;
    ++play->blocks;
    return block + blockHeader;
}

void wmfRelease(void* context, void* memory) {
    if (!memory) return;
    auto* block = static_cast<unsigned char*>(memory) - blockHeader;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    auto* play = static_cast<WmfPlay*>(context);
    play->allocated -= size;
    --play->blocks;
    std::free(block);
}

void* wmfReallocate(void* context, void* memory, std::size_t size) {
    if (!memory) return wmfAllocate(context, size);
    auto* block = static_cast<unsigned char*>(memory) - blockHeader;
    std::size_t old = 0;
    std::memcpy(&old, block, sizeof old);
    auto* play = static_cast<WmfPlay*>(context);
    if (size > old && size - old > wmfMemoryBytes - play->allocated) {
        play->tooMuch = true;
        return nullptr;
    }
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + blockHeader));
    if (!grown) return nullptr;
    std::memcpy(grown, &size, sizeof size);
    play->allocated = play->allocated - old + size;
    return grown + blockHeader;
}

int wmfWrite(char* text, void* context) {
    auto* play = static_cast<WmfPlay*>(context);
    const std::size_t length = std::strlen(text);
    if (play->tooMuch || length > maxMetafileSvgBytes - play->text.size()) {
        play->tooMuch = true;
        return EOF;
    }
    try {
        play->text.append(text, length);
    } catch (const std::bad_alloc&) {
        play->tooMuch = true;
        return EOF;
    }
    return 0;
}

int wmfRewind(void* context) {
    static_cast<WmfPlay*>(context)->text.clear();
    return 0;
}

// Called after every record: non-zero stops the play.
int wmfGoOn(void* context, float) {
    const auto* play = static_cast<const WmfPlay*>(context);
    return play->tooMuch || std::chrono::steady_clock::now() > play->deadline ? 1 : 0;
}

std::optional<MetafileSvg> wmfSvg(const MetafileRecords& records, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return std::nullopt;
    // Everything libwmf is handed outlives it.
    WmfPlay play;
    play.deadline = std::chrono::steady_clock::now() + wmfTime;
    std::vector<unsigned char> data(records.bytes.begin(), records.bytes.end());
    wmfStream out{&play, wmfWrite, wmfRewind};
    char description[] = "tuilage";

    wmfAPI_Options options{};
    options.context = &play;
    options.malloc = wmfAllocate;
    options.realloc = wmfReallocate;
    options.free = wmfRelease;
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_ALLOC | WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* api = nullptr;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api) wmf_api_destroy(api);
        return std::nullopt;
    }
    const std::unique_ptr<wmfAPI, decltype(&wmf_api_destroy)> owned(api, &wmf_api_destroy);
    wmf_status_function(api, &play, wmfGoOn);
    if (wmf_mem_open(api, data.data(), static_cast<long>(data.size())) != wmf_E_None) return std::nullopt;
    wmfD_Rect scanned{};
    if (wmf_scan(api, 0, &scanned) != wmf_E_None) return std::nullopt;

    // libwmf's device units: points for a placeable file (72 an inch against
    // the picture's 96), else the window's own units. Its SVG maps the box
    // given here onto width x height, so one SVG unit is one picture pixel.
    const float pointsPerPixel = records.header.placeable ? 0.75F : 1.0F;
    wmf_svg_t* device = WMF_SVG_GetData(api);
    device->out = &out;
    device->Description = description;
    device->bbox.TL = {0, 0};
    device->bbox.BR = {static_cast<float>(pictureWidth) * pointsPerPixel,
                       static_cast<float>(pictureHeight) * pointsPerPixel};
    device->width = static_cast<unsigned int>(pictureWidth);
    device->height = static_cast<unsigned int>(pictureHeight);
    device->flags |= WMF_SVG_INLINE_IMAGES;
    wmfD_Rect played = device->bbox;
    if (wmf_play(api, 0, &played) != wmf_E_None || play.tooMuch || play.text.empty()) return std::nullopt;
    const double width = pictureWidth, height = pictureHeight;
    return MetafileSvg{std::move(play.text), width, height, 0, 0, width, height};
}

}  // namespace

std::optional<MetafileSvg> metafileSvg(const MetafileRecords& records, int pictureWidth, int pictureHeight) {
    if (records.bytes.empty() || pictureWidth <= 0 || pictureHeight <= 0) return std::nullopt;
    try {
        return records.format == MetafileRecords::Format::emf ? emfSvg(records, pictureWidth, pictureHeight)
                                                              : wmfSvg(records, pictureWidth, pictureHeight);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace tuilage

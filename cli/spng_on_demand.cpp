// libspng opened on the first PNG read instead of at every start: most runs
// (tiles, level, render with the built-in sheet) never read one, and loading
// the library and its zlib would cost them a fifth of an empty program's time.
// These definitions stand in for the library's own at link time; a call
// missing here links the library again, which the test suite reports.
#include <spng.h>

#include "cli/on_demand.h"

#ifndef TUILAGE_SPNG_SONAME
#define TUILAGE_SPNG_SONAME "libspng.so.0"
#endif

namespace {

template <typename Function>
Function resolve(const char* name) {
    static void* const library = tuilage::on_demand::open(TUILAGE_SPNG_SONAME);
    return tuilage::on_demand::resolve<Function>(library, name);
}

}  // namespace

extern "C" {

spng_ctx* spng_ctx_new(int flags) {
    static const auto f = resolve<decltype(&spng_ctx_new)>("spng_ctx_new");
    return f(flags);
}

void spng_ctx_free(spng_ctx* ctx) {
    static const auto f = resolve<decltype(&spng_ctx_free)>("spng_ctx_free");
    f(ctx);
}

int spng_set_png_buffer(spng_ctx* ctx, const void* buf, size_t size) {
    static const auto f = resolve<decltype(&spng_set_png_buffer)>("spng_set_png_buffer");
    return f(ctx, buf, size);
}

int spng_set_png_stream(spng_ctx* ctx, spng_rw_fn* rw_func, void* user) {
    static const auto f = resolve<decltype(&spng_set_png_stream)>("spng_set_png_stream");
    return f(ctx, rw_func, user);
}

int spng_set_crc_action(spng_ctx* ctx, int critical, int ancillary) {
    static const auto f = resolve<decltype(&spng_set_crc_action)>("spng_set_crc_action");
    return f(ctx, critical, ancillary);
}

int spng_set_image_limits(spng_ctx* ctx, uint32_t width, uint32_t height) {
    static const auto f = resolve<decltype(&spng_set_image_limits)>("spng_set_image_limits");
    return f(ctx, width, height);
}

int spng_set_chunk_limits(spng_ctx* ctx, size_t chunk_size, size_t cache_size) {
    static const auto f = resolve<decltype(&spng_set_chunk_limits)>("spng_set_chunk_limits");
    return f(ctx, chunk_size, cache_size);
}

int spng_decoded_image_size(spng_ctx* ctx, int fmt, size_t* len) {
    static const auto f = resolve<decltype(&spng_decoded_image_size)>("spng_decoded_image_size");
    return f(ctx, fmt, len);
}

int spng_decode_image(spng_ctx* ctx, void* out, size_t len, int fmt, int flags) {
    static const auto f = resolve<decltype(&spng_decode_image)>("spng_decode_image");
    return f(ctx, out, len, fmt, flags);
}

int spng_decode_chunks(spng_ctx* ctx) {
    static const auto f = resolve<decltype(&spng_decode_chunks)>("spng_decode_chunks");
    return f(ctx);
}

int spng_get_ihdr(spng_ctx* ctx, struct spng_ihdr* ihdr) {
    static const auto f = resolve<decltype(&spng_get_ihdr)>("spng_get_ihdr");
    return f(ctx, ihdr);
}

}  // extern "C"

/*
 * Encodes a Picture as PNG bytes in memory with libpng, and writes each frame into the folder as
 * its own numbered file. encodePng routes libpng's output through appendBytes into a string, and
 * it gives an empty result when libpng fails. add turns that failure, and any failure to write or
 * commit, into a message, and it returns an empty string on success. Each file is written through
 * a Replacement, which is committed only after every byte is written.
 */
#include "tools/view/PngFrames.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"
#include "platform/Replacement.h"

namespace {

// This is libpng's write callback. The io pointer is the string given to png_set_write_fn, so each
// chunk libpng emits is appended to it.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// The output goes to a string in memory, so there is nothing to flush.
void noFlush(png_structp) {}

}  // namespace

std::string encodePng(const Picture& picture) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by longjmp back to this point. A failed creation of either struct, or
    // any later error, frees the structs and gives an empty string, which add treats as failure.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "";
    }
    png_set_write_fn(png, &bytes, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Frames are many and mostly black: speed matters more than the last byte.
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // Rows are read straight from rgb, width * 3 bytes apart; for a 640-wide frame, row 2 starts
    // at byte 3840.
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 3;
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, picture.rgb.data() + stride * static_cast<std::size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::string PngFrames::frameName(long long number) {
    char name[32];
    // Numbers are padded with zeros to six digits, so the names sort in frame order up to 999999.
    std::snprintf(name, sizeof name, "frame-%06lld.png", number);
    return name;
}

std::string PngFrames::add(const Picture& frame) {
    // The count rises before the name is made, so the first frame is number 1, and a frame that
    // fails still uses up its number.
    const std::string path = directory_ + "/" + frameName(++frames_);
    const std::string bytes = encodePng(frame);
    if (bytes.empty())
        return "cannot encode " + path + " as PNG";
    // The frames' names are the viewer's own: a link planted under one is replaced.
    Replacement file = Replacement::beside(path, ".png", AtLink::replace);
    if (file.fd() < 0)
        return file.error().text();
    if (const Problem problem = writeAll(file.fd(), bytes.data(), bytes.size())) {
        // A failed write abandons the replacement instead of committing it.
        file.abandon();
        return "cannot write " + path + ": " + problem.text();
    }
    const Problem committed = file.commit();
    return committed ? "cannot write " + path + ": " + committed.text() : "";
}

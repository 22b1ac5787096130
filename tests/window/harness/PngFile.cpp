#include "tests/window/harness/PngFile.h"

#include <png.h>

#include <cstdio>

static_assert(sizeof(Rgb) == 3, "a row of Rgb must be a PNG row");

// libpng reports errors by longjmp; the jump target is set before any call that may fail,
// and no C++ object with a destructor lives between setjmp and the calls.
bool savePng(const Image& image, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                     static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height(); ++y) {
            // Rgb is three packed bytes, exactly a PNG row of 8-bit RGB samples.
            png_write_row(png, reinterpret_cast<png_const_bytep>(&image.at(0, y)));
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

std::optional<Image> loadPng(const std::string& path) {
    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&header, path.c_str()) == 0)
        return std::nullopt;
    header.format = PNG_FORMAT_RGB;
    Image image(static_cast<int>(header.width), static_cast<int>(header.height));
    if (image.width() == 0 || image.height() == 0 ||
        png_image_finish_read(&header, nullptr, &image.at(0, 0), 0, nullptr) == 0) {
        png_image_free(&header);
        return std::nullopt;
    }
    return image;
}

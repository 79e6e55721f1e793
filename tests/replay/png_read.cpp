/*
 * Opens a PNG file, lets libpng decode it and returns header fields, palette and pixel indices by
 * value. The decoding runs in a helper that fills a caller-owned struct, because libpng reports
 * errors by jumping out of its calls. The caller closes the file on both outcomes and turns a
 * failure into an error text.
 */
#include "png_read.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace mosslet::testing {

namespace {

struct Decoding {
  PngPicture picture;
  std::vector<png_bytep> rows;
};

// Everything that must survive a longjmp lives in `state`; this function has
// no objects of its own that need destroying.
bool Decode(std::FILE* file, Decoding& state) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // A libpng error in the calls below lands here with a nonzero value, so both structs are freed
  // in one place.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  PngPicture& picture = state.picture;
  picture.width = png_get_image_width(png, info);
  picture.height = png_get_image_height(png, info);
  picture.colourType = png_get_color_type(png, info);
  picture.bitDepth = png_get_bit_depth(png, info);
  png_colorp entries = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &entries, &count) != 0) {
    for (int i = 0; i < count; ++i) {
      picture.palette.push_back(entries[i].red);
      picture.palette.push_back(entries[i].green);
      picture.palette.push_back(entries[i].blue);
    }
  }
  // Other colour types and larger pictures still succeed, but their pixels stay empty, so At must
  // not be used on them.
  if (picture.colourType == PNG_COLOR_TYPE_PALETTE && picture.width <= 4096 &&
      picture.height <= 4096) {
    // Spreads 1, 2 and 4 bit indices to one byte each, which is why a row takes exactly width
    // bytes. The bit depth was fetched before this and remains that of the file.
    png_set_packing(png);
    png_read_update_info(png, info);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    state.rows.resize(picture.height);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
      // The rows point into pixels, which must not be resized from here on.
      state.rows[y] = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
    }
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

PngPicture ReadPng(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    PngPicture failed;
    failed.error = "cannot open " + path;
    return failed;
  }
  Decoding state;
  const bool ok = Decode(file, state);
  std::fclose(file);
  if (!ok) {
    PngPicture failed;
    failed.error = "libpng cannot decode " + path;
    return failed;
  }
  return std::move(state.picture);
}

}  // namespace mosslet::testing

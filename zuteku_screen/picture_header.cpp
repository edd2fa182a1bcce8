// Reading the sizes and structure of PNG, GIF, BMP and JPEG files.
#include "zuteku_screen/picture_header.h"

#include <cstring>

namespace {

uint32_t be16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[1]) << 8 | p[0]; }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le32(const uint8_t* p) { return le16(p + 2) << 16 | le16(p); }

uint32_t crc32_of(const uint8_t* p, size_t n) {
  static uint32_t table[256];
  if (table[1] == 0) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
  }
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

constexpr const char* kEndsEarly = "it ends before the picture does";

// PNG: the signature, then chunks (length, type, data, CRC) from IHDR to IEND.
void read_png(const uint8_t* d, size_t n, PictureHeader& h) {
  h.format = "PNG";
  size_t at = 8;
  bool first = true;
  for (;;) {
    if (n - at < 12) {
      h.problem = kEndsEarly;
      return;
    }
    const uint32_t length = be32(d + at);
    const uint8_t* type = d + at + 4;
    if (length > n - at - 12) {
      h.problem = kEndsEarly;
      return;
    }
    if (crc32_of(type, length + 4) != be32(type + 4 + length)) {
      h.problem = "it is damaged (a CRC error in its " + std::string(reinterpret_cast<const char*>(type), 4) + " chunk)";
      return;
    }
    if (first) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length < 8) {
        h.problem = "it is damaged (it does not start with its header)";
        return;
      }
      h.width = be32(type + 4);
      h.height = be32(type + 8);
      first = false;
    }
    at += 12 + length;
    if (std::memcmp(type, "IEND", 4) == 0) return;
  }
}

// GIF: the screen descriptor and its colour table, then extension and image
// blocks (each image with its own size) to the trailer.
void read_gif(const uint8_t* d, size_t n, PictureHeader& h) {
  h.format = "GIF";
  if (n < 13) {
    h.problem = kEndsEarly;
    return;
  }
  h.width = le16(d + 6);
  h.height = le16(d + 8);
  size_t at = 13;
  if (d[10] & 0x80) at += 3u << ((d[10] & 7) + 1);
  // The data sub-blocks that follow an extension or an image: a length
  // byte and that many bytes, until a length of 0.
  auto skip_sub_blocks = [&]() {
    while (at < n) {
      const size_t length = d[at++];
      if (length == 0) return true;
      at += length;
    }
    return false;
  };
  bool images = false;
  for (;;) {
    if (at >= n) {
      // A file that stops after a whole image only lacks its trailer.
      if (!images) h.problem = kEndsEarly;
      return;
    }
    const uint8_t block = d[at++];
    if (block == 0x3B) break;
    if (block == 0x21) {
      ++at;  // the extension's label
      if (!skip_sub_blocks()) {
        h.problem = kEndsEarly;
        return;
      }
    } else if (block == 0x2C) {
      if (n - at < 10) {
        h.problem = kEndsEarly;
        return;
      }
      const long left = le16(d + at), top = le16(d + at + 2);
      const long w = le16(d + at + 4), hh = le16(d + at + 6);
      const uint8_t flags = d[at + 8];
      if (left + w > h.width) h.width = left + w;
      if (top + hh > h.height) h.height = top + hh;
      at += 9;
      if (flags & 0x80) at += 3u << ((flags & 7) + 1);
      ++at;  // the LZW code size
      if (!skip_sub_blocks()) {
        h.problem = kEndsEarly;
        return;
      }
      images = true;
    } else {
      h.problem = "it is damaged (an unknown block)";
      return;
    }
  }
  if (!images) h.problem = "it holds no image";
}

// BMP: the file header, the info header with the size, the palette of a
// picture of up to 256 colours, and the rows of an uncompressed one.
void read_bmp(const uint8_t* d, size_t n, PictureHeader& h) {
  h.format = "BMP";
  if (n < 26) {
    h.problem = kEndsEarly;
    return;
  }
  const uint32_t pixels_at = le32(d + 10);
  const uint32_t info_size = le32(d + 14);
  long width, height;
  uint32_t bits, compression = 0, colours_used = 0;
  size_t entry_bytes = 4;
  if (info_size == 12) {  // the OS/2 header
    width = le16(d + 18);
    height = le16(d + 20);
    bits = le16(d + 24);
    entry_bytes = 3;
  } else {
    if (info_size < 40 || n < 14 + 40) {
      h.problem = n < 14 + 40 ? kEndsEarly : "it is damaged (an unknown header)";
      return;
    }
    width = static_cast<int32_t>(le32(d + 18));
    height = static_cast<int32_t>(le32(d + 22));
    bits = le16(d + 28);
    compression = le32(d + 30);
    colours_used = le32(d + 46);
  }
  if (width < 0) width = -width;
  if (height < 0) height = -height;  // rows from the top down
  h.width = width;
  h.height = height;
  if (width == 0 || height == 0 || width > kPictureMaxSide || height > kPictureMaxSide) return;
  const uint64_t header_end = 14 + static_cast<uint64_t>(info_size);
  if (bits <= 8) {
    const uint64_t entries = colours_used != 0 ? colours_used : 1u << bits;
    if (entries > 256 || header_end + entries * entry_bytes > n ||
        (pixels_at != 0 && pixels_at < header_end + entries * entry_bytes)) {
      h.problem = "it is damaged (its palette is missing or cut short)";
      return;
    }
  }
  const bool rows_plain = compression == 0 || compression == 3 || compression == 6;  // RGB, BITFIELDS
  if (rows_plain && bits != 0) {
    const uint64_t row_bytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    if (pixels_at < header_end || pixels_at + row_bytes * static_cast<uint64_t>(height) > n) {
      h.problem = kEndsEarly;
      return;
    }
  }
}

// JPEG: segments from the start of the image to its end; the size is in the
// first start-of-frame segment, the compressed data follows each start of
// scan up to the next marker.
void read_jpeg(const uint8_t* d, size_t n, PictureHeader& h) {
  h.format = "JPEG";
  size_t at = 2;
  bool frame = false;
  for (;;) {
    while (at < n && d[at] == 0xFF && at + 1 < n && d[at + 1] == 0xFF) ++at;  // fill bytes
    if (n - at < 2) {
      h.problem = kEndsEarly;
      return;
    }
    if (d[at] != 0xFF) {
      h.problem = "it is damaged (a segment does not start with a marker)";
      return;
    }
    const uint8_t marker = d[at + 1];
    at += 2;
    if (marker == 0xD9) break;  // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (n - at < 2) {
      h.problem = kEndsEarly;
      return;
    }
    const size_t length = be16(d + at);
    if (length < 2 || length > n - at) {
      h.problem = kEndsEarly;
      return;
    }
    const bool start_of_frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (start_of_frame && !frame) {
      if (length < 7) {
        h.problem = "it is damaged (a frame header cut short)";
        return;
      }
      h.height = be16(d + at + 3);
      h.width = be16(d + at + 5);
      frame = true;
    }
    at += length;
    if (marker == 0xDA) {
      // The scan's data: up to a marker that is neither a stuffed 0xFF 0x00
      // nor a restart marker.
      for (;;) {
        if (n - at < 2) {
          h.problem = kEndsEarly;
          return;
        }
        if (d[at] == 0xFF && d[at + 1] != 0x00 && !(d[at + 1] >= 0xD0 && d[at + 1] <= 0xD7)) break;
        ++at;
      }
    }
  }
  if (!frame) h.problem = "it is damaged (it has no frame header)";
}

}  // namespace

std::string picture_too_large(long width, long height) {
  return "it is " + std::to_string(width) + "x" + std::to_string(height) + " dots, larger than the " +
         std::to_string(kPictureMaxSide) + " dots a side or " + std::to_string(kPictureMaxDots / 1000000) +
         " million dots that are decoded";
}

PictureHeader read_picture_header(const uint8_t* data, size_t size) {
  PictureHeader h;
  if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) {
    read_png(data, size, h);
  } else if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
    read_gif(data, size, h);
  } else if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    read_bmp(data, size, h);
  } else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    read_jpeg(data, size, h);
  } else {
    return h;
  }
  // The size decides before the structure: a picture too large to decode is
  // refused as that, however the rest of it looks.
  if (h.width > kPictureMaxSide || h.height > kPictureMaxSide || h.width * h.height > kPictureMaxDots) {
    h.problem = picture_too_large(h.width, h.height);
  } else if (h.problem.empty() && (h.width == 0 || h.height == 0)) {
    h.problem = "it is damaged (its size is 0)";
  }
  return h;
}

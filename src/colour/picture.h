#pragma once
// A small off-screen picture, 32 bits per pixel (0xAARRGGBB), rows top to
// bottom. The colour core draws into it without any windowing library; the
// windows turn it into their own image type (QImage::Format_ARGB32 has the
// same pixel layout).
#include <cstdint>
#include <vector>

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;

  Picture() = default;
  Picture(int w, int h) : width(w > 0 ? w : 0), height(h > 0 ? h : 0), argb(static_cast<size_t>(width) * height, 0) {}

  static constexpr std::uint32_t Opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | std::uint32_t{b};
  }

  std::uint32_t Pixel(int x, int y) const { return argb.at(static_cast<size_t>(y) * width + x); }

  // Fills the rectangle, clipped to the picture.
  void FillRect(int x, int y, int w, int h, std::uint32_t colour) {
    for (int yy = y < 0 ? 0 : y; yy < y + h && yy < height; ++yy)
      for (int xx = x < 0 ? 0 : x; xx < x + w && xx < width; ++xx) argb[static_cast<size_t>(yy) * width + xx] = colour;
  }

  // The outline of the rectangle with a one-pixel pen, inside its bounds.
  void DrawRect(int x, int y, int w, int h, std::uint32_t colour) {
    if (w <= 0 || h <= 0) return;
    FillRect(x, y, w, 1, colour);
    FillRect(x, y + h - 1, w, 1, colour);
    FillRect(x, y, 1, h, colour);
    FillRect(x + w - 1, y, 1, h, colour);
  }
};

// A fill inside a one-pixel outline, as the colour box of a list row is
// drawn: kept as its size and two colours, drawn when a picture is asked for.
struct ColourBox {
  int width = 0;
  int height = 0;
  std::uint32_t fill = 0;
  std::uint32_t outline = 0;

  Picture Drawn() const {
    Picture p(width, height);
    p.FillRect(0, 0, width, height, fill);
    p.DrawRect(0, 0, width, height, outline);
    return p;
  }
};

#pragma once
// Case-insensitive comparison of byte texts, and whether a text is all
// ASCII, for code without Qt (the colour core) and for code that keeps its
// texts as bytes. Letters A-Z and a-z match each other; every other byte,
// UTF-8 sequences included, must be equal. Independent of the C locale, so a
// Turkish or any other system locale cannot change what matches. Code with Qt
// uses Platform::SameText / CompareText (platform/text.h), which fold all of
// Unicode.
#include <string_view>

namespace Platform {

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Whether every byte is below 0x80: ASCII, whose bytes read the same as
// Latin-1, UTF-8 and Windows-1252 and compare by SameTextAscii as texts do.
// The bytes' bits taken together, in one pass without a branch per byte.
constexpr bool AllAscii(std::string_view bytes) {
  unsigned char all = 0;
  for (const char c : bytes) all |= static_cast<unsigned char>(c);
  return all < 0x80;
}

// <0, 0, >0 by the bytes with A-Z taken as a-z.
constexpr int CompareTextAscii(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(AsciiLower(a[i])), y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace Platform

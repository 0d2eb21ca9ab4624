#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Where the first image descriptor (0x2C) of a GIF starts, found by walking
// past the screen's colour table and the extensions; nullopt where the
// blocks break off or something else comes first.
inline std::optional<std::size_t> FirstImageDescriptor(const std::vector<std::uint8_t>& d) {
  std::size_t p = 13;
  if (d.size() < p) return std::nullopt;
  if ((d[10] & 0x80) != 0) p += std::size_t{3} << ((d[10] & 7) + 1);
  while (p < d.size()) {
    if (d[p] == 0x2C) return p;
    if (d[p] != 0x21) return std::nullopt;
    p += 2;
    while (p < d.size() && d[p] != 0) p += d[p] + 1u;
    ++p;
  }
  return std::nullopt;
}

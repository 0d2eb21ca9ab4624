#pragma once

#include <cstdint>

namespace nv {

// Whether a picture's alpha is to be applied. Many writers leave an alpha
// channel all zero while meaning an opaque picture (browsers show such files
// opaque), and a picture whose alpha is zero everywhere would otherwise be
// blank: so alpha counts only once some pixel of the picture has a nonzero
// one. The decoder shows every alpha it has to a survey, then asks Meant().
class AlphaSurvey {
 public:
  void See(std::uint32_t alpha) { meant_ = meant_ || alpha != 0; }
  // True as soon as one alpha was nonzero; the rest cannot change it.
  bool Meant() const { return meant_; }

 private:
  bool meant_ = false;
};

}  // namespace nv

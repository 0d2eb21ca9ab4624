#pragma once

// Statuses by name in test messages: GoogleTest prints an nv::Status through
// PrintTo, so a failed EXPECT_EQ says "Truncated", not "4". The names are the
// library's own list (Status.cpp).

#include <ostream>

#include "codecs/Status.h"

namespace nv {

inline void PrintTo(Status status, std::ostream* out) { *out << StatusName(status); }

}  // namespace nv

#pragma once

// The codec test kit: the picture type and comparisons, the one netpbm
// reader, the reference tools, the exact-row canvas and the test files.

#include "kit/exact_row_canvas.h"
#include "kit/netpbm.h"
#include "kit/picture.h"
#include "kit/reference_tools.h"
#include "kit/status_names.h"
#include "kit/test_files.h"

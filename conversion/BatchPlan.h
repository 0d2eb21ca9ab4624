#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace conversion {

// Where one entry of a batch writes.
struct PlannedEntry {
  std::wstring name;         // the entry as listed, without its folder
  bool alreadyJpeg = false;  // a JPEG source left as it is
  // 1: the plain output name; from 2 on: base_<number>.jpg, because another
  // entry of the batch owns the plain one.
  std::int64_t number = 1;
};

struct BatchPlan {
  std::vector<PlannedEntry> entries;
  // The output names the plan gives out, and every entry's plain name,
  // letter case folded (without a folder, as the names came): a rename chosen on the overwrite question never
  // takes one of them.
  std::set<std::wstring> kept;
};

// Decides every entry's output name before the first file is converted, from
// the names alone, so that no entry's output is another entry's source or
// output, and a re-run over the same names numbers the same way:
// - with `skipJpegSources` (under "All formats") a JPEG entry is left as it
//   is and keeps its name: an entry whose plain output it is takes a
//   numbered one;
// - of several entries on one plain name, the first keeps it and each later
//   one takes the lowest number from 2 that no other entry's plain name and
//   no earlier number holds. A listed JPEG file under such a number is taken
//   for that entry's output of an earlier run, and is replaced as the plain
//   name would be.
BatchPlan PlanBatch(const std::vector<std::wstring>& names, bool skipJpegSources);

}  // namespace conversion

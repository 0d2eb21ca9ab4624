#pragma once

#include <cstdint>
#include <map>
#include <optional>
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
  // The plain name is a listed JPEG file that may be this entry's own
  // output of an earlier run; numbered until the batch finds out
  // (BatchPlan::GivePlainTo).
  bool mayBeEarlierOutput = false;
};

class BatchPlan {
 public:
  std::vector<PlannedEntry> entries;
  // The output names the plan gives out, and every entry's plain name,
  // letter case folded, after the folder the plan was made for: a rename
  // chosen on the overwrite question never takes one of them.
  std::set<std::wstring> kept;

  // Entry `index` (one that mayBeEarlierOutput) made the listed JPEG file
  // on its plain name: the file is its output, not a source of its own. The
  // entry takes the plain name and the later entries on it are numbered
  // anew, from 2, as if the JPEG file had not been listed.
  void GivePlainTo(std::size_t index);

 private:
  friend BatchPlan PlanBatch(const std::vector<std::wstring>& names, bool skipJpegSources, const std::wstring& folder);
  void Number(std::size_t index);
  std::wstring Kept(const std::wstring& name) const;

  std::wstring folder_;                                       // folded, with its separator
  std::vector<std::optional<std::wstring>> bases_;            // by entry
  std::map<std::wstring, std::vector<std::size_t>> onPlain_;  // plain name (folded) -> its entries, in order
};

// Decides every entry's output name before the first file is converted, from
// the names alone, so that no entry's output is another entry's source or
// output, and a re-run over the same names numbers the same way:
// - with `skipJpegSources` (under "All formats") a JPEG entry is left as it
//   is and keeps its name: an entry whose plain output it is takes a
//   numbered one, unless the batch finds the JPEG file to be that entry's
//   own earlier output;
// - of several entries on one plain name, the first keeps it and each later
//   one takes the lowest number from 2 that no other entry's plain name and
//   no earlier number holds. A listed JPEG file under such a number is taken
//   for that entry's output of an earlier run, and is replaced as the plain
//   name would be.
// `folder` (the entries' folder with its separator) goes before the kept
// names.
BatchPlan PlanBatch(const std::vector<std::wstring>& names, bool skipJpegSources, const std::wstring& folder = L"");

}  // namespace conversion

#include "conversion/BatchPlan.h"

#include <optional>

#include "conversion/OutputName.h"

namespace conversion {

BatchPlan PlanBatch(const std::vector<std::wstring>& names, bool skipJpegSources) {
  BatchPlan plan;
  plan.entries.reserve(names.size());
  std::vector<std::optional<std::wstring>> bases;
  bases.reserve(names.size());
  std::set<std::wstring> jpegSources;  // the names of the JPEG entries left alone
  for (const std::wstring& name : names) {
    PlannedEntry entry;
    entry.name = name;
    entry.alreadyJpeg = skipJpegSources && IsJpegName(name);
    if (entry.alreadyJpeg) jpegSources.insert(FoldedPath(name));
    plan.entries.push_back(std::move(entry));
    bases.push_back(BaseName(name));
  }

  // Each plain name to its first entry, unless a JPEG source holds it.
  std::set<std::wstring> owned;
  std::vector<std::size_t> numbered;
  for (std::size_t i = 0; i < plan.entries.size(); ++i) {
    if (plan.entries[i].alreadyJpeg || !bases[i]) continue;
    const std::wstring plain = FoldedPath(PlainOutput(*bases[i]));
    plan.kept.insert(plain);
    if (jpegSources.contains(plain) || !owned.insert(plain).second) numbered.push_back(i);
  }
  // Then the numbers, in list order: every plain name is known by now, so
  // a number never takes a name that an entry of its own has.
  for (const std::size_t i : numbered) {
    for (std::int64_t number = 2;; ++number) {
      if (plan.kept.insert(FoldedPath(NumberedOutput(*bases[i], number))).second) {
        plan.entries[i].number = number;
        break;
      }
    }
  }
  return plan;
}

}  // namespace conversion

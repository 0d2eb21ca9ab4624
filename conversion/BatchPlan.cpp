#include "conversion/BatchPlan.h"

#include "conversion/OutputName.h"

namespace conversion {

std::wstring BatchPlan::Kept(const std::wstring& name) const { return folder_ + FoldedPath(name); }

// The lowest number from 2 that no plain name and no other number holds.
void BatchPlan::Number(std::size_t index) {
  for (std::int64_t number = 2;; ++number) {
    if (kept.insert(Kept(NumberedOutput(*bases_[index], number))).second) {
      entries[index].number = number;
      return;
    }
  }
}

void BatchPlan::GivePlainTo(std::size_t index) {
  if (index >= entries.size() || !entries[index].mayBeEarlierOutput) return;
  const std::vector<std::size_t>& group = onPlain_[FoldedPath(PlainOutput(*bases_[index]))];
  for (const std::size_t i : group) {
    if (entries[i].number > 1) kept.erase(Kept(NumberedOutput(*bases_[i], entries[i].number)));
  }
  entries[index].mayBeEarlierOutput = false;
  entries[index].number = 1;
  for (const std::size_t i : group) {
    if (i != index) Number(i);
  }
}

BatchPlan PlanBatch(const std::vector<std::wstring>& names, bool skipJpegSources, const std::wstring& folder) {
  BatchPlan plan;
  plan.folder_ = FoldedPath(folder);
  plan.entries.reserve(names.size());
  plan.bases_.reserve(names.size());
  std::set<std::wstring> jpegSources;  // the names of the JPEG entries left alone
  for (const std::wstring& name : names) {
    PlannedEntry entry;
    entry.name = name;
    entry.alreadyJpeg = skipJpegSources && IsJpegName(name);
    if (entry.alreadyJpeg) jpegSources.insert(FoldedPath(name));
    plan.entries.push_back(std::move(entry));
    plan.bases_.push_back(BaseName(name));
  }

  // Each plain name to its first entry, unless a JPEG source holds it.
  std::vector<std::size_t> numbered;
  for (std::size_t i = 0; i < plan.entries.size(); ++i) {
    if (plan.entries[i].alreadyJpeg || !plan.bases_[i]) continue;
    const std::wstring plain = FoldedPath(PlainOutput(*plan.bases_[i]));
    plan.kept.insert(plan.folder_ + plain);
    std::vector<std::size_t>& group = plan.onPlain_[plain];
    group.push_back(i);
    if (group.size() > 1 || jpegSources.contains(plain)) numbered.push_back(i);
    if (group.size() == 1 && jpegSources.contains(plain)) plan.entries[i].mayBeEarlierOutput = true;
  }
  // Then the numbers, in list order: every plain name is known by now, so
  // a number never takes a name that an entry of its own has.
  for (const std::size_t i : numbered) plan.Number(i);
  return plan;
}

}  // namespace conversion

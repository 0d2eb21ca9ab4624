#include "conversion/OutputChoice.h"

#include <cstdint>

#include "conversion/LoadStatus.h"
#include "conversion/OutputName.h"

namespace conversion {

namespace {

OutputChoice CannotWrite(const std::wstring& path, const std::wstring& reason) {
  OutputChoice choice;
  choice.outcome = OutputChoice::Outcome::Failed;
  choice.output = path;
  choice.failure = L"Cannot write " + Quoted(path) + L": " + reason;
  return choice;
}

// The first of base_2.jpg, base_3.jpg, ... outside `kept` that can be made new.
OutputChoice FirstFreeNumbered(const std::wstring& base, const std::set<std::wstring>& kept, rt::FileService& files) {
  for (std::int64_t number = 2;; ++number) {
    const std::wstring candidate = NumberedOutput(base, number);
    if (kept.contains(FoldedPath(candidate))) continue;
    std::wstring reason;
    switch (files.CreateNew(candidate, reason)) {
      case rt::FileService::Creation::Created: {
        OutputChoice choice;
        choice.output = candidate;
        choice.reserved = true;
        return choice;
      }
      case rt::FileService::Creation::Taken:
        continue;
      case rt::FileService::Creation::Failed:
        return CannotWrite(candidate, reason);
    }
  }
}

}  // namespace

OutputChoice ChooseOutput(const std::wstring& base, std::int64_t number, bool dontPrompt,
                          const std::set<std::wstring>& kept, const OutputPorts& ports) {
  const std::wstring target = number <= 1 ? PlainOutput(base) : NumberedOutput(base, number);
  OutputChoice write;
  write.output = target;
  write.numberedInBatch = number > 1;
  if (dontPrompt) return write;

  std::wstring reason;
  const auto holds = ports.files.Probe(target, reason);
  if (!holds) return CannotWrite(target, reason);
  switch (*holds) {
    case rt::FileService::Holds::Nothing:
      return write;
    case rt::FileService::Holds::EmptyFile:
      ports.files.Delete(target);  // an empty file counts as missing
      return write;
    case rt::FileService::Holds::FileWithContent:
    case rt::FileService::Holds::SomethingElse:
      break;
  }
  const int answer =
      ports.messages.Show(target + L"\n\n" + kOverwriteQuestion, kOverwriteTitle, rt::MessageBoxService::kYesNoCancel);
  if (answer == rt::MessageBoxService::kYes) return write;
  if (answer == rt::MessageBoxService::kNo) {
    OutputChoice renamed = FirstFreeNumbered(base, kept, ports.files);
    renamed.numberedInBatch = write.numberedInBatch;
    return renamed;
  }
  OutputChoice cancelled;
  cancelled.outcome = OutputChoice::Outcome::Cancelled;
  cancelled.output = target;
  return cancelled;
}

}  // namespace conversion

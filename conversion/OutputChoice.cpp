/*
 * Settles the output's name before the picture is written, and touches the disk while doing so.
 * ChooseOutput considers the plain name unless the batch has used it, and hands over to
 * FirstFreeNumbered when a numbered one is wanted. Creating a numbered file is what claims its
 * name, so the caller receives an empty file to fill or delete. Disk errors come back through
 * CannotWrite as a Failed choice with its message ready.
 */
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

// The first of base_2.jpg, base_3.jpg, ... that can be made new.
OutputChoice FirstFreeNumbered(const std::wstring& base, rt::FileService& files) {
  // With cat_2.jpg taken, the loop goes on to cat_3.jpg; an error other than a taken name ends it,
  // since higher numbers could fail the same way without end.
  for (std::int64_t number = 2;; ++number) {
    const std::wstring candidate = NumberedOutput(base, number);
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

OutputChoice ChooseOutput(const std::wstring& base, bool dontPrompt, bool writtenInBatch, const OutputPorts& ports) {
  const std::wstring plain = PlainOutput(base);
  if (writtenInBatch) {
    OutputChoice choice = FirstFreeNumbered(base, ports.files);
    // A Failed choice is not marked as a rename, because no numbered file was made.
    choice.renamedInBatch = choice.outcome == OutputChoice::Outcome::Write;
    return choice;
  }
  OutputChoice write;
  write.output = plain;
  // The disk is not probed here, so a name that cannot be written shows up only at the write.
  if (dontPrompt) return write;

  std::wstring reason;
  const auto holds = ports.files.Probe(plain, reason);
  if (!holds) return CannotWrite(plain, reason);
  switch (*holds) {
    case rt::FileService::Holds::Nothing:
      return write;
    case rt::FileService::Holds::EmptyFile:
      ports.files.Delete(plain);  // an empty file counts as missing
      return write;
    case rt::FileService::Holds::FileWithContent:
    case rt::FileService::Holds::SomethingElse:
      break;
  }
  const int answer =
      ports.messages.Show(plain + L"\n\n" + kOverwriteQuestion, kOverwriteTitle, rt::MessageBoxService::kYesNoCancel);
  if (answer == rt::MessageBoxService::kYes) return write;
  if (answer == rt::MessageBoxService::kNo) return FirstFreeNumbered(base, ports.files);
  OutputChoice cancelled;
  cancelled.outcome = OutputChoice::Outcome::Cancelled;
  cancelled.output = plain;
  return cancelled;
}

}  // namespace conversion

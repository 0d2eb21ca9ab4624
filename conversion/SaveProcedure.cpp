#include "conversion/SaveProcedure.h"

#include "conversion/LoadStatus.h"
#include "conversion/OutputName.h"

namespace conversion {

namespace {

SavePlan Refused(std::wstring failure) {
  SavePlan plan;
  plan.kind = SavePlan::Kind::Refused;
  plan.failure = std::move(failure);
  return plan;
}

}  // namespace

SavePlan PlanSave(const LoadedPicture& picture, bool dontPrompt, const BatchTarget& target, const OutputPorts& ports) {
  const bool loaded = picture.outcome == LoadOutcome::Loaded && (!picture.status || HasPicture(*picture.status));
  // A folder dropped on the program, or named on its command line, is no
  // missing file: it is there, and the batch verb converts it.
  if (!loaded && ports.files.FolderExists(picture.source)) {
    return Refused(Quoted(picture.source) +
                   L" is a folder, not a picture file. To convert the pictures in it, use \"Batch Convert to jpeg\" "
                   L"on the folder.");
  }
  const auto base = BaseName(picture.source);
  if (!base) return Refused(Quoted(picture.source) + L" is not the name of a picture file.");
  if (picture.outcome == LoadOutcome::LibraryMissing) {
    return Refused(L"The image library NViewLib.dll could not be found, so " + Quoted(picture.source) +
                   L" was not converted. Put NViewLib.dll beside the program or press \"Save and Install\".");
  }
  if (!loaded) return Refused(LoadFailureText(picture.status, picture.source));

  // A JPEG source names itself as output: a picture that did not load whole
  // would replace the only copy of its own bytes with a filled-in guess.
  const std::wstring plain = PlainOutput(*base);
  const bool incomplete = picture.status == static_cast<std::int16_t>(LoadStatus::Incomplete);
  if (incomplete && target.number == 1 &&
      (FoldedPath(plain) == FoldedPath(picture.source) || ports.files.SameFile(plain, picture.source))) {
    return Refused(IncompleteSourceText(picture.source));
  }

  static const std::set<std::wstring> kNothingKept;
  SavePlan plan;
  plan.choice =
      ChooseOutput(*base, target.number, dontPrompt, target.kept != nullptr ? *target.kept : kNothingKept, ports);
  switch (plan.choice.outcome) {
    case OutputChoice::Outcome::Write:
      break;
    case OutputChoice::Outcome::Failed:
      return Refused(plan.choice.failure);
    case OutputChoice::Outcome::Cancelled:
      plan.kind = SavePlan::Kind::Cancelled;
      break;
  }
  return plan;
}

WriteResult WritePlanned(const SavePlan& plan, const LoadedPicture& picture, const std::wstring& qualityText,
                         rt::PictureBox& Picture1, const JpegWriterPorts& ports) {
  WriteResult result;
  const std::wstring& output = plan.choice.output;
  std::optional<std::int16_t> why;
  if (NviewLibSave(output, qualityText, Picture1, ports, &why)) {
    result.written = true;
    result.incomplete = picture.status == static_cast<std::int16_t>(LoadStatus::Incomplete);
    return result;
  }
  if (plan.choice.reserved) ports.files.Delete(output);
  result.failure = SaveFailureText(why, output);
  return result;
}

}  // namespace conversion

#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "conversion/JpegWriter.h"
#include "conversion/OutputChoice.h"
#include "conversion/PictureLoad.h"

namespace conversion {

// What the save command is to do with the loaded picture of `source`.
struct SavePlan {
  enum class Kind { Write, Refused, Cancelled };
  Kind kind = Kind::Write;
  OutputChoice choice;   // Write: where, and whether the name was reserved
  std::wstring failure;  // Refused: why, as one sentence naming the file
};

// The picture as the load left it.
struct LoadedPicture {
  std::wstring source;
  LoadOutcome outcome = LoadOutcome::NotLoaded;
  std::optional<std::int16_t> status;  // the library's word; nothing from an older library
};

// Where a batch has this picture written, by its plan (BatchPlan).
struct BatchTarget {
  std::int64_t number = 1;                       // 1: the plain output name
  const std::set<std::wstring>* kept = nullptr;  // the names the batch keeps for its files
};

// Whether the picture can be saved (a picture that did not load is never
// written, neither as the previous picture under this name nor as an empty
// box) and where, by the overwrite policy; outside a batch `target` is the
// plain name and nothing is kept.
SavePlan PlanSave(const LoadedPicture& picture, bool dontPrompt, const BatchTarget& target, const OutputPorts& ports);

struct WriteResult {
  bool written = false;
  bool incomplete = false;  // written, although the picture's end was missing
  std::wstring failure;     // not written: why, naming the file
};

// Writes the planned output at the quality the text shows; a reserved name
// that could not be written is removed again.
WriteResult WritePlanned(const SavePlan& plan, const LoadedPicture& picture, const std::wstring& qualityText,
                         rt::PictureBox& Picture1, const JpegWriterPorts& ports);

}  // namespace conversion

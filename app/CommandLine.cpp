/*
 * Turns the raw command line into a start mode and subject: enclosing quotes come off first, then
 * "?" is looked for before "/".
 */
#include "app/CommandLine.h"

namespace app {

namespace {

std::wstring Unquoted(std::wstring text) {
  // Blanks after the closing quote are the shell's, not the path's.
  const std::size_t last = text.find_last_not_of(L" \t");
  if (last != std::wstring::npos && text[last] == L'"') text.erase(last + 1);
  // The second quote must be the last character, so a text of two quoted parts, "a" "b", keeps all
  // its quotes.
  if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"' && text.find(L'"', 1) == text.size() - 1) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

}  // namespace

StartRequest ParseCommandLine(const std::wstring& commandLine) {
  const std::wstring text = Unquoted(commandLine);
  if (text.empty()) return {Mode::Setup, L""};
  const std::size_t question = text.find(L'?');
  // Tested before the slash, so ?C:/pics is a batch on C:/pics.
  if (question != std::wstring::npos) return {Mode::Batch, text.substr(question + 1)};
  const std::size_t slash = text.find(L'/');
  if (slash == std::wstring::npos) return {Mode::SingleFile, text};
  return {Mode::SingleFile, text.substr(slash + 1)};
}

}  // namespace app

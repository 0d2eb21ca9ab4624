/*
 * Runs outside decoders through the shell and reads the netpbm files they write back as Pictures.
 * Commands end in RunShell, which gives an exit status; RunPython writes its script to ScratchDir
 * and runs it the same way. Paths must pass through Quote for the shell and PythonString for a
 * script, since both texts are built by joining strings.
 */
#include "kit/reference_tools.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kit/netpbm.h"
#include "kit/test_files.h"

namespace nv::test {

std::string Netpbm(const std::string& tool) { return "/usr/bin/" + tool; }

bool HaveTool(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

bool HavePillow() {
  // HaveTool is asked first, so no shell starts when the interpreter is missing.
  static const bool have = HaveTool(kPython) && RunShell(std::string(kPython) + " -c 'import PIL.Image'") == 0;
  return have;
}

std::string Quote(const std::filesystem::path& path) {
  std::string quoted = "'";
  for (const char c : path.string()) {
    if (c == '\'') {
      quoted += "'\\''";  // end the quote, an escaped quote, quote again
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string PythonString(const std::filesystem::path& path) {
  std::string quoted = "'";
  for (const char c : path.string()) {
    if (c == '\\' || c == '\'') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// The braces group the command so that the redirection covers all of it, while a redirection
// inside it, such as the one in NetpbmDecode, still wins. The newline ends the last command before
// the closing brace.
int RunShell(const std::string& command) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests run the tools one at a time, from one thread
  const int status = std::system(("{ " + command + "\n} >/dev/null 2>&1").c_str());
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool RunPython(const std::string& script) {
  // Numbers the scripts, since they share one folder.
  static int counter = 0;
  const std::filesystem::path file = ScratchDir() / ("script" + std::to_string(++counter) + ".py");
  {
    // The end of this block closes the stream, which flushes the script before Python opens it.
    std::ofstream out(file);
    out << script;
  }
  return RunShell(std::string(kPython) + " " + Quote(file)) == 0;
}

bool PillowDecodeAll(const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& jobs,
                     PillowOutput output) {
  std::ostringstream script;
  // All jobs go in one script, so the interpreter starts once; an exception in one job ends the
  // script and the later ones are not run. 16-bit grey is scaled by 1/257, which takes 65535 to
  // 255.
  script << "from PIL import Image\n"
            "def decode(src, dst, over_white):\n"
            "    im = Image.open(src)\n"
            "    im.seek(0)\n"
            "    if im.mode in ('I', 'I;16', 'I;16B'):\n"  // 16-bit grey PNG references
            "        im = im.point(lambda v: v * (1 / 257)).convert('L')\n"
            "    rgba = im.convert('RGBA')\n"
            "    if over_white:\n"
            "        white = Image.new('RGBA', rgba.size, (255, 255, 255, 255))\n"
            "        Image.alpha_composite(white, rgba).convert('RGB').save(dst, 'PPM')\n"
            "        return\n"
            "    header = 'P7\\nWIDTH %d\\nHEIGHT %d\\nDEPTH 4\\nMAXVAL 255\\nTUPLTYPE RGB_ALPHA\\nENDHDR\\n' % "
            "rgba.size\n"
            "    with open(dst, 'wb') as f:\n"
            "        f.write(header.encode() + rgba.tobytes())\n";
  const char* overWhite = output == PillowOutput::OverWhite ? "True" : "False";
  for (const auto& [src, dst] : jobs) {
    script << "decode(" << PythonString(src) << ", " << PythonString(dst) << ", " << overWhite << ")\n";
  }
  return RunPython(script.str());
}

std::optional<Picture> PillowDecode(const std::filesystem::path& input, const std::filesystem::path& pam) {
  if (!PillowDecodeAll({{input, pam}}, PillowOutput::WithAlpha)) return std::nullopt;
  return ReadNetpbm(pam);
}

std::optional<Picture> NetpbmDecode(const std::string& tool, const std::filesystem::path& input,
                                    const std::filesystem::path& output) {
  // The shell creates the output file even when the tool fails, so the exit status decides, not
  // the file.
  if (RunShell(Netpbm(tool) + " " + Quote(input) + " > " + Quote(output)) != 0) return std::nullopt;
  return ReadNetpbm(output);
}

std::optional<Picture> DjpegDecode(const std::filesystem::path& jpeg, const std::filesystem::path& pnm) {
  // djpeg exits non-zero after a mere warning with the picture written in
  // full, so what counts is whether a whole picture came out.
  std::error_code ignored;
  // A picture left here by an earlier call would otherwise pass for this one's result.
  std::filesystem::remove(pnm, ignored);
  RunShell(std::string(kDjpeg) + " -ppm -outfile " + Quote(pnm) + " " + Quote(jpeg));
  return ReadNetpbm(pnm);
}

}  // namespace nv::test

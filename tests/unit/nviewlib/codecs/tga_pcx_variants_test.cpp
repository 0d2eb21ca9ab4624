// TGA and PCX files written at test time by real tools from Debian (Pillow,
// netpbm, ImageMagick), decoded by us and compared with the picture the tool
// was given and with the tool's own decoding of its file.
//
// ImageMagick 6.9 writes TGA rows top first under a header that declares a
// bottom-left origin, so its TGA files are not used here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MemoryCanvas.h"
#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

// Runs outside tools to write TGA and PCX files, decodes each with our decoder and compares the
// picture with two references. Each table row holds the command that makes a file, the picture it
// was made from and the tool that gives a second decoding. The fixture first has the Python script
// write the source pictures into a temporary folder, which the commands then read by bare name.
// Check takes a row through making, decoding and both comparisons. The last two tests cut some of
// the same files short, and expect a partial picture from PCX but a refusal from TGA.
enum class Oracle { Pillow, Tgatoppm, Pcxtoppm, ImageMagick };

// The command has to write exactly the name in `file`, since Make builds the path from that field.
struct Variant {
  const char* file;     // made in the test's folder
  const char* command;  // makes it; {py} is our Pillow script, {bin} Debian's /usr/bin
  const char* truth;    // the picture it holds; "" for Pillow's FILE.truth.pam
  Oracle oracle;
  int significantBits = 8;  // 5 where the file keeps 5 bits a colour...
  // pam-cmap16.tga allows 4: the 31 steps of a 5-bit colour lie about 8.2 apart over 0 to 255, so
  // rounding to the nearest one is off by up to about 4.
  int sourceTolerance = 0;  // ...and so differs from the source by rounding
};

// CutTgaIsRefused picks rows 0, 3 and 14 by position, so new rows belong at the end unless those
// indexes are changed too.
const Variant kTgaVariants[] = {
    {"pil-rgb-bl.tga", "{py} pillow many.ppm RGB pil-rgb-bl.tga", "", Oracle::Pillow},
    {"pil-rgb-tl.tga", "{py} pillow many.ppm RGB pil-rgb-tl.tga top", "", Oracle::Pillow},
    {"pil-rgb-bl-rle.tga", "{py} pillow many.ppm RGB pil-rgb-bl-rle.tga rle", "", Oracle::Pillow},
    {"pil-rgb-tl-rle.tga", "{py} pillow many.ppm RGB pil-rgb-tl-rle.tga rle top", "", Oracle::Pillow},
    {"pil-rgba-bl.tga", "{py} pillow rgba.png RGBA pil-rgba-bl.tga", "", Oracle::Pillow},
    {"pil-rgba-tl-rle.tga", "{py} pillow rgba.png RGBA pil-rgba-tl-rle.tga rle top", "", Oracle::Pillow},
    {"pil-rgba-bl-rle.tga", "{py} pillow rgba.png RGBA pil-rgba-bl-rle.tga rle", "", Oracle::Pillow},
    {"pil-l-bl.tga", "{py} pillow grey.pgm L pil-l-bl.tga", "", Oracle::Pillow},
    {"pil-l-tl-rle.tga", "{py} pillow grey.pgm L pil-l-tl-rle.tga rle top", "", Oracle::Pillow},
    {"pil-la-bl.tga", "{py} pillow rgba.png LA pil-la-bl.tga", "", Oracle::Pillow},
    {"pil-la-tl-rle.tga", "{py} pillow rgba.png LA pil-la-tl-rle.tga rle top", "", Oracle::Pillow},
    {"pil-p-bl.tga", "{py} pillow mid.ppm P pil-p-bl.tga", "", Oracle::Pillow},
    {"pil-p-tl.tga", "{py} pillow mid.ppm P pil-p-tl.tga top", "", Oracle::Pillow},
    {"pil-p-bl-rle.tga", "{py} pillow mid.ppm P pil-p-bl-rle.tga rle", "", Oracle::Pillow},
    {"pil-p-tl-rle.tga", "{py} pillow many.ppm P pil-p-tl-rle.tga rle top", "", Oracle::Pillow},
    {"pam-rgb-rle.tga", "{bin}pamtotga -rgb many.ppm > pam-rgb-rle.tga", "many.ppm", Oracle::Tgatoppm},
    {"pam-rgb.tga", "{bin}pamtotga -rgb -norle many.ppm > pam-rgb.tga", "many.ppm", Oracle::Tgatoppm},
    {"pam-cmap-rle.tga", "{bin}pamtotga -cmap mid.ppm > pam-cmap-rle.tga", "mid.ppm", Oracle::Tgatoppm},
    {"pam-cmap.tga", "{bin}pamtotga -cmap -norle mid.ppm > pam-cmap.tga", "mid.ppm", Oracle::Tgatoppm},
    {"pam-cmap16.tga", "{bin}pamtotga -cmap16 mid.ppm > pam-cmap16.tga", "mid.ppm", Oracle::Tgatoppm, 5, 4},
    {"pam-cmap-grey.tga", "{bin}pamtotga -cmap grey.pgm > pam-cmap-grey.tga", "grey.pgm", Oracle::Tgatoppm},
    {"pam-mono-rle.tga", "{bin}pamtotga -mono grey.pgm > pam-mono-rle.tga", "grey.pgm", Oracle::Tgatoppm},
    {"pam-mono.tga", "{bin}pamtotga -mono -norle grey.pgm > pam-mono.tga", "grey.pgm", Oracle::Tgatoppm},
    {"pam-bw.tga", "{bin}pamtotga bw.pbm > pam-bw.tga", "bw.pbm", Oracle::Tgatoppm},
    // With alpha, which pamtotga does not declare (so shown opaque); tgatoppm
    // drops alpha, so Pillow is the second opinion.
    {"pam-rgba-rle.tga", "{bin}pamtotga rgba.pam > pam-rgba-rle.tga", "rgba.pam", Oracle::Pillow},
    {"pam-rgba.tga", "{bin}pamtotga -norle rgba.pam > pam-rgba.tga", "rgba.pam", Oracle::Pillow},
};

// CutPcxShowsItsWholeLinesAndWhiteBelow picks rows 0 and 2 by position, the 24-bit file and the
// one in four planes.
const Variant kPcxVariants[] = {
    {"ppm-24.pcx", "{bin}ppmtopcx many.ppm > ppm-24.pcx", "many.ppm", Oracle::Pcxtoppm},
    {"ppm-8.pcx", "{bin}ppmtopcx mid.ppm > ppm-8.pcx", "mid.ppm", Oracle::Pcxtoppm},
    {"ppm-4planes.pcx", "{bin}ppmtopcx sixteen.ppm > ppm-4planes.pcx", "sixteen.ppm", Oracle::Pcxtoppm},
    {"ppm-4packed.pcx", "{bin}ppmtopcx -packed sixteen.ppm > ppm-4packed.pcx", "sixteen.ppm", Oracle::Pcxtoppm},
    {"ppm-2packed.pcx", "{bin}ppmtopcx -packed four.ppm > ppm-2packed.pcx", "four.ppm", Oracle::Pcxtoppm},
    {"ppm-2planes.pcx", "{bin}ppmtopcx four.ppm > ppm-2planes.pcx", "four.ppm", Oracle::Pcxtoppm},
    {"ppm-3planes.pcx", "{bin}ppmtopcx -planes=3 four.ppm > ppm-3planes.pcx", "four.ppm", Oracle::Pcxtoppm},
    {"ppm-16as8.pcx", "{bin}ppmtopcx -8bit sixteen.ppm > ppm-16as8.pcx", "sixteen.ppm", Oracle::Pcxtoppm},
    {"ppm-16as24.pcx", "{bin}ppmtopcx -24bit sixteen.ppm > ppm-16as24.pcx", "sixteen.ppm", Oracle::Pcxtoppm},
    {"ppm-grey.pcx", "{bin}ppmtopcx grey.pgm > ppm-grey.pcx", "grey.pgm", Oracle::Pcxtoppm},
    {"ppm-bw.pcx", "{bin}ppmtopcx bw.pbm > ppm-bw.pcx", "bw.pbm", Oracle::Pcxtoppm},
    {"ppm-window.pcx", "{bin}ppmtopcx -xpos=12 -ypos=30 sixteen.ppm > ppm-window.pcx", "sixteen.ppm", Oracle::Pcxtoppm},
    {"pil-1.pcx", "{py} pillow bw.pbm 1 pil-1.pcx", "", Oracle::Pillow},
    {"pil-l.pcx", "{py} pillow grey.pgm L pil-l.pcx", "", Oracle::Pillow},
    {"pil-p.pcx", "{py} pillow many.ppm P pil-p.pcx", "", Oracle::Pillow},
    {"pil-rgb.pcx", "{py} pillow many.ppm RGB pil-rgb.pcx", "", Oracle::Pillow},
    {"im-rgb.pcx", "{bin}convert many.ppm im-rgb.pcx", "many.ppm", Oracle::ImageMagick},
    {"im-palette.pcx", "{bin}convert mid.ppm -type palette im-palette.pcx", "mid.ppm", Oracle::ImageMagick},
    {"im-palette4.pcx", "{bin}convert four.ppm -type palette im-palette4.pcx", "four.ppm", Oracle::ImageMagick},
    {"im-rgba.pcx", "{bin}convert rgba.png im-rgba.pcx", "rgba.pam", Oracle::ImageMagick},
};

// The script is found beside this source file, so the source tree has to be there when the test
// runs. Make changes folder before it uses this path, so the path must be absolute.
fs::path VariantScript() { return fs::path(__FILE__).parent_path() / "tga_pcx_variants.py"; }

// Turns "{bin}pamtotga -rgb many.ppm" into "/usr/bin/pamtotga -rgb many.ppm". Each search starts
// again from the front, so a replacement must not contain its own placeholder, or the loop would
// not end.
std::string Expand(std::string command) {
  const std::string py = std::string(kPython) + " " + Quote(VariantScript());
  std::size_t at = 0;
  while ((at = command.find("{py}")) != std::string::npos) command.replace(at, 4, py);
  while ((at = command.find("{bin}")) != std::string::npos) command.replace(at, 5, "/usr/bin/");
  return command;
}

// Everything the variants need, or the reason to skip.
std::string MissingTool() {
  if (!HavePillow()) return "/usr/bin/python3 with Pillow (python3-pil)";
  for (const char* tool : {"pamtotga", "tgatoppm", "ppmtopcx", "pcxtoppm"}) {
    if (!HaveTool(Netpbm(tool))) return std::string("netpbm's ") + tool;
  }
  if (!HaveTool(kConvert)) return "ImageMagick's /usr/bin/convert";
  return "";
}

// Gives the tool's own reading of the file, or nothing if that fails. Each variant overwrites the
// previous one's output in the same folder.
std::optional<Picture> OracleDecode(Oracle oracle, const fs::path& file, const fs::path& folder) {
  switch (oracle) {
    case Oracle::Pillow:
      return PillowDecode(file, folder / "oracle.pam");
    case Oracle::Tgatoppm:
      return NetpbmDecode("tgatoppm", file, folder / "oracle.ppm");
    case Oracle::Pcxtoppm:
      return NetpbmDecode("pcxtoppm", file, folder / "oracle.ppm");
    case Oracle::ImageMagick: {
      const fs::path out = folder / "oracle.pam";
      // The exit status is checked before reading because an earlier variant's oracle.pam may
      // still be in the folder and would pass for this one's.
      if (RunShell(std::string(kConvert) + " " + Quote(file) + " " + Quote(out)) != 0) return std::nullopt;
      return ReadNetpbm(out);
    }
  }
  return std::nullopt;
}

class Variants : public testing::Test {
 protected:
  // A skip or a failed assertion here also keeps the test's body from running, so the tests need
  // not check for the tools themselves.
  void SetUp() override {
    const std::string missing = MissingTool();
    if (!missing.empty()) GTEST_SKIP() << "SKIPPED: " << missing << " is missing (scripts/install-deps.sh)";
    // With an empty path, temp_.Path() / name would be a bare relative name, and files would land
    // in the working folder.
    ASSERT_FALSE(temp_.Path().empty());
    ASSERT_EQ(RunShell(std::string(kPython) + " " + Quote(VariantScript()) + " sources " + Quote(temp_.Path())), 0);
  }

  // Returns the path even when the command failed, as an ASSERT cannot be used in a function that
  // returns a value. A shell redirection creates its file before the tool runs, so callers check
  // the size and not mere existence.
  fs::path Make(const Variant& v) {
    const fs::path file = temp_.Path() / v.file;
    EXPECT_EQ(RunShell("cd " + Quote(temp_.Path()) + " && " + Expand(v.command)), 0) << v.command;
    return file;
  }

  // A failed ASSERT leaves only this call, so the caller's loop goes on to the next variant.
  void Check(const Variant& v, nv::DecodeFn decode) {
    SCOPED_TRACE(v.file);
    const fs::path file = Make(v);
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    ASSERT_FALSE(bytes.empty()) << "the tool wrote nothing";
    const Decoded ours = Decode(decode, bytes);
    ASSERT_EQ(ours.status, nv::Status::Ok) << nv::StatusText(ours.status);

    // The suffix is added to the full name: pil-rgb-bl.tga has its truth in
    // pil-rgb-bl.tga.truth.pam.
    const fs::path truthFile = *v.truth != '\0' ? temp_.Path() / v.truth : fs::path(file.string() + ".truth.pam");
    std::optional<Picture> truth = ReadNetpbm(truthFile);
    if (!truth && fs::path(truthFile).extension() == ".pbm") {
      // netpbm's bitmap format has no 8-bit samples; let netpbm widen it.
      const fs::path grey = temp_.Path() / "truth.pgm";
      ASSERT_EQ(RunShell("/usr/bin/pamdepth 255 " + Quote(truthFile) + " > " + Quote(grey)), 0);
      truth = ReadNetpbm(grey);
    }
    ASSERT_TRUE(truth.has_value()) << "cannot read " << truthFile;
    // pamtotga declares no alpha bits in its RGBA files: they show opaque,
    // as the descriptor says (and as ImageMagick shows them).
    const bool noAlpha = TgaDeclaresNoAlpha(bytes);
    if (noAlpha) truth = Opaque(*truth);
    // An EXPECT, so that the comparison with the tool's decoding still runs and shows whether the
    // two decoders agree.
    EXPECT_EQ(Difference(ours.picture, OverWhite(*truth, false), v.sourceTolerance), "") << "against the source";

    const std::optional<Picture> oracle = OracleDecode(v.oracle, file, temp_.Path());
    ASSERT_TRUE(oracle.has_value()) << "the tool could not read its own file";
    // No tolerance here: both decoders read the same stored samples, so source rounding plays no
    // part, and only the significant bits count.
    EXPECT_EQ(Difference(ours.picture, OverWhite(noAlpha ? Opaque(*oracle) : *oracle, false), 0, v.significantBits), "")
        << "against the tool's decoding";
  }

  TempDir temp_;
};

TEST_F(Variants, TgaFilesFromPillowAndNetpbm) {
  for (const Variant& v : kTgaVariants) Check(v, nv::DecodeTga);
}

TEST_F(Variants, PcxFilesFromNetpbmPillowAndImageMagick) {
  for (const Variant& v : kPcxVariants) Check(v, nv::DecodePcx);
}

// A PCX file cut short shows the lines it still holds, and white below.
TEST_F(Variants, CutPcxShowsItsWholeLinesAndWhiteBelow) {
  for (const Variant& v : {kPcxVariants[0], kPcxVariants[2]}) {
    SCOPED_TRACE(v.file);
    std::vector<std::uint8_t> bytes = ReadBytes(Make(v));
    ASSERT_GT(bytes.size(), 400u);
    const Decoded whole = Decode(nv::DecodePcx, bytes);
    ASSERT_EQ(whole.status, nv::Status::Ok);
    // Keeps the 128-byte header whole and six tenths of the body: 1128 bytes become 728.
    bytes.resize(128 + (bytes.size() - 128) * 6 / 10);
    const Decoded cut = Decode(nv::DecodePcx, bytes);
    ASSERT_EQ(cut.status, nv::Status::Incomplete) << nv::StatusText(cut.status);
    const Picture& a = whole.picture;
    const Picture& b = cut.picture;
    ASSERT_EQ(b.width, a.width);
    ASSERT_EQ(b.height, a.height);
    const std::size_t rowBytes = static_cast<std::size_t>(a.width) * 3;
    int shown = 0;
    while (shown < a.height && std::equal(b.At(0, shown), b.At(0, shown) + rowBytes, a.At(0, shown))) ++shown;
    // Rows compress unevenly, so six tenths of the body need not hold six tenths of the rows; a
    // third is a loose lower bound.
    EXPECT_GT(shown, a.height / 3);
    EXPECT_LT(shown, a.height);
    // Starts at the first row that differs from the whole picture, so a row decoded only in part
    // fails here.
    for (int y = shown; y < b.height; ++y) {
      EXPECT_TRUE(std::all_of(b.At(0, y), b.At(0, y) + rowBytes, [](std::uint8_t s) { return s == 255; }))
          << "row " << y << " should be white";
    }
  }
}

// A TGA file cut short is refused: TGA has no signature, and a short body is
// the best sign that a file was never a TGA picture.
TEST_F(Variants, CutTgaIsRefused) {
  // One uncompressed file, one run-length encoded in true colour and one run-length encoded with a
  // colour map.
  for (const Variant& v : {kTgaVariants[0], kTgaVariants[3], kTgaVariants[14]}) {
    SCOPED_TRACE(v.file);
    std::vector<std::uint8_t> bytes = ReadBytes(Make(v));
    ASSERT_GT(bytes.size(), 100u);
    // Here the cut counts the header too: 1000 bytes become 600. More than 100 bytes before it
    // leave at least 60, so the 18-byte header survives and the pixel data is what falls short.
    bytes.resize(bytes.size() * 6 / 10);
    nv::MemoryCanvas canvas;
    EXPECT_EQ(nv::DecodeTga(bytes, canvas), nv::Status::Truncated);
    // A width still at 0 shows that the file was refused before the canvas was given a size.
    EXPECT_EQ(canvas.Width(), 0);
  }
}

}  // namespace
}  // namespace nv::test

// PNG and SVG loading, PNG saving, orientation on disk and the placeholder for bad files.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/ImageIO.h"
#include "fuzz/ImageFuzzCase.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("cratered_imageio_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps bytes such as \r\n as they are. The stream is a temporary, closed at the
    // end of the statement, so the file is complete before a test reads it.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  fs::path dir_;
};

// Three samples tell a checkerboard from a plain fill: 8 texels along x the colour turns from
// magenta to black, and 8 more along y turn it back.
bool IsPlaceholder(const Texture& t) {
  return t.width() == 64 && t.height() == 64 && t.GetTexel(0, 0) == Rgba8{255, 0, 255, 255} &&
         t.GetTexel(8, 0) == Rgba8{0, 0, 0, 255} && t.GetTexel(8, 8) == Rgba8{255, 0, 255, 255};
}

TEST_F(ImageFiles, PngRoundTripKeepsEveryTexelAndItsAlpha) {
  Texture t(5, 3);
  // Texel (0, 1) is {0, 80, 0, 1}: multiplying colour by alpha anywhere on the way would lose its
  // green. Unequal sides of 5 and 3 would show swapped axes.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) t.SetTexel(x, y, {uint8_t(40 * x), uint8_t(80 * y), uint8_t(x * y), uint8_t(50 * x + y)});
  ASSERT_TRUE(SaveTexturePng(t, Path("round.png")));
  Texture back;
  ASSERT_TRUE(DecodeImage(Path("round.png"), back));
  // The name comes from the file name without folder or extension.
  EXPECT_EQ(back.name, "round");
  ASSERT_EQ(back.width(), 5);
  ASSERT_EQ(back.height(), 3);
  EXPECT_EQ(back.GetTexels(), t.GetTexels());
}

TEST_F(ImageFiles, SavedPngIsUprightOnDisk) {
  // Texture pixel (0, 0) is the bottom-left one: in the file (rows top-down) it is the first
  // pixel of the last row.
  Texture t(2, 2, Rgba8{0, 0, 0, 255});
  t.SetTexel(0, 0, {255, 0, 0, 255});
  ASSERT_TRUE(SaveTexturePng(t, Path("up.png")));
  SDL_Surface* raw = IMG_Load(Path("up.png").c_str());
  ASSERT_NE(raw, nullptr);
  // Converting to RGBA32 makes byte 0 of a pixel its red, whatever layout the loader chose. The
  // result is a surface of its own, so `raw` can be freed at once.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  const auto* row0 = static_cast<const uint8_t*>(s->pixels);
  // Rows are stepped by pitch, the bytes from one row to the next, which may be more than width *
  // 4. With two rows, this one is the last.
  const auto* row1 = row0 + s->pitch;
  EXPECT_EQ(row0[0], 0);    // top-left: black
  EXPECT_EQ(row1[0], 255);  // bottom-left: red
  SDL_FreeSurface(s);
}

TEST_F(ImageFiles, MissingOrBrokenFilesGiveThePlaceholderAndANamedError) {
  // The text starts with the real eight-byte PNG signature, so it passes for a PNG until the
  // content after it is read.
  Write("broken.png", "\x89PNG\r\n\x1a\n this is not a picture");
  Write("empty.png", "");
  for (const std::string name : {"missing.png", "broken.png", "empty.png"}) {
    // A new capture for each name makes the count of 1 belong to that file alone.
    LogCapture log;
    auto tex = LoadTexture(Path(name));
    ASSERT_NE(tex, nullptr);
    EXPECT_TRUE(IsPlaceholder(*tex)) << name;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << name;
    EXPECT_TRUE(log.Contains(Path(name))) << name;
  }
  // DecodeImage reports failure by its return value and leaves the caller's texture as it was. The
  // placeholder checked above comes from LoadTexture.
  Texture untouched(3, 3, Rgba8{1, 2, 3, 4});
  LogCapture log;
  EXPECT_FALSE(DecodeImage(Path("missing.png"), untouched));
  EXPECT_EQ(untouched.width(), 3);
  EXPECT_EQ(untouched.GetTexel(1, 1), (Rgba8{1, 2, 3, 4}));
}

TEST_F(ImageFiles, SavingToAnImpossiblePlaceFails) {
  LogCapture log;
  Texture t(2, 2);
  EXPECT_FALSE(SaveTexturePng(t, Path("no/such/folder/x.png")));
  // A default Texture has no texels. It is refused even though the folder exists, and with the
  // path failure above that makes two errors.
  EXPECT_FALSE(SaveTexturePng(Texture(), Path("empty.png")));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// 40 x 20 with the top half red and the bottom half transparent.
const char* kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20' viewBox='0 0 40 20'>"
    "<rect x='0' y='0' width='40' height='10' fill='#ff0000'/></svg>";

TEST_F(ImageFiles, SvgIsRasterisedAtTheRequestedScaleAndUpright) {
  Write("art.svg", kSvg);
  struct Case {
    ImageLoadOptions options;
    int width, height;
  };
  // The options are a scale, then a width and a height. The defaults keep the drawing's own 40 x
  // 20, a scale of 2.5 gives 100 x 50, and 80 with 40 sets the size directly.
  const Case cases[] = {{{}, 40, 20}, {{2.5f, 0, 0}, 100, 50}, {{1, 80, 40}, 80, 40}};
  for (const Case& c : cases) {
    Texture t;
    ASSERT_TRUE(DecodeImage(Path("art.svg"), t, c.options));
    EXPECT_EQ(t.name, "art");
    ASSERT_EQ(t.width(), c.width);
    ASSERT_EQ(t.height(), c.height);
    // Upper rows (high y) are red and opaque, lower rows transparent.
    EXPECT_EQ(t.GetTexel(c.width / 2, c.height - 2), (Rgba8{255, 0, 0, 255}));
    // Both samples stay one row in from the picture's edge, at rows height - 2 and 1, and well
    // away from the boundary between the halves.
    EXPECT_EQ(t.GetTexel(c.width / 2, 1).a, 0);
  }
}

TEST_F(ImageFiles, PicturesDecodeFromMemoryToo) {
  Texture t;
  std::string svg = kSvg;
  // The path here is only a label: the name is still cut from it, and it is what the log shows on
  // failure, as "nothing" does below.
  ASSERT_TRUE(DecodeImageBytes({reinterpret_cast<const uint8_t*>(svg.data()), svg.size()}, "mem/pic.svg", t));
  EXPECT_EQ(t.width(), 40);
  EXPECT_EQ(t.name, "pic");
  LogCapture log;
  EXPECT_FALSE(DecodeImageBytes({}, "nothing", t));
  EXPECT_TRUE(log.Contains("nothing"));
}

}  // namespace
// A valid 80-byte PNG that declares 60000 x 60000 texels (14 GB of pixels once decoded).
std::string HugePng() {
  std::ifstream in(std::string(CRATERED_SOURCE_DIR) + "/tests/engine/data/huge_declared.png", std::ios::binary);
  // A file that cannot be opened gives an empty string, which the size check in the test below
  // turns into a plain failure rather than a false refusal.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ImageFiles, PicturesDeclaringMoreThanTheTextureLimitAreRefusedBeforeDecoding) {
  const std::string hugePng = HugePng();
  ASSERT_EQ(hugePng.size(), 80u);
  Write("huge.png", hugePng);
  Write("huge.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\">"
                    "<rect width=\"100000\" height=\"100000\" fill=\"red\"/></svg>");
  // At 40000 x 8 this is just 320000 texels, so a limit on the area alone would let it through.
  // The length of a side has to count.
  Write("wide.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40000\" height=\"8\"><rect width=\"9\" "
                    "height=\"8\"/></svg>");
  for (const char* name : {"huge.png", "huge.svg", "wide.svg"}) {
    LogCapture log;
    Texture t;
    EXPECT_FALSE(DecodeImage(Path(name), t)) << name;
    // An empty texture shows that the refusal left no partly filled picture behind.
    EXPECT_TRUE(t.Empty()) << name;
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << name;
    EXPECT_NE(log.Entries()[0].message.find(Path(name)), std::string::npos) << log.Entries()[0].message;
  }
  LogCapture log;
  Texture t;
  EXPECT_FALSE(DecodeImageBytes({reinterpret_cast<const uint8_t*>(hugePng.data()), hugePng.size()}, "mem/huge.png", t));
  EXPECT_TRUE(log.Contains("Image \"mem/huge.png\": declares 60000x60000 texels"));
  // Asked for at a size inside the limit, a big drawing is fine.
  Texture small;
  ImageLoadOptions sized;
  sized.svgWidth = 64;
  sized.svgHeight = 64;
  EXPECT_TRUE(DecodeImage(Path("huge.svg"), small, sized));
  EXPECT_EQ(small.width(), 64);
}

TEST_F(ImageFiles, AMalformedSvgLeavesNothingAllocated) {
  LogCapture quiet;
  SDL_ClearError();  // the thread's error buffer is SDL's to keep
  // One drawing has no size, one has zero sizes and no closing tag, and one has a negative and a
  // non-numeric size with a path cut short.
  for (const std::string svg : {"<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>", "<svg width=\"0\" height=\"0\">",
                                "<svg width=\"-5\" height=\"abc\"><path d=\"M0 0 L\"/></svg>"}) {
    // SDL counts the allocations not yet freed, so a surface lost on the failing path would leave
    // the number higher. Memory taken from other allocators does not show here.
    const int before = SDL_GetNumAllocations();
    Texture t;
    EXPECT_FALSE(DecodeImageBytes({reinterpret_cast<const uint8_t*>(svg.data()), svg.size()}, "bad.svg", t)) << svg;
    EXPECT_EQ(SDL_GetNumAllocations(), before) << svg;
  }
}

}  // namespace engine

// The image fuzz target's seeds, replayed: none may crash or draw a sanitizer report, and the
// inputs kept because they once stalled the decoder or made an empty picture (refused_*) must be
// refused.
TEST(ImageFuzzSeeds, EverySeedDecodesOrIsRefusedAndTheKeptFindingsAreRefused) {
  const std::filesystem::path folder = std::string(CRATERED_SOURCE_DIR) + "/tests/fuzz/corpus/image";
  int refusedSeeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    engine::LogCapture log;
    // Each seed is run whatever its name, since a crash or a sanitizer report is a failure in
    // itself. The result is checked just for the refused_ ones.
    const bool decoded = DecodeImageFuzzCase(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // rfind with position 0 can match only at the start, so this asks whether the name begins with
    // refused_.
    if (entry.path().filename().string().rfind("refused_", 0) == 0) {
      ++refusedSeeds;
      EXPECT_FALSE(decoded);
    }
  }
  // Without this count the test would pass on a folder from which the refused_ seeds had been
  // moved or renamed.
  EXPECT_GE(refusedSeeds, 3) << "the kept findings are missing from " << folder;
}

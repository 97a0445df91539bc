#include <chrono>
#include <filesystem>
#include <fstream>

#include <libdeflate.h>

#include "engine/core/Log.h"
#include "engine/render/ImageIO.h"
#include "engine/render/PictureCache.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

constexpr const char* kRedHalf =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="20" height="30" fill="#ff0000"/></svg>)";
constexpr const char* kBlueHalf =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="20" height="30" fill="#0000ff"/></svg>)";

class PictureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder for each test: ctest runs them side by side.
    root_ = fs::path(::testing::TempDir()) /
            (std::string("picture_cache_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    svg_ = root_ / "art.svg";
    Write(kRedHalf);
  }
  void TearDown() override {
    PictureCache::SetFolder({});
    fs::remove_all(root_);
  }
  void Write(const char* text) { std::ofstream(svg_, std::ios::binary | std::ios::trunc) << text; }
  fs::path Folder() const { return root_ / "cache"; }
  std::vector<fs::path> Entries() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Folder(), ec)) out.push_back(e.path());
    return out;
  }
  // The picture decoded without the cache, for comparison.
  std::vector<uint32_t> Uncached(const ImageLoadOptions& options = {}) {
    const fs::path folder = PictureCache::Folder();
    PictureCache::SetFolder({});
    Texture t;
    EXPECT_TRUE(DecodeImage(svg_.string(), t, options));
    PictureCache::SetFolder(folder);
    return {t.Packed().begin(), t.Packed().end()};
  }
  static std::vector<uint32_t> Texels(const Texture& t) { return {t.Packed().begin(), t.Packed().end()}; }

  fs::path root_, svg_;
};

TEST_F(PictureCacheTest, SecondDecodeComesFromTheCacheWithTheSameTexelsAndAChangedFileIsNotStale) {
  const std::vector<uint32_t> red = Uncached();
  PictureCache::SetFolder(Folder());
  const auto before = PictureCache::GetCounts();
  Texture first, second;
  ASSERT_TRUE(DecodeImage(svg_.string(), first));
  ASSERT_EQ(Entries().size(), 1u);
  ASSERT_TRUE(DecodeImage(svg_.string(), second));
  EXPECT_EQ(PictureCache::GetCounts().misses, before.misses + 1);
  EXPECT_EQ(PictureCache::GetCounts().hits, before.hits + 1);
  EXPECT_EQ(second.width(), 40);
  EXPECT_EQ(second.height(), 30);
  EXPECT_EQ(second.name, "art");
  EXPECT_EQ(Texels(first), red);
  EXPECT_EQ(Texels(second), red);

  // Another size of the same file is another entry.
  ImageLoadOptions doubled;
  doubled.svgScale = 2;
  Texture big;
  ASSERT_TRUE(DecodeImage(svg_.string(), big, doubled));
  EXPECT_EQ(big.width(), 80);
  EXPECT_EQ(Entries().size(), 2u);

  // The file changes: its new picture, not the kept one.
  Write(kBlueHalf);
  const std::vector<uint32_t> blue = Uncached();
  Texture changed;
  ASSERT_TRUE(DecodeImage(svg_.string(), changed));
  EXPECT_EQ(Texels(changed), blue);
  EXPECT_NE(blue, red);
}

// Whatever happened to an entry on disk, the picture comes out right, the entry is reported
// and written again, and the next decode finds it.
TEST_F(PictureCacheTest, ADamagedEntryIsIgnoredAndRebuilt) {
  const std::vector<uint32_t> red = Uncached();
  const struct {
    const char* name;
    void (*damage)(const fs::path&);
  } cases[] = {
      {"emptied", [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::trunc); }},
      {"truncated", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 3); }},
      {"another format", [](const fs::path& p) {
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         f.put('X');
       }},
      {"texels altered", [](const fs::path& p) {
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(std::streamoff(fs::file_size(p) - 2));
         f.put('\x5a');
       }},
      {"other texels, well packed", [](const fs::path& p) {
         // The header kept, the texels replaced by as many others, deflated properly: only
         // the texels' checksum tells.
         std::vector<char> file(fs::file_size(p));
         std::ifstream(p, std::ios::binary).read(file.data(), std::streamsize(file.size()));
         const size_t header = 48, texelBytes = 40 * 30 * 4;
         std::vector<uint8_t> other(texelBytes, 0x11);
         libdeflate_compressor* c = libdeflate_alloc_compressor(1);
         std::vector<char> packed(libdeflate_deflate_compress_bound(c, texelBytes));
         const size_t size = libdeflate_deflate_compress(c, other.data(), texelBytes, packed.data(), packed.size());
         libdeflate_free_compressor(c);
         file.resize(header);
         for (int i = 0; i < 4; ++i) file[44 + size_t(i)] = char(size >> (8 * i));
         file.insert(file.end(), packed.begin(), packed.begin() + std::ptrdiff_t(size));
         std::ofstream(p, std::ios::binary | std::ios::trunc).write(file.data(), std::streamsize(file.size()));
       }},
      {"header altered", [](const fs::path& p) {
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(24);  // the height
         f.put('\x7f');
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Folder());
    PictureCache::SetFolder(Folder());
    Texture made;
    ASSERT_TRUE(DecodeImage(svg_.string(), made));
    ASSERT_EQ(Entries().size(), 1u);
    c.damage(Entries().front());

    LogCapture log;
    const auto before = PictureCache::GetCounts();
    Texture again;
    ASSERT_TRUE(DecodeImage(svg_.string(), again));
    EXPECT_EQ(Texels(again), red);
    EXPECT_EQ(PictureCache::GetCounts().rejected, before.rejected + 1);
    EXPECT_TRUE(log.Contains("Picture cache"));

    Texture third;
    ASSERT_TRUE(DecodeImage(svg_.string(), third));
    EXPECT_EQ(PictureCache::GetCounts().hits, before.hits + 1);
    EXPECT_EQ(Texels(third), red);
  }
}

// Old entries go and entries in use stay: a changed file's new picture replaces the pictures
// of the file as it was (at every size), while other files' entries stay, of the same content
// as the old picture or the new one; setting the folder deletes entries named as an older build named them and
// part files abandoned long ago, not a part file being written nor files of others.
TEST_F(PictureCacheTest, OldEntriesAreDeletedAndEntriesInUseStay) {
  PictureCache::SetFolder(Folder());
  const fs::path other = root_ / "other.svg", third = root_ / "third.svg";
  std::ofstream(other, std::ios::binary) << kBlueHalf;
  std::ofstream(third, std::ios::binary) << kRedHalf;
  ImageLoadOptions doubled;
  doubled.svgScale = 2;
  Texture t;
  ASSERT_TRUE(DecodeImage(svg_.string(), t));
  ASSERT_TRUE(DecodeImage(svg_.string(), t, doubled));
  ASSERT_TRUE(DecodeImage(other.string(), t));
  ASSERT_TRUE(DecodeImage(third.string(), t));
  ASSERT_EQ(Entries().size(), 4u);

  Write(kBlueHalf);
  const auto before = PictureCache::GetCounts();
  ASSERT_TRUE(DecodeImage(svg_.string(), t));
  EXPECT_EQ(PictureCache::GetCounts().deleted, before.deleted + 2) << "both sizes of the red picture";
  EXPECT_EQ(Entries().size(), 3u);
  for (const fs::path& file : {svg_, other, third}) ASSERT_TRUE(DecodeImage(file.string(), t));
  EXPECT_EQ(PictureCache::GetCounts().hits, before.hits + 3);

  // What an older build and a stopped writer left, beside a writer at work and another file.
  const auto write = [&](const char* name) {
    std::ofstream(Folder() / name, std::ios::binary) << "x";
    return Folder() / name;
  };
  write("0123456789abcdef-6f-3f800000-0x0.pic");
  const fs::path abandoned = write("0123456789abcdef-0123456789abcdef-6f-3f800000-0x0.pic.1a2b3c4d.part");
  fs::last_write_time(abandoned, fs::file_time_type::clock::now() - std::chrono::hours(3));
  write("0123456789abcdef-0123456789abcdef-6f-3f800000-0x0.pic.5e6f7a8b.part");
  write("notes.txt");
  PictureCache::SetFolder(Folder());
  EXPECT_EQ(Entries().size(), 5u) << "the three entries in use, the part file being written, the notes";
  EXPECT_TRUE(fs::exists(Folder() / "0123456789abcdef-0123456789abcdef-6f-3f800000-0x0.pic.5e6f7a8b.part"));
  EXPECT_TRUE(fs::exists(Folder() / "notes.txt"));
  EXPECT_FALSE(fs::exists(abandoned));
  const auto kept = PictureCache::GetCounts();
  for (const fs::path& file : {svg_, other, third}) ASSERT_TRUE(DecodeImage(file.string(), t));
  EXPECT_EQ(PictureCache::GetCounts().hits, kept.hits + 3);
}

}  // namespace

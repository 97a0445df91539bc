/*
 * Keeps rasterised texels on disk, one file for each combination of source path, source bytes and
 * asked size. Find and Keep build the same key with KeyOf and the same name with EntryPath, so a
 * lookup is an existence test followed by checks of header, lengths and CRC, all before the output
 * texture is touched. Keep belongs after a Find that failed: it compresses the texels, writes a
 * part file, renames it and removes entries of the path with another content hash. Folder,
 * counters and warning flag live in one static State without a lock, so calls must not overlap
 * between threads.
 */
#include "engine/render/PictureCache.h"

#include <libdeflate.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine::PictureCache {

namespace {

constexpr char kMagic[8] = {'C', 'R', 'P', 'I', 'C', '1', '\n', '\0'};
// 8 bytes of magic, 8 of content hash and eight 32-bit fields: 48 in all. Must match what Encode
// writes, since Find takes everything after it as compressed texels.
constexpr size_t kHeaderSize = sizeof kMagic + 8 + 4 * 8;

// An empty folder means the cache is off. The flag is set at the first failed write and stays set,
// which keeps the warning to one per run.
struct State {
  std::filesystem::path folder;
  Counts counts;
  bool writeFailureLogged = false;
};
State& Shared() {
  static State state;
  return state;
}

// FNV-1a over the bytes, 64 bits.
uint64_t ContentHash(std::span<const uint8_t> bytes) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}
// Hashes the path's bytes as given, so two spellings of one path have separate entries and do not
// clean up each other's.
uint64_t PathHash(const std::string& source) {
  return ContentHash({reinterpret_cast<const uint8_t*>(source.data()), source.size()});
}

// A writer's part file untouched for this long was abandoned (a writer takes milliseconds).
constexpr auto kAbandonedAfter = std::chrono::hours(1);

// Hash, content size, scale and asked size are the key; width, height, crc and packedSize describe
// the stored result and stay 0 in what KeyOf returns.
struct Header {
  uint64_t contentHash = 0;
  uint32_t contentSize = 0, width = 0, height = 0;
  float scale = 0;
  int32_t askedWidth = 0, askedHeight = 0;
  uint32_t crc = 0, packedSize = 0;
};

Header KeyOf(std::span<const uint8_t> bytes, const ImageLoadOptions& options) {
  Header h;
  h.contentHash = ContentHash(bytes);
  h.contentSize = uint32_t(bytes.size());
  h.scale = options.svgScale;
  h.askedWidth = options.svgWidth;
  h.askedHeight = options.svgHeight;
  return h;
}

// Compares the scale by its bits, as the file name does: 0.0 and -0.0 are different keys, and a
// NaN matches itself.
bool SameKey(const Header& a, const Header& b) {
  return a.contentHash == b.contentHash && a.contentSize == b.contentSize &&
         std::bit_cast<uint32_t>(a.scale) == std::bit_cast<uint32_t>(b.scale) && a.askedWidth == b.askedWidth &&
         a.askedHeight == b.askedHeight;
}

// Gives 17 characters, 16 digits and a dash; DeleteOtherVersions counts on this to find the
// content hash right behind them.
std::string PathPart(uint64_t pathHash) { return fmt::format("{:016x}-", pathHash); }

// Uses key fields only. For 4096 bytes at scale 1 and asked size 64x64 the name ends in
// "-1000-3f800000-64x64.pic".
std::filesystem::path EntryPath(uint64_t pathHash, const Header& key) {
  return Shared().folder / fmt::format("{}{:016x}-{:x}-{:08x}-{}x{}.pic", PathPart(pathHash), key.contentHash,
                                       key.contentSize, std::bit_cast<uint32_t>(key.scale), key.askedWidth,
                                       key.askedHeight);
}

// Whether `name` is an entry name this build makes (see the header).
bool CurrentEntryName(const std::string& name) {
  // Has to follow every change to EntryPath, or Tidy would delete good entries each time the
  // folder is set.
  static const std::regex pattern("[0-9a-f]{16}-[0-9a-f]{16}-[0-9a-f]+-[0-9a-f]{8}-(-?[0-9]+)x(-?[0-9]+)\\.pic");
  return std::regex_match(name, pattern);
}

// Counts a file only if this call removed it; one that another process deleted first makes remove
// return false.
bool Delete(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::remove(path, ec)) return false;
  ++Shared().counts.deleted;
  return true;
}

// Entries named in a way this build does not read, and abandoned part files.
void Tidy(const std::filesystem::path& folder) {
  std::error_code ec;
  const auto now = std::filesystem::file_time_type::clock::now();
  // Collected first and deleted after the walk, because it is unspecified whether a directory
  // iterator notices changes made during it.
  std::vector<std::filesystem::path> old;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code fileEc;
    if (!e.is_regular_file(fileEc)) continue;
    const std::string name = e.path().filename().string();
    const std::string ext = e.path().extension().string();
    if (ext == ".pic" && !CurrentEntryName(name)) old.push_back(e.path());
    if (ext == ".part") {
      // A file whose time cannot be read is left alone, as it may just have been renamed by its
      // writer.
      const auto written = e.last_write_time(fileEc);
      if (!fileEc && now - written > kAbandonedAfter) old.push_back(e.path());
    }
  }
  for (const auto& p : old) Delete(p);
}

// The entries of the same file made from other content than `keep`'s.
void DeleteOtherVersions(uint64_t pathHash, const std::filesystem::path& keep) {
  const std::string prefix = PathPart(pathHash);
  const std::string kept = keep.filename().string();
  const std::string keptContent = kept.substr(prefix.size(), 16);
  std::error_code ec;
  std::vector<std::filesystem::path> old;
  for (const auto& e : std::filesystem::directory_iterator(Shared().folder, ec)) {
    const std::string name = e.path().filename().string();
    // Entries with the same content but another scale or asked size are spared, so one picture can
    // be cached at several sizes. The length test ensures that both compared ranges exist.
    if (name.size() > prefix.size() + 16 && name.compare(0, prefix.size(), prefix) == 0 &&
        e.path().extension() == ".pic" && name.compare(prefix.size(), 16, keptContent) != 0)
      old.push_back(e.path());
  }
  for (const auto& p : old) Delete(p);
}

// Low byte first on any machine: 0x01020304 is written as 04 03 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The order of the fields here and in Decode must stay the same.
std::vector<uint8_t> Encode(const Header& h) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  Put32(out, uint32_t(h.contentHash));
  Put32(out, uint32_t(h.contentHash >> 32));
  for (uint32_t v : {h.contentSize, h.width, h.height, std::bit_cast<uint32_t>(h.scale), uint32_t(h.askedWidth),
                     uint32_t(h.askedHeight), h.crc, h.packedSize})
    Put32(out, v);
  return out;
}

// Checks length and magic only and leaves `h` untouched on failure; the values of the fields are
// for Find to check.
bool Decode(const std::vector<uint8_t>& file, Header& h) {
  if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return false;
  const uint8_t* p = file.data() + sizeof kMagic;
  h.contentHash = uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32;
  p += 8;
  uint32_t v[8];
  for (uint32_t& x : v) {
    x = Get32(p);
    p += 4;
  }
  h.contentSize = v[0];
  h.width = v[1];
  h.height = v[2];
  h.scale = std::bit_cast<float>(v[3]);
  h.askedWidth = int32_t(v[4]);
  h.askedHeight = int32_t(v[5]);
  h.crc = v[6];
  h.packedSize = v[7];
  return true;
}

// The whole file, or nothing when it is missing, unreadable or larger than `limit`.
bool ReadAll(const std::filesystem::path& path, size_t limit, std::vector<uint8_t>& out) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > limit) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.resize(size_t(size));
  in.read(reinterpret_cast<char*>(out.data()), std::streamsize(size));
  // A file that shrank after its size was taken gives a short count and fails here.
  return bool(in) || in.gcount() == std::streamsize(size);
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

void SetFolder(const std::filesystem::path& folder) {
#if defined(__EMSCRIPTEN__)
  // The page's files live in memory: a cache there would only hold a second copy.
  (void)folder;
#else
  Shared().folder = folder;
  // Runs on every call with a folder, even the same one; an empty path turns the cache off and
  // deletes nothing.
  if (!folder.empty()) Tidy(folder);
#endif
}
const std::filesystem::path& Folder() { return Shared().folder; }
bool Enabled() { return !Shared().folder.empty(); }
Counts GetCounts() { return Shared().counts; }

bool Find(std::span<const uint8_t> bytes, const std::string& source, const ImageLoadOptions& options, Texture& out) {
  if (!Enabled()) return false;
  State& state = Shared();
  const Header key = KeyOf(bytes, options);
  const std::filesystem::path path = EntryPath(PathHash(source), key);
  std::error_code ec;
  // An error while testing for the file also counts as a miss.
  if (!std::filesystem::exists(path, ec)) {
    ++state.counts.misses;
    return false;
  }
  // Returns false so that each check can return its result directly. A later Keep with the same
  // key renames its new file over the bad entry.
  const auto reject = [&](const char* why) {
    ++state.counts.rejected;
    Log::Warning("Picture cache: entry \"{}\" ignored ({}); the picture is rasterised again", path.string(), why);
    return false;
  };
  constexpr size_t kLimit = size_t(Texture::kMaxSize) * size_t(Texture::kMaxSize) * 4 + kHeaderSize;
  std::vector<uint8_t> file;
  if (!ReadAll(path, kLimit, file)) return reject("unreadable");
  Header h;
  if (!Decode(file, h)) return reject("not a cache entry");
  if (!SameKey(h, key)) return reject("made for another file");
  // Checked before the texel buffer is allocated, so a damaged header cannot ask for a huge one.
  if (h.width == 0 || h.height == 0 || h.width > uint32_t(Texture::kMaxSize) || h.height > uint32_t(Texture::kMaxSize))
    return reject("size out of range");
  // Decode has ensured at least kHeaderSize bytes, so the subtraction cannot wrap. A match also
  // keeps the decompressor's input within the file.
  if (size_t(h.packedSize) != file.size() - kHeaderSize) return reject("truncated");
  // Unpacked into a separate buffer so that `out` keeps its old picture if the data proves
  // damaged.
  std::vector<uint32_t> texels(size_t(h.width) * size_t(h.height));
  std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
  size_t got = 0;
  // With `got` supplied, libdeflate reports success for output shorter than the buffer, hence the
  // separate length test.
  if (!d || libdeflate_deflate_decompress(d.get(), file.data() + kHeaderSize, h.packedSize, texels.data(),
                                          texels.size() * sizeof(uint32_t), &got) != LIBDEFLATE_SUCCESS ||
      got != texels.size() * sizeof(uint32_t))
    return reject("damaged texels");
  if (libdeflate_crc32(0, texels.data(), got) != h.crc) return reject("damaged texels");
  out.Resize(int(h.width), int(h.height));
  std::memcpy(out.Packed().data(), texels.data(), got);
  out.Apply();
  ++state.counts.hits;
  return true;
}

void Keep(std::span<const uint8_t> bytes, const std::string& source, const ImageLoadOptions& options,
          const Texture& picture) {
  if (!Enabled() || picture.Empty()) return;
  State& state = Shared();
  Header h = KeyOf(bytes, options);
  h.width = uint32_t(picture.width());
  h.height = uint32_t(picture.height());
  const auto texels = picture.Packed();
  const size_t raw = texels.size() * sizeof(uint32_t);
  h.crc = libdeflate_crc32(0, texels.data(), raw);
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> c(libdeflate_alloc_compressor(1));
  if (!c) return;
  std::vector<uint8_t> packed(libdeflate_deflate_compress_bound(c.get(), raw));
  const size_t size = libdeflate_deflate_compress(c.get(), texels.data(), raw, packed.data(), packed.size());
  if (size == 0) return;
  h.packedSize = uint32_t(size);
  std::vector<uint8_t> file = Encode(h);
  file.insert(file.end(), packed.begin(), packed.begin() + ptrdiff_t(size));

  // Written beside its place and renamed into it, so a reader never sees half an entry.
  const uint64_t pathHash = PathHash(source);
  // The result fields filled in above do not enter the name, so this is the path Find looked for.
  const std::filesystem::path path = EntryPath(pathHash, h);
  // (Named apart for each writer: two runs sharing a folder may keep the same picture.)
  std::filesystem::path partial = path;
  // Appended after ".pic", which makes the extension ".part": DeleteOtherVersions passes over it,
  // and Tidy removes it once abandoned.
  partial += fmt::format(".{:08x}.part", std::random_device{}());
  std::error_code ec;
  std::filesystem::create_directories(state.folder, ec);
  bool ok = false;
  {
    // The scope closes the stream before the rename, which Windows can refuse for an open file.
    std::ofstream f(partial, std::ios::binary | std::ios::trunc);
    ok = bool(f.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size())));
  }
  if (ok) {
    std::filesystem::rename(partial, path, ec);
    ok = !ec;
  }
  // The file as it was before (this picture was not found, so its content changed).
  if (ok) DeleteOtherVersions(pathHash, path);
  if (!ok) {
    std::filesystem::remove(partial, ec);
    if (!state.writeFailureLogged)
      Log::Warning("Picture cache: cannot write into \"{}\"; pictures are rasterised every run", state.folder.string());
    state.writeFailureLogged = true;
  }
}

}  // namespace engine::PictureCache

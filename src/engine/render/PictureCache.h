#pragma once
// Rasterised pictures kept on disk between runs: rasterising the game's SVG art is most of
// the time to the first frame, and the same file at the same size always gives the same
// texels. An entry is named after the file's path, its content and the size asked for, so a
// changed file never finds the old picture; an entry that cannot be read back exactly
// (truncated, altered, another format) is ignored and written again. With no folder set (the
// default) nothing is cached.
//
// Old entries go: keeping a file's new picture deletes the entries of that path made from
// other content (the file as it was), and setting the folder deletes entries named in a way
// this build does not read and part files abandoned by a writer that stopped.
//
// Entry name: "<path hash>-<content hash>-<content size>-<scale bits>-<width>x<height>.pic"
// (hex but the asked size). Entry file: "CRPIC1\n\0", then little-endian u64 content hash, u32 content size, u32 width,
// u32 height, f32 scale, i32 asked width, i32 asked height, u32 CRC-32 of the texels, u32
// compressed size, then the texels (packed RGBA, bottom row first) deflated.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "engine/render/ImageIO.h"
#include "engine/render/Texture.h"

namespace engine::PictureCache {

// Also tidies the folder (see above).
void SetFolder(const std::filesystem::path& folder);
const std::filesystem::path& Folder();
bool Enabled();

// The picture decoded earlier from these bytes of the file `source` with these options: true
// and `out` resized and filled on a hit.
bool Find(std::span<const uint8_t> bytes, const std::string& source, const ImageLoadOptions& options, Texture& out);
// Keeps `picture`, decoded from `bytes` of `source` with `options`, and deletes the entries
// of `source` made from other bytes; failures to write are logged once and otherwise ignored
// (the cache is only a shortcut).
void Keep(std::span<const uint8_t> bytes, const std::string& source, const ImageLoadOptions& options,
          const Texture& picture);

// Lookups since the start: found, not there, and there but unusable; entries deleted as old.
struct Counts {
  int hits = 0, misses = 0, rejected = 0, deleted = 0;
};
Counts GetCounts();

}  // namespace engine::PictureCache

#pragma once
// Whole-file reads of files the game did not write itself (assets, settings, records).
//
// Only regular files are read: a folder, a FIFO, a device (a link to /dev/zero or
// /dev/urandom) or a socket is refused at once, without blocking, because the file is opened
// non-blocking and checked with fstat before a byte is read. Each kind of file has a size
// limit; a larger file (or one that grows past the limit while it is read) is refused
// instead of filling memory. Every refusal names the file and says why.
#include <cstddef>
#include <string>

namespace engine {

enum class FileKind { Scene, Template, Record, BuildList, Settings, Animation, Shader, Picture, Sound, Font };

// The most bytes a file of this kind may hold.
std::size_t SizeLimitOf(FileKind kind);
// "scene", "picture"...: how messages name the kind.
const char* NameOfKind(FileKind kind);

// Reads the whole regular file at `path` (at most `limit` bytes) into `out`. False with the
// reason in `error` (and `out` untouched) when it cannot.
bool ReadBoundedFile(const std::string& path, std::size_t limit, std::string& out, std::string& error);
// The same with the limit of `kind`; on failure logs an error naming the file.
bool ReadAssetFile(const std::string& path, FileKind kind, std::string& out);

}  // namespace engine

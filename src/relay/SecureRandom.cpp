/*
 * Turns system random bytes into room codes and seat tokens, and hashes tokens for storage; both
 * draws use FillRandom, which fills the whole buffer or throws.
 */
#include "relay/SecureRandom.h"

#include <sys/random.h>

#include <boost/uuid/detail/sha1.hpp>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace relay {
namespace {
void FillRandom(unsigned char* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::getrandom(out + got, n - got, 0);
    if (r < 0) {
      // A signal can interrupt the call, which is then repeated; a short read continues at out +
      // got.
      if (errno == EINTR) continue;
      throw std::runtime_error("the secure random source failed");
    }
    got += static_cast<size_t>(r);
  }
}
}  // namespace

std::string NewRoomCode() {
  unsigned char bytes[kCodeLength];
  FillRandom(bytes, sizeof bytes);
  std::string code(kCodeLength, ' ');
  // 256 is a multiple of 32, so the low five bits favour no letter: byte 71 gives index 7, 'H'.
  for (size_t i = 0; i < kCodeLength; ++i) code[i] = kCodeAlphabet[bytes[i] & 31];
  return code;
}

std::string NewSeatToken() {
  unsigned char bytes[16];
  FillRandom(bytes, sizeof bytes);
  std::string token;
  char hex[3];
  for (unsigned char b : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", b);
    token += hex;
  }
  return token;
}

bool IsRoomCode(std::string_view code) {
  if (code.size() != kCodeLength) return false;
  for (char c : code)
    if (kCodeAlphabet.find(c) == std::string_view::npos) return false;
  return true;
}

std::string TokenHash(std::string_view token) {
  boost::uuids::detail::sha1 sha;
  sha.process_bytes(token.data(), token.size());
  boost::uuids::detail::sha1::digest_type digest;
  sha.get_digest(digest);
  std::string out;
  char hex[9];
  for (unsigned int word : digest) {
    // Leading zeros are kept, so each word has a fixed width and different digests cannot yield
    // the same text.
    std::snprintf(hex, sizeof hex, "%08x", word);
    out += hex;
  }
  return out;
}

}  // namespace relay

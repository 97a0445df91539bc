#pragma once
// Room codes and seat tokens from the operating system's secure random source (getrandom).
// A code is six characters of a 32-letter alphabet without look-alikes (no I, O, 0, 1):
// about 10^9 codes, drawn without bias (each character takes 5 bits of a random byte), so
// codes neither follow one another nor can be predicted from earlier ones. A token is 128
// random bits written as 32 hex digits; only its hash is kept (TokenHash).
#include <string>
#include <string_view>

namespace relay {

inline constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
inline constexpr size_t kCodeLength = 6;

std::string NewRoomCode();
std::string NewSeatToken();
// Whether `code` has the form of a room code (length and alphabet; case matters).
bool IsRoomCode(std::string_view code);
// SHA-1 of the token in hex: what the directory stores in place of the token itself.
std::string TokenHash(std::string_view token);

}  // namespace relay

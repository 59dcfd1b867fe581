// Base64 (RFC 4648, standard and URL-safe alphabets) and hexadecimal encoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zam {

extern const char* const kBase64Standard;
extern const char* const kBase64UrlSafe;

// Flag 1 selects the URL-safe alphabet, any other value the standard one. Both pad with "=".
std::string encodeBase64(const uint8_t* bytes, size_t length, int urlSafe);
// Reads up to the first "=" or the first character outside the chosen alphabet.
std::vector<uint8_t> decodeBase64(std::string_view text, int urlSafe);
std::string bytesToString(const std::vector<uint8_t>& bytes);
// Two upper-case hexadecimal digits per byte, high half first; answers the digits written.
int encodeHex(std::string_view text, std::string& output);

}  // namespace zam

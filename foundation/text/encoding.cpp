/*
 * Converts bytes to Base64 and back, and to hexadecimal digits. Both Base64 directions pick the
 * alphabet by the same flag, so text must be decoded with the flag it was encoded with. No state
 * is kept between calls.
 */
#include "foundation/text/encoding.h"

namespace zam {

const char* const kBase64Standard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char* const kBase64UrlSafe = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encodeBase64(const uint8_t* bytes, size_t length, int urlSafe) {
  const char* alphabet = urlSafe == 1 ? kBase64UrlSafe : kBase64Standard;
  std::string out;
  if (!bytes) return out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((length + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    // Three bytes form one 24-bit number that is read as four 6-bit indexes. "Man" is 0x4D616E,
    // which splits into 19, 22, 5 and 46, giving "TWFu".
    const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    out.push_back(alphabet[(v >> 18) & 63]);
    out.push_back(alphabet[(v >> 12) & 63]);
    out.push_back(alphabet[(v >> 6) & 63]);
    out.push_back(alphabet[v & 63]);
  }
  const size_t rest = length - i;
  if (rest > 0) {
    // The missing bytes count as zero bits and "=" fills the group: the single byte "M" gives
    // "TQ==".
    uint32_t v = uint32_t(bytes[i]) << 16;
    if (rest == 2) v |= uint32_t(bytes[i + 1]) << 8;
    out.push_back(alphabet[(v >> 18) & 63]);
    out.push_back(alphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? alphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::vector<uint8_t> decodeBase64(std::string_view text, int urlSafe) {
  const char* alphabet = urlSafe == 1 ? kBase64UrlSafe : kBase64Standard;
  auto valueOf = [alphabet](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == alphabet[62]) return 62;
    if (c == alphabet[63]) return 63;
    return -1;
  };
  std::vector<uint8_t> out;
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    const int v = valueOf(c);
    if (v < 0) break;
    // Bits already written out drift off the top of the buffer, and at most 6 wait between
    // characters. For "TQ==" the second character makes 12 bits, so one byte is written; the 4
    // left over are dropped when "=" ends the loop.
    buffer = (buffer << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(uint8_t((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

std::string bytesToString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

int encodeHex(std::string_view text, std::string& output) {
  static const char kDigits[] = "0123456789ABCDEF";
  // The output is emptied before the text is read, so the text must not be a view of the output
  // string.
  output.clear();
  output.reserve(text.size() * 2);
  // Read as unsigned, since a negative char would give a negative index into the digits. Byte 0xE4
  // becomes "E4".
  for (unsigned char c : text) {
    output.push_back(kDigits[c >> 4]);
    output.push_back(kDigits[c & 15]);
  }
  return static_cast<int>(output.size());
}

}  // namespace zam

// Text conversions of the operating system: UTF-8, UTF-16 and ISO 8859-1.
// Both the host and the plug-in convert through these, as both would call the
// platform's code-page services on the home platform.
#pragma once

#include <string>
#include <string_view>

namespace sys {

// Invalid UTF-8 sequences become U+FFFD; nothing is dropped silently.
std::u16string utf8ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
// Every byte is the character of the same value.
std::u16string latin1ToUtf16(std::string_view bytes);
// Characters above U+00FF cannot be written one byte each: they become `replacement`.
std::string utf16ToLatin1(std::u16string_view text, char replacement = '?');

// ASCII case folding, the only folding the system does without being told otherwise.
char16_t asciiUpper(char16_t c);
char16_t asciiLower(char16_t c);
std::u16string asciiUpper(std::u16string_view text);
std::u16string asciiLower(std::u16string_view text);
std::string asciiUpper(std::string_view text);
std::string asciiLower(std::string_view text);
bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace sys

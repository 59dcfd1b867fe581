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

// ASCII case folding: A to Z only, the folding the plug-in's own rules ask for.
char16_t asciiUpper(char16_t c);
char16_t asciiLower(char16_t c);
std::u16string asciiUpper(std::u16string_view text);
std::u16string asciiLower(std::u16string_view text);
std::string asciiUpper(std::string_view text);
std::string asciiLower(std::string_view text);
bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The host's case rule, the one its names, model files and windows follow: besides A to
// Z, the letters of the Latin-1 Supplement, Latin Extended-A, Greek and Cyrillic blocks
// fold with their partners ("teil_äö" and "TEIL_ÄÖ" are one name). Letters whose partner
// lies outside those blocks or is ASCII (ß, ı and İ, ſ, µ) stay as they are, so a folded
// text keeps its length in UTF-16 and in UTF-8, and bytes that are no valid UTF-8 stay too.
char16_t caseUpper(char16_t c);
char16_t caseLower(char16_t c);
std::u16string caseUpper(std::u16string_view text);
std::u16string caseLower(std::u16string_view text);
std::string caseUpper(std::string_view text);
std::string caseLower(std::string_view text);
bool equalsCaseless(std::u16string_view a, std::u16string_view b);
bool equalsCaseless(std::string_view a, std::string_view b);

}  // namespace sys

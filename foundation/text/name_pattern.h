// NamePattern: how an action list names models, parameters, layers, states, features,
// materials and user variables. A text between two slashes is a regular expression
// (case-sensitive unless it holds "(?i)", which also folds Ä, Ö and Ü); a text with "*"
// is a wildcard over the whole name without case ("**" is a literal "*"); anything else
// is compared whole without case, Ä, Ö and Ü folded.
#pragma once

#include <string>
#include <string_view>

typedef struct pcre2_real_code_16 pcre2_code_16;
typedef struct pcre2_real_match_data_16 pcre2_match_data_16;
typedef struct pcre2_real_match_context_16 pcre2_match_context_16;

namespace zam {

enum PatternKind : int { kPatternPlain = 0, kPatternRegex = 1, kPatternWildcard = 2 };

// 1 the name matches, 0 it does not, -1 the regular expression is invalid (or a
// regular-expression pattern is shorter than two characters).
int matchName(std::u16string_view pattern, std::u16string_view name);
// The same for UTF-8 texts.
int matchNameNarrow(std::string_view pattern, std::string_view name);
int getPatternKind(std::u16string_view pattern);
int getPatternKind(std::string_view pattern);
int matchPlain(std::u16string_view pattern, std::u16string_view name);
int matchWildcard(std::u16string_view pattern, std::u16string_view name);
int matchRegex(std::u16string_view pattern, std::u16string_view name);
// 1 match anywhere in the subject, 0 none, -1 the expression does not compile.
int regexMatches(std::u16string_view expression, std::u16string_view subject);
// Ä, Ö and Ü become ä, ö and ü; no other character is folded.
std::u16string& foldUmlauts(std::u16string& text);
// The regular expression that a wildcard pattern stands for (without the "^(?i)...$").
std::u16string escapeWildcard(std::u16string_view pattern);

// A pattern prepared once for many names (the result is that of matchName each time).
class CompiledNamePattern {
 public:
  explicit CompiledNamePattern(std::u16string_view pattern);
  ~CompiledNamePattern();
  CompiledNamePattern(const CompiledNamePattern&) = delete;
  CompiledNamePattern& operator=(const CompiledNamePattern&) = delete;
  int match(std::u16string_view name) const;
  // For many tests against parts of one text: the text as match compares it (Ä, Ö and Ü
  // folded where the pattern folds them), and match for a part of what that gave.
  std::u16string subject(std::u16string_view text) const;
  int matchSubject(std::u16string_view subject) const;

 private:
  bool folds() const { return kind_ == kPatternPlain || foldName_; }

  int kind_ = kPatternPlain;
  bool foldName_ = false;
  bool invalid_ = false;
  std::u16string plain_;
  pcre2_code_16* code_ = nullptr;
  // Made once for all the names a pattern meets; a pattern is used by one thread.
  pcre2_match_data_16* data_ = nullptr;
  pcre2_match_context_16* context_ = nullptr;
};

}  // namespace zam

/*
 * Decides whether a name fits a pattern, which is a regular expression between slashes, a wildcard
 * text with "*", or a plain text compared without case. The free functions prepare the pattern
 * anew on each call, while CompiledNamePattern prepares it once for many names. Both ways turn
 * wildcards into expressions for PCRE2 and fold the capitals Ä, Ö and Ü where case is to be
 * ignored. Results are 1 for a match, 0 for none and -1 for a pattern that cannot be used.
 */
#include "foundation/text/name_pattern.h"

// PCRE2 requires this before its header is included; 16 fits the char16_t texts used here.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "foundation/text/text.h"
#include "system/codepage.h"

namespace zam {

namespace {

// A pattern from an action list must not stall the host: a runaway backtracking
// expression gives up and counts as no match.
constexpr uint32_t kMatchLimit = 1000000;
constexpr uint32_t kDepthLimit = 10000;

// Answers null when the expression is malformed; otherwise the caller owns the code and must free
// it. With no options set, matching works on single UTF-16 units, so a surrogate pair counts as
// two characters.
pcre2_code_16* compile(std::u16string_view expression) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  return pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(expression.data()), expression.size(), 0,
                          &error, &offset, nullptr);
}

pcre2_match_context_16* limitedContext() {
  pcre2_match_context_16* context = pcre2_match_context_create_16(nullptr);
  if (!context) return nullptr;
  pcre2_set_match_limit_16(context, kMatchLimit);
  pcre2_set_depth_limit_16(context, kDepthLimit);
  return context;
}

int runWith(const pcre2_code_16* code, pcre2_match_data_16* data, pcre2_match_context_16* context,
            std::u16string_view subject) {
  if (!data || !context) return 0;
  const int rc = pcre2_match_16(code, reinterpret_cast<PCRE2_SPTR16>(subject.data()),
                                subject.size(), 0, 0, data, context);
  // PCRE2 answers a positive number for a match and a negative one for no match as well as for
  // errors. A run that hits a limit therefore ends as 0, not as -1.
  return rc > 0 ? 1 : 0;
}

int run(const pcre2_code_16* code, std::u16string_view subject) {
  pcre2_match_data_16* data = pcre2_match_data_create_from_pattern_16(code, nullptr);
  pcre2_match_context_16* context = limitedContext();
  const int result = runWith(code, data, context, subject);
  // The PCRE2 free functions accept null, so this also holds when one of the two could not be
  // created.
  pcre2_match_data_free_16(data);
  pcre2_match_context_free_16(context);
  return result;
}

// These are the capitals Ä, Ö and Ü that foldUmlauts replaces. The two sets must stay equal:
// match() skips the folding when none of them is found.
bool holdsFoldedLetter(std::u16string_view text) {
  return text.find_first_of(u"\u00C4\u00D6\u00DC") != std::u16string_view::npos;
}

// The anchors make the pattern cover the whole name. They are added after the escaping, which
// would otherwise turn "^" and "$" into literal characters.
std::u16string wildcardExpression(std::u16string_view pattern) {
  return u"^(?i)" + escapeWildcard(pattern) + u"$";
}

// Goes from left to right and does not search the inserted text again, so "*" can be replaced by
// ".*" without looping. The searched text must not be empty: it would match at each position
// without moving on.
void replaceEvery(std::u16string& text, std::u16string_view what, std::u16string_view by) {
  std::u16string out;
  out.reserve(text.size() + 8);
  size_t pos = 0;
  while (pos < text.size()) {
    if (text.compare(pos, what.size(), what) == 0) {
      out += by;
      pos += what.size();
    } else {
      out.push_back(text[pos++]);
    }
  }
  text.swap(out);
}

}  // namespace

std::u16string& foldUmlauts(std::u16string& text) {
  for (char16_t& c : text) {
    if (c == u'Ä') c = u'ä';
    else if (c == u'Ö') c = u'ö';
    else if (c == u'Ü') c = u'ü';
  }
  return text;
}

std::u16string escapeWildcard(std::u16string_view pattern) {
  // The order matters. Backslashes are doubled before other steps add their own, and dots are
  // escaped before "*" brings in new ones. A doubled star has become ".*.*" by the fourth step,
  // which turns it into a literal star. So "a.b*" gives "a\.b.*" and "a**" gives "a\*".
  static constexpr std::u16string_view kSteps[][2] = {
      {u"\\", u"\\\\"}, {u".", u"\\."}, {u"*", u".*"}, {u".*.*", u"\\*"}, {u"+", u"\\+"},
      {u"?", u"\\?"},   {u"|", u"\\|"}, {u"{", u"\\{"}, {u"}", u"\\}"},     {u"[", u"\\["},
      {u"]", u"\\]"},   {u"(", u"\\("}, {u")", u"\\)"}, {u"^", u"\\^"},     {u"$", u"\\$"},
      {u"#", u"\\#"},   {u" ", u"\\ "}, {u"/", u"\\/"}};
  std::u16string text(pattern);
  for (const auto& step : kSteps) replaceEvery(text, step[0], step[1]);
  return text;
}

int getPatternKind(std::u16string_view pattern) {
  if (!pattern.empty() && pattern.front() == u'/' && pattern.back() == u'/') return kPatternRegex;
  if (pattern.find(u'*') != std::u16string_view::npos) return kPatternWildcard;
  return kPatternPlain;
}

int getPatternKind(std::string_view pattern) { return getPatternKind(fromUtf8(pattern)); }

int regexMatches(std::u16string_view expression, std::u16string_view subject) {
  pcre2_code_16* code = compile(expression);
  if (!code) return -1;
  const int result = run(code, subject);
  pcre2_code_free_16(code);
  return result;
}

int matchPlain(std::u16string_view pattern, std::u16string_view name) {
  std::u16string p(pattern), n(name);
  return sys::equalsIgnoreCase(foldUmlauts(p), foldUmlauts(n)) ? 1 : 0;
}

int matchWildcard(std::u16string_view pattern, std::u16string_view name) {
  std::u16string expression = wildcardExpression(pattern);
  std::u16string n(name);
  return regexMatches(foldUmlauts(expression), foldUmlauts(n));
}

int matchRegex(std::u16string_view pattern, std::u16string_view name) {
  if (pattern.size() < 2) return -1;
  // Takes off the two slashes. No anchors are added, so "/bolt/" also matches "m8_bolt_2", and
  // "//" leaves an empty expression that matches any name.
  std::u16string expression(pattern.substr(1, pattern.size() - 2));
  std::u16string n(name);
  // Without this switch in the expression, Ä and ä stay different letters. With it, both sides are
  // folded alike.
  if (expression.find(u"(?i)") != std::u16string::npos) {
    foldUmlauts(expression);
    foldUmlauts(n);
  }
  return regexMatches(expression, n);
}

int matchName(std::u16string_view pattern, std::u16string_view name) {
  switch (getPatternKind(pattern)) {
    case kPatternRegex: return matchRegex(pattern, name);
    case kPatternWildcard: return matchWildcard(pattern, name);
    default: return matchPlain(pattern, name);
  }
}

int matchNameNarrow(std::string_view pattern, std::string_view name) {
  return matchName(fromUtf8(pattern), fromUtf8(name));
}

// Follows the same choices as matchPlain, matchWildcard and matchRegex. A change to the folding or
// the anchors there has to be made here as well, or the two ways give different answers for one
// pattern.
CompiledNamePattern::CompiledNamePattern(std::u16string_view pattern)
    : kind_(getPatternKind(pattern)) {
  std::u16string expression;
  if (kind_ == kPatternPlain) {
    plain_ = pattern;
    foldUmlauts(plain_);
    return;
  }
  if (kind_ == kPatternWildcard) {
    expression = wildcardExpression(pattern);
    foldUmlauts(expression);
    foldName_ = true;
  } else {
    if (pattern.size() < 2) {
      invalid_ = true;
      return;
    }
    expression = pattern.substr(1, pattern.size() - 2);
    if (expression.find(u"(?i)") != std::u16string::npos) {
      foldUmlauts(expression);
      foldName_ = true;
    }
  }
  code_ = compile(expression);
  invalid_ = code_ == nullptr;
  if (code_) {
    // Created once and reused by later matches. Matching writes into this block even though
    // matchSubject is const, so two threads must not match with one object at the same time.
    data_ = pcre2_match_data_create_from_pattern_16(code_, nullptr);
    context_ = limitedContext();
  }
}

CompiledNamePattern::~CompiledNamePattern() {
  pcre2_match_data_free_16(data_);
  pcre2_match_context_free_16(context_);
  pcre2_code_free_16(code_);
}

std::u16string CompiledNamePattern::subject(std::u16string_view text) const {
  std::u16string s(text);
  if (folds()) foldUmlauts(s);
  return s;
}

// Expects a subject that is already folded where the pattern folds; subject() prepares such a
// text, and match() does so when needed.
int CompiledNamePattern::matchSubject(std::u16string_view subject) const {
  if (invalid_) return -1;
  if (kind_ == kPatternPlain) return sys::equalsIgnoreCase(plain_, subject) ? 1 : 0;
  return runWith(code_, data_, context_, subject);
}

int CompiledNamePattern::match(std::u16string_view name) const {
  // Most names hold no letter to fold: they are matched as they stand, without a copy.
  if (invalid_ || !folds() || !holdsFoldedLetter(name)) return matchSubject(name);
  return matchSubject(subject(name));
}

}  // namespace zam

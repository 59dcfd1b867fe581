// Text functions, written "$$name$arguments$text$$": substrings by position, prefixes
// and suffixes by length, and a replace by NamePattern. They run last, on what the
// other placeholders put in.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholder_work.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"

namespace zam {

namespace {

constexpr size_t kArgumentChars = 259;
constexpr size_t kReplaceResultChars = 259;

enum class Function { Sub, Pre, Pree, Poste, Posts, Repl };

struct FunctionName {
  std::u16string_view word;  // with its "$"
  Function function;
  const char* label;
};

constexpr FunctionName kFunctions[] = {
    {u"sub$", Function::Sub, "sub"},       {u"pre$", Function::Pre, "pre"},
    {u"pree$", Function::Pree, "pree"},    {u"poste$", Function::Poste, "poste"},
    {u"posts$", Function::Posts, "posts"}, {u"repl$", Function::Repl, "repl"},
};

// Reads the characters from `pos` up to the next "$" (which it passes over) or the end.
// For a and b of "$$repl$", "$!" stands for one "$". Arguments are held to 259 characters.
std::u16string readArgument(std::u16string_view t, size_t& pos, bool dollarEscape) {
  std::u16string arg;
  while (pos < t.size()) {
    if (t[pos] == u'$') {
      if (dollarEscape && pos + 1 < t.size() && t[pos + 1] == u'!') {
        if (arg.size() < kArgumentChars) arg.push_back(u'$');
        pos += 2;
        continue;
      }
      ++pos;
      break;
    }
    if (arg.size() < kArgumentChars) arg.push_back(t[pos]);
    ++pos;
  }
  return arg;
}

// Decimal with an optional sign; stops at the first character that is no digit; no
// digits give 0. false when the number leaves the integer range.
bool toInteger(const std::u16string& text, int& out) {
  const std::string narrow = toUtf8(text);
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(narrow.c_str(), &end, 10);
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

std::u16string slice(std::u16string_view text, long long from, long long to) {
  const long long n = static_cast<long long>(text.size());
  from = std::clamp(from, 0LL, n);
  to = std::clamp(to, from, n);
  return std::u16string(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// What replaceMatches gives, held to the 259 characters the result keeps: the work stops
// once they are there. A plain pattern is compared whole, so only candidates of its own
// length can match it; the others are not tried.
std::u16string replaceMatchesHeld(std::u16string_view text, std::u16string_view pattern,
                                  std::u16string_view replacement) {
  constexpr size_t kCandidateChars = 519;
  const CompiledNamePattern compiled(pattern);
  const bool plain = getPatternKind(pattern) == kPatternPlain;
  // Folded once: each position tries hundreds of lengths, and a copy of each would make
  // the call cubic in the text's length.
  const std::u16string subject = compiled.subject(text);
  const std::u16string_view folded = subject;
  std::u16string out;
  size_t pos = 0;
  while (pos < text.size() && out.size() < kReplaceResultChars) {
    const size_t longest = std::min(kCandidateChars, text.size() - pos);
    size_t length = 0;
    if (plain) {
      if (pattern.size() <= longest && compiled.matchSubject(folded.substr(pos, pattern.size())) == 1)
        length = pattern.size();
    } else {
      for (length = longest; length > 0; --length)
        if (compiled.matchSubject(folded.substr(pos, length)) == 1) break;
    }
    if (length > 0) {
      out += replacement;
      pos += length;
    } else {
      out.push_back(text[pos++]);
    }
  }
  return cutText(out, kReplaceResultChars);
}

struct Outcome {
  bool failed = false;     // the call is dropped and its text copied as ordinary text
  bool flagFailure = false;
  std::u16string result;
};

Outcome evaluate(const FunctionName& f, const std::u16string& x, const std::u16string& y,
                 const std::u16string& text) {
  Outcome out;
  const std::string label = f.label;
  if (f.function == Function::Repl) {
    if (x.empty()) {
      writeLogLine(u"repl - Failure a can't be an empty string", LOG_ERROR);
      out.failed = true;
      return out;
    }
    writeLogLine(format("%s - %s - %s", x, y, text), LOG_DEBUG);
    out.result = replaceMatchesHeld(text, x, y);
    return out;
  }
  int a = 0;
  if (!toInteger(x, a)) {
    writeLogLine(fromUtf8(label + " - Failure while build substring at x"), LOG_ERROR);
    out.failed = true;
    return out;
  }
  int b = 0;
  if (f.function == Function::Sub && !toInteger(y, b)) {
    writeLogLine(u"sub - Failure while build substring at y", LOG_ERROR);
    out.failed = true;
    return out;
  }
  // Negative positions and lengths count as 0.
  const long long xs = std::max(a, 0), ys = std::max(b, 0);
  const long long n = static_cast<long long>(text.size());
  long long from = 0, to = 0;
  switch (f.function) {
    case Function::Sub:
      if (xs >= ys) {
        writeLogLine(u"sub - Failure x can't be higher or equal to y", LOG_ERROR);
        out.failed = true;
        return out;
      }
      from = xs;
      to = ys;
      break;
    case Function::Pre:
      from = 0;
      to = xs;
      break;
    case Function::Pree:
      from = 0;
      to = n - xs;
      if (to < 0) {
        writeLogLine(u"pree - The length of x would be smaller 0 so its put like 0", LOG_WARNING);
        to = 0;
      }
      break;
    case Function::Poste:
      from = n - xs;
      to = n;
      if (from < 0) {
        writeLogLine(u"poste - The length of x would be smaller 0 so its put like 0", LOG_WARNING);
        from = 0;
      }
      break;
    case Function::Posts:
      from = xs;
      to = n;
      if (n < xs) {
        writeLogLine(u"posts - The length of the String is not long enought for this starting "
                     u"position",
                     LOG_WARNING);
        out.flagFailure = true;
        to = from;
      }
      break;
    case Function::Repl: break;
  }
  writeLogLine(format("%d - %d - %s", static_cast<int>(std::min<long long>(from, INT_MAX)),
                      static_cast<int>(std::min<long long>(to, INT_MAX)), text),
               LOG_DEBUG);
  out.result = slice(text, from, to);
  return out;
}

}  // namespace

void applyTextFunctions(SubstitutionCall& call) {
  const std::u16string& t = call.work.text;
  std::u16string out;
  // Origins go along: a path check later tells what the list wrote from inserted text,
  // and a function's result is as much a value as the deepest text it was made of.
  std::vector<uint8_t> outDepth;
  size_t pos = 0;
  bool ended = false;
  while (pos < t.size() && !ended) {
    if (t[pos] != u'$' || pos + 1 >= t.size() || t[pos + 1] != u'$') {
      outDepth.push_back(pos < call.work.depth.size() ? call.work.depth[pos] : 0);
      out.push_back(t[pos++]);
      continue;
    }
    const std::u16string_view after = std::u16string_view(t).substr(pos + 2);
    const FunctionName* f = nullptr;
    for (const auto& candidate : kFunctions)
      if (after.substr(0, candidate.word.size()) == candidate.word) f = &candidate;
    if (!f) {
      // "$$" that starts no function is dropped; what follows is ordinary text.
      pos += 2;
      continue;
    }
    size_t q = pos + 2 + f->word.size();
    const bool replace = f->function == Function::Repl;
    const std::u16string x = readArgument(t, q, replace);
    const std::u16string y = f->function == Function::Sub || replace
                                 ? readArgument(t, q, replace)
                                 : std::u16string();
    // The text runs to the first "$" followed by "$" or by the end of the text.
    size_t end = q;
    while (end < t.size() && !(t[end] == u'$' && (end + 1 >= t.size() || t[end + 1] == u'$')))
      ++end;
    const std::u16string text = t.substr(q, end - q);
    const Outcome o = evaluate(*f, x, y, text);
    if (o.failed) {
      call.failure = 1;
      pos += 2;
      continue;
    }
    if (o.flagFailure) call.failure = 1;
    out += o.result;
    outDepth.insert(outDepth.end(), o.result.size(), call.work.deepest(pos, end + 2 - pos));
    if (end >= t.size() || end + 1 >= t.size()) ended = true;  // the text ended the template
    pos = end + 2;
  }
  // Replacements may grow the text; it stays within the working capacity all the same.
  if (out.size() > call.work.limit) out.resize(call.work.limit);
  outDepth.resize(out.size(), 0);
  call.work.text = std::move(out);
  call.work.depth = std::move(outDepth);
}

}  // namespace zam

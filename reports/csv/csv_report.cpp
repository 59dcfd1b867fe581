#include "reports/csv/csv_report.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/files.h"
#include "system/process.h"
#include "toolkit/session/session.h"

namespace zam {

namespace {

constexpr size_t kDecimalCommaMaxChars = 100;
// Whole lines are handed to the file in blocks of about this size.
constexpr size_t kPendingBytes = 1 << 16;
constexpr std::string_view kSideFileMarker = "|||||";

}  // namespace

// A short number with a decimal point: the regular expression
// ^-{0,1}\d+[\d,e,-]*\.{0,1}[\d,e,-]*$ (case-sensitive), checked by hand because every
// field of a report passes here. After an optional minus and a digit, only digits,
// commas, lower-case e and minus signs follow, with at most one point among them.
bool looksLikeNumber(std::u16string_view value) {
  if (value.empty() || value.size() >= kDecimalCommaMaxChars) return false;
  // "$" also matches before a line feed that ends the text.
  if (value.back() == u'\n') value.remove_suffix(1);
  size_t i = value[0] == u'-' ? 1 : 0;
  if (i >= value.size() || value[i] < u'0' || value[i] > u'9') return false;
  bool point = false;
  for (++i; i < value.size(); ++i) {
    const char16_t c = value[i];
    if ((c >= u'0' && c <= u'9') || c == u',' || c == u'e' || c == u'-') continue;
    if (c != u'.' || point) return false;
    point = true;
  }
  return true;
}

namespace {

// What the 8-bit charset can show: no control characters (C0, DEL, C1) except the
// line feed, no half of a surrogate pair on its own.
bool printableIn8Bit(std::u16string_view text, size_t i, size_t* width) {
  const char16_t c = text[i];
  *width = 1;
  if (c == u'\n') return true;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (c >= 0xD800 && c <= 0xDBFF) {
    if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      *width = 2;
      return true;
    }
    return false;
  }
  return !(c >= 0xDC00 && c <= 0xDFFF);
}

std::u16string unprintableMessage(std::u16string_view value) {
  return u"A character in '" + std::u16string(value) +
         u"' can't be printed in the chosen Report-Charset.";
}

std::u16string replacedMessage(std::u16string_view value) {
  return u"A character in '" + std::u16string(value) +
         u"' can't be printed in the chosen Report-Charset, it is replaced by a similar one.";
}

// The ISO 8859-1 checks: control characters removed (error), U+201C and U+2013
// replaced by a similar character (warning each). A character above U+00FF that is
// left cannot be written one byte each: it becomes "?" and the error line says so,
// instead of the stream dropping it or the rest of the file.
bool plainIn8Bit(std::u16string_view value) {
  for (const char16_t c : value)
    if ((c < 0x20 && c != u'\n') || (c >= 0x7F && c <= 0x9F) || c > 0xFF) return false;
  return true;
}

std::u16string checkFor8Bit(std::u16string_view value, bool logProblems) {
  std::u16string out;
  out.reserve(value.size());
  bool removed = false;
  for (size_t i = 0; i < value.size();) {
    size_t width = 1;
    if (printableIn8Bit(value, i, &width)) out.append(value.substr(i, width));
    else removed = true;
    i += width;
  }
  if (removed && logProblems) writeLogLine(unprintableMessage(value), LOG_ERROR);
  if (out.find(u'\u201C') != std::u16string::npos) {
    std::replace(out.begin(), out.end(), u'\u201C', u'"');
    if (logProblems) writeLogLine(replacedMessage(value), LOG_WARNING);
  }
  if (out.find(u'\u2013') != std::u16string::npos) {
    std::replace(out.begin(), out.end(), u'\u2013', u'-');
    if (logProblems) writeLogLine(replacedMessage(value), LOG_WARNING);
  }
  std::u16string bytes;
  bytes.reserve(out.size());
  bool beyond = false;
  for (size_t i = 0; i < out.size(); ++i) {
    const char16_t c = out[i];
    if (c <= 0xFF) {
      bytes.push_back(c);
      continue;
    }
    beyond = true;
    bytes.push_back(u'?');
    if (c >= 0xD800 && c <= 0xDBFF) ++i;  // one "?" for the whole pair
  }
  if (beyond && !removed && logProblems) writeLogLine(unprintableMessage(value), LOG_ERROR);
  return bytes;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Quotes doubled, line feeds as CR LF, characters as UTF-8 (a lone surrogate as
// U+FFFD) or as one byte each (the text holds nothing above U+00FF by now).
void appendEncoded(std::string& out, std::u16string_view text, bool utf8) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'"') {
      out += "\"\"";
    } else if (c == u'\n') {
      out += "\r\n";
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (!utf8) {
      out.push_back(static_cast<char>(static_cast<unsigned char>(c)));
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      appendUtf8(out, 0xFFFD);
    } else {
      appendUtf8(out, c);
    }
  }
}

#if defined(__SSE2__)
// Of the units in `units`, which stand for themselves in either charset (printable
// ASCII other than the quote): two bits each, as _mm_movemask_epi8 gives them. Their
// bytes go to `to` (eight bytes written).
unsigned narrowEight(__m128i units, char* to) {
  // Signed compares: a unit from U+8000 up reads as negative and falls out too.
  const __m128i plain = _mm_andnot_si128(
      _mm_cmpeq_epi16(units, _mm_set1_epi16(u'"')),
      _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(0x1F)),
                    _mm_cmplt_epi16(units, _mm_set1_epi16(0x7F))));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(units, units));
  return static_cast<unsigned>(_mm_movemask_epi8(plain));
}

size_t firstNotPlain(unsigned mask) { return static_cast<size_t>(__builtin_ctz(~mask)) / 2; }
#endif

// The leading units of `text` that stand for themselves in either charset, narrowed to
// one byte each at `to`; their count. Writes up to eight bytes beyond the count, which
// the caller's room must allow for. Most fields of a report are short and plain, so the
// last block of a field overlaps the one before instead of ending in a loop per unit.
size_t narrowPlainRun(const char16_t* text, size_t size, char* to) {
#if defined(__SSE2__)
  if (size >= 8) {
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      const unsigned mask =
          narrowEight(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)), to + i);
      if (mask != 0xFFFF) return i + firstNotPlain(mask);
    }
    if (i == size) return size;
    const size_t at = size - 8;
    const unsigned mask =
        narrowEight(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)), to + at);
    return mask == 0xFFFF ? size : at + firstNotPlain(mask);
  }
  if (size >= 4) {
    // Four units in the low half; the zero units above them count as not plain.
    unsigned mask = narrowEight(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(text)), to) & 0xFF;
    if (mask != 0xFF) return firstNotPlain(mask);
    const size_t at = size - 4;
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + at));
    mask = narrowEight(last, to + at) & 0xFF;
    return mask == 0xFF ? size : at + firstNotPlain(mask);
  }
#endif
  size_t i = 0;
  for (; i < size; ++i) {
    const char16_t c = text[i];
    if (c < 0x20 || c >= 0x7F || c == u'"') break;
    to[i] = static_cast<char>(c);
  }
  return i;
}

char* putUtf8(char* to, char32_t c) {
  if (c < 0x800) {
    *to++ = static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    *to++ = static_cast<char>(0xE0 | (c >> 12));
    *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    *to++ = static_cast<char>(0xF0 | (c >> 18));
    *to++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  *to++ = static_cast<char>(0x80 | (c & 0x3F));
  return to;
}

// The bytes of a text that needs none of the 8-bit checks, written at `to`; the end of
// them, or nullptr as soon as a unit turns out to need the checks (the 8-bit charset
// and a control character, U+007F to U+009F or a unit above U+00FF). Same bytes as
// appendEncoded.
char* putEncoded(char* to, std::u16string_view text, bool utf8) {
  const char16_t* const units = text.data();
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    const size_t run = narrowPlainRun(units + i, size - i, to);
    to += run;
    i += run;
    if (i == size) break;
    const char16_t c = units[i];
    if (c == u'"') {
      *to++ = '"';
      *to++ = '"';
    } else if (c == u'\n') {
      *to++ = '\r';
      *to++ = '\n';
    } else if (!utf8) {
      if (c < 0xA0 || c > 0xFF) return nullptr;
      *to++ = static_cast<char>(static_cast<unsigned char>(c));
    } else if (c < 0x80) {
      *to++ = static_cast<char>(c);
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < size && units[i + 1] >= 0xDC00 &&
               units[i + 1] <= 0xDFFF) {
      to = putUtf8(to,
                   0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      to = putUtf8(to, 0xFFFD);
    } else {
      to = putUtf8(to, c);
    }
  }
  return to;
}

// A number for the decimal comma holds digits, commas, "e", "-", one point and perhaps
// a final line feed: every unit is one byte in either charset.
char* putDecimalComma(char* to, std::u16string_view number) {
  for (const char16_t c : number) {
    if (c == u'.') {
      *to++ = ',';
    } else if (c == u'\n') {
      *to++ = '\r';
      *to++ = '\n';
    } else {
      *to++ = static_cast<char>(c);
    }
  }
  return to;
}

// Bytes a field of `units` UTF-16 units can take at most: separator, two quotes, three
// bytes a unit (UTF-8 of the BMP; a pair takes four for two units; a quote or line feed
// two), and the eight bytes narrowPlainRun may write beyond its run.
size_t fieldRoom(size_t units) { return 3 * units + 3 + 8; }

// The field at `to` when it needs neither the 8-bit checks nor their log lines; the end
// of its bytes, or nullptr (nothing of value written) when it does.
char* putField(char* to, std::u16string_view value, const CsvFieldOptions& options,
               bool firstInLine) {
  if (!firstInLine) *to++ = options.semicolonSeparator ? ';' : ',';
  *to++ = '"';
  if (options.decimalComma && looksLikeNumber(value)) {
    to = putDecimalComma(to, value);
  } else {
    to = putEncoded(to, value, options.utf8Charset);
    if (!to) return nullptr;
  }
  *to++ = '"';
  return to;
}

// The field with the 8-bit checks and their log lines, and the decimal comma.
void appendCheckedField(std::string& out, std::u16string_view value,
                        const CsvFieldOptions& options, bool firstInLine, bool logProblems) {
  std::u16string changed;
  std::u16string_view text = value;
  if (options.decimalComma && looksLikeNumber(text)) {
    changed.assign(text);
    std::replace(changed.begin(), changed.end(), u'.', u',');
    text = changed;
  }
  if (!options.utf8Charset && !plainIn8Bit(text)) {
    changed = checkFor8Bit(text, logProblems);
    text = changed;
  }
  if (!firstInLine) out.push_back(options.semicolonSeparator ? ';' : ',');
  out.push_back('"');
  appendEncoded(out, text, options.utf8Charset);
  out.push_back('"');
}

// Text lines of a side file or of the 8-bit/UTF-8 report file.
std::string encodeText(std::u16string_view text, bool utf8) {
  return utf8 ? toUtf8(text) : toLatin1(text);
}

std::u16string decodeText(std::string_view bytes, bool utf8) {
  return utf8 ? fromUtf8(bytes) : fromLatin1(bytes);
}

}  // namespace

void appendCsvField(std::string& out, std::u16string_view value, const CsvFieldOptions& options,
                    bool firstInLine, bool logProblems) {
  const size_t at = out.size();
  out.resize(at + fieldRoom(value.size()));
  if (char* end = putField(out.data() + at, value, options, firstInLine)) {
    out.resize(static_cast<size_t>(end - out.data()));
    return;
  }
  out.resize(at);
  appendCheckedField(out, value, options, firstInLine, logProblems);
}

std::u16string headerSideFilePath(std::u16string_view reportPath) {
  return std::u16string(reportPath) + u"header";
}

std::string reportFileSystemPath(std::u16string_view path) {
  std::string narrow = toUtf8(path);
  std::replace(narrow.begin(), narrow.end(), '\\', '/');
  // On the home platform a relative name (such as the side file "header" of a report
  // without a file) opens in the process's current folder, which the host keeps at its
  // working directory. This host keeps that folder in its session and never changes the
  // process's, so it is put in front here; otherwise such files land wherever the host
  // program or the test was started. The empty path names no file and stays so.
  if (!narrow.empty() && narrow.front() != '/') {
    ProPath folder{};
    if (ProDirectoryCurrentGet(folder) == PRO_TK_NO_ERROR) narrow = toUtf8(folder) + narrow;
  }
  return narrow;
}

CsvReport::CsvReport(std::u16string name) : reportName_(std::move(name)) {}

CsvReport::~CsvReport() { closeReportStream(); }

CsvFieldOptions CsvReport::fieldOptions() const {
  return CsvFieldOptions{utf8Charset, semicolonSeparator, decimalComma};
}

void CsvReport::setReportFile(std::u16string_view path) { filePath_ = path; }

bool CsvReport::openReportStream() {
  if (!stream_) stream_ = sys::openFile(reportFileSystemPath(filePath_), "ab");
  if (!stream_) {
    writeLogLine(u"Failure while open report.", LOG_ERROR);
    writeOpenFailureCause();
  }
  return stream_ != nullptr;
}

void CsvReport::writeOpenFailureCause() const {
  // Written again when the report is written at the end of the run, under whatever
  // action and model ran last: the report's own name says which one it is.
  if (filePath_.empty())
    writeLogLine(formatMessage(msg::kReportHasNoFile, reportName_), LOG_ERROR);
  else
    writeLogLine(formatMessage(msg::kReportFileCannotOpen, reportName_,
                               fromUtf8(reportFileSystemPath(filePath_))),
                 LOG_ERROR);
}

void CsvReport::writeField(std::u16string_view value) {
  if (!stream_ && !openReportStream()) return;
  putPendingField(value, fieldOptions());
}

char* CsvReport::pendingRoom(size_t bytes) {
  if (pending_.size() - pendingSize_ < bytes) [[unlikely]] growPending(bytes);
  return pending_.data() + pendingSize_;
}

void CsvReport::growPending(size_t bytes) {
  pending_.resize(std::max({pending_.size() * 2, pendingSize_ + bytes, 2 * kPendingBytes}));
}

// The field goes straight into the pending bytes; only a value that needs the 8-bit
// checks takes the road through a string of its own.
void CsvReport::putPendingField(std::u16string_view value, const CsvFieldOptions& options) {
  if (char* end = putField(pendingRoom(fieldRoom(value.size())), value, options, lineStart_)) {
    pendingSize_ = static_cast<size_t>(end - pending_.data());
  } else {
    std::string checked;
    appendCheckedField(checked, value, options, lineStart_, true);
    std::memcpy(pendingRoom(checked.size()), checked.data(), checked.size());
    pendingSize_ += checked.size();
  }
  lineStart_ = false;
}

// Ends the line in the buffer. The buffer goes to the file in blocks.
void CsvReport::handLineToFile() {
  if (stream_) {
    std::memcpy(pendingRoom(2), "\r\n", 2);
    pendingSize_ += 2;
    if (pendingSize_ >= kPendingBytes) {
      std::fwrite(pending_.data(), 1, pendingSize_, stream_);
      pendingSize_ = 0;
    }
  }
  lineStart_ = true;
}

// False when a write did not reach the file (a full disk, a failing device).
bool CsvReport::closeReportStream() {
  if (!stream_) {
    pendingSize_ = 0;
    return true;
  }
  bool ok = true;
  if (pendingSize_ > 0) ok = std::fwrite(pending_.data(), 1, pendingSize_, stream_) == pendingSize_;
  pendingSize_ = 0;
  ok = std::fflush(stream_) == 0 && ok;
  ok = std::ferror(stream_) == 0 && ok;
  ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  if (!ok) writeLogLine(u"Failure while write report.", LOG_ERROR);
  return ok;
}

int CsvReport::findSlot(std::u16string_view key) const {
  const auto it = slots_.find(std::u16string(key));
  return it == slots_.end() ? -1 : it->second;
}

int CsvReport::slotOf(std::u16string_view key) {
  std::u16string k(key);
  const auto it = slots_.find(k);
  if (it != slots_.end()) return it->second;
  const int slot = static_cast<int>(slots_.size());
  slots_.emplace(std::move(k), slot);
  return slot;
}

void CsvReport::addColumn(std::u16string_view key, std::u16string_view title) {
  if (std::find(columnKeys_.begin(), columnKeys_.end(), key) != columnKeys_.end()) return;
  columnKeys_.emplace_back(key);
  columnTitles_.emplace_back(title);
  columnSlots_.push_back(slotOf(key));
  writeLogIndented(u"Header added: " + std::u16string(title), LOG_INFO, 1);
  writeSideFile();
}

void CsvReport::writeSideFile() {
  std::string content;
  for (size_t i = 0; i < columnKeys_.size(); ++i) {
    content += encodeText(columnKeys_[i], utf8Charset);
    content += kSideFileMarker;
    content += encodeText(columnTitles_[i], utf8Charset);
    content += "\r\n";
  }
  const std::u16string path = headerSideFilePath(filePath_);
  // Through a temporary file: a side file torn by a full disk would give the next
  // appending run a wrong column order.
  const bool ok = sys::writeWholeFileAtomically(reportFileSystemPath(path), content);
  // The columns stay in memory either way; the next appending run would lose their
  // order, which the user must hear about.
  if (!ok) writeLogLine(u"Failure while write the header file '" + path + u"'.", LOG_ERROR);
}

std::u16string_view CsvReport::Row::valueAt(int slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= cells.size()) return {};
  const Span& span = cells[static_cast<size_t>(slot)];
  if (span.offset == kAbsent) return {};
  return std::u16string_view(text).substr(span.offset, span.size);
}

void CsvReport::Row::set(size_t slot, std::u16string_view value) {
  Span& span = cells[slot];
  if (span.offset == kAbsent) {
    ++cellCount;
  } else if (value.size() <= span.size) {
    value.copy(text.data() + span.offset, value.size());
    unused += span.size - value.size();
    span.size = value.size();
    return;
  } else {
    unused += span.size;
  }
  span.offset = text.size();
  span.size = value.size();
  text.append(value);
  // A cell set over and over again with longer values would grow the text without end.
  if (unused > 64 && unused > text.size() / 2) {
    std::u16string kept;
    kept.reserve(text.size() - unused);
    for (Span& s : cells) {
      if (s.offset == kAbsent) continue;
      const size_t at = kept.size();
      kept.append(text, s.offset, s.size);
      s.offset = at;
    }
    text = std::move(kept);
    unused = 0;
  }
}

void CsvReport::setCell(std::u16string_view key, std::u16string_view value) {
  if (currentRow_ == static_cast<int>(rows_.size())) rows_.emplace_back();
  Row& row = rows_[static_cast<size_t>(currentRow_)];
  const size_t slot = static_cast<size_t>(slotOf(key));
  if (row.cells.size() <= slot) row.cells.resize(std::max(slot + 1, slots_.size()));
  row.set(slot, value);
}

std::optional<std::u16string> CsvReport::cell(int row, std::u16string_view key) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return std::nullopt;
  const int slot = findSlot(key);
  const Row& r = rows_[static_cast<size_t>(row)];
  if (slot < 0 || static_cast<size_t>(slot) >= r.cells.size() ||
      r.cells[static_cast<size_t>(slot)].offset == Row::kAbsent)
    return std::nullopt;
  return std::u16string(r.valueAt(slot));
}

void CsvReport::newRow() {
  if (!rows_.empty() && rows_.back().cellCount == 0) return;
  ++currentRow_;
  if (static_cast<int>(rows_.size()) <= currentRow_) rows_.emplace_back();
  if (getSettings().writeReportsInTime != 0) flushRows();
}

void CsvReport::newRowOnModelChange(std::u16string_view name, std::u16string_view extension) {
  if (!rowPerModel) return;
  if (name == lastModelName_ && extension == lastModelExtension_) return;
  lastModelName_ = name;
  lastModelExtension_ = extension;
  newRow();
}

bool CsvReport::fileNameFirst() const {
  return fileNameColumn && (columnKeys_.empty() || columnKeys_.front() != kFileNameKey);
}

void CsvReport::writeRow(const Row& row, const CsvFieldOptions& options, int fileNameSlot) {
  if (fileNameSlot != kNoFileNameField) putPendingField(row.valueAt(fileNameSlot), options);
  for (const int slot : columnSlots_) putPendingField(row.valueAt(slot), options);
  handLineToFile();
}

bool CsvReport::writeCollected(bool clearHeaderPending) {
  lineStart_ = true;
  if (!stream_ && !openReportStream()) return false;
  if (headerPending && overwriteFile) {
    if (fileNameFirst()) writeField(kFileNameKey);
    for (const auto& title : columnTitles_) writeField(title);
    handLineToFile();
    if (clearHeaderPending) headerPending = false;
  }
  const CsvFieldOptions options = fieldOptions();
  const int fileNameSlot = fileNameFirst() ? findSlot(kFileNameKey) : kNoFileNameField;
  const int last = std::min(currentRow_, static_cast<int>(rows_.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    const Row& row = rows_[static_cast<size_t>(i)];
    if (row.cellCount > 0) writeRow(row, options, fileNameSlot);
  }
  return true;
}

bool CsvReport::writeReport() {
  if (!writeCollected(false)) return false;
  const bool written = closeReportStream();
  if (!overwriteFile) replaceHeaderLine();
  if (openWhenWritten) sys::openWithProgram(reportFileSystemPath(filePath_));
  return written;
}

bool CsvReport::flushRows() {
  if (!writeCollected(true)) return false;
  rows_.clear();
  currentRow_ = 0;
  return closeReportStream();
}

// The header line as writeReport writes it, without its line end.
std::string CsvReport::expectedHeaderLine() const {
  std::string line;
  bool first = true;
  if (fileNameFirst()) {
    appendCsvField(line, kFileNameKey, fieldOptions(), first, false);
    first = false;
  }
  for (const auto& title : columnTitles_) {
    appendCsvField(line, title, fieldOptions(), first, false);
    first = false;
  }
  return line;
}

namespace {

// Whether a report file needs no new first line: it is empty (a UTF-8 file's
// byte-order mark aside) or its first line is `expected`. Reads only the start of the
// file, where an appending run's report grows long: reading it whole after every list
// report cost time in proportion to all the rows written so far. False when the file
// cannot be read; the caller finds that out again.
bool headerLineHolds(const std::string& path, std::string_view expected, bool utf8) {
  FILE* f = sys::openFile(path, "rb");
  if (!f) return false;
  // The mark, the line and the end of the line that follows it (CR LF at most).
  std::string start(kUtf8ByteOrderMark.size() + expected.size() + 2, '\0');
  start.resize(std::fread(start.data(), 1, start.size(), f));
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) return false;
  const std::string_view text = utf8 ? withoutByteOrderMark(start) : std::string_view(start);
  if (text.empty()) return true;
  // A line ends at its line feed; one carriage return before it is no part of it.
  if (expected.find('\n') != std::string_view::npos || !text.starts_with(expected)) return false;
  const std::string_view after = text.substr(expected.size());
  return after.empty() || after[0] == '\n' || after == "\r" || after.starts_with("\r\n");
}

}  // namespace

void CsvReport::replaceHeaderLine() {
  const std::string path = reportFileSystemPath(filePath_);
  const std::string expected = expectedHeaderLine();
  if (headerLineHolds(path, expected, utf8Charset)) return;
  const auto content = sys::readWholeFile(path);
  if (!content) return;
  std::string_view text = *content;
  const bool bom = utf8Charset && text.starts_with(kUtf8ByteOrderMark);
  if (bom) text.remove_prefix(kUtf8ByteOrderMark.size());
  if (text.empty()) return;
  const std::vector<std::string_view> lines = splitLines(text);
  if (lines.front() == expected) return;

  writeLogLine(u"Replace Header Line: " + reportName_, LOG_INFO);
  // The file's other lines follow the new first line, each ended by CR LF; a UTF-8
  // file that started with a byte-order mark keeps it.
  std::string replaced;
  replaced.reserve(content->size() + expected.size());
  if (bom) replaced += kUtf8ByteOrderMark;
  replaced += expected;
  replaced += "\r\n";
  for (size_t i = 1; i < lines.size(); ++i) {
    replaced += lines[i];
    replaced += "\r\n";
  }
  const std::u16string temporary = filePath_ + u"t";
  FILE* f = sys::openFile(reportFileSystemPath(temporary), "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(replaced.data(), 1, replaced.size(), f) == replaced.size();
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok) {
    writeLogLine(u"Failure while write the temporary file '" + temporary + u"'.", LOG_ERROR);
    return;
  }
  // The copy goes through a file of its own and a rename, so a copy that fails halfway
  // leaves the report as it was; the temporary file stays beside the report.
  if (!sys::writeWholeFileAtomically(path, replaced))
    writeLogLine(u"Failure while copy '" + temporary + u"' to '" + filePath_ + u"'.", LOG_ERROR);
}

std::vector<std::pair<std::u16string, std::u16string>> readHeaderSideFile(
    std::u16string_view reportPath, bool utf8, bool* opened, std::vector<std::u16string>* unmarked) {
  std::vector<std::pair<std::u16string, std::u16string>> columns;
  const auto content = sys::readWholeFile(reportFileSystemPath(headerSideFilePath(reportPath)));
  *opened = content.has_value();
  if (!content) return columns;
  const std::string_view text = utf8 ? withoutByteOrderMark(*content) : std::string_view(*content);
  for (const std::string_view line : splitLines(text)) {
    const size_t marker = line.find(kSideFileMarker);
    // A line without the marker is a key whose title is the key itself.
    if (marker == std::string_view::npos) {
      if (line.empty()) continue;
      columns.emplace_back(decodeText(line, utf8), decodeText(line, utf8));
      if (unmarked) unmarked->push_back(columns.back().first);
    } else {
      columns.emplace_back(decodeText(line.substr(0, marker), utf8),
                           decodeText(line.substr(marker + kSideFileMarker.size()), utf8));
    }
  }
  return columns;
}

}  // namespace zam

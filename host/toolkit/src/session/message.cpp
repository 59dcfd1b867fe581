// The message area over the plug-in's message file.
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "internal/toolkit.h"
#include "session/model_files.h"
#include "system/files.h"
#include "toolkit/session/message.h"

namespace {

// A message file holds records of a key line, a text line and an optional
// translation line, each record closed by a line "#". Returns the texts by key.
std::map<std::string, std::u16string> parseMessageFile(std::string text) {
  std::map<std::string, std::u16string> texts;
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> record;
  auto close = [&] {
    // The first record of a key wins, as a look-up from the top would find it.
    if (record.size() >= 2) texts.emplace(record[0], sys::utf8ToUtf16(record[1]));
    record.clear();
  };
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (line == "#") close();
    else if (!line.empty() || !record.empty()) record.push_back(line);
    if (end == text.size()) break;
  }
  close();
  return texts;
}

// Every message shown goes through here, so each file is read once and read again only
// when it changed on disk.
std::optional<std::u16string> lookUpMessage(const ProCharW* messageFile, const char* key) {
  if (!messageFile || !key) return std::nullopt;
  const std::string path =
      host::joinPath(host::session().textFolder, sys::utf16ToUtf8(messageFile));
  struct Parsed {
    int64_t time = 0;
    uintmax_t size = 0;
    std::map<std::string, std::u16string> texts;
  };
  static std::map<std::string, Parsed> cache;
  const auto time = sys::fileTimeMilliseconds(path);
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  // A file the test made unreadable answers as missing, even when its texts are cached.
  if (!time || error || !sys::fileExists(path)) {
    cache.erase(path);
    return std::nullopt;
  }
  auto cached = cache.find(path);
  if (cached == cache.end() || cached->second.time != *time || cached->second.size != size) {
    const auto content = sys::readWholeFile(path);
    if (!content) return std::nullopt;
    cached = cache.insert_or_assign(path, Parsed{*time, size, parseMessageFile(*content)}).first;
  }
  const auto text = cached->second.texts.find(key);
  if (text == cached->second.texts.end()) return std::nullopt;
  return text->second;
}

// Highest argument number a message text uses, -1 when none.
int highestArgument(const std::u16string& text) {
  int highest = -1;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u'%' && text[i + 1] >= u'0' && text[i + 1] <= u'9')
      highest = std::max(highest, text[i + 1] - u'0');
  return highest;
}

std::u16string formatMessage(const std::u16string& text, const std::vector<void*>& args) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%' || i + 2 >= text.size() + 0 || text[i + 1] < u'0' || text[i + 1] > u'9') {
      out.push_back(text[i]);
      continue;
    }
    const size_t index = text[i + 1] - u'0';
    const char16_t kind = i + 2 < text.size() ? text[i + 2] : u's';
    void* arg = index < args.size() ? args[index] : nullptr;
    if (!arg) {
      out += u"NULL";
    } else if (kind == u'd') {
      out += sys::utf8ToUtf16(std::to_string(*static_cast<int*>(arg)));
    } else if (kind == u'f') {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%f", *static_cast<double*>(arg));
      out += sys::utf8ToUtf16(buffer);
    } else {
      out += static_cast<const ProCharW*>(arg);
    }
    i += 2;
  }
  return out;
}

std::optional<std::u16string> formatFromArguments(const ProCharW* file, const char* key,
                                                  va_list args) {
  auto text = lookUpMessage(file, key);
  if (!text) return std::nullopt;
  std::vector<void*> values;
  for (int i = 0; i <= highestArgument(*text); ++i) values.push_back(va_arg(args, void*));
  return formatMessage(*text, values);
}

}  // namespace

extern "C" {

ProError ProMessageDisplay(const ProCharW* messageFile, const char* key, ...) {
  HOST_CALL("ProMessageDisplay");
  va_list args;
  va_start(args, key);
  auto line = formatFromArguments(messageFile, key, args);
  va_end(args);
  if (!line) return PRO_TK_MSG_NOT_FOUND;
  host::session().messageArea.push_back(*line);
  return PRO_TK_NO_ERROR;
}

// The message area keeps every line shown, in order, as the host's message log does;
// clearing the message line does not take a line back.
ProError ProMessageClear(void) {
  HOST_CALL("ProMessageClear");
  return PRO_TK_NO_ERROR;
}

ProError ProMessageToBuffer(ProLine buffer, const ProCharW* messageFile, const char* key, ...) {
  HOST_CALL("ProMessageToBuffer");
  if (!buffer) return PRO_TK_BAD_INPUTS;
  va_list args;
  va_start(args, key);
  auto line = formatFromArguments(messageFile, key, args);
  va_end(args);
  if (!line) return PRO_TK_MSG_NOT_FOUND;
  host::copyWide(buffer, *line, 81);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"

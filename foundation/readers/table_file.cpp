// Excel input for the table actions: an ".xls" file is converted to CSV once per run
// by the tool folder's converter, into the temporary folder, and the converted files
// are deleted at the end of the run.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/readers/csv_table.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "system/files.h"
#include "system/process.h"

namespace zam {

namespace {

constexpr size_t kCommandLineChars = 779;
// The script host: the system's Python, which carries the spreadsheet readers
// (python3-openpyxl, python3-xlrd), whatever other Python the PATH names first.
constexpr const char* kScriptHost = "/usr/bin/python3";

struct ConvertedFile {
  std::string input;   // the Excel file as given
  std::string target;  // the CSV file written for it
};

std::vector<ConvertedFile>& convertedFiles() {
  static std::vector<ConvertedFile> files;
  return files;
}

bool readable(const std::string& path) {
  if (sys::isDirectory(path)) return false;
  FILE* f = sys::openFile(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool samePath(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

// The temporary folder's name for the CSV of an Excel file: the file name with every
// ".xls" written in lower case turned into "_xls.csv".
std::string targetFor(const std::string& input) {
  const size_t slash = input.find_last_of("/\\");
  std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
  std::string converted;
  for (size_t i = 0; i < name.size();) {
    if (name.compare(i, 4, ".xls") == 0) {
      converted += "_xls.csv";
      i += 4;
    } else {
      converted.push_back(name[i++]);
    }
  }
  return getSettings().tempFolder + converted;
}

// Two Excel files of the same name (from two folders) must not share one CSV file,
// and the CSV file must never be the Excel file itself (an input whose extension is
// written in capitals keeps its name, and may already lie in the temporary folder).
std::string uniqueTarget(const std::string& input, std::string target) {
  auto taken = [&](const std::string& candidate) {
    if (samePath(candidate, input)) return true;
    for (const auto& f : convertedFiles())
      if (f.target == candidate) return true;
    return false;
  };
  if (!taken(target)) return target;
  const bool csv = target.size() >= 4 && target.compare(target.size() - 4, 4, ".csv") == 0;
  const std::string stem = csv ? target.substr(0, target.size() - 4) : target;
  for (int n = 1;; ++n) {
    const std::string candidate = stem + "_" + std::to_string(n) + ".csv";
    if (!taken(candidate)) return candidate;
  }
}

bool endsWithXls(std::u16string_view path) {
  return path.size() >= 4 && sys::equalsIgnoreCase(path.substr(path.size() - 4), u".xls");
}

int fileNotFound(std::u16string_view input) {
  writeLogLine(formatMessage(msg::kTableFileNotFound, input), LOG_ERROR);
  return -1;
}

}  // namespace

int prepareTableFile(std::u16string& output, ProMdl /*model*/, std::u16string_view input) {
  const std::string inputPath = toUtf8(input);
  if (!readable(inputPath)) return fileNotFound(input);
  if (!endsWithXls(input)) return 0;

  for (const auto& f : convertedFiles()) {
    if (f.input == inputPath) {
      output = fromUtf8(f.target);
      return 1;
    }
  }
  const std::string target = uniqueTarget(inputPath, targetFor(inputPath));
  output = fromUtf8(target);

  if (sys::fileExists(target)) {
    writeLogLine(formatMessage(msg::kCsvFileWillBeOverridden, target), LOG_WARNING);
    // Whatever the converter leaves, an older file must never pass for its result.
    sys::removeFile(target);
  }

  const std::string script = getSettings().binFolder + kExcelConverterScript;
  if (!readable(script)) {
    writeLogLine(format("%s: %s", script, getMessageText(msg::kFileNotFound)), LOG_ERROR);
    return -1;
  }
  const std::string commandLine = script + " \"" + inputPath + "\" \"" + target + "\"";
  writeLogIndented(fromUtf8(cutText(commandLine, kCommandLineChars)), LOG_INFO, 1);
  // The input and target paths go to the converter as two arguments of their own;
  // no command interpreter sees them.
  const int limit = getSettings().commandTimeoutSeconds;
  const sys::ProcessResult run =
      sys::startProcess(kScriptHost, {script, inputPath, target}, true, limit);
  if (run.timedOut)
    writeLogLine(format("The Excel converter did not end within %d seconds and was stopped", limit),
                 LOG_ERROR);
  if (!run.started || run.timedOut || run.exitCode != 0 || !readable(target)) {
    sys::removeFile(target);
    return -1;
  }
  convertedFiles().push_back(ConvertedFile{inputPath, target});
  return 0;
}

int deleteConvertedCsvFiles() {
  auto& files = convertedFiles();
  writeLogMessage(msg::kDeleteConvertedCsvFiles, LOG_DEBUG);
  int lastType = 0;
  for (const auto& f : files) {
    lastType = sys::removeFile(f.target) ? LOG_DEBUG : LOG_ERROR;
    writeLogLine(formatMessage(msg::kDeleteTheFile, f.target), lastType);
  }
  files.clear();
  return lastType;
}

}  // namespace zam

/*
 * Turns name and content pairs into ZIP files through libzip. packageEntries puts the action lists
 * behind a fixed set of entries, and its result goes to writeZip, which replaces an archive
 * already at the path.
 */
#include "support/zip_builder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace zamtest {

// A failed ASSERT leaves only this function; the caller carries on.
void writeZip(const std::string& path, const ZipEntries& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr) << "cannot create " << path;
  for (const auto& [name, content] : entries) {
    if (!name.empty() && name.back() == '/') {
      zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
      continue;
    }
    // libzip reads the buffer when the archive is closed; it frees the copy then.
    void* copy = std::malloc(content.size() + 1);
    // The extra byte allocated keeps the request above zero for empty content, where malloc may
    // return null.
    std::memcpy(copy, content.data(), content.size());
    zip_source_t* source = zip_source_buffer(archive, copy, content.size(), 1);
    ASSERT_NE(source, nullptr);
    // With ZIP_FL_OVERWRITE a repeated name replaces the earlier entry.
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE), 0)
        << name;
  }
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

ZipEntries packageEntries(const ZipEntries& actionLists) {
  ZipEntries entries = {
      {"system/index.velmor", "Title\nFirst;;Second\nThird\n"},
      {"models/readme.txt", "models\n"},
      {"reports/readme.txt", "reports\n"},
      {"checklist/readme.txt", "checklist\n"},
  };
  // "code.xml" becomes "actionlists/code.xml".
  for (const auto& [name, content] : actionLists) entries.emplace_back("actionlists/" + name, content);
  return entries;
}

}  // namespace zamtest

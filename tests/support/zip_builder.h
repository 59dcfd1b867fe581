// Builds ZIP archives for package tests with libzip.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zamtest {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, content

// Writes a ZIP archive holding the entries (a name ending in "/" is a folder entry).
// Fails the current test when the archive cannot be written.
void writeZip(const std::string& path, const ZipEntries& entries);

// The entries every package needs, with a description and the given action lists.
ZipEntries packageEntries(const ZipEntries& actionLists);

}  // namespace zamtest

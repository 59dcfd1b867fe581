/*
 * Reads addresses from Linux's /sys/class/net, whose sorted listing decides which interface comes
 * first.
 */
#include "system/machine.h"

#include "system/files.h"

namespace sys {

std::string machineAddress() {
  const std::string base = "/sys/class/net/";
  for (const auto& name : listDirectory(base)) {
    if (name == "lo") continue;
    const auto text = readWholeFile(base + name + "/address");
    if (!text) continue;
    std::string address = text->substr(0, text->find_first_of("\r\n"));
    // Six two-digit pairs and five colons make 17 characters.
    if (address.size() != 17 || address == "00:00:00:00:00:00") continue;
    return address;
  }
  return {};
}

}  // namespace sys

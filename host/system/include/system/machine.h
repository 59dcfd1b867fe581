// Identification of the machine the process runs on.
#pragma once

#include <string>

namespace sys {

// The hardware address of the machine's first network interface (by name) that has
// one, as "aa:bb:cc:dd:ee:ff"; empty when no interface has one. Loopback and
// all-zero addresses do not count.
std::string machineAddress();

}  // namespace sys

// The attachment record that notes and symbol instances share (ProDtlattach).
// Host-internal.
#pragma once

#include "toolkit/drawings/detail_notes.h"

struct HostAttach {
  ProDtlattachType type = PRO_DTLATTACHTYPE_FREE;
  ProView view = nullptr;
  double location[3] = {0, 0, 0};
};

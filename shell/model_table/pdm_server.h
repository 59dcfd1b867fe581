// Whether the host has an active PDM server with a workspace on it.
#pragma once

namespace zam {

bool hasActiveServerWorkspace();

}  // namespace zam

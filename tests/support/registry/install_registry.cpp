// Installs the plug-in's action and condition tables before any test of the program
// runs, as start-up does in the plug-in: tests dispatch real actions without starting
// the whole plug-in.
#include "registry/registry.h"

namespace {

[[maybe_unused]] const bool installed = (zam::installRegistry(), true);

}  // namespace

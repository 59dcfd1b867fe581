/*
 * Keeps one process-wide copy of the tables, whose spans still point at rows the installer must
 * keep alive.
 */
#include "engine/frame/engine_tables.h"

namespace zam {

namespace {

EngineTables& installed() {
  static EngineTables tables;
  return tables;
}

}  // namespace

void installEngineTables(const EngineTables& tables) { installed() = tables; }

const EngineTables& engineTables() { return installed(); }

}  // namespace zam

// The host's paper sizes, shared by printing and drawing sheets.
#pragma once

#include <string_view>

#include "system/codepage.h"
#include "toolkit/exports/print.h"

namespace host {

// Keeps one fixed table of sheet sizes and searches it in order by toolkit code or, ignoring case,
// by name; both lookups return a pointer into the table, which nobody frees, or nullptr without a
// match.
struct PaperSize {
  ProPlotPaperSize code;
  const char* name;       // as model files name it
  // Width is the longer side: A4 is 11.69 by 8.27, about 297 by 210 mm. The "variable" entry holds
  // 0 for both.
  double width, height;   // inches, landscape
};

constexpr PaperSize kPaperSizes[] = {
    {PRO_PAPER_A, "A", 11.0, 8.5},        {PRO_PAPER_B, "B", 17.0, 11.0},
    {PRO_PAPER_C, "C", 22.0, 17.0},       {PRO_PAPER_D, "D", 34.0, 22.0},
    {PRO_PAPER_E, "E", 44.0, 34.0},       {PRO_PAPER_A4, "A4", 11.69, 8.27},
    {PRO_PAPER_A3, "A3", 16.54, 11.69},   {PRO_PAPER_A2, "A2", 23.39, 16.54},
    {PRO_PAPER_A1, "A1", 33.11, 23.39},   {PRO_PAPER_A0, "A0", 46.81, 33.11},
    {PRO_PAPER_F, "F", 40.0, 28.0},       {PRO_PAPER_VARIABLE, "variable", 0, 0},
};

inline const PaperSize* paperOf(int code) {
  for (const auto& p : kPaperSizes)
    if (p.code == code) return &p;
  return nullptr;
}

inline const PaperSize* paperNamed(std::string_view name) {
  for (const auto& p : kPaperSizes)
    if (sys::equalsCaseless(name, p.name)) return &p;
  return nullptr;
}

}  // namespace host

// Translating one string parameter into another through a dictionary: a two-column
// CSV file (dictionary_translation.cpp) or a database table reached through ODBC
// (dictionary_database.cpp). Both share the context record and the walk over the
// family tables of the model.
#pragma once

#include <string>
#include <string_view>

#include "foundation/readers/xml_reader.h"
#include "toolkit/toolkit.h"

namespace zam {

// A translation's longest text: a parameter's string value.
constexpr size_t kTranslationChars = 80;

struct TranslationContext {
  std::u16string sourceName;
  ProParameter source{};
  ProFamtableItem sourceItem{};
  std::u16string targetName;
  ProParameter target{};
  ProFamtableItem targetItem{};
  int namesFound = 0;  // parameters or columns found: 0, 1 or 2
  bool haveSource = false;
  bool haveTarget = false;
  int table = -1;  // the dictionary's CsvTable
  // The database variant's statement text and connection (an ODBC handle).
  std::u16string query;
  void* connection = nullptr;
  // Translates one instance row of the family table being visited.
  ProFamtableInstanceAction instanceAction = nullptr;
};

// Finds the source and target parameters of the model by name without case; a
// parameter named by both names counts twice.
void findTranslationParameters(ProMdl model, TranslationContext& ctx);
// Finds the two columns in a family table, afresh.
void findTranslationColumns(ProFamtable* table, TranslationContext& ctx);
// The family-table pass of both variants: "fill the instances", then the instance
// action over the table when it has both columns, a warning when it has one, and the
// nested tables of the instances when it has none.
void translateFamilyTable(ProMdl model, TranslationContext& ctx);

// The string value of a parameter (in its unit, or as stored); false and an error line
// when it cannot be read or is no string.
bool readTranslationValue(ProParameter* parameter, std::u16string& value);
// An instance cell as text; false when it cannot be read or is no string.
bool readTranslationCell(ProFaminstance* instance, ProFamtableItem* item, std::u16string& value);
// Writes a translation into the target parameter or cell: refused with the length
// error when it is longer than a parameter's value; message 74 when the write fails.
bool writeTranslation(ProParameter* target, std::u16string_view text);
bool writeTranslationCell(ProFaminstance* instance, ProFamtableItem* item, std::u16string_view text);
// Whether the instance's two cells both show the generic's value.
bool bothCellsDefault(ProFaminstance* instance, TranslationContext& ctx);

// The database variant: 0 after any outcome (its failures are logged). `statement`
// replaces the one built from `mdbtb`, `mdbs` and `mdbt` (for tests of what a driver
// answers); its one parameter is the value looked up.
int lookupDictionaryDatabase(XmlElement* action, ProMdl model, bool fillInstances,
                             std::u16string_view statement = {});

// The file dictionary's word groups: at each place the longest run of words up to a
// blank (or the end) that has an entry is replaced by it; a word without one stays.
std::u16string translateWordGroups(std::u16string_view text,
                                   bool (*lookup)(std::u16string_view, std::u16string&, void*),
                                   void* data);

}  // namespace zam

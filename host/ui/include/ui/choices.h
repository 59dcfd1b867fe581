// Option menus and lists: items with a narrow name and a wide label.
#pragma once

#include "ui/types.h"

extern "C" {

// Setting the names keeps the selection when it is still among them, else selects
// the first name (an empty menu has no selection). Labels are set separately, by
// position; a name without a label shows the name.
ProError ProUIOptionmenuNamesSet(const char* dialog, const char* component, int count,
                                 const char* const* names);
ProError ProUIOptionmenuLabelsSet(const char* dialog, const char* component, int count,
                                  const ProCharW* const* labels);
// Arrays freed with ProStringarrayFree / ProWstringarrayFree.
ProError ProUIOptionmenuNamesGet(const char* dialog, const char* component, int* count,
                                 char*** names);
ProError ProUIOptionmenuLabelsGet(const char* dialog, const char* component, int* count,
                                  ProCharW*** labels);
// The selected names (at most one for an option menu).
ProError ProUIOptionmenuValueGet(const char* dialog, const char* component, int* count,
                                 char*** names);
// Selects the named item; a name the menu does not hold answers PRO_TK_E_NOT_FOUND.
ProError ProUIOptionmenuSelectNamesSet(const char* dialog, const char* component, int count,
                                       const char* const* names);
// Runs after the user chose an item.
ProError ProUIOptionmenuSelectActionSet(const char* dialog, const char* component,
                                        ProUIAction action, ProAppData data);
ProError ProUIOptionmenuShow(const char* dialog, const char* component);
ProError ProUIOptionmenuHide(const char* dialog, const char* component);
ProError ProUIOptionmenuIsVisible(const char* dialog, const char* component, ProBoolean* visible);

ProError ProUIListNamesSet(const char* dialog, const char* component, int count,
                           const char* const* names);
ProError ProUIListLabelsSet(const char* dialog, const char* component, int count,
                            const ProCharW* const* labels);
ProError ProUIListNamesGet(const char* dialog, const char* component, int* count, char*** names);
ProError ProUIListLabelsGet(const char* dialog, const char* component, int* count,
                            ProCharW*** labels);
ProError ProUIListSelectActionSet(const char* dialog, const char* component, ProUIAction action,
                                  ProAppData data);

}  // extern "C"

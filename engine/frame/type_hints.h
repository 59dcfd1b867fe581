// What a user who mistyped an action or condition type is told: the nearest type the
// installed tables know, written after the lines that say the type was not found.
#pragma once

#include <string>
#include <string_view>

#include "foundation/readers/xml_reader.h"

namespace zam {

// The known type nearest to `unknown`, among the action and condition types (only the
// condition types with `conditionsOnly`); empty when none is near enough to be the one
// meant: at most a third of its letters (two of a short name) added, left out, changed
// or swapped with a neighbour. Letters in the wrong case count only between names that
// many steps away, so "EXPORTSTEP" finds "exportStep".
std::u16string nearestKnownType(std::u16string_view unknown, bool conditionsOnly);

// Whether an action or condition row of the installed tables has this type.
bool isKnownType(std::u16string_view type);

// Notes a type that no condition has, as the condition look-up meets it ("Filter not
// found"), with the name of the element that gave it.
void noteUnknownType(std::u16string_view type, std::u16string_view elementName);
// Writes an error line for each type noted since the last call and forgets them: the
// nearest known type of a type nobody has, or that the element has no type at all.
// A noted type that names an action or condition row is passed over: its own lines
// said what was wrong. `action` is the action whose run met them; its own type is
// named as an action's, other types as the conditions of its filter.
void writeUnknownTypeLines(const XmlElement* action);
// Forgets what was noted, before an action starts.
void forgetUnknownTypes();

}  // namespace zam

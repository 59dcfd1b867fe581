// Placeholders in action attributes: run values between "@" signs, environment
// variables between "§" signs, model parameters, user variables, configuration options
// and file contents between "%" signs, and text functions that begin with "$$".
//
// Every action attribute that carries text passes through substitutePlaceholders before
// the action uses it; substituteItem and substitutePath are its front ends for item
// texts (parameter names, relation lines, feature names) and for file paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "toolkit/types.h"

namespace zam {

// Turns `templateText` into the final text in `output`.
// `capacity` is the size of the caller's buffer in characters including the terminator
// (260 in most places): the result must be shorter than that. `model` is the model the
// action works on, or nullptr in the head and foot sections of a list; without a model
// only the run values that need none and the environment variables are replaced.
// Answers 0 done; 1 a text function failed (the output still holds the result) or a step
// stopped the call early, in which case `output` is left as it was passed. A result that
// does not fit becomes "FAILURE" (logged as an error).
int substitutePlaceholders(std::u16string& output, size_t capacity, std::u16string_view templateText,
                           ProMdl model);

// Puts `item` in place of every "@para@", "@line@" and "@feat@" of the template, then
// substitutes as substitutePlaceholders does, whose result it answers. The item text is
// data: what it holds is never read as a "user:", "conf:" or "b64:" placeholder.
int substituteItem(std::u16string& output, size_t capacity, std::u16string_view templateText,
                   ProMdl model, std::u16string_view item);

// The same two calls, telling whether the result did not fit the capacity: the output
// is then "FAILURE", which callers that write the result into a model must not write.
int substitutePlaceholders(std::u16string& output, size_t capacity, std::u16string_view templateText,
                           ProMdl model, bool* didNotFit);
int substituteItem(std::u16string& output, size_t capacity, std::u16string_view templateText,
                   ProMdl model, std::u16string_view item, bool* didNotFit);

// substitutePlaceholders for a text that is written out whole (a file's content): false,
// and an empty output, when the substitution stopped before it had a text (a value it
// could not read, logged) or the text did not fit; a text function that failed still
// delivers its result, as substitutePlaceholders does.
bool substituteWholeText(std::u16string& output, size_t capacity, std::u16string_view templateText,
                         ProMdl model);

// substitutePlaceholders for a file name: a value put in (a model's parameter, a user
// variable, the environment) that makes a ".." segment is refused with an error line,
// answering 1 and an empty output, so that a model cannot lead a write out of the
// folder the list names. What the list wrote itself may hold "..".
int substituteFileName(std::u16string& output, size_t capacity, std::u16string_view templateText,
                       ProMdl model);

// The same for texts of a syntax of their own (a macro, whose arguments a backquote
// delimits): `valueCarried` tells whether a value that the substitution put into the
// text held one of the `forbidden` characters, which the caller must then not use.
// The same characters written by the list itself keep their meaning.
int substitutePlaceholders(std::u16string& output, size_t capacity, std::u16string_view templateText,
                           ProMdl model, std::u16string_view forbidden, bool* valueCarried,
                           bool* didNotFit);

// Turns an attribute into a file path: a leading "@project_dir@" (optionally after a
// double quote) becomes the unpacked package folder followed by `subFolder`, the ordinary
// substitution follows and every "/" becomes "\".
// Answers 0 when `output` holds a path; 1 when the substitution failed, the path did not
// fit or a value put in made a ".." segment (as substituteFileName): the failure is logged and `output` is then empty, so that no caller uses a
// half-substituted text as a path.
int substitutePath(std::u16string& output, size_t capacity, std::u16string_view templateText,
                   ProMdl model, std::u16string_view subFolder);

// Seconds since 1970: the time the date and time placeholders show.
int64_t getTime();
// 0 and the local calendar time of `seconds`, else the C library's error number.
int toLocalTime(std::tm& calendar, int64_t seconds);

// Feature visit behind "@lastfeatid@": `data` points to an int that receives the id of
// every visited feature that does not lie in the footer. Answers 0 (go on).
ProError visitLastFeatureId(ProFeature* feature, ProError status, ProAppData data);

// The text put in place of a result that does not fit the caller's capacity.
inline constexpr const char16_t* kSubstitutionFailure = u"FAILURE";

}  // namespace zam

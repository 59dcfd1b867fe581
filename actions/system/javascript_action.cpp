// The runJavascript action: a short script of the action list, run on a heap of its
// own, which can write log lines and read and set user variables and nothing else.
#include "actions/system/javascript_action.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "duktape.h"
#include "engine/frame/action_frame.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "foundation/settings/user_variables.h"
#include "foundation/readers/xml_reader.h"

namespace {

// The heap's user data: when its script must stop, and the memory it holds. Duktape
// asks for the time at every interrupt of its executor, and once the answer is true it
// stays so until the error has left every try and catch of the script.
struct ScriptDeadline {
  std::chrono::steady_clock::time_point end;
  size_t used = 0;
};

// A script may not take the host's memory: past this, allocations fail and Duktape
// ends the script with an error.
constexpr size_t kScriptMemoryBytes = size_t{256} << 20;
// Each block carries its size in front, aligned for any object.
constexpr size_t kBlockHeader = alignof(std::max_align_t);

void* scriptAlloc(void* udata, duk_size_t size) {
  auto* heap = static_cast<ScriptDeadline*>(udata);
  if (size > kScriptMemoryBytes - heap->used) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kBlockHeader));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  heap->used += size;
  return block + kBlockHeader;
}

void scriptFree(void* udata, void* pointer) {
  if (!pointer) return;
  auto* block = static_cast<unsigned char*>(pointer) - kBlockHeader;
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  static_cast<ScriptDeadline*>(udata)->used -= size;
  std::free(block);
}

void* scriptRealloc(void* udata, void* pointer, duk_size_t size) {
  if (!pointer) return scriptAlloc(udata, size);
  if (size == 0) {
    scriptFree(udata, pointer);
    return nullptr;
  }
  auto* heap = static_cast<ScriptDeadline*>(udata);
  auto* block = static_cast<unsigned char*>(pointer) - kBlockHeader;
  size_t old = 0;
  std::memcpy(&old, block, sizeof old);
  if (size > old && size - old > kScriptMemoryBytes - heap->used) return nullptr;
  auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kBlockHeader));
  if (!grown) return nullptr;
  std::memcpy(grown, &size, sizeof size);
  heap->used = heap->used - old + size;
  return grown + kBlockHeader;
}

std::chrono::milliseconds& timeLimit() {
  static std::chrono::milliseconds limit = zam::kDefaultScriptTimeLimit;
  return limit;
}

}  // namespace

extern "C" int zam_duktape_time_is_up(void* udata) {
  const auto* deadline = static_cast<const ScriptDeadline*>(udata);
  return deadline && std::chrono::steady_clock::now() >= deadline->end ? 1 : 0;
}

namespace zam {

namespace {

constexpr size_t kScriptLogBytes = 200;

void writeScriptLog(std::string_view text, int type) {
  // Cut on a character boundary: a cut inside a UTF-8 sequence would write a broken
  // character into the run log.
  const std::u16string line = fromUtf8(cutText(text, kScriptLogBytes));
  if (type == LOG_INFO) writeLogIndented(line, LOG_INFO, 1);
  else writeLogLine(line, type);
}

// The arguments of a native call as one text, separated by blanks; empty without any.
std::string joinedArguments(duk_context* ctx) {
  std::string text;
  for (duk_idx_t i = 0, n = duk_get_top(ctx); i < n; ++i) {
    if (i > 0) text += ' ';
    text += duk_safe_to_string(ctx, i);
  }
  return text;
}

template <int Type>
duk_ret_t logNative(duk_context* ctx) {
  if (duk_get_top(ctx) > 0) writeScriptLog(joinedArguments(ctx), Type);
  return 0;
}

std::u16string argumentText(duk_context* ctx, duk_idx_t index) {
  if (duk_get_top(ctx) <= index) return {};
  return fromUtf8(duk_safe_to_string(ctx, index));
}

duk_ret_t getUserVarNative(duk_context* ctx) {
  std::u16string value;
  if (lookUpUserVariable(argumentText(ctx, 0), value) != 1) value = u"not found";
  duk_push_string(ctx, toUtf8(value).c_str());
  return 1;
}

duk_ret_t setUserVarNative(duk_context* ctx) {
  storeUserVariable(argumentText(ctx, 0), argumentText(ctx, 1));
  return 0;
}

void registerNatives(duk_context* ctx) {
  static const std::pair<const char*, duk_c_function> kNatives[] = {
      {"alert", logNative<LOG_INFO>},         {"log_error", logNative<LOG_ERROR>},
      {"log_warning", logNative<LOG_WARNING>}, {"log_message", logNative<LOG_INFO>},
      {"getUserVar", getUserVarNative},        {"setUserVar", setUserVarNative},
  };
  for (const auto& [name, function] : kNatives) {
    duk_push_global_object(ctx);
    duk_push_c_function(ctx, function, DUK_VARARGS);
    duk_put_prop_string(ctx, -2, name);
    duk_pop(ctx);
  }
}

}  // namespace

void setScriptTimeLimit(std::chrono::milliseconds limit) { timeLimit() = limit; }
std::chrono::milliseconds scriptTimeLimit() { return timeLimit(); }

int runJavascript(ActionContext& c) {
  ScriptDeadline deadline{std::chrono::steady_clock::now() + timeLimit()};
  duk_context* ctx = duk_create_heap(scriptAlloc, scriptRealloc, scriptFree, &deadline, nullptr);
  if (!ctx) {
    // 1 would read as a version mismatch to the runner: the action ran and failed.
    writeLogLine(u"Can't create heap", LOG_ERROR);
    return kActionDone;
  }
  registerNatives(ctx);
  const XmlText js = c.attribute(u"JS");
  std::u16string script;
  if (js.empty()) script = u"alert(\"no input\");";
  else replaceEntity(script, js.size() + 1, js, u"&#10;", u"\n");
  // The text is no placeholder template: a script's "%" and "@" are its own.
  const std::string source = toUtf8(script);
  if (duk_peval_lstring(ctx, source.data(), source.size()) != 0)
    writeScriptLog(duk_safe_to_string(ctx, -1), LOG_ERROR);
  duk_destroy_heap(ctx);
  return kActionDone;
}

}  // namespace zam

/*
 * Maps configuration entries onto the program's settings through one table of rows, each holding a
 * key, an optional alias and a function that parses the value and stores it. applyConfigEntry
 * looks up the row, runs its function on the object from getSettings and then notes where the
 * entry came from; getConfigOrigin reads that note back. Both go through findKey, so they agree on
 * the slot in keyOrigins, which is not stored anywhere but counted from the order of the rows and
 * their recordsOrigin flags. The two parsers at the end, for paths and for numbers, accept any
 * text and report no errors.
 */
#include "foundation/settings/config_keys.h"

#include <climits>

#include "foundation/messages/message_catalogue.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/codepage.h"

namespace zam {

namespace {

using Apply = void (*)(Settings&, const std::string&);

// One row of the table. The function is a plain pointer, so a lambda used here must not capture
// anything; what it needs has to arrive through its two parameters.
struct ConfigKey {
  // Compared without regard to case. If two rows shared a key or alias, the earlier one would win.
  const char* key;
  const char* alias;  // the older name, nullptr when there is none
  // A row with true takes up one slot in keyOrigins. Changing the flag, or inserting or moving
  // such a row, shifts the slot of the recording rows behind it.
  bool recordsOrigin;
  // Receives the value as it was passed to applyConfigEntry; trimming, converting and limiting are
  // up to each function.
  Apply apply;
};

// Converts first and cuts afterwards, so the capacity is applied to the UTF-16 text and not to the
// UTF-8 bytes, which can be more numerous.
std::u16string wideText(const std::string& value, size_t capacity = kPathChars) {
  return cutText(fromUtf8(value), capacity);
}

// Stricter than configNumberValue: " 1", "01" and "1x" all count as off here, while
// configNumberValue reads each of them as 1.
bool exactOne(const std::string& value) { return value == "1"; }
// Deliberately inverted: the pane flags are on unless the value starts with "1".
int firstOne(const std::string& value) { return !value.empty() && value[0] == '1' ? 0 : 1; }

// Every trigger's conf string holds five flags; the before-save trigger always
// checks the current model, so its fifth flag is forced on. A shorter value has
// no fifth flag to force and is kept as it stands.
void setBeforeSaveConf(Settings& s, const std::string& value) {
  // Works on a converted copy, so the flag can be forced before anything reaches the settings.
  std::u16string conf = wideText(value);
  // Index 4 is the fifth flag: "01000" is stored as "01001", while "0100" has only four characters
  // and passes unchanged. The size test also keeps the write inside the string.
  if (conf.size() >= 5) conf[4] = u'1';
  s.triggerConfs[kTriggerBeforeSave] = conf;
}

// Rows in the order of comparison.
const ConfigKey kConfigKeys[] = {
    {"zam_zpk_path", "zpkPath", true,
     [](Settings& s, const std::string& v) { s.packageFolder = configPathValue(v); }},
    {"zam_bin_path", "binPath", true,
     [](Settings& s, const std::string& v) {
       s.binFolder = configPathValue(v);
       // Built from the normalised folder and not from the raw value, so both forms have the same
       // slashes and the same length limit. It has to follow the assignment above.
       s.binFolderWide = fromUtf8(s.binFolder);
     }},
    {"zam_temp_path", "tempPath", true,
     [](Settings& s, const std::string& v) { s.tempFolder = configPathValue(v); }},
    {"zam_column_parameter", "parameter", true,
     [](Settings& s, const std::string& v) { s.columnParameter = wideText(v, kNameChars); }},
    {"zam_column_parameter_width", nullptr, false,
     [](Settings& s, const std::string& v) { s.columnParameterWidth = configNumberValue(v); }},
    {"zam_ext_filter_file", "extFilter", true,
     [](Settings& s, const std::string& v) { s.extFilterFile = cutText(v, kPathChars); }},
    {"zam_log_level", "loglevel", true,
     [](Settings& s, const std::string& v) { s.logViewLevel = configNumberValue(v); }},
    {"zam_filter_prt", "prt", true,
     [](Settings& s, const std::string& v) { s.filterPrt = configNumberValue(v); }},
    {"zam_filter_asm", "asm", true,
     [](Settings& s, const std::string& v) { s.filterAsm = configNumberValue(v); }},
    {"zam_filter_drw", "drw", true,
     [](Settings& s, const std::string& v) { s.filterDrw = configNumberValue(v); }},
    {"zam_filter_curmod", "curmod", true,
     [](Settings& s, const std::string& v) { s.filterCurrentModel = configNumberValue(v); }},
    {"zam_filter_inst", "inst", true,
     [](Settings& s, const std::string& v) { s.filterInstances = configNumberValue(v); }},
    {"zam_use_global_filter", "useGlobFilter", true,
     [](Settings& s, const std::string& v) { s.useGlobalFilter = configNumberValue(v); }},
    {"zam_show_no_warnings_in_log", "showNoWarnings", true,
     [](Settings& s, const std::string& v) { s.showNoWarningsInLog = configNumberValue(v); }},
    {"zam_new_log_file_for_every_run", "forEveryRunNewLogFile", true,
     [](Settings& s, const std::string& v) { s.newLogFileForEveryRun = configNumberValue(v); }},
    {"zam_show_no_debug_in_log", "noDebugInLogFile", true,
     [](Settings& s, const std::string& v) { s.showNoDebugInLog = configNumberValue(v); }},
    {"zam_write_history_in_models", "writeExtData", true,
     [](Settings& s, const std::string& v) { s.writeHistoryInModels = configNumberValue(v); }},
    {"zam_auto_unset_already_reworked_models", "autoUnsetReworkedData", true,
     [](Settings& s, const std::string& v) {
       s.autoUnsetAlreadyReworkedModels = configNumberValue(v);
     }},
    {"zam_show_log", nullptr, true,
     [](Settings& s, const std::string& v) { s.logPaneShown = firstOne(v); }},
    {"zam_show_tree", nullptr, true,
     [](Settings& s, const std::string& v) { s.leftPaneShown = firstOne(v); }},
    {"zam_start_zpk_before_save", nullptr, true,
     [](Settings& s, const std::string& v) { s.triggerLists[kTriggerBeforeSave] = wideText(v); }},
    {"zam_start_zpk_after_open", nullptr, true,
     [](Settings& s, const std::string& v) { s.triggerLists[kTriggerAfterOpen] = wideText(v); }},
    {"zam_start_zpk_after_create", nullptr, true,
     [](Settings& s, const std::string& v) { s.triggerLists[kTriggerAfterCreate] = wideText(v); }},
    {"zam_start_zpk_after_occupy", nullptr, false,
     [](Settings& s, const std::string& v) { s.triggerLists[kTriggerAfterOccupy] = wideText(v); }},
    {"zam_start_zpk_before_erase", nullptr, false,
     [](Settings& s, const std::string& v) { s.triggerLists[kTriggerBeforeErase] = wideText(v); }},
    {"zam_start_zpk_before_solid_regen", nullptr, false,
     [](Settings& s, const std::string& v) {
       s.triggerLists[kTriggerBeforeRegenerate] = wideText(v);
     }},
    {"zam_pdm_mdl_change_dialog", nullptr, false,
     [](Settings& s, const std::string& v) { s.pdmModelChangeDialog = exactOne(v) ? 1 : 0; }},
    {"zam_check_modifyable", nullptr, false,
     [](Settings& s, const std::string& v) { s.checkModifyable = exactOne(v); }},
    {"zam_start_zpk_before_save_conf", nullptr, true, setBeforeSaveConf},
    {"zam_start_zpk_after_open_conf", nullptr, true,
     [](Settings& s, const std::string& v) { s.triggerConfs[kTriggerAfterOpen] = wideText(v); }},
    {"zam_start_zpk_after_create_conf", nullptr, true,
     [](Settings& s, const std::string& v) { s.triggerConfs[kTriggerAfterCreate] = wideText(v); }},
    {"zam_start_zpk_after_occupy_conf", nullptr, false,
     [](Settings& s, const std::string& v) { s.triggerConfs[kTriggerAfterOccupy] = wideText(v); }},
    {"zam_start_zpk_before_solid_regen_conf", nullptr, false,
     [](Settings& s, const std::string& v) {
       s.triggerConfs[kTriggerBeforeRegenerate] = wideText(v);
     }},
    {"zam_start_zpk_before_erase_conf", nullptr, false,
     [](Settings& s, const std::string& v) { s.triggerConfs[kTriggerBeforeErase] = wideText(v); }},
    {"zam_start_zpk_after_create_showUI", nullptr, true,
     [](Settings& s, const std::string& v) {
       // The showUI rows store the parsed number as it is, so text without leading digits, such as
       // "yes", gives 0.
       s.triggerShowUI[kTriggerAfterCreate] = configNumberValue(v);
     }},
    {"zam_start_zpk_after_open_showUI", nullptr, true,
     [](Settings& s, const std::string& v) {
       s.triggerShowUI[kTriggerAfterOpen] = configNumberValue(v);
     }},
    {"start_zpk_after_open_wait_on_current", nullptr, false,
     [](Settings& s, const std::string& v) { s.waitOnCurrent = configNumberValue(v) == 1; }},
    {"zam_start_zpk_before_save_showUI", nullptr, true,
     [](Settings& s, const std::string& v) {
       s.triggerShowUI[kTriggerBeforeSave] = configNumberValue(v);
     }},
    {"zam_start_zpk_after_occupy_showUI", nullptr, false,
     [](Settings& s, const std::string& v) {
       s.triggerShowUI[kTriggerAfterOccupy] = configNumberValue(v);
     }},
    {"zam_start_zpk_before_erase_showUI", nullptr, false,
     [](Settings& s, const std::string& v) {
       s.triggerShowUI[kTriggerBeforeErase] = configNumberValue(v);
     }},
    {"zam_start_zpk_before_solid_regen_showUI", nullptr, false,
     [](Settings& s, const std::string& v) {
       s.triggerShowUI[kTriggerBeforeRegenerate] = configNumberValue(v);
     }},
    {"zam_log_show_filter_warning_on_parent_node", nullptr, true,
     [](Settings& s, const std::string& v) {
       s.logShowFilterWarningOnParentNode = configNumberValue(v);
     }},
    {"zam_start_zpk_before_save_write_check_rework_history", nullptr, true,
     [](Settings& s, const std::string& v) {
       s.triggerReworkHistory[kTriggerBeforeSave] = wideText(v);
     }},
    {"zam_start_zpk_after_open_write_check_rework_history", nullptr, true,
     [](Settings& s, const std::string& v) {
       s.triggerReworkHistory[kTriggerAfterOpen] = wideText(v);
     }},
    {"zam_start_zpk_at_new_write_check_rework_history", nullptr, true,
     [](Settings& s, const std::string& v) {
       s.triggerReworkHistory[kTriggerAfterCreate] = wideText(v);
     }},
    {"zam_start_zpk_after_occupy_write_check_rework_history", nullptr, false,
     [](Settings& s, const std::string& v) {
       s.triggerReworkHistory[kTriggerAfterOccupy] = wideText(v);
     }},
    {"zam_start_zpk_before_erase_write_check_rework_history", nullptr, false,
     [](Settings& s, const std::string& v) {
       s.triggerReworkHistory[kTriggerBeforeErase] = wideText(v);
     }},
    {"zam_start_zpk_before_solid_regen_write_check_rework_history", nullptr, false,
     [](Settings& s, const std::string& v) {
       s.triggerReworkHistory[kTriggerBeforeRegenerate] = wideText(v);
     }},
    {"zam_cancel_if_not_checked_out", "cancelIfNotCheckedOut", true,
     [](Settings& s, const std::string& v) { s.cancelIfNotCheckedOut = configNumberValue(v); }},
    {"zam_no_user_cfg", nullptr, true,
     [](Settings& s, const std::string& v) { s.noUserCfg = configNumberValue(v); }},
    {"zam_show_no_pdm_server_informations", nullptr, true,
     [](Settings& s, const std::string& v) {
       s.showNoPdmServerInformations = configNumberValue(v);
     }},
    {"zam_breakpoint", nullptr, false,
     [](Settings& s, const std::string& v) { s.breakpoint = configNumberValue(v); }},
    {"zam_no_pro_notifications", nullptr, false,
     [](Settings& s, const std::string& v) { s.noProNotifications = configNumberValue(v); }},
    {"zam_no_debug_in_creo_log", nullptr, false,
     [](Settings& s, const std::string& v) { s.noDebugInCreoLog = configNumberValue(v); }},
    {"zam_start_trigger_without_zam", nullptr, false,
     [](Settings& s, const std::string& v) { s.startTriggerWithoutZam = configNumberValue(v); }},
    {"zam_write_reports_in_time", nullptr, false,
     [](Settings& s, const std::string& v) { s.writeReportsInTime = configNumberValue(v); }},
    {"zam_delete_log_files", nullptr, false,
     [](Settings& s, const std::string& v) { s.deleteLogFiles = exactOne(v); }},
    {"zam_write_id", nullptr, false,
     [](Settings& s, const std::string& v) { s.writeId = exactOne(v); }},
    {"zam_write_id_to_path", nullptr, false,
     [](Settings& s, const std::string& v) { s.writeIdToPath = fromUtf8(v); }},
    {"zam_check_parameter", nullptr, false,
     [](Settings& s, const std::string& v) { s.checkParameter = fromUtf8(v); }},
    {"zam_check_parameter_value", nullptr, false,
     [](Settings& s, const std::string& v) { s.checkParameterValue = fromUtf8(v); }},
    {"zam_lang", "lang", true,
     [](Settings&, const std::string& v) { setLanguage(fromUtf8(v)); }},
    {"zam_write_welcome_message", "writeWelcomeMessage", true,
     [](Settings& s, const std::string& v) { s.writeWelcomeMessage = configNumberValue(v); }},
    {"zam_log_as_tree", "logType", true,
     [](Settings& s, const std::string& v) { s.logAsTree = configNumberValue(v); }},
    // Limits: a value that is no positive number keeps the default, so a typing error
    // can neither switch a limit off nor make every package or command fail.
    {"zam_zpk_max_mb", nullptr, false,
     [](Settings& s, const std::string& v) {
       // Widened to 64 bits before the shift, since megabytes turned into bytes soon exceed an
       // int: 4096 becomes 4294967296. Even the largest int shifted by 20 bits still fits.
       if (const int n = configNumberValue(v); n > 0) s.packageMaxBytes = int64_t{n} << 20;
     }},
    {"zam_zpk_max_entries", nullptr, false,
     [](Settings& s, const std::string& v) {
       // Text without digits parses to 0 and fails the test, so the field keeps what it held
       // before. Digits followed by other text still count: "500 files" gives 500.
       if (const int n = configNumberValue(v); n > 0) s.packageMaxEntries = n;
     }},
    {"zam_zpk_max_ratio", nullptr, false,
     [](Settings& s, const std::string& v) {
       if (const int n = configNumberValue(v); n > 0) s.packageMaxRatio = n;
     }},
    {"zam_command_timeout", nullptr, false,
     [](Settings& s, const std::string& v) {
       // Parsing stops at the first character that is no digit, so "1.5" sets 1 and "0.5" is
       // ignored as 0.
       if (const int n = configNumberValue(v); n > 0) s.commandTimeoutSeconds = n;
     }},
    {"zam_web_ca_file", nullptr, false, [](Settings& s, const std::string& v) { s.webCaFile = v; }},
};

// The alias is tested for nullptr before it is compared, as many rows have none. With both names
// accepted, "ZAM_ZPK_PATH" and "zpkpath" lead to the same row.
bool matches(const ConfigKey& row, std::string_view key) {
  return sys::equalsIgnoreCase(key, row.key) || (row.alias && sys::equalsIgnoreCase(key, row.alias));
}

// The row of `key` and its slot among the recorded origins (-1 when it records none);
// nullptr when no row matches.
const ConfigKey* findKey(std::string_view key, int& originSlot) {
  // Counts the recording rows passed so far, not the rows themselves.
  int slot = 0;
  for (const ConfigKey& row : kConfigKeys) {
    if (matches(row, key)) {
      // For example, the first four rows record and get slots 0 to 3, zam_column_parameter_width
      // gets -1, and zam_ext_filter_file after it gets 4.
      originSlot = row.recordsOrigin ? slot : -1;
      return &row;
    }
    // Counted only after the row has failed to match, so a row's own slot equals the number of
    // recording rows before it.
    if (row.recordsOrigin) ++slot;
  }
  // originSlot is left untouched here, which is why the callers set it to -1 beforehand.
  return nullptr;
}

}  // namespace

// Brings a folder into the form with forward slashes and a closing separator, so that a file name
// can be appended directly: "C:\data" becomes "C:/data/". An empty value becomes "/".
std::string configPathValue(std::string_view value) {
  std::string path(value);
  // Has to run before the test for the closing separator; otherwise "C:\data\" would not be seen
  // as already closed and would end in two slashes.
  for (char& c : path)
    if (c == '\\') c = '/';
  // The separator fits within the path capacity.
  if (path.empty() || path.back() != '/') path = cutText(path, kPathChars - 1) + '/';
  // Limits a value that already ended in a slash and therefore skipped the cut above.
  return cutText(path, kPathChars);
}

// Reads an optional run of whitespace, one optional sign and the digits that follow, and ignores
// the rest: " -12px" gives -12. Without digits, as in "", "abc" or "--5", the result is 0, so
// callers cannot tell these from a written "0".
int configNumberValue(std::string_view value) {
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || (value[i] >= '\t' && value[i] <= '\r'))) ++i;
  bool negative = false;
  // The index moves past either sign, but only a minus sets the flag.
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  // Wider than int, so one more digit can be added to a number at its bound before it is limited
  // again.
  long long number = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    // The bound is one above INT_MAX because the sign is applied later: "-2147483648" needs
    // 2147483648 here to come out as the smallest int.
    number = number * 10 + (value[i] - '0');
    // Beyond the int range the number stays at its bound instead of wrapping.
    if (number > static_cast<long long>(INT_MAX) + 1) number = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) number = -number;
  // Only a positive number can still be one too large at this point: "9999999999" is held at
  // 2147483648 in the loop and ends as 2147483647.
  if (number > INT_MAX) number = INT_MAX;
  return static_cast<int>(number);
}

// Returns false, with nothing changed, when no row knows the key. True means only that the key is
// known: a limit that was ignored for its value also gives true. When a key comes again, under
// either of its names, the later call replaces the recorded origin.
bool applyConfigEntry(std::string_view key, const std::string& value, int origin) {
  int slot = -1;
  const ConfigKey* row = findKey(key, slot);
  if (!row) return false;
  Settings& s = getSettings();
  row->apply(s, value);
  // Rows that record no origin arrive with -1. The upper test protects the array if the table has
  // more recording rows than kConfigKeyOriginCount; such a row still applies its value.
  if (slot >= 0 && slot < kConfigKeyOriginCount) s.keyOrigins[static_cast<size_t>(slot)] = origin;
  return true;
}

// Takes the key or its alias. An unknown key and a key that records no origin both give
// kOriginDefault, so the result does not tell whether a key exists.
int getConfigOrigin(std::string_view key) {
  int slot = -1;
  // findKey has to stand first, as it fills the slot that the following tests examine.
  if (!findKey(key, slot) || slot < 0 || slot >= kConfigKeyOriginCount) return kOriginDefault;
  return getSettings().keyOrigins[static_cast<size_t>(slot)];
}

}  // namespace zam

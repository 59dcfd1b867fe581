/*
 * Gives other subsystems read access to the shared Settings record and three helpers: a substring
 * copy, a process runner and a table lookup. The getters return references into the one record, so
 * a text held by reference changes when the setting does. The process runner takes its time limit
 * from that record and reports through the message and log functions. The substring copy and the
 * lookup work on their arguments alone and answer odd input with a fixed result instead of an
 * error.
 */
#include "foundation/settings/helpers.h"

#include <array>

#include "foundation/messages/creo_message.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "foundation/settings/settings.h"
#include "system/process.h"

namespace zam {

namespace {

// List index (as action lists and filter files store it) to the host's feature-type code.
constexpr std::array<int, 247> kFeatureTypes = {
    1085, 1234, 981, 1244, 947, 1061, 1116, 1122, 992, 1046,  // 0
    1241, 1026, 1067, 953, 958, 1047, 1030, 978, 998, 3,  // 10
    977, 1077, 1076, 914, 980, 1073, 1072, 1074, 1000, 1118,  // 20
    1004, 979, 984, 930, 933, 3, 949, 1013, 916, 1009,  // 30
    3, 926, 176, 931, 946, 942, 1037, 1062, 3, 922,  // 40
    929, 927, 1041, 940, 996, 1097, 1016, 1015, 1082, 1014,  // 50
    1017, 1103, 1034, 1117, 921, 1081, 934, 1083, 1005, 989,  // 60
    985, 0, 1002, 919, 1102, 966, 1003, 1064, 1233, 956,  // 70
    1109, 1051, 1105, 1238, 1084, 1229, 3, 3, 3, 963,  // 80
    944, 1104, 911, 1215, 1220, 1218, 1106, 1213, 1219, 1216,  // 90
    1221, 1212, 1230, 1227, 1211, 1112, 1231, 1224, 1214, 1124,  // 100
    1217, 932, 1113, 961, 991, 1096, 997, 1110, 1028, 971,  // 110
    924, 972, 1018, 1040, 935, 973, 1001, 974, 975, 939,  // 120
    936, 1226, 918, 941, 1119, 1007, 1039, 982, 0, 1232,  // 130
    945, 1033, 1022, 1024, 1025, 1032, 1027, 1021, 1020, 1023,  // 140
    983, 1065, 1080, 917, 1107, 3, 1042, 943, 920, 1043,  // 150
    1060, 1059, 1063, 1006, 913, 1123, 1130, 1228, 937, 967,  // 160
    912, 3, 3, 3, 3, 3, 3, 3, 3, 928,  // 170
    1108, 1031, 1068, 987, 1101, 1114, 915, 1093, 1092, 965,  // 180
    969, 1091, 1090, 970, 1095, 1094, 1129, 1128, 1126, 1127,  // 190
    1125, 1098, 1115, 990, 1029, 1049, 988, 962, 999, 3,  // 200
    1066, 3, 1035, 1225, 950, 1120, 957, 1070, 1019, 938,  // 210
    1050, 925, 995, 959, 960, 1087, 948, 1048, 994, 954,  // 220
    2000, 968, 1088, 952, 1086, 1053, 1089, 1054, 1055, 1121,  // 230
    1056, 1111, 1057, 1008, 1052, 1254, 1257,  // 240
};

}  // namespace

const std::string& getTempPath() { return getSettings().tempFolder; }
const std::string& getBinPath() { return getSettings().binFolder; }
const std::string& getPackageDir() { return getSettings().unpackedPackageFolder; }
const std::string& getCreoVersion() { return getSettings().creoVersionText; }

std::string copySubstring(std::string_view text, size_t start, size_t length) {
  // The test for 0 comes first because 0 - 1 would wrap to a huge size_t. A start just past the
  // end passes and gives an empty text. A length that is too large is cut at the end: "abcd" with
  // start 3 and length 10 gives "cd".
  if (start < 1 || start - 1 > text.size()) return {};
  return std::string(text.substr(start - 1, length));
}

int runHidden(std::string_view commandLine) {
  showCreoMessage(commandLine, 5);
  // A command line is meant for a command interpreter; nothing is shown of it.
  const int limit = getSettings().commandTimeoutSeconds;
  const sys::ProcessResult result = sys::runCommandLine(std::string(commandLine), true, limit);
  if (!result.started) {
    showCreoMessage(std::string_view("<ZAM> Failure while opening process"), 0);
    return 1;
  }
  // A run stopped at the limit answers 1, the same as a failed start; the caller cannot tell them
  // apart, and the difference shows in what is reported.
  if (result.timedOut) {
    writeLogLine(format("The command did not end within %d seconds and was stopped", limit),
                 LOG_ERROR);
    return 1;
  }
  return 0;
}

// At most three digits are read, so the value stays below 1000 and cannot overflow. "12" gives 1,
// then 1 * 10 + 2 = 12, and entry 12 of the table is 1067.
int featureTypeFromIndex(std::u16string_view index) {
  // Only the plain decimal spelling counts: "07", "+7" or " 7" are other texts.
  if (index.empty() || index.size() > 3) return 3;
  // The size test lets "0" itself through, which is the first table entry, 1085.
  if (index.size() > 1 && index[0] == u'0') return 3;
  int value = 0;
  for (char16_t c : index) {
    if (c < u'0' || c > u'9') return 3;
    value = value * 10 + (c - u'0');
  }
  // "246" reaches the last entry, 1257, while "247" falls back to 3. The table holds 3 as well, at
  // index 19 for one, so an answer of 3 does not prove that the index was rejected.
  return value < static_cast<int>(kFeatureTypes.size()) ? kFeatureTypes[static_cast<size_t>(value)] : 3;
}

}  // namespace zam

// The 2-D and 3-D PDF exports, and the view values the 3-D export publishes.
#include <cmath>
#include <cstdlib>

#include "engine/frame/action_frame.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "foundation/settings/user_variables.h"
#include "reports/exports/drawing_exports.h"
#include "reports/exports/export_frame.h"
#include "system/codepage.h"
#include "system/environment.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr double kPi = 3.14159265358979323846;

// `end` must be given in lower case, since only the characters of `text` are folded: an `end` of
// ".PDF" would match no text.
bool endsWithIgnoringCase(std::u16string_view text, std::u16string_view end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char16_t a = text[text.size() - end.size() + i], b = end[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (a != b) return false;
  }
  return true;
}

// A decimal integer, the whole text; nullopt for anything else.
std::optional<int> decimal(std::u16string_view text) {
  const std::string narrow = toUtf8(text);
  // strtol on an empty text stops at its closing zero, which would pass the test below as a valid
  // 0.
  if (narrow.empty()) return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(narrow.c_str(), &end, 10);
  // A rest such as the "x" in "12x" is refused. The range also catches values strtol clamps on
  // overflow and lets a caller add 1 without overflowing.
  if (*end != 0 || value < -1000000 || value > 1000000) return std::nullopt;
  return static_cast<int>(value);
}

// The PDF target: the substituted name with its extension rule applied, in the
// substituted folder. Writes why and answers nullopt when it cannot be built.
std::optional<std::u16string> pdfPath(ActionContext& c, std::u16string_view defaultExtension) {
  const auto name = substituteExportName(c.attribute(u"file"), c.model);
  if (!name) return std::nullopt;
  std::u16string file = *name;
  // With the default ".pdf" a name "a.u3d" becomes "a.u3d.pdf". With the default ".u3d" both
  // "a.u3d" and "a.pdf" stay as they are, and "a" becomes "a.u3d".
  if (!endsWithIgnoringCase(file, u".pdf") &&
      (defaultExtension == u".pdf" || !endsWithIgnoringCase(file, u".u3d")))
    file += defaultExtension;
  const auto folder = substituteExportFolder(exportFolderText(c.action), c.model);
  if (!folder) return std::nullopt;
  const std::u16string path = joinFolderAndName(*folder, file);
  if (!exportPathFits(path)) return std::nullopt;
  return path;
}

// The profile file of the action, substituted; nullopt when the action names none.
// An empty answer: it names one that could not be built (logged).
std::optional<std::u16string> profileOf(ActionContext& c) {
  const XmlAttribute* profile = c.find(u"profile");
  if (!profile || profile->value.empty()) return std::nullopt;
  const auto file = substituteExportPath(profile->value, c.model);
  // The empty string keeps a profile that failed apart from no profile at all; otherwise the
  // callers would go on to export with built-in options.
  return file ? *file : std::u16string();
}

ProError exportWithProfile(ActionContext& c, const std::u16string& path, const std::u16string& profile) {
  // An empty name comes from profileOf when the profile's path could not be built. It is turned
  // into an ordinary failure code without calling the host.
  if (profile.empty()) return PRO_TK_BAD_INPUTS;
  return ProPDFWithProfileExport(c.model, path.c_str(), profile.c_str());
}

// A failure line gives only the toolkit's code; the line after it names the target's
// folder when that is missing or cannot be written, the usual cause.
void logPdfResult(ProError status, const char* failure, const std::u16string& path) {
  if (status == PRO_TK_NO_ERROR) {
    writeLogIndented(u"Exported", LOG_INFO, 1);
    return;
  }
  writeLogLine(format("%s%d", failure, static_cast<int>(status)), LOG_ERROR);
  explainExportFailure(path);
}

// "1" and "2" choose 0 and 2, anything else `otherwise`.
int choice(ActionContext& c, std::u16string_view name, int otherwise) {
  // The callers pass 1 as `otherwise`, so a missing or unknown value, even "0", ends up as 1.
  const XmlText value = c.attribute(name);
  if (value == u"1") return 0;
  if (value == u"2") return 2;
  return otherwise;
}

}  // namespace

// Gives three direction values and a roll angle as text, or nullopt when an entry or the angle is
// not finite. The identity matrix gives 0, 0, 1 and a roll of about 212.38.
std::optional<std::array<std::u16string, 4>> viewValues(const double (&matrix)[4][4]) {
  // A working copy, because the columns are divided in place below.
  double m[4][4];
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 4; ++col) {
      if (!std::isfinite(matrix[r][col])) return std::nullopt;
      m[r][col] = matrix[r][col];
    }
  std::array<std::u16string, 4> values;
  // The third column is read before the division, so these three are the matrix's own entries.
  values[0] = format("%f", m[0][2]);
  values[1] = format("%f", m[1][2]);
  values[2] = format("%f", m[2][2]);
  // The sum runs on across the columns. While it is zero a column has nothing to be
  // divided by and keeps its values.
  double s = 0;
  for (int col = 0; col < 4; ++col) {
    // `s` is not reset per column. For the identity it is 1, 2, 3 and 3, so the diagonal becomes
    // 1, 0.5 and 0.333.
    s += m[0][col] + m[1][col] + m[2][col];
    if (s == 0 || !std::isfinite(s)) continue;
    for (int r = 0; r < 3; ++r) m[r][col] /= s;
  }
  // The angle comes from the trace: for the identity t is 1.833, the cosine 0.417 and the angle
  // 65.38 degrees, to which 147 is added.
  const double t = m[0][0] + m[1][1] + m[2][2];
  // A matrix that is no rotation can put the cosine outside its range.
  const double cosine = std::fmin(1.0, std::fmax(-1.0, (t - 1) / 2));
  const double roll = std::acos(cosine) * 180.0 / kPi + 147.0;
  if (!std::isfinite(roll)) return std::nullopt;
  values[3] = format("%f", roll);
  return values;
}

// Without a model it ends silently. A profile replaces all the options set below; only an action
// without one reaches them.
int exportpdf2d(ActionContext& c) {
  if (!c.model) return kActionDone;
  const auto path = pdfPath(c, u".pdf");
  if (!path) return kActionDone;
  ProMdlDisplay(c.model);
  // Entered also for the empty string, so a profile that could not be built is reported as a
  // failure.
  if (const auto profile = profileOf(c)) {
    logPdfResult(exportWithProfile(c, *path, *profile), "Failure ", *path);
    return kActionDone;
  }
  ProPDFOptions options = nullptr;
  if (ProPDFoptionsAlloc(&options) != PRO_TK_NO_ERROR) {
    writeLogLine(u"The PDF options could not be allocated", LOG_ERROR);
    return kActionDone;
  }
  // The results of the option calls are not looked at, so an option the host refuses does not stop
  // the export.
  auto setInt = [&](int option, int value) { ProPDFoptionsIntpropertySet(options, option, value); };
  auto setBool = [&](int option, bool value) {
    ProPDFoptionsBoolpropertySet(options, option, value ? PRO_B_TRUE : PRO_B_FALSE);
  };
  setInt(31, 0);
  if (c.attribute(u"archive") == u"true") setInt(46, 0);
  setInt(0, choice(c, u"font", 1));
  {
    const XmlText color = c.attribute(u"color");
    // Unlike choice, "1" and "2" stand for themselves here and anything else is 0.
    setInt(1, color == u"1" ? 1 : color == u"2" ? 2 : 0);
  }
  setInt(6, choice(c, u"layer", 1));
  if (const XmlAttribute* dpi = c.find(u"dpi")) {
    // Without a usable number option 4 is not set at all, which leaves the host's default.
    if (const auto value = decimal(dpi->value)) setInt(4, *value);
    else writeLogLine(format("The dpi value %s is no number; the default stays", dpi->value), LOG_WARNING);
  }
  setInt(7, 1);
  setInt(30, 2);
  setInt(21, 1);
  setInt(27, choice(c, u"linecap", 1));
  setInt(28, choice(c, u"linejoin", 1));
  setBool(8, true);
  setBool(3, true);
  // On unless the attribute is exactly "false", so a missing attribute leaves it on.
  setBool(25, c.attribute(u"pentable") != u"false");
  setBool(10, true);
  setBool(11, true);
  setBool(12, true);
  setBool(5, false);
  // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole path is the
  // name. "out/a.pdf" gives "a.pdf".
  const std::u16string name = path->substr(path->find_last_of(u'/') + 1);
  const std::u16string user = sys::utf8ToUtf16(sys::getEnvironment("username").value_or(""));
  ProPDFoptionsStringpropertySet(options, 13, name.c_str());
  ProPDFoptionsStringpropertySet(options, 14, user.c_str());
  ProPDFoptionsStringpropertySet(options, 15, name.c_str());
  logPdfResult(ProPDFExport(c.model, path->c_str(), options), "Failure ", *path);
  // No return lies between the allocation and this line, so the options are released after a
  // failed export as well.
  ProPDFoptionsFree(options);
  return kActionDone;
}

// The export mode decides the extension, the options and whether the view values are published. An
// action that names a profile takes only the extension from it.
int exportpdf(ActionContext& c) {
  if (!c.model) return kActionDone;
  std::optional<int> mode;
  if (const XmlAttribute* attribute = c.find(u"exportMode")) {
    mode = decimal(attribute->value);
    // An unreadable mode is logged and then treated like a missing one.
    if (!mode)
      writeLogLine(format("The export mode %s is no number; a 3D PDF is written", attribute->value),
                   LOG_ERROR);
  }
  const auto path = pdfPath(c, mode && *mode == 2 ? u".u3d" : u".pdf");
  if (!path) return kActionDone;
  ProMdlDisplay(c.model);
  if (const auto profile = profileOf(c)) {
    const ProError status = exportWithProfile(c, *path, *profile);
    if (status != PRO_TK_NO_ERROR)
      writeLogLine(format("failure %d", static_cast<int>(status)), LOG_ERROR);
    return kActionDone;
  }
  ProPDFOptions options = nullptr;
  if (ProPDFoptionsAlloc(&options) != PRO_TK_NO_ERROR) {
    writeLogLine(u"The PDF options could not be allocated", LOG_ERROR);
    return kActionDone;
  }
  if (mode) {
    // The option counts one higher than the attribute: mode 2, the one that defaults to ".u3d",
    // becomes 3 and is the only one to publish the view values.
    const int m = *mode + 1;
    ProPDFoptionsIntpropertySet(options, 31, m);
    ProPDFoptionsIntpropertySet(options, 47, 1);
    ProPDFoptionsIntpropertySet(options, 44, 0);
    if (m == 3) {
      ProMatrix matrix{};
      const auto values =
          ProViewMatrixGet(nullptr, nullptr, matrix) == PRO_TK_NO_ERROR ? viewValues(matrix) : std::nullopt;
      // The four variables are written together or not at all, so they never mix values of two
      // views.
      if (values) {
        storeUserVariable(u"U3DX", (*values)[0]);
        storeUserVariable(u"U3DY", (*values)[1]);
        storeUserVariable(u"U3DZ", (*values)[2]);
        storeUserVariable(u"U3DROLL", (*values)[3]);
      } else {
        writeLogLine(u"The orientation of the view could not be read; U3DX, U3DY, U3DZ and "
                     u"U3DROLL stay as they were",
                     LOG_WARNING);
      }
    }
  } else {
    ProPDFoptionsIntpropertySet(options, 31, 2);
  }
  ProPDFoptionsBoolpropertySet(options, 5, PRO_B_FALSE);
  logPdfResult(ProPDFExport(c.model, path->c_str(), options), "failure ", *path);
  ProPDFoptionsFree(options);
  return kActionDone;
}

}  // namespace zam

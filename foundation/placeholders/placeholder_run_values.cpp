// Run values that need no model: date and time, default names of new models, the PDM
// server, the working directory, the clipboard and two folders of the host's options.
#include <ctime>

#include "foundation/placeholders/placeholder_work.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/text/text.h"
#include "object/pfc.h"
#include "system/clipboard.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

struct DateFormat {
  const char16_t* placeholder;
  const char* format;
};

constexpr DateFormat kDateFormats[] = {
    {u"@date@", "%Y-%m-%d"},      {u"@datede@", "%d.%m.%Y"},
    {u"@dateen@", "%d-%m-%Y"},    {u"@dateus@", "%m-%d-%Y"},
    {u"@dateusshort@", "%m-%d-%y"}, {u"@time@", "%H-%M"},
    {u"@timede@", "%H:%M"},       {u"@timeen@", "%I:%M %p"},
    {u"@time_with_seconds@", "%H-%M-%S"},
};

// Clipboard text this long or longer stays out of the text.
constexpr size_t kClipboardChars = 64;

void replaceDates(WorkText& work) {
  std::tm calendar{};
  if (toLocalTime(calendar, getTime()) != 0) return;
  for (const auto& d : kDateFormats) {
    char buffer[81];
    const size_t n = std::strftime(buffer, sizeof buffer, d.format, &calendar);
    if (n == 0) continue;
    work.replaceAll(d.placeholder, fromUtf8(std::string_view(buffer, n)));
  }
}

void replaceDefaultNames(WorkText& work) {
  struct Kind {
    const char16_t* placeholder;
    ProMdlType type;
  };
  constexpr Kind kKinds[] = {{u"@creoname:prt@", PRO_MDL_PART},
                             {u"@creoname:asm@", PRO_MDL_ASSEMBLY},
                             {u"@creoname:drw@", PRO_MDL_DRAWING}};
  for (const auto& k : kKinds) {
    if (!work.contains(k.placeholder)) continue;
    ProName name{};
    if (ProMdlObjectdefaultnameGet(k.type, name) == PRO_TK_NO_ERROR)
      work.replaceAll(k.placeholder, name);
  }
}

void replaceServerValues(WorkText& work) {
  // The session is asked on every call; a failure of the object toolkit leaves the
  // three placeholders as they are.
  try {
    pfcSession_ptr session = pfcGetCurrentSessionWithCompatibility(4);
    if (!session) return;
    pfcServer_ptr server = session->GetActiveServer();
    if (!server) return;
    const xstring alias = server->GetAlias();
    const xstring location = server->GetLocation();
    const xstring workspace = server->GetActiveWorkspace();
    work.replaceAll(u"@wtservername@", alias.text());
    work.replaceAll(u"@wtserverurl@", location.text());
    work.replaceAll(u"@wtserverws@", workspace.text());
  } catch (const xthrowable&) {
  }
}

// The option's folder with a separator at its end; empty when the option has no value.
std::u16string optionFolder(const char16_t* option) {
  ProPath value{};
  if (ProConfigoptionGet(option, value) != PRO_TK_NO_ERROR || value[0] == 0) return {};
  std::u16string folder = value;
  if (folder.back() != u'\\' && folder.back() != u'/') folder += u'/';
  return folder;
}

}  // namespace

void replaceRunValuesWithoutModel(SubstitutionCall& call) {
  WorkText& work = call.work;
  replaceDates(work);
  replaceDefaultNames(work);
  replaceServerValues(work);

  ProPath folder{};
  if (ProDirectoryCurrentGet(folder) != PRO_TK_NO_ERROR) folder[0] = 0;
  work.replaceAll(u"@curworkdir@", folder);

  if (work.contains(u"@clipboard@")) {
    const auto clip = sys::clipboardText();
    if (clip && clip->size() < kClipboardChars) work.replaceAll(u"@clipboard@", *clip);
  }

  work.replaceAll(u"@pro_material_dir@", optionFolder(u"pro_material_dir"));
  work.replaceAll(u"@pro_format_dir@", optionFolder(u"pro_format_dir"));
}

}  // namespace zam

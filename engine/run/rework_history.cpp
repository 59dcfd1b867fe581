#include "engine/run/rework_history.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "foundation/messages/creo_message.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/clock.h"
#include "system/environment.h"
#include "system/machine.h"
#include "toolkit/models/extdata.h"

namespace zam {

namespace {

constexpr const char16_t* kHistoryClass = u"zapslot";

// Creates the slot or, when the class has one of that name, takes that one: both
// roads leave `slot` addressing it by name.
void slotNamed(ProExtdataClass* extClass, const std::u16string& name, ProExtdataSlot* slot) {
  ProExtdataSlotCreate(extClass, name.c_str(), slot);
}

bool slotExists(ProExtdataClass* extClass, const std::u16string& name) {
  ProExtdataSlot slot{};
  slot.owner = extClass;
  std::copy(name.begin(), name.end(), slot.slotName);
  void* data = nullptr;
  int type = 0;
  int size = 0;
  const ProError status = ProExtdataSlotRead(&slot, PRO_EXTDATA_KEY_BY_NAME, &type, &size, &data);
  if (data) ProExtdataFree(&data);
  return status != PRO_TK_E_NOT_FOUND;
}

void writeText(ProExtdataClass* extClass, const char* nameFormat, int run,
               const std::u16string& value, int size) {
  ProExtdataSlot slot{};
  slotNamed(extClass, cutText(format(nameFormat, run), kNameChars), &slot);
  ProExtdataSlotWrite(&slot, PRO_EXTDATA_KEY_BY_NAME, PRO_EXTDATA_WSTRING, size, value.c_str());
}

}  // namespace

void stampRunIdentity() {
  Settings& s = getSettings();
  const std::time_t now = static_cast<std::time_t>(sys::currentSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
  s.runDate = cutText(fromUtf8(date), 19);
  const std::string address = sys::machineAddress();
  if (!address.empty()) s.machineAddress = cutText(fromUtf8(address), 17);
}

void writeReworkHistory(ProMdl model) {
  const Settings& s = getSettings();
  if (ProExtdataInit(model) != PRO_TK_NO_ERROR) return;
  if (ProExtdataLoadAll(model) != PRO_TK_NO_ERROR) return;
  ProExtdataClass extClass{};
  // -2: the model has the class already; the record addresses it all the same.
  ProExtdataClassRegister(model, kHistoryClass, &extClass);

  ProExtdataSlot count{};
  int run = 1;
  if (ProExtdataSlotCreate(&extClass, u"NrOfLists", &count) == PRO_TK_BAD_INPUTS) {
    void* data = nullptr;
    int type = 0;
    int size = 0;
    const ProError read = ProExtdataSlotRead(&count, PRO_EXTDATA_KEY_BY_NAME, &type, &size, &data);
    // A counter that was created and never written, with no first record beside it,
    // counts no run (models saved while a look at the history still created the
    // counter carry one): the first record is 1.
    if (read == PRO_TK_EMPTY && !slotExists(&extClass, u"ZPKName1")) {
      run = 1;
    } else if (read != PRO_TK_NO_ERROR || type != PRO_EXTDATA_INT || data == nullptr) {
      // Counting from 1 again would overwrite the earliest records.
      if (data) ProExtdataFree(&data);
      return;
    } else {
      run = *static_cast<int*>(data) + 1;
      ProExtdataFree(&data);
    }
  }
  ProExtdataSlotWrite(&count, PRO_EXTDATA_KEY_BY_NAME, PRO_EXTDATA_INT, 1, &run);

  if (s.packageName.empty()) showCreoMessage("currentzpkname == ''", 0);
  writeText(&extClass, "ZPKName%d", run, s.packageName, 260);
  if (s.listName.empty()) showCreoMessage("currentactname == ''", 0);
  writeText(&extClass, "ListName%d", run, s.listName, 260);
  writeText(&extClass, "Date%d", run, s.runDate, 20);
  writeText(&extClass, "Mac%d", run, s.machineAddress, 18);
  const auto user = sys::getEnvironment("username");
  if (user && !user->empty())
    writeText(&extClass, "Username%d", run, cutText(fromUtf8(*user), 259), 18);
  writeText(&extClass, "Company%d", run, s.companyName, 18);
}

}  // namespace zam

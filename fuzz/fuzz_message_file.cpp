// The host's message file on any bytes: the key of the first record is looked up and its
// text formatted with ten arguments that every conversion can read (%s, %d, %f).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/scratch_folder.h"
#include "session/session.h"
#include "toolkit/session/message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = zamfuzz::scratchFolder("/tmp/fuzz_message_file_XXXXXX");
  host::session().textFolder = folder;
  const std::string path = folder + "/fuzz_msg.txt";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string key(bytes.substr(0, bytes.find('\n')));
  if (!key.empty() && key.back() == '\r') key.pop_back();
  if (key.rfind("\xEF\xBB\xBF", 0) == 0) key.erase(0, 3);
  key = key.c_str();  // a key is a C string
  ProLine buffer{};
  // The reader keeps what it read by the file's time and size; a file that is gone for
  // one call is read anew, as a message file edited in place would be.
  std::remove(path.c_str());
  if (ProMessageToBuffer(buffer, u"fuzz_msg.txt", key.c_str()) == PRO_TK_NO_ERROR) std::abort();
  zamfuzz::writeScratchFile(path, data, size);
  // Sixteen characters: read as text, as an int and as a double, all in bounds.
  static const char16_t argument[16] = u"123456789012345";
  const void* a = argument;
  ProMessageToBuffer(buffer, u"fuzz_msg.txt", key.c_str(), a, a, a, a, a, a, a, a, a, a);
  // The buffer is a line of the host's size, always ended.
  bool ended = false;
  for (const char16_t c : buffer) ended = ended || c == 0;
  if (!ended) std::abort();
  return 0;
}

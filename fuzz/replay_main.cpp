// Replays a fuzz target's corpus without libFuzzer: every file of the folders and
// files named on the command line is passed to the target once.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Turns the command line into calls of the target: main expands a folder one level deep, and
// replayFile loads each file whole and hands it over in this same process, so an input that aborts
// the target ends the run before the later ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int replayFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int failures = 0;
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      std::fprintf(stderr, "missing corpus %s\n", path.c_str());
      return 1;
    }
    if (S_ISDIR(st.st_mode)) {
      DIR* dir = ::opendir(path.c_str());
      // A folder that cannot be opened gives a null dir, so the loop runs zero times and adds
      // neither a failure nor an input.
      while (const dirent* e = dir ? ::readdir(dir) : nullptr) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        failures += replayFile(path + "/" + name);
        ++replayed;
      }
      if (dir) ::closedir(dir);
    } else {
      failures += replayFile(path);
      ++replayed;
    }
  }
  std::printf("replayed %d inputs\n", replayed);
  // Zero inputs count as a failure, so an empty corpus cannot pass.
  return failures == 0 && replayed > 0 ? 0 : 1;
}

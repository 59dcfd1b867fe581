#include "run_server.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "registration.h"

namespace zamhost {

const char* const kRunServerUsage =
    "  --serve [--reg FILE]  a run server: loads the plug-in once, then runs the sessions\n"
    "                 requested on standard input (one JSON object a line) one at a time,\n"
    "                 each in a process of its own, and reports how each ended\n";

namespace {

struct Request {
  std::vector<std::string> arguments;
  std::string folder;                    // where the run starts; empty: where the server is
  std::optional<std::vector<std::string>> environment;  // "NAME=value"; none: the server's
  std::string out = "/dev/null";
  std::string err = "/dev/null";
};

// The server's answers go straight to its standard output, never through stdio's buffer:
// a child would inherit what the buffer still held and write it into its own output.
void answer(const nlohmann::json& value) {
  const std::string line = value.dump() + "\n";
  for (size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) std::_Exit(1);  // nobody reads the answers any more
    done += static_cast<size_t>(n);
  }
}

bool readStrings(const nlohmann::json& value, std::vector<std::string>& into) {
  if (!value.is_array()) return false;
  for (const auto& item : value) {
    if (!item.is_string()) return false;
    into.push_back(item.get<std::string>());
  }
  return true;
}

std::optional<Request> readRequest(const std::string& line, std::string& why) {
  const nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
  if (value.is_discarded() || !value.is_object()) {
    why = "a request is one JSON object a line";
    return std::nullopt;
  }
  Request request;
  for (const auto& [key, item] : value.items()) {
    if (key == "args") {
      if (!readStrings(item, request.arguments)) why = "\"args\" is not a list of texts";
    } else if (key == "env") {
      request.environment.emplace();
      if (!readStrings(item, *request.environment)) why = "\"env\" is not a list of texts";
      for (const auto& entry : *request.environment)
        if (entry.find('=') == std::string::npos || entry.front() == '=')
          why = "\"env\" holds " + entry + ", not NAME=value";
    } else if (key == "cwd" || key == "stdout" || key == "stderr") {
      if (!item.is_string() || item.get<std::string>().empty()) {
        why = "\"" + key + "\" is not a path";
        continue;
      }
      (key == "cwd" ? request.folder : key == "stdout" ? request.out : request.err) =
          item.get<std::string>();
    } else {
      why = "unknown field \"" + key + "\"";
    }
    if (!why.empty()) return std::nullopt;
  }
  if (!request.folder.empty() && !std::filesystem::is_directory(request.folder)) {
    why = "\"cwd\" " + request.folder + " is no folder";
    return std::nullopt;
  }
  return request;
}

int openOutput(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) why = "cannot write " + path + ": " + std::strerror(errno);
  return fd;
}

// The child: the request's standard streams, folder and environment, then the session as
// main would run it; its exit runs every exit handler and the leak check, as any
// zamhost's does.
[[noreturn]] void runChild(const Request& request, char* program, pid_t server, int out, int err,
                           SessionMain session) {
  // A process group of its own, so that whoever watches the run can end it with all it
  // started; and it goes when the server goes.
  ::setsid();
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != server) std::_Exit(127);
  const int in = ::open("/dev/null", O_RDONLY);
  if (in < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
      ::dup2(err, STDERR_FILENO) < 0)
    std::_Exit(127);
  ::close(in);
  ::close(out);
  ::close(err);
  if (!request.folder.empty() && ::chdir(request.folder.c_str()) != 0) {
    std::fprintf(stderr, "zamhost: --serve: cannot enter %s\n", request.folder.c_str());
    std::_Exit(127);
  }
  if (request.environment) {
    ::clearenv();
    // putenv keeps the texts themselves: copies that live as long as the process.
    for (const auto& entry : *request.environment) ::putenv(::strdup(entry.c_str()));
  }
  std::vector<char*> argv{program};
  for (const auto& argument : request.arguments) argv.push_back(::strdup(argument.c_str()));
  argv.push_back(nullptr);
  std::exit(session(static_cast<int>(argv.size() - 1), argv.data()));
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// Waits for the child; ends it when the server's own caller is gone (the server is
// orphaned: nobody would ever read what it reports).
int waitFor(pid_t child, pid_t caller, rusage& usage) {
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  int status = 0;
  for (;;) {
    const pid_t r = ::wait4(child, &status, WNOHANG, &usage);
    if (r == child) break;
    if (r < 0 && errno != EINTR) {
      status = -1;
      break;
    }
    if (::getppid() != caller) {
      ::kill(-child, SIGKILL);
      ::kill(child, SIGKILL);
    }
    pollfd watch{pidfd, POLLIN, 0};
    ::poll(pidfd >= 0 ? &watch : nullptr, pidfd >= 0 ? 1 : 0, pidfd >= 0 ? 1000 : 20);
  }
  if (pidfd >= 0) ::close(pidfd);
  return status;
}

// The next line of standard input, read with read(2): stdio's buffer would hand the
// requests still to come to every child.
bool nextLine(std::string& pending, std::string& line) {
  for (;;) {
    if (const size_t end = pending.find('\n'); end != std::string::npos) {
      line = pending.substr(0, end);
      pending.erase(0, end + 1);
      return true;
    }
    char buffer[65536];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      line = std::move(pending);
      pending.clear();
      return !line.empty();
    }
    pending.append(buffer, static_cast<size_t>(n));
  }
}

std::string defaultRegistration() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path().parent_path() / "zam.reg").string();
}

}  // namespace

int serveRuns(int argc, char** argv, SessionMain session) {
  std::string registrationFile;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reg") == 0 && i + 1 < argc) {
      registrationFile = argv[++i];
    } else {
      std::fprintf(stderr, "zamhost: --serve takes only --reg FILE, not %s\n", argv[i]);
      return 2;
    }
  }
  if (registrationFile.empty()) registrationFile = defaultRegistration();
  std::string error;
  const auto registration = readRegistration(registrationFile, error);
  if (!registration) {
    std::fprintf(stderr, "zamhost: %s\n", error.c_str());
    return 2;
  }
  // What every run shares: the plug-in's library loaded, relocated and its globals
  // registered with the sanitizers. A run's own load of it finds it loaded.
  const std::string library = std::filesystem::absolute(registration->library).string();
  if (!::dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
    std::fprintf(stderr, "zamhost: cannot load the plug-in library %s: %s\n", library.c_str(),
                 ::dlerror());
    return 2;
  }
  const pid_t server = ::getpid();
  const pid_t caller = ::getppid();
  answer({{"ready", server}});

  std::string pending, line;
  while (nextLine(pending, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string why;
    const auto request = readRequest(line, why);
    int out = -1, err = -1;
    if (request) out = openOutput(request->out, why);
    if (out >= 0) err = request->err == request->out ? ::fcntl(out, F_DUPFD_CLOEXEC, 0) : openOutput(request->err, why);
    if (err < 0) {
      if (out >= 0) ::close(out);
      answer({{"error", why}});
      continue;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) runChild(*request, argv[0], server, out, err, session);
    ::close(out);
    ::close(err);
    if (child < 0) {
      answer({{"error", std::string("cannot start a run: ") + std::strerror(errno)}});
      continue;
    }
    answer({{"started", child}});
    rusage usage{};
    const int status = waitFor(child, caller, usage);
    nlohmann::json ended = {{"pid", child},
                            {"cpu", seconds(usage.ru_utime) + seconds(usage.ru_stime)}};
    if (status != -1 && WIFEXITED(status)) ended["exit"] = WEXITSTATUS(status);
    else if (status != -1 && WIFSIGNALED(status)) ended["signal"] = WTERMSIG(status);
    else ended["error"] = "lost the run";
    answer(ended);
    if (::getppid() != caller) return 1;
  }
  return 0;
}

}  // namespace zamhost

// End to end: zamhost --serve runs each requested session in a process of its own and
// reports how it ended, whatever the run before it did.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/command_runner.h"
#include "support/test_support.h"

extern char** environ;

namespace {

using nlohmann::json;

// A zamhost --serve started with pipes to its standard input and output.
class Server {
 public:
  explicit Server(const std::string& registration) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string program = zamtest::binaryDir() + "/bin/zamhost";
    std::string serve = "--serve", reg = "--reg", file = registration;
    char* argv[] = {program.data(), serve.data(), reg.data(), file.data(), nullptr};
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toServer_ = in[1];
    fromServer_ = out[0];
  }
  ~Server() {
    if (toServer_ >= 0) ::close(toServer_);
    if (pid_ > 0) {
      // Its last run ends first; none of these runs lasts long.
      for (int i = 0; i < 600 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (::kill(pid_, SIGKILL) == 0) ::waitpid(pid_, nullptr, 0);
    }
    if (fromServer_ >= 0) ::close(fromServer_);
  }

  void send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(toServer_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void send(const json& request) { send(request.dump()); }

  // The next answer; null when none came within a minute (or the server ended).
  json next() {
    while (pending_.find('\n') == std::string::npos) {
      pollfd watch{fromServer_, POLLIN, 0};
      if (::poll(&watch, 1, 60000) <= 0) return nullptr;
      char buffer[4096];
      const ssize_t n = ::read(fromServer_, buffer, sizeof buffer);
      if (n <= 0) return nullptr;
      pending_.append(buffer, static_cast<size_t>(n));
    }
    const size_t end = pending_.find('\n');
    const std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return json::parse(line, nullptr, false);
  }

  // Sends a run and returns how it ended, after its "started" answer.
  json run(const json& request) {
    send(request);
    const json started = next();
    if (!started.is_object() || !started.contains("started")) return started;
    return next();
  }

  // Ends the input and returns the server's exit status (-1 when it did not end).
  int finish() {
    ::close(toServer_);
    toServer_ = -1;
    int status = 0;
    for (int i = 0; i < 600; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int toServer_ = -1;
  int fromServer_ = -1;
  std::string pending_;
};

class ZamhostRunServer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("text/zamsermsg.txt",
               zamtest::readFile(zamtest::sourceDir() + "/resources/text/zamsermsg.txt"));
    dir_.write("work/bolt.prt.1",
               R"({"format": "zam-model", "formatVersion": 1, "name": "BOLT", "type": "part"})");
    // The access function of WatchCmd counts its calls in a global of the plug-in: every
    // pump prints "watch N".
    dir_.write("pumps.zhs", "open bolt.prt\nnotify 24\npump\npump\n");
    registration_ = dir_.write("demo.reg", "name demo\nexec_file " + zamtest::binaryDir() +
                                               "/lib/libzam_ui_fixture_plugin.so\ntext_dir text\nend\n");
  }

  // A run of the pumping script in the temporary folder; its paths are relative to it.
  json pumps(const std::string& name, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--reg", registration_, "--batch", "--workdir", "work",
                                     "--script", dir_.file("pumps.zhs"), "--record-calls",
                                     dir_.file(name + ".calls")};
    args.insert(args.end(), more.begin(), more.end());
    return {{"args", args}, {"cwd", dir_.path()}, {"stdout", dir_.file(name + ".out")},
            {"stderr", dir_.file(name + ".err")}};
  }

  zamtest::TempDir dir_;
  std::string registration_;
};

TEST_F(ZamhostRunServer, RunsEachRequestAsASessionOfItsOwn) {
  Server server(registration_);
  ASSERT_TRUE(server.next().contains("ready"));
  // The first run fails a call it never reaches and changes its environment; the second
  // must start from nothing the first left: the plug-in's counter, the host's call
  // record and its injected failures.
  json first = pumps("first", {"--fail", "ProMdlSave:1"});
  first["env"] = {"ZAM_RUN=first", "PATH=/usr/bin:/bin"};
  json ended = server.run(first);
  EXPECT_EQ(ended.value("exit", -1), 0) << ended << zamtest::readFile(dir_.file("first.err"));
  ended = server.run(pumps("second"));
  EXPECT_EQ(ended.value("exit", -1), 0) << ended << zamtest::readFile(dir_.file("second.err"));
  EXPECT_GT(ended.value("cpu", 0.0), 0.0) << ended;

  for (const std::string name : {"first", "second"}) {
    const std::string output = zamtest::readFile(dir_.file(name + ".out"));
    // The relative --workdir was found from the request's folder.
    EXPECT_NE(output.find("current BOLT\n"), std::string::npos) << name << ":\n" << output;
    EXPECT_NE(output.find("watch 1\nwatch 2\n"), std::string::npos) << name << ":\n" << output;
    EXPECT_EQ(output.find("watch 3"), std::string::npos) << name << ":\n" << output;
    EXPECT_EQ(zamtest::occurrences(output, "never reached: ProMdlSave"), name == "first" ? 1u : 0u)
        << name << ":\n" << output;
  }
  const std::string calls = zamtest::readFile(dir_.file("first.calls"));
  EXPECT_NE(calls.find("count ProMdlCurrentGet "), std::string::npos) << calls;
  EXPECT_EQ(zamtest::readFile(dir_.file("second.calls")), calls);
  EXPECT_EQ(server.finish(), 0);
}

TEST_F(ZamhostRunServer, ReportsARunEndedByASignalAndGoesOn) {
  // The run's script is a pipe nobody writes to: the run waits in its open until the
  // signal comes, which it takes as a crash or a watcher's kill would end it.
  const std::string fifo = dir_.file("never.zhs");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Server server(registration_);
  ASSERT_TRUE(server.next().contains("ready"));
  for (const int signal : {SIGKILL, SIGABRT, SIGTERM}) {
    SCOPED_TRACE(signal);
    server.send(json{{"args", {"--reg", registration_, "--batch", "--script", fifo}},
                     {"stderr", dir_.file("waits.err")}});
    const json started = server.next();
    ASSERT_TRUE(started.contains("started")) << started;
    const pid_t pid = started["started"].get<pid_t>();
    // A process group of its own, which the watcher ends with all the run started.
    for (int i = 0; i < 600 && ::getpgid(pid) != pid; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(::getpgid(pid), pid);
    ASSERT_EQ(::killpg(pid, signal), 0);
    const json ended = server.next();
    EXPECT_EQ(ended.value("pid", 0), pid) << ended;
    EXPECT_EQ(ended.value("signal", 0), signal) << ended;
    EXPECT_FALSE(ended.contains("exit")) << ended;
    // The server goes on with the next request.
    const json next = server.run(pumps("after"));
    EXPECT_EQ(next.value("exit", -1), 0) << next;
  }
  EXPECT_EQ(server.finish(), 0);
}

TEST_F(ZamhostRunServer, AnswersWhatItCannotRunAndGoesOn) {
  Server server(registration_);
  ASSERT_TRUE(server.next().contains("ready"));
  const struct {
    std::string request;
    std::string says;
  } cases[] = {
      {"--batch", "one JSON object a line"},
      {R"({"args": "--batch"})", "\"args\" is not a list of texts"},
      {R"({"args": [], "env": ["NOEQUALS"]})", "not NAME=value"},
      {R"({"args": [], "cwd": "/no/such/folder"})", "is no folder"},
      {R"({"args": [], "stdout": "/no/such/folder/out.txt"})", "cannot write /no/such/folder/out.txt"},
      {R"({"args": [], "stdin": "/dev/null"})", "unknown field \"stdin\""},
  };
  for (const auto& c : cases) {
    server.send(c.request);
    const json answer = server.next();
    EXPECT_NE(answer.value("error", "").find(c.says), std::string::npos) << c.request << " -> " << answer;
  }
  // A run's exit status is its own, and its output is where the request said.
  const json ended = server.run({{"args", {"--frobnicate"}}, {"stdout", dir_.file("bad.txt")},
                                 {"stderr", dir_.file("bad.txt")}});
  EXPECT_EQ(ended.value("exit", -1), 2) << ended;
  EXPECT_NE(zamtest::readFile(dir_.file("bad.txt")).find("unknown argument --frobnicate"),
            std::string::npos);
  EXPECT_EQ(server.finish(), 0);

  const zamtest::HostRun refused = zamtest::runZamhost("--serve --reg " + dir_.file("none.reg"));
  EXPECT_EQ(refused.exitCode, 2) << refused.output;
  EXPECT_EQ(zamtest::runZamhost("--serve --batch").exitCode, 2);
}

}  // namespace

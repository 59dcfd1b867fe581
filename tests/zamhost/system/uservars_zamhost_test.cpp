// End to end through the host program: a packaged list fetches a variable from a web
// service on the loopback, asks the user for another (answered by the host's script)
// and writes both to a file.
#include <gtest/gtest.h>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/https_server.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"

namespace {

// The two variables come by different ways, one from the server and one from the dialog, and meet
// in a single line of the file. The server, the trust file and the answers must be ready before
// the host starts.
TEST(ZamhostUserVariables, WebServiceAndQuestionVariablesReachTheFile) {
  zamtest::Certificate certificate;
  zamtest::HttpsServer server(certificate);
  // Sends the posted text back, so "from service" in the file proves both the method and the body;
  // another method would give "?".
  server.answer([](const zamtest::Request& r) {
    return zamtest::Answer{200, r.method == "POST" ? "from " + r.body : "?", false};
  });
  const zamtest::ZamhostSession session;
  const std::string trust = session.dir.write("trust.pem", certificate.pem());
  // The configuration is read and written back with one line added, so its other settings stay.
  // That line names the server's own certificate as the authority for the HTTPS connection.
  session.dir.write("conf/zam_main.cfg",
                    zamtest::readFile(session.root + "conf/zam_main.cfg") + "zam_web_ca_file=" + trust + "\n");
  const std::string list =
      "<?xml version=\"1.0\"?>\n<list>\n <head>\n"
      "  <a type=\"setUserVariableFromUrl\" version=\"3\" name=\"remote\" value=\"" + server.url("/odata/v1/x") +
      "\" post=\"service\"/>\n"
      "  <a type=\"setUserVariable\" version=\"3\" varName=\"answer\" varType=\"1\" varValue=\"none\" "
      "varDescc=\"1\" varDesc_0=\"Your answer\"/>\n"
      " </head>\n <body>\n"
      "  <a type=\"writeToFile\" version=\"3\" forPRT=\"true\" file=\"" + session.root + "out.txt\" "
      "text=\"%user:REMOTE% / %user:ANSWER%\"/>\n"
      " </body>\n <filter/>\n <foot/>\n</list>\n";
  session.writePackage({{"run.xml", list}});
  // The script types the answer before it presses OK. Without it the preset "none" could not turn
  // into "typed in".
  const std::string script = session.dir.write("answer.txt",
                                       "type zam_question velmorUVInputPanel \"typed in\"\n"
                                       "press zam_question velmorUVOkBtn\n");
  host::ModelBuilder(u"bolt", host::kPart).writeFile(session.work);

  const zamtest::HostRun run = session.run("--script " + script + " --run std.zpk run.xml --tick bolt.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(zamtest::readFile(session.root + "out.txt"), "from service / typed in") << run.output;
  // Exactly one request is expected, so a repeated fetch fails, and the check also guards the
  // access to the first element below.
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].target, "/odata/v1/x");
}

}  // namespace

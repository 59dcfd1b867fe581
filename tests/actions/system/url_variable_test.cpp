// User variables fetched from a web service: an HTTPS server on the loopback, started
// by the test with a certificate the test makes, answers the requests and records them.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "support/action_run.h"
#include "support/https_server.h"
#include "foundation/settings/settings.h"
#include "foundation/settings/user_variables.h"

namespace {

using zamtest::logHas;
using zamtest::runAction;
using zamtest::Answer;
using zamtest::Certificate;
using zamtest::HttpsServer;
using zamtest::Request;

// Each test sets the server's reply, runs the action through fetch and then compares three things:
// the requests the server recorded, the variable GOT and the log.
class UrlVariableTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // The client accepts the server because its own certificate is written out as the trust file.
    // Without this setting every request would end at the TLS handshake, which the untrusted case
    // uses on purpose.
    zam::getSettings().webCaFile = temp_.write("trust.pem", certificate_.pem());
  }
  void TearDown() override {
    zam::clearUserVariables();
    LoggedTest::TearDown();
  }
  // Keeps a missing variable (nullopt) apart from one that exists but is empty, a difference the
  // failure tests rely on.
  static std::optional<std::u16string> variable(const std::u16string& name) {
    std::u16string value;
    if (zam::lookUpUserVariable(name, value) != 1) return std::nullopt;
    return value;
  }
  static std::u16string wide(const std::string& s) { return zam::fromUtf8(s); }
  // The attributes are pasted into the XML as they are, so callers escape their own markup. The
  // name is written as got and read back as GOT.
  int fetch(const std::u16string& attributes) {
    return runAction(u"<a type=\"setUserVariableFromUrl\" version=\"3\" name=\"got\" " + attributes + u"/>",
                     nullptr);
  }
  // Shared by all tests, so the certificate is made once. The server is an ordinary member and
  // starts anew for each test, which keeps one test's requests out of the next.
  inline static Certificate certificate_;
  HttpsServer server_{certificate_};
};

TEST_F(UrlVariableTest, RequestsHaveTheirShape) {
  server_.answer([](const Request&) { return Answer{200, "ok", false}; });
  const std::string jsonAccept =
      "Accept: text/html, application/xhtml+xml, application/json;q=0.9, image/webp, */*;q=0.8";
  // Rows list just the headers that matter to them; others may be present. In the POST row the XML
  // parser turns &amp;#10; into &#10;, and the action then turns that into a line break, so the
  // body is {a}, LF, {b}. Blanks in the URL become %20 in path and query alike. An empty xslt
  // still sends the ordinary Accept header.
  const struct {
    const char* what;
    std::u16string attributes;
    std::string method, target, body;
    std::vector<std::string> headers;
  } cases[] = {
      {"GET, blanks", u"value=\"" + wide(server_.url("/odata/a b?x=1 2")) + u"\"", "GET", "/odata/a%20b?x=1%202", "",
       {jsonAccept, "Content-Type: application/json", "Prefer: odata.maxpagesize=2000", "charsets: utf-8"}},
      {"POST", u"value=\"" + wide(server_.url("/q")) + u"\" post=\"{a}&amp;#10;{b}\"", "POST", "/q", "{a}\n{b}",
       {jsonAccept, "Content-Type: application/json"}},
      {"empty post is a GET", u"value=\"" + wide(server_.url("/q")) + u"\" post=\"\"", "GET", "/q", "", {}},
      {"XML", u"value=\"" + wide(server_.url("/x")) + u"\" xslt=\"\" post=\"<q/>\"", "POST", "/x", "<q/>",
       {jsonAccept}},
      {"credentials", u"value=\"" + wide(server_.url("/c")) + u"\" usrcred=\"true\" usrname=\"ann\" usrpass=\"pw\"",
       "GET", "/c", "", {"Authorization: Basic YW5uOnB3"}},
  };
  for (const auto& c : cases) {
    // Drops the requests of the previous row, so the count of one below belongs to this row and
    // index 0 is its request.
    server_.forget();
    EXPECT_EQ(fetch(c.attributes), 0) << c.what;
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u) << c.what << "\n" << zamtest::logText();
    EXPECT_EQ(requests[0].method, c.method) << c.what;
    EXPECT_EQ(requests[0].target, c.target) << c.what;
    EXPECT_EQ(requests[0].body, c.body) << c.what;
    for (const auto& h : c.headers) EXPECT_TRUE(requests[0].has(h)) << c.what << ": " << h;
    EXPECT_EQ(variable(u"GOT"), u"ok") << c.what;
  }
  EXPECT_FALSE(logHas("pw")) << "credentials are never logged";
}

// A stylesheet with content switches both headers to XML. The template puts brackets around the
// text of /a/b, so [text] proves that the reply was transformed and not stored as received.
TEST_F(UrlVariableTest, XmlRepliesAskForXml) {
  server_.answer([](const Request&) { return Answer{200, "<a><b>text</b></a>", false}; });
  const std::u16string xslt =
      u"&lt;xsl:stylesheet version=&quot;1.0&quot; xmlns:xsl=&quot;http://www.w3.org/1999/XSL/Transform&quot;&gt;"
      u"&lt;xsl:output method=&quot;text&quot;/&gt;"
      u"&lt;xsl:template match=&quot;/&quot;&gt;[&lt;xsl:value-of select=&quot;/a/b&quot;/&gt;]&lt;/xsl:template&gt;"
      u"&lt;/xsl:stylesheet&gt;";
  fetch(u"value=\"" + wide(server_.url("/x")) + u"\" xslt=\"" + xslt + u"\"");
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].has("Accept: application/xml"));
  EXPECT_TRUE(requests[0].has("Content-Type: application/xml"));
  EXPECT_EQ(variable(u"GOT"), u"[text]") << zamtest::logText();
}

TEST_F(UrlVariableTest, CsrfTokenIsFetchedFromTheServiceRoot) {
  // The token address is the URL cut after /odata/ with a fixed tail, so the v5 and the query of
  // the first row do not appear in it. The quote in the token is escaped in the JSON and must be
  // unescaped in the header. Without a token the header is still sent, with nothing after the
  // colon.
  const struct {
    const char* what;
    std::string path;
    std::string tokenReply;
    std::optional<std::string> tokenTarget;  // nullopt: no token request
    std::string header;
    std::string line;
  } cases[] = {
      {"token", "/base/odata/v5/Parts?x=1", R"({"a":"b","NonceValue": "tok\"en","Other":"z"})",
       "/base/odata/v3/PTC/GetCSRFToken()", "CSRF_NONCE: tok\"en", "Request CSRF"},
      {"no token in the reply", "/base/odata/v5/Parts", R"({"a":"b"})", "/base/odata/v3/PTC/GetCSRFToken()",
       "CSRF_NONCE:", "Can't find the token"},
      {"no /odata/", "/base/other", "", std::nullopt, "CSRF_NONCE:", "Can't find /odata/ in URL"},
  };
  for (const auto& c : cases) {
    server_.forget();
    // Token and data requests reach the same handler and are told apart by their target.
    server_.answer([&](const Request& r) {
      if (r.target.find("GetCSRFToken") != std::string::npos) return Answer{200, c.tokenReply, false};
      return Answer{200, "data", false};
    });
    fetch(u"value=\"" + wide(server_.url(c.path)) + u"\" csrf=\"true\"");
    const auto requests = server_.requests();
    // The token has to be fetched before the data, so it is the first request and the data request
    // is the last. Without /odata/ there is one request, which is both.
    ASSERT_EQ(requests.size(), c.tokenTarget ? 2u : 1u) << c.what;
    if (c.tokenTarget) {
      EXPECT_EQ(requests[0].target, *c.tokenTarget) << c.what;
      EXPECT_TRUE(requests[0].has("Accept: application/json")) << c.what;
    }
    EXPECT_TRUE(requests.back().has(c.header)) << c.what;
    EXPECT_TRUE(logHas(c.line)) << c.what << "\n" << zamtest::logText();
    EXPECT_EQ(variable(u"GOT"), u"data") << c.what;
  }
}

TEST_F(UrlVariableTest, FailedRequestsKeepTheEarlierValue) {
  // 10 shifted left by 20 is 10,485,760 bytes, above the size the client accepts.
  const std::string large(10u << 20, 'x');
  // The last field of the answer drops the connection instead of replying; with no HTTP answer at
  // all, the status is logged as 0.
  const struct {
    const char* what;
    Answer answer;
    std::string line;
  } cases[] = {
      {"server error", {500, "<html>broken</html>", false}, "HTTP status 500"},
      {"not found", {404, "", false}, "HTTP status 404"},
      {"dropped connection", {200, "", true}, "(HTTP status 0)"},
      {"reply of 10 MB", {200, large, false}, "reply larger than"},
  };
  for (const auto& c : cases) {
    server_.answer([&](const Request&) { return c.answer; });
    // Each row fetches twice: first over an existing value, which must survive the failure, then
    // after clearing, where the failed fetch still creates the variable with an empty value.
    zam::storeUserVariable(u"GOT", u"earlier");
    fetch(u"value=\"" + wide(server_.url("/x")) + u"\"");
    EXPECT_EQ(variable(u"GOT"), u"earlier") << c.what;
    EXPECT_TRUE(logHas(c.line)) << c.what << "\n" << zamtest::logText();
    zam::clearUserVariables();
    fetch(u"value=\"" + wide(server_.url("/x")) + u"\"");
    EXPECT_EQ(variable(u"GOT"), u"") << c.what << ": a new variable is created empty";
  }
}

TEST_F(UrlVariableTest, BadInputIsLoggedAndNothingBreaks) {
  server_.answer([](const Request&) { return Answer{200, "not xml at all", false}; });
  const std::u16string url = wide(server_.url("/x"));
  const std::u16string copyAll =
      u"&lt;xsl:stylesheet version=&quot;1.0&quot; xmlns:xsl=&quot;http://www.w3.org/1999/XSL/Transform&quot;&gt;"
      u"&lt;xsl:template match=&quot;/&quot;&gt;&lt;xsl:copy-of select=&quot;.&quot;/&gt;&lt;/xsl:template&gt;"
      u"&lt;/xsl:stylesheet&gt;";
  // In the first three rows no HTTP exchange takes place, so the status is 0; a file address
  // counts among them and its content must not be stored. A well-formed document that is no
  // stylesheet gives the same message as broken XML.
  const struct {
    const char* what;
    std::u16string attributes;
    std::optional<std::u16string> stored;
    std::vector<std::string> lines;
  } cases[] = {
      {"not a URL", u"value=\"no url here\"", u"", {"(HTTP status 0)"}},
      {"empty URL", u"value=\"\"", u"", {"(HTTP status 0)"}},
      {"another scheme", u"value=\"file:///etc/hostname\"", u"", {"(HTTP status 0)"}},
      {"reply not XML", u"value=\"" + url + u"\" xslt=\"" + copyAll + u"\"", u"",
       {"XML Parse Error", "Transformation Error"}},
      {"stylesheet not XSLT", u"value=\"" + url + u"\" xslt=\"&lt;a/&gt;\"", u"", {"XSLT Parse Error"}},
      {"stylesheet not XML", u"value=\"" + url + u"\" xslt=\"&lt;a\"", u"", {"XSLT Parse Error"}},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so an empty GOT was created by this row and is not left from the one
    // before. The action returns 0 even though each row fails.
    zam::clearUserVariables();
    EXPECT_EQ(fetch(c.attributes), 0) << c.what;
    EXPECT_EQ(variable(u"GOT"), c.stored) << c.what;
    for (const auto& line : c.lines) EXPECT_TRUE(logHas(line)) << c.what << ": " << line << "\n" << zamtest::logText();
  }
}

TEST_F(UrlVariableTest, StylesheetsReadNoFilesAndRepliesLoadNoEntities) {
  const std::string secret = temp_.write("secret.txt", "SECRET");
  // The same file is offered by two routes: as an external entity in the reply and through
  // document() in the stylesheet. Either one, if followed, would put SECRET into the output.
  server_.answer([&](const Request&) {
    return Answer{200,
                  "<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + secret + "\">]><a>&e;</a>", false};
  });
  const std::u16string valueOfAll =
      u"&lt;xsl:stylesheet version=&quot;1.0&quot; xmlns:xsl=&quot;http://www.w3.org/1999/XSL/Transform&quot;&gt;"
      u"&lt;xsl:output method=&quot;text&quot;/&gt;"
      u"&lt;xsl:template match=&quot;/&quot;&gt;[&lt;xsl:value-of select=&quot;/a&quot;/&gt;]"
      u"&lt;xsl:value-of select=&quot;document('" + wide(secret) + u"')&quot;/&gt;&lt;/xsl:template&gt;"
      u"&lt;/xsl:stylesheet&gt;";
  fetch(u"value=\"" + wide(server_.url("/x")) + u"\" xslt=\"" + valueOfAll + u"\"");
  const auto got = variable(u"GOT");
  // The variable has to exist before it is dereferenced. Its exact content is left open, since
  // what matters is that the file's text is not in it.
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->find(u"SECRET"), std::u16string::npos) << zam::toUtf8(*got);
}

TEST_F(UrlVariableTest, UntrustedCertificateIsRefused) {
  zam::getSettings().webCaFile.clear();  // the system's store does not know the test's certificate
  server_.answer([](const Request&) { return Answer{200, "ok", false}; });
  zam::storeUserVariable(u"GOT", u"earlier");
  fetch(u"value=\"" + wide(server_.url("/x")) + u"\"");
  EXPECT_EQ(variable(u"GOT"), u"earlier");
  // The certificate is checked during the TLS handshake, before any HTTP is sent, so neither the
  // address nor the headers reach the server.
  EXPECT_TRUE(server_.requests().empty()) << "no request reaches an untrusted server";
  EXPECT_TRUE(logHas("certificate")) << zamtest::logText();
}

TEST_F(UrlVariableTest, LoggedUrlShowsNoPassword) {
  server_.answer([](const Request&) { return Answer{200, "ok", false}; });
  const std::string url = server_.url("/x");
  const std::string withUser = "https://ann:s3cret@" + url.substr(8);
  fetch(u"value=\"" + wide(withUser) + u"\"");
  EXPECT_TRUE(logHas("https://***@127.0.0.1")) << zamtest::logText();
  EXPECT_FALSE(logHas("s3cret"));
  ASSERT_EQ(server_.requests().size(), 1u);
  // The credentials are hidden in the log but still used: ann:s3cret goes out as Basic
  // authentication, Base64 encoded.
  EXPECT_TRUE(server_.requests()[0].has("Authorization: Basic YW5uOnMzY3JldA=="));
}

}  // namespace

// The setUserVariableFromUrl action: a text fetched from a web service (an OData
// service, typically) over HTTP or HTTPS, optionally reshaped by an XSL stylesheet,
// stored as a user variable.
#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "foundation/readers/xml_reader.h"
#include "foundation/settings/user_variables.h"

namespace zam {

namespace {

constexpr long kRequestTimeoutSeconds = 120;
constexpr long kConnectTimeoutSeconds = 30;
// A body the list writes may be long (a whole query), but not without end.
constexpr size_t kPostCapacity = 0x500000;
// A reply is kept in memory and in the variable store for the rest of the session: a
// service that sends more is answering something else than a variable.
constexpr size_t kReplyLimitBytes = size_t{8} << 20;
constexpr std::string_view kOdata = "/odata/";
constexpr std::string_view kTokenPath = "/odata/v3/PTC/GetCSRFToken()";

void info(std::u16string_view text, int level = 1) { writeLogIndented(text, LOG_INFO, level); }

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Transfer = std::unique_ptr<CURL, CurlDeleter>;
using Headers = std::unique_ptr<curl_slist, HeaderDeleter>;

struct Reply {
  std::string bytes;
  bool tooLarge = false;
};

size_t collectHttpResponse(char* data, size_t size, size_t count, void* userData) {
  auto* reply = static_cast<Reply*>(userData);
  const size_t length = size * count;
  if (length > kReplyLimitBytes - reply->bytes.size()) {
    reply->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  reply->bytes.append(data, length);
  return length;
}

void appendHeader(Headers& headers, const char* line) {
  curl_slist* grown = curl_slist_append(headers.get(), line);
  if (grown) {
    (void)headers.release();
    headers.reset(grown);
  }
}

// The URL as the log shows it: user information ("name:password@") is masked, so
// no password ever reaches the run log.
std::u16string urlForLog(std::u16string_view url) {
  const size_t scheme = url.find(u"://");
  const size_t start = scheme == std::u16string_view::npos ? 0 : scheme + 3;
  const size_t end = url.find_first_of(u"/?#", start);
  const size_t at = url.substr(0, end).rfind(u'@');
  if (at == std::u16string_view::npos || at < start) return std::u16string(url);
  return std::u16string(url.substr(0, start)) + u"***" + std::u16string(url.substr(at));
}

std::string withEncodedBlanks(std::string_view url) {
  std::string out;
  for (char ch : url) {
    if (ch == ' ')
      out += "%20";
    else
      out += ch;
  }
  return out;
}

std::u16string credentials(ActionContext& c) {
  const std::u16string joined =
      std::u16string(c.attribute(u"usrname")) + u":" + std::u16string(c.attribute(u"usrpass"));
  return substituteText(joined, c.model, kPathCapacity);
}

void setProxyOptions(CURL* curl, ActionContext& c) {
  if (c.attribute(u"proxy") != u"true") return;
  curl_easy_setopt(curl, CURLOPT_PROXY, toUtf8(c.attribute(u"proxyurl")).c_str());
  const std::string name = toUtf8(c.attribute(u"proxyname"));
  if (name.empty()) return;
  curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, name.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, toUtf8(c.attribute(u"proxypass")).c_str());
}

// What every request shares: no other protocol than the two the action is for (a URL
// built from placeholders must not read local files), TLS verified against the
// system's trust store or the configured file, and time limits, so that no request
// can hold the host's user-interface thread without end.
void setCommonOptions(CURL* curl, char* errorBuffer, const std::string& caFile) {
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kRequestTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

// Performs the transfer; false after a transfer error or an HTTP status of 400 or
// more, each written as an error line.
bool perform(CURL* curl, Reply& reply, const char* errorBuffer) {
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectHttpResponse);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (code != CURLE_OK) {
    const std::string text =
        reply.tooLarge ? "reply larger than " + std::to_string(kReplyLimitBytes) + " bytes refused"
                       : std::string(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    writeLogLine(cutText(format("%s (HTTP status %d)", text, static_cast<int>(status)), kPathChars),
                 LOG_ERROR);
    return false;
  }
  if (status >= 400) {
    writeLogLine(format("The service answered with HTTP status %d", static_cast<int>(status)), LOG_ERROR);
    return false;
  }
  return true;
}

// The value of the JSON string member "NonceValue", up to its own closing quote;
// empty when there is none or it holds a control character (it becomes a header).
std::string nonceValue(const std::string& reply) {
  const size_t key = reply.find("\"NonceValue\":");
  if (key == std::string::npos) return {};
  size_t i = key + 13;
  while (i < reply.size() && (reply[i] == ' ' || reply[i] == '\t' || reply[i] == '\r' || reply[i] == '\n')) ++i;
  if (i >= reply.size() || reply[i] != '"') return {};
  std::string value;
  for (++i; i < reply.size(); ++i) {
    char ch = reply[i];
    if (ch == '"') return value;
    if (ch == '\\' && i + 1 < reply.size()) ch = reply[++i];
    if (static_cast<unsigned char>(ch) < 0x20) return {};
    value += ch;
  }
  return {};  // no closing quote: a cut reply
}

std::string requestCsrfNonce(const std::string& url, ActionContext& c, const std::string& caFile) {
  info(u"Request CSRF");
  const size_t odata = url.find(kOdata);
  if (odata == std::string::npos) {
    info(u"Can't find /odata/ in URL", 2);
    return {};
  }
  const std::string tokenUrl = url.substr(0, odata) + std::string(kTokenPath);
  Transfer curl(curl_easy_init());
  if (!curl) {
    info(u"Can't init curl", 2);
    return {};
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl.get(), CURLOPT_URL, tokenUrl.c_str());
  info(u"Set configuration", 2);
  Headers headers;
  appendHeader(headers, "Accept: application/json");
  appendHeader(headers, "Content-Type: application/json");
  appendHeader(headers, "charsets: utf-8");
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  setCommonOptions(curl.get(), errorBuffer, caFile);
  setProxyOptions(curl.get(), c);
  std::string userPassword;
  if (c.attribute(u"usrcred") == u"true") {
    info(u"Add User Credentials", 2);
    userPassword = toUtf8(credentials(c));
    curl_easy_setopt(curl.get(), CURLOPT_USERPWD, userPassword.c_str());
  }
  Reply reply;
  info(u"Perform Request", 2);
  perform(curl.get(), reply, errorBuffer);
  const std::string token = nonceValue(reply.bytes);
  if (token.empty()) {
    info(fromUtf8(cutText(std::string_view(reply.bytes), 200)));
    info(u"Can't find the token", 2);
  }
  return token;
}

// Parsing never reaches beyond the text it is given: no network, no DTD, no external
// entity. Every loader request (an external entity, xsl:import, document()) is refused.
xmlParserInputPtr refuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void ignoreXmlMessage(void*, const char*, ...) {}

constexpr int kSafeParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct DocDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

Doc parseXmlText(const std::string& text) {
  return Doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), "reply.xml", nullptr,
                           kSafeParseOptions));
}

// The reply reshaped by the stylesheet; what the transformation gives, possibly empty.
std::string transformReply(const std::string& reply, const std::string& stylesheetText) {
  const xmlExternalEntityLoader previousLoader = xmlGetExternalEntityLoader();
  xmlSetExternalEntityLoader(refuseExternalEntity);
  xmlSetGenericErrorFunc(nullptr, ignoreXmlMessage);
  xsltSetGenericErrorFunc(nullptr, ignoreXmlMessage);
  xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
  for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                    XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
    xsltSetSecurityPrefs(prefs, option, xsltSecurityForbid);
  const xsltSecurityPrefsPtr previousPrefs = xsltGetDefaultSecurityPrefs();
  xsltSetDefaultSecurityPrefs(prefs);

  std::string output;
  Doc input = reply.size() > static_cast<size_t>(INT32_MAX) ? Doc() : parseXmlText(reply);
  if (!input) writeLogLine(u"XML Parse Error", LOG_ERROR);
  Doc styleDoc = parseXmlText(stylesheetText);
  xsltStylesheetPtr stylesheet = nullptr;
  if (styleDoc) {
    stylesheet = xsltParseStylesheetDoc(styleDoc.get());
    // The stylesheet owns its document from here, also when it failed.
    if (stylesheet) (void)styleDoc.release();
  }
  if (!stylesheet) writeLogLine(u"XSLT Parse Error", LOG_ERROR);
  if (input && stylesheet) {
    xsltTransformContextPtr context = xsltNewTransformContext(stylesheet, input.get());
    xmlDocPtr result = nullptr;
    if (context) {
      xsltSetCtxtSecurityPrefs(prefs, context);
      result = xsltApplyStylesheetUser(stylesheet, input.get(), nullptr, nullptr, nullptr, context);
    }
    if (!context || !result || context->state != XSLT_STATE_OK) {
      writeLogLine(u"Transformation Error", LOG_ERROR);
    } else {
      xmlChar* text = nullptr;
      int length = 0;
      if (xsltSaveResultToString(&text, &length, result, stylesheet) == 0 && text)
        output.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
      xmlFree(text);
    }
    if (result) xmlFreeDoc(result);
    if (context) xsltFreeTransformContext(context);
  } else {
    writeLogLine(u"Transformation Error", LOG_ERROR);
  }
  if (stylesheet) xsltFreeStylesheet(stylesheet);

  xsltSetDefaultSecurityPrefs(previousPrefs);
  xsltFreeSecurityPrefs(prefs);
  xsltSetGenericErrorFunc(nullptr, nullptr);
  xmlSetGenericErrorFunc(nullptr, nullptr);
  xmlSetExternalEntityLoader(previousLoader);
  return output;
}

// A failed request keeps what the variable held; a variable that did not exist
// yet is created empty, so that placeholders naming it do not stay unreplaced.
void keepEarlierValue(const std::u16string& name) {
  std::u16string earlier;
  if (lookUpUserVariable(name, earlier) != 1) storeUserVariable(name, u"");
}

}  // namespace

int setUserVariableFromUrl(ActionContext& c) {
  const std::u16string name = substituteText(c.attribute(u"name"), c.model, kPathCapacity);
  const std::u16string url = substituteText(c.attribute(u"value"), c.model, kPathCapacity);
  Transfer curl(curl_easy_init());
  info(u"Init curl");
  if (!curl) return kActionDone;
  const std::string narrowUrl = withEncodedBlanks(toUtf8(url));
  curl_easy_setopt(curl.get(), CURLOPT_URL, narrowUrl.c_str());
  info(urlForLog(url));
  info(u"Set configuration");

  const std::u16string_view xslt = c.attribute(u"xslt");
  const std::string caFile = getSettings().webCaFile;
  Headers headers;
  if (!xslt.empty()) {
    appendHeader(headers, "Accept: application/xml");
    appendHeader(headers, "Content-Type: application/xml");
  } else {
    appendHeader(headers, "Accept: text/html, application/xhtml+xml, application/json;q=0.9, image/webp, */*;q=0.8");
    appendHeader(headers, "Content-Type: application/json");
  }
  appendHeader(headers, "Prefer: odata.maxpagesize=2000");
  appendHeader(headers, "charsets: utf-8");
  if (c.attribute(u"csrf") == u"true") {
    // libcurl drops a header written with nothing after its colon; "Name;" sends it empty.
    const std::string token = requestCsrfNonce(narrowUrl, c, caFile);
    appendHeader(headers, token.empty() ? "CSRF_NONCE;" : ("CSRF_NONCE: " + token).c_str());
  }

  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  setCommonOptions(curl.get(), errorBuffer, caFile);
  setProxyOptions(curl.get(), c);

  std::string body;
  if (!c.attribute(u"post").empty()) {
    info(u"Add Post data");
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "POST");
    info(u"Add Post data 1");
    info(u"Add Post data 2");
    const std::u16string substituted = substituteText(c.attribute(u"post"), c.model, kPostCapacity + 1);
    info(u"Add Post data 3");
    std::u16string lines;
    replaceEntity(lines, substituted.size() + 1, substituted, u"&#10;", u"\n");
    info(u"Add Post data 4");
    body = cutText(toUtf8(lines), kPostCapacity);
    info(u"Add Post data 5");
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.data());
    info(u"Add Post data 6");
    info(u"Finish add Post data");
  }
  std::string userPassword;
  if (c.attribute(u"usrcred") == u"true") {
    info(u"Add User Credentials");
    userPassword = toUtf8(credentials(c));
    curl_easy_setopt(curl.get(), CURLOPT_USERPWD, userPassword.c_str());
  }

  Reply reply;
  info(u"Perform Request");
  const bool answered = perform(curl.get(), reply, errorBuffer);
  curl.reset();
  headers.reset();
  if (!answered) {
    keepEarlierValue(name);
    return kActionDone;
  }
  std::string value = std::move(reply.bytes);
  if (!xslt.empty()) {
    std::u16string stylesheet;
    replaceEntity(stylesheet, xslt.size() + 1, xslt, u"&#10;", u"\n");
    value = transformReply(value, toUtf8(stylesheet));
  }
  storeUserVariable(name, fromUtf8(value));
  return kActionDone;
}

}  // namespace zam

// An HTTPS server on the loopback for the web-request tests: started on an ephemeral
// port with a self-signed certificate the test makes, it records every request and
// answers what the test tells it. Header-only; its users link OpenSSL.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zamtest {

struct Request {
  std::string method, target, body;
  std::vector<std::string> headers;  // "Name: value" as received
  bool has(const std::string& line) const {
    for (const auto& h : headers)
      if (h == line) return true;
    return false;
  }
};

struct Answer {
  int status = 200;
  std::string body;
  bool drop = false;  // close the connection without an answer
};

// A self-signed certificate for 127.0.0.1, its key, and the certificate as a PEM file
// for the client to trust.
struct Certificate {
  // Both are owned here and freed by the destructor, so a Certificate must not be copied.
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  Certificate() {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from a minute ago, so a client checking at once does not find it not yet valid, until
    // an hour from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Copies the name as it stands, so the CN has to be in it already; issuer equal to subject
    // makes the certificate self-issued.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // The client matches the address it connects to against the IP entry; CA:TRUE lets the
    // certificate act as its own trust anchor.
    for (const auto& [nid, value] : std::vector<std::pair<int, const char*>>{
             {NID_subject_alt_name, "IP:127.0.0.1"}, {NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      // The certificate takes a copy, which is why the extension is freed here.
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    // Signed last, because the signature covers every field and extension set above.
    X509_sign(cert, key, EVP_sha256());
  }
  ~Certificate() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  std::string pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    // data points into the BIO's own memory, so the text is copied out before the BIO is freed.
    const long n = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<size_t>(n));
    BIO_free(bio);
    return out;
  }
};

// One thread serves connections one after another, one request each. The test's thread and the
// serving thread share handler_ and requests_, both guarded by mutex_.
class HttpsServer {
 public:
  explicit HttpsServer(const Certificate& certificate) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    // The context takes its own references to certificate and key, so the Certificate may be
    // destroyed before the server.
    SSL_CTX_use_certificate(ctx_, certificate.cert);
    SSL_CTX_use_PrivateKey(ctx_, certificate.key);
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which makes bind pick a free one; getsockname then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, since serve() uses ctx_ and listener_ at once.
    thread_ = std::thread([this] { serve(); });
  }
  // The shutdown wakes the thread blocked in accept, which then fails and ends serve(). Only after
  // the join are the socket and the context released, as the thread uses both until then.
  ~HttpsServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
    SSL_CTX_free(ctx_);
  }
  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  void answer(std::function<Answer(const Request&)> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }
  std::vector<Request> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  void forget() {
    std::lock_guard lock(mutex_);
    requests_.clear();
  }

 private:
  void serve() {
    for (;;) {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, fd);
      // A client that refuses the certificate fails the handshake here and leaves no recorded
      // request.
      if (SSL_accept(ssl) == 1) handle(ssl);
      SSL_free(ssl);
      ::close(fd);
    }
  }
  void handle(SSL* ssl) {
    std::string data;
    char buffer[65536];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    for (;;) {
      // The 4 is the blank line's "\r\n\r\n": with headerEnd 100 and a length of 12, reading stops
      // once 116 bytes are in.
      if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
      const int n = SSL_read(ssl, buffer, sizeof buffer);
      // A client that leaves before its request is complete gets no answer and is not recorded.
      if (n <= 0) return;
      data.append(buffer, static_cast<size_t>(n));
      // Searches all the data so far, because the end of the headers may be split between two
      // reads.
      if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
        const size_t at = data.find("Content-Length: ");
        // Only a match ahead of headerEnd counts, so the same words in a body are ignored. The 16
        // skips the header's name, colon and space; without the header the length stays 0.
        if (at != std::string::npos && at < headerEnd) contentLength = std::stoul(data.substr(at + 16));
      }
    }
    Request request;
    size_t lineStart = 0;
    bool first = true;
    // The last header line ends at headerEnd, so the next start lies past it and the loop stops.
    while (lineStart < headerEnd) {
      const size_t lineEnd = data.find("\r\n", lineStart);
      const std::string line = data.substr(lineStart, lineEnd - lineStart);
      if (first) {
        request.method = line.substr(0, line.find(' '));
        // Takes what lies between the first and last space: in "GET /a?b=1 HTTP/1.1" these are at
        // 3 and 10, giving 6 characters from 4, "/a?b=1".
        request.target = line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1);
        first = false;
      } else {
        request.headers.push_back(line);
      }
      lineStart = lineEnd + 2;
    }
    request.body = data.substr(headerEnd + 4, contentLength);
    Answer answer;
    {
      // Recorded before the reply goes out, so a test that has its answer finds the request in
      // requests(), dropped ones too. The handler runs under the lock and must not call answer(),
      // requests() or forget(). Without a handler the reply is an empty 200.
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      if (handler_) answer = handler_(request);
    }
    if (answer.drop) return;
    const std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Length: " +
                              std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
    size_t sent = 0;
    while (sent < reply.size()) {
      // SSL_write takes an int length, so large bodies go out in pieces of at most 1 MiB.
      const int n = SSL_write(ssl, reply.data() + sent, static_cast<int>(std::min<size_t>(reply.size() - sent, 1 << 20)));
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
    // Tells the client the stream ended properly instead of being cut off.
    SSL_shutdown(ssl);
  }

  SSL_CTX* ctx_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::function<Answer(const Request&)> handler_;
  std::vector<Request> requests_;
};

}  // namespace zamtest

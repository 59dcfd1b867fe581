// The object toolkit's session, servers and file listings: thin views over the host
// session. Failures throw xthrowable by value; callers catch it by reference.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "object/xthrowable.h"

// The object toolkit's text: wide, with the few operations callers use.
class xstring {
 public:
  xstring() = default;
  xstring(std::u16string text) : text_(std::move(text)) {}
  xstring(const char16_t* text) : text_(text ? text : u"") {}
  // Letters A to Z become a to z.
  xstring ToLower() const;
  xstring ToUpper() const;
  bool IsEmpty() const { return text_.empty(); }
  const std::u16string& text() const { return text_; }
  operator const std::u16string&() const { return text_; }
  bool operator==(const xstring& other) const { return text_ == other.text_; }

 private:
  std::u16string text_;
};

using xstringsequence = std::vector<xstring>;

// Where a server is.
class pfcServerLocation {
 public:
  virtual ~pfcServerLocation() = default;
  // The server's URL ("http://plm.example.com/Windchill").
  virtual xstring GetLocation() const = 0;
};

// A PDM server registered in the session.
class pfcServer : public pfcServerLocation {
 public:
  explicit pfcServer(std::u16string alias) : alias_(std::move(alias)) {}
  xstring GetAlias() const { return alias_; }
  xstring GetLocation() const override;
  // The workspace the server works in; empty when it has none. Throws when the server
  // has been removed from the session.
  xstring GetActiveWorkspace() const;

 private:
  std::u16string alias_;
};
using pfcServer_ptr = std::shared_ptr<pfcServer>;

typedef enum {
  pfcFILE_LIST_ALL = 0,          // every version of every file
  pfcFILE_LIST_LATEST = 1,       // the newest version of each model file
  pfcFILE_LIST_ALL_INST = 2,
  pfcFILE_LIST_LATEST_INST = 3,
} pfcFileListOpt;

class pfcActionListener;
class pfcModel;
class pfcModelDescriptor;
using pfcActionListener_ptr = std::shared_ptr<pfcActionListener>;

// What listeners register with. A model action listener (object/listener.h) hears the
// session's model events, delivered by the host's pump once the plug-in's call returned.
class pfcActionSource {
 public:
  virtual ~pfcActionSource() = default;
  // Registering a listener again changes nothing. Throws for a null listener.
  void AddActionListener(const pfcActionListener_ptr& listener);
  // A listener that is not registered is no error.
  void RemoveActionListener(const pfcActionListener_ptr& listener);
};

class pfcBaseSession : public pfcActionSource {
 public:
  virtual ~pfcBaseSession() = default;
  // The model of the descriptor, brought into session. Throws when it cannot be found
  // or read.
  std::shared_ptr<pfcModel> RetrieveModel(const std::shared_ptr<pfcModelDescriptor>& descriptor);
  // The active server; null when there is none.
  pfcServer_ptr GetActiveServer() const;
  // Full paths of the folders in `path`, sorted. Throws when `path` is no readable folder.
  xstringsequence ListSubdirectories(const xstring& path) const;
  // Full paths of the files in `path` whose names match `filter` ("*.paj": "*" and "?"
  // as wildcards, letters without case). Throws when `path` is no readable folder.
  xstringsequence ListFiles(const xstring& filter, pfcFileListOpt option,
                            const xstring& path) const;
  // The option's value (its last one when it has several). Throws for an option that
  // has no explicit value (none, or only the host's default).
  xstring GetConfigOption(const xstring& name) const;
  // Sets the option's one value. Throws for a name the host does not know.
  void SetConfigOption(const xstring& name, const xstring& value);
  // The model of the current window; null when no model is current.
  std::shared_ptr<pfcModel> GetCurrentModel() const;
};

class pfcSelectionBuffer;

class pfcSession : public pfcBaseSession {
 public:
  std::shared_ptr<pfcSelectionBuffer> GetCurrentSelectionBuffer() const;
};
using pfcSession_ptr = std::shared_ptr<pfcSession>;

// The session, as an application of that compatibility level sees it.
pfcSession_ptr pfcGetCurrentSessionWithCompatibility(int compatibility);
pfcSession_ptr pfcGetCurrentSession();
// The session as the older entry point hands it out; the same session.
pfcSession_ptr pfcGetProESession();

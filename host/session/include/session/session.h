// The in-memory CAD session that the host layer keeps in place of the CAD host.
// Tests build it through the builder and read effects from it; plug-in code never
// includes this header.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "session/model.h"

namespace host {

struct ConfigOption {
  std::u16string value;
  // Set by a file, a call, a user or the host's start-up configuration; false: a value the
  // host only defaults to, which the object toolkit does not answer.
  bool explicitValue = false;
};

// The values the host's start-up configuration gives the switches and numbers the plug-in
// reads (visible_mapkeys "yes", ...): every fresh session starts with them.
std::map<std::u16string, ConfigOption> defaultConfigOptions();

// A file read into a model by ProInputFileRead: the model, the input-file type, the
// path as read (relative names taken from the working directory) and how many macros
// were waiting in the queue when it was read.
struct InputFileRead {
  std::u16string model;
  int type = 0;
  std::string path;
  size_t queuedMacros = 0;
};

struct Window {
  int id = 0;
  Model* model = nullptr;
  int refits = 0;  // how often the view was fitted to the model
  int repaints = 0;
  int refreshes = 0;  // ProWindowRefresh
};

// A file that an export or picture call wrote, with what the caller asked for.
struct ExportRecord {
  std::string function;      // the toolkit call, e.g. "ProIntf3DFileWrite"
  std::u16string model;      // name of the model exported
  int modelType = 0;
  std::string file;          // path of the file written (UTF-8)
  nlohmann::json options;    // format, flags, sizes, profile ... as the call received them
};

struct Rgb {
  double red = 0, green = 0, blue = 0;  // 0.0 to 1.0
};

// Dialogs, menus and commands of the host (host/ui); created on first use.
struct UiState;
// One run of the model check: the model, whether its user interface was shown and the
// configuration folder asked for (empty for the standard one).
struct ModelCheckRun {
  std::u16string model;
  bool showUI = false;
  std::string configFolder;
};

// One regeneration asked of the host: the model (name, type) and the flags given.
struct RegenerationCall {
  std::u16string model;
  int type = 0;
  int flags = 0;
};

// One computation of mass properties: the model and the coordinate system asked for
// (empty: the model's own).
struct MassComputation {
  std::u16string model;
  std::u16string coordinateSystem;
};

// A PDM server registered in the session, with its workspaces and the objects it holds.
struct Server {
  std::u16string alias;
  std::u16string location;                 // its URL
  std::vector<std::u16string> workspaces;
  std::u16string activeWorkspace;          // empty: none
  std::map<std::u16string, std::string> objects;  // file name in lower case -> object id
};

// Events an object-toolkit model action listener receives, by the listener's slot.
enum class ModelEvent { kAfterRetrieve = 9, kAfterRetrieveAll = 10, kBeforeDisplay = 11 };

// One entry of the selection buffer: an item of `itemOwner`, selected in `top` through
// the component path (feature ids from `top` down to the component).
struct Selection {
  Model* top = nullptr;
  std::vector<int> componentPath;
  int itemType = 0;
  int itemId = -1;
  Model* itemOwner = nullptr;
};

// One highlight the plug-in made in a window: what was selected and the colour.
struct Highlight {
  Selection selection;
  int colour = 0;
};

struct Notification {
  int type = 0;
  void* callback = nullptr;
};

// The alternate scheme's colours as the host starts.
std::map<int, Rgb> defaultColorMap();

class Session {
 public:
  // Host identity.
  std::string hostVersion = "7.0.0.0";
  std::string hostBuild = "2020010";
  // The release as the host shows it; what a plug-in is handed as the version text at
  // start-up when set, as the CAD host's toolkit does with its display version.
  std::string hostDisplayVersion = "Creo 7.0";
  bool graphics = true;
  std::string textFolder;      // the plug-in's text folder (message file, dialogs)
  std::string programFolder;   // the plug-in's program folder
  std::string applicationId = "zam";
  int hostWideCharSize = 2;    // what the host's size check compares against
  std::string workingDirectory;

  // Models by (upper-case name, type); owned here.
  std::vector<std::unique_ptr<Model>> models;
  Model* currentModel = nullptr;

  // Keys in lower case. A fresh session holds the host's start-up values
  // (defaultConfigOptions); options without one (folders, files, profiles) are absent.
  std::map<std::u16string, ConfigOption> configOptions = defaultConfigOptions();
  // Every value of an option that has several (named on several lines of one file), in
  // order, by the same keys; an option without an entry has its one value.
  std::map<std::u16string, std::vector<std::u16string>> configOptionValues;
  // The option names the host knows, in lower case; empty: every name is known. A name
  // it does not know is refused by the option calls (PRO_TK_E_NOT_FOUND).
  std::set<std::u16string> knownOptions;
  std::vector<Window> windows;
  int currentWindow = -1;
  std::map<int, std::u16string> browserUrls;  // what each window's browser shows
  int nextWindowId = 1;

  std::vector<std::u16string> messageArea;   // every line shown, in order
  std::vector<std::u16string> macroQueue;
  std::vector<std::u16string> executedMacros;
  std::vector<std::string> loadedInputFiles;  // configuration files read into the session
  std::vector<InputFileRead> inputFileReads;  // every file ProInputFileRead read, in order

  // Exports and pictures.
  std::vector<ExportRecord> exports;
  std::u16string exportProfile;                       // the profile exports use now
  std::vector<std::u16string> loadedExportProfiles;   // every profile loaded, in order
  bool alternateColorScheme = false;
  // The colours of the alternate scheme by colour number; pictures taken with the
  // alternate scheme on use colour 6 as their background.
  std::map<int, Rgb> colorMap = defaultColorMap();

  // PDM servers; `activeServer` is the alias of the active one, empty when none is.
  std::vector<Server> servers;
  std::u16string activeServer;
  // Objects of the servers' workspaces that are checked out, and those changed there:
  // (server alias, file name in lower case).
  std::set<std::pair<std::u16string, std::u16string>> checkedOutObjects;
  std::set<std::pair<std::u16string, std::u16string>> modifiedObjects;
  Server* findServer(std::u16string_view alias);

  std::vector<Selection> selectionBuffer;
  // The default layers by type (ProLayerDefLayerSet): a feature of a kind a type takes
  // lands on the layer of that name in the model it is created in.
  std::map<int, std::u16string> defaultLayers;
  std::vector<Highlight> highlights;  // in order, for tests and zamhost to read
  // Other toolkit applications of the session: by application id, their functions
  // that another application may call by name (a ProTkdllFunction each). Tests fill it.
  std::map<std::u16string, std::map<std::string, void*>> toolkitApplications;
  // Model checks run, and whether a model-check licence is free.
  std::vector<ModelCheckRun> modelCheckRuns;
  bool modelCheckLicense = true;
  int modelTreeRefreshes = 0;  // how often a model tree was redrawn
  // Every drawing-tree redraw: the drawing and its current sheet at that moment.
  std::vector<std::pair<std::u16string, int>> drawingTreeRefreshes;
  std::vector<RegenerationCall> regenerations;  // every solid and drawing regeneration
  std::vector<MassComputation> massComputations;
  std::vector<std::u16string> detailTreeRefreshes;  // the model of every detail-tree redraw
  // Every ProViewRefit: the model and the saved view named (empty: its current orientation).
  std::vector<std::pair<std::u16string, std::u16string>> viewRefits;

  std::map<int, void*> notifications;  // one callback per number
  std::vector<std::function<void()>> pendingEvents;  // delivered by pump()
  // Model action listeners of the object toolkit, by the listener's address; their
  // events are queued for the next pump.
  std::vector<std::pair<const void*, std::function<void(ModelEvent, Model*)>>> modelListeners;
  std::vector<int> activations;  // every window activated, in order

  std::shared_ptr<UiState> ui;  // dialogs, menus, commands (host/ui)

  // Models are added and removed only through these two, which keep the look-ups
  // below quick in a session of many models.
  Model* findModel(std::u16string_view name, int type) const;
  bool isLive(const Model* model) const;
  Model& addModel(std::unique_ptr<Model> model);
  // Removes the model from the session (its files stay); windows showing it close.
  void removeModel(const Model* model);
  // A model renamed in place is found under its new name only after this.
  void modelRenamed(Model& model);

 private:
  std::unordered_set<const Model*> live_;
  // Every model of the session under its upper-case name and type, by addModel and
  // modelRenamed, so that a name no model has is answered without a search (opening
  // an assembly asks for every component before it is there). An entry left by a
  // renamed or erased model is checked on use and dropped.
  struct NameTypeHash {
    size_t operator()(const std::pair<std::u16string, int>& key) const {
      return std::hash<std::u16string>()(key.first) * 31 + static_cast<size_t>(key.second);
    }
  };
  // Hashed: a session of ten thousand models is asked for every one of them in turn.
  mutable std::unordered_map<std::pair<std::u16string, int>, Model*, NameTypeHash> found_;
  // How often a model took a name another model of the session had: from then on a
  // name not in found_ is searched for, as every look-up once was.
  size_t shadowed_ = 0;
};

Session& session();
// A fresh, empty session. Injected failures stay: they belong to the test that made them,
// which may start a session over before it reaches the call.
void resetSession();

// Delivers what the host owes the plug-in once its call returned: queued macros,
// delayed notifications and listener events. The host program runs it after every
// call into the plug-in; tests call it explicitly.
void pump();
// Queues `event` on `model` for every model action listener registered now; a model
// erased before the pump is not reported.
void queueModelEvent(ModelEvent event, Model* model);
// Calls the callback set for notification `type` with no arguments, or with the model;
// the callback's answer, 0 when none is set.
int fireNotification(int type);
int fireModelNotification(int type, Model* model);

// Failure injection: the next `times` calls of the host call `function` answer `status`
// without their effect (an object-toolkit call throws xthrowable instead). `function`
// is a toolkit function's name ("ProMdlSave") or an object-toolkit operation's
// ("pfcModel::Rename"); a name that is no host call, or `times` below 1, throws
// std::invalid_argument, so a misspelt name cannot leave a test testing nothing.
// Injections for the same call are used in the order they were made. With `passing`,
// that many calls first do their work as usual (a failure of the third call of a loop).
void injectFailure(std::string_view function, int status, int times = 1, int passing = 0);
// Whether tests may inject failures of `function`.
bool isHostCall(std::string_view function);
// Consumes one injected failure of `function`; nullopt when none is queued.
std::optional<int> takeInjectedFailure(std::string_view function);

// An injection that no call has used up yet.
struct PendingFailure {
  std::string function;
  int status = 0;
  int remaining = 0;  // calls still to answer with `status`
};
// What was injected and not used, by name; a test that ends with any of these never
// reached the failure it meant to test.
std::vector<PendingFailure> unusedInjectedFailures();
void clearInjectedFailures();

// Recording of the host calls a session makes (zamhost --record-calls): every call,
// in order, with its use, the how-manieth call of its name it is (1 for the first).
// A failure injected with `passing` = use - 1 before the first call fails that use.
struct RecordedCall {
  std::string_view name;  // one of the registered names, which live as long as the library
  int use = 0;
};
void recordHostCalls(bool on);
const std::vector<RecordedCall>& recordedHostCalls();

}  // namespace host

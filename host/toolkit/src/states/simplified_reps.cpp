// Making, changing and switching simplified representations over the content list
// "simplifiedReps": each entry {"id", "name", "defaultRule", "temporary", "items"}, an item
// {"path": [feature ids], "featureId", "rule", "substitution": {"kind", "model", "type",
// "rep"}}. "activeSimplifiedRep" names the active one (absent: the master), and
// "activeStandardRep" the standard one a retrieval asked for ("graphics", "geometry").
#include <algorithm>

#include "internal/content.h"
#include "internal/state_store.h"
#include "internal/toolkit.h"
#include "toolkit/session/session.h"
#include "toolkit/states/simplified_reps.h"

using host::modelOf;
using host::solidOf;

namespace host {

// Gives the list ready for changes, creating it where it is missing or not an array. The reference
// points into the model's content. Callers do their refusals first, because this call may already
// write to the model.
nlohmann::json& editableList(Model& model, const char* key) {
  if (!model.content.is_object()) model.content = nlohmann::json::object();
  nlohmann::json& list = model.content[key];
  if (!list.is_array()) list = nlohmann::json::array();
  // Ids that followed from the position are written down before the list changes. Otherwise
  // deleting the first of three entries without ids would turn the ids 2 and 3 of the others into
  // 1 and 2, and handles to them would mean the wrong entry.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].is_object() && !list[i].contains("id")) list[i]["id"] = entryId(list[i], i);
  return list;
}

// One above the highest id, so gaps are not filled: ids 1 and 5 give 6, an empty list gives 1. If
// the highest entry is deleted, its id can be given out again.
int nextEntryId(const nlohmann::json& list) {
  int next = 1;
  for (size_t i = 0; i < list.size(); ++i) next = std::max(next, entryId(list[i], i) + 1);
  return next;
}

// Reads an entry leniently: missing fields take defaults, and items that are not objects are
// skipped. An entry without an "items" array gives data with no items. writeSimprepdata is the way
// back.
HostSimprepdata simprepdataOf(const nlohmann::json& entry) {
  HostSimprepdata data;
  data.name = entryName(entry);
  data.temporary = jsonBool(entry, "temporary", false);
  data.defaultRule = jsonInt(entry, "defaultRule", 1);
  const auto items = entry.find("items");
  if (items == entry.end() || !items->is_array()) return data;
  for (const auto& e : *items) {
    if (!e.is_object()) continue;
    ProSimprepitem item{};
    // An item has room for 25 path ids. Further ones are dropped, and so are values that are not
    // integers: 4, "x", 9 is read as 4, 9 with path_size 2.
    if (const auto path = e.find("path"); path != e.end() && path->is_array())
      for (const auto& id : *path)
        if (id.is_number_integer() && item.path_size < 25) item.path[item.path_size++] = id.get<int>();
    item.feature_id = jsonInt(e, "featureId", 0);
    // An item without a rule of its own follows the representation's default, which has been read
    // above for that reason.
    item.action.rule = jsonInt(e, "rule", data.defaultRule);
    // The substitute is kept by name; it is looked up again when it is read.
    if (const auto sub = e.find("substitution"); sub != e.end() && sub->is_object()) {
      item.action.substituted = PRO_B_TRUE;
      item.action.substitution.kind = jsonInt(*sub, "kind", 0);
      // The stored name and type have to lead to a model in the session and then to an entry in
      // its list. If either is missing the item still counts as substituted, but with rep id 0,
      // and with a null owner if the model was not found.
      Model* owner = session().findModel(contentText(*sub, "model"), jsonInt(*sub, "type", 0));
      const nlohmann::json* reps = owner ? contentList(*owner, "simplifiedReps") : nullptr;
      size_t index = 0;
      const nlohmann::json* rep = entryByName(reps, contentText(*sub, "rep"), &index);
      item.action.substitution.rep =
          ProSimprep{PRO_SIMP_REP, rep ? entryId(*rep, index) : 0, owner ? handleOf(owner) : nullptr};
    }
    data.items.push_back(item);
  }
  return data;
}

// Updates the entry in place, so its "id" and keys not named here survive. That lets
// ProSimprepCreate set the id beforehand and ProSimprepdataSet keep the old one.
void writeSimprepdata(nlohmann::json& entry, const HostSimprepdata& data) {
  entry["name"] = sys::utf16ToUtf8(data.name);
  entry["defaultRule"] = data.defaultRule;
  // The flag is stored only when it is true; a representation that stops being temporary loses the
  // key, which simprepdataOf reads as false.
  if (data.temporary)
    entry["temporary"] = true;
  else
    entry.erase("temporary");
  nlohmann::json items = nlohmann::json::array();
  for (const ProSimprepitem& item : data.items) {
    nlohmann::json e = {{"path", nlohmann::json::array()}, {"featureId", item.feature_id},
                        {"rule", item.action.rule}};
    for (int i = 0; i < item.path_size; ++i) e["path"].push_back(item.path[i]);
    if (item.action.substituted) {
      const ProSimprep& rep = item.action.substitution.rep;
      // The reverse of the lookup in simprepdataOf: the handle is turned into the names of its
      // model and representation at the moment of writing. A part that cannot be found is written
      // as an empty text, or as type 0.
      const Model* owner = modelOf(rep.owner);
      const nlohmann::json* entryOfRep = owner ? entryById(contentList(*owner, "simplifiedReps"), rep.id) : nullptr;
      e["substitution"] = {{"kind", item.action.substitution.kind},
                           {"model", owner ? sys::utf16ToUtf8(owner->name) : std::string()},
                           {"type", owner ? owner->type : 0},
                           {"rep", entryOfRep ? sys::utf16ToUtf8(entryName(*entryOfRep)) : std::string()}};
    }
    items.push_back(std::move(e));
  }
  // The array is built aside and replaces the old one as a whole, so no earlier items remain.
  entry["items"] = std::move(items);
}

}  // namespace host

namespace {

// The limit is 31 because names are copied out into a ProName of 32 with its terminator.
bool validName(std::u16string_view name) { return !name.empty() && name.size() <= 31; }

// Whether every item names a feature of the model, and its path starts at one.
bool itemsFit(host::Model& m, const HostSimprepdata& data) {
  for (const ProSimprepitem& item : data.items) {
    // The feature itself must always be in this model. Of the path only the first id is tested;
    // those after it are not checked against the model.
    if (!host::findFeature(m, item.feature_id)) return false;
    if (item.path_size > 0 && !host::findFeature(m, item.path[0])) return false;
  }
  return true;
}

// Another entry than `self` already called `name`.
bool nameTaken(const nlohmann::json* list, std::u16string_view name, const nlohmann::json* self) {
  // The comparison is by address, so self must point into this very list. It lets a representation
  // keep its own name without clashing with itself.
  const nlohmann::json* other = host::entryByName(list, name);
  return other && other != self;
}

// Gives the entry for changing, or null for a wrong type, an owner that is no solid or an unknown
// id. The owner is set once the solid is found, even if the entry is not. The pointer goes into
// the list and is not valid after entries are added or removed.
nlohmann::json* simprepEntry(const ProSimprep* rep, host::Model** owner) {
  if (!rep || rep->type != PRO_SIMP_REP) return nullptr;
  host::Model* m = solidOf(rep->owner);
  if (!m) return nullptr;
  if (owner) *owner = m;
  // entryById returns a pointer to const, but the model it points into is not const, so the cast
  // may be written through.
  return const_cast<nlohmann::json*>(host::entryById(host::contentList(*m, "simplifiedReps"), rep->id));
}

// A null entry means the master, which is stored as no active name at all. The standard
// representation is cleared in either case, so it and a user-defined one are not active together;
// a caller that wants a standard one has to set it after this call.
void activate(host::Model& m, const nlohmann::json* entry) {
  m.content.erase("activeStandardRep");
  if (entry)
    m.content["activeSimplifiedRep"] = sys::utf16ToUtf8(host::entryName(*entry));
  else
    m.content.erase("activeSimplifiedRep");
}

}  // namespace

namespace host {

ProError renameSimprep(ProModelitem* item, std::u16string_view name) {
  Model* m = nullptr;
  nlohmann::json* entry = simprepEntry(item, &m);
  if (!entry || !validName(name)) return PRO_TK_BAD_INPUTS;
  if (nameTaken(contentList(*m, "simplifiedReps"), name, entry)) return PRO_TK_E_FOUND;
  // Whether this one is active is decided by name, so it must be settled before the name changes.
  // Afterwards the stored active name follows, or it would point at no entry.
  const bool active = contentText(m->content, "activeSimplifiedRep") == entryName(*entry);
  (*entry)["name"] = sys::utf16ToUtf8(name);
  if (active) m->content["activeSimplifiedRep"] = sys::utf16ToUtf8(name);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // namespace host

extern "C" {

// The data stands alone until ProSimprepCreate or ProSimprepdataSet writes it to a model. The
// caller owns it and frees it with ProSimprepdataFree.
ProError ProSimprepdataAlloc(ProName name, ProBoolean temporary, int defaultRule,
                             ProSimprepdata** data) {
  HOST_CALL("ProSimprepdataAlloc");
  // Rules run from 0 to 9, the same range ProSimprepActionInit accepts.
  if (!data || !validName(host::wideView(name)) || defaultRule < 0 || defaultRule > 9)
    return PRO_TK_BAD_INPUTS;
  *data = new HostSimprepdata{std::u16string(host::wideView(name)), temporary != PRO_B_FALSE,
                              defaultRule, {}};
  return PRO_TK_NO_ERROR;
}

ProError ProSimprepdataDefltGet(ProSimprepdata* data, int* defaultRule) {
  HOST_CALL("ProSimprepdataDefltGet");
  if (!data || !defaultRule) return PRO_TK_BAD_INPUTS;
  *defaultRule = data->defaultRule;
  return PRO_TK_NO_ERROR;
}

ProError ProSimprepdataTmpvalGet(ProSimprepdata* data, ProBoolean* temporary) {
  HOST_CALL("ProSimprepdataTmpvalGet");
  if (!data || !temporary) return PRO_TK_BAD_INPUTS;
  *temporary = data->temporary ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProSimprepdataitemsCountGet(ProSimprepdata* data, int* count) {
  HOST_CALL("ProSimprepdataitemsCountGet");
  if (!data || !count) return PRO_TK_BAD_INPUTS;
  *count = static_cast<int>(data->items.size());
  return PRO_TK_NO_ERROR;
}

// The index runs from 0 to one below the count from ProSimprepdataitemsCountGet. The item is
// copied out, so changing it does not change the data.
ProError ProSimprepdataitemGet(ProSimprepdata* data, int index, ProSimprepitem* item) {
  HOST_CALL("ProSimprepdataitemGet");
  if (!data || !item || index < 0 || static_cast<size_t>(index) >= data->items.size())
    return PRO_TK_BAD_INPUTS;
  *item = data->items[static_cast<size_t>(index)];
  return PRO_TK_NO_ERROR;
}

// Copies the data into a new entry of the model; the data itself stays with the caller, who can
// use it again or free it. The new representation is not made active.
ProError ProSimprepCreate(ProSolid solid, ProSimprepdata* data, ProSimprep* simprep) {
  HOST_CALL("ProSimprepCreate");
  host::Model* m = solidOf(solid);
  if (!m || !data || !validName(data->name) || !itemsFit(*m, *data)) return PRO_TK_BAD_INPUTS;
  // The clash is looked for before editableList is called, so a refused call leaves the content
  // unchanged.
  if (host::entryByName(host::contentList(*m, "simplifiedReps"), data->name)) return PRO_TK_E_FOUND;
  nlohmann::json& list = host::editableList(*m, "simplifiedReps");
  nlohmann::json entry = {{"id", host::nextEntryId(list)}};
  host::writeSimprepdata(entry, *data);
  // The id is read before the entry is moved into the list, after which the local entry no longer
  // holds it.
  const int id = entry["id"].get<int>();
  list.push_back(std::move(entry));
  m->modified = true;
  if (simprep) *simprep = ProSimprep{PRO_SIMP_REP, id, solid};
  return PRO_TK_NO_ERROR;
}

ProError ProSimprepdataSet(ProSimprep* simprep, ProSimprepdata* data) {
  HOST_CALL("ProSimprepdataSet");
  host::Model* m = nullptr;
  nlohmann::json* entry = simprepEntry(simprep, &m);
  // simprepEntry gives null for several reasons. If the handle's owner is a solid the answer is
  // that the representation was not found, otherwise the handle itself is bad input.
  if (!entry) return simprep && solidOf(simprep->owner) ? PRO_TK_E_NOT_FOUND : PRO_TK_BAD_INPUTS;
  if (!data || !validName(data->name) || !itemsFit(*m, *data)) return PRO_TK_BAD_INPUTS;
  if (nameTaken(host::contentList(*m, "simplifiedReps"), data->name, entry)) return PRO_TK_E_FOUND;
  // As in renameSimprep, the old name must be compared before writeSimprepdata replaces it, so
  // that the active name can follow the new one.
  const bool active = host::contentText(m->content, "activeSimplifiedRep") == host::entryName(*entry);
  host::writeSimprepdata(*entry, *data);
  if (active) m->content["activeSimplifiedRep"] = sys::utf16ToUtf8(data->name);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProSimprepDelete(ProSimprep* simprep) {
  HOST_CALL("ProSimprepDelete");
  host::Model* m = simprep ? solidOf(simprep->owner) : nullptr;
  if (!m || simprep->type != PRO_SIMP_REP) return PRO_TK_BAD_INPUTS;
  // Tested before editableList, which may write ids into the content, so deleting something
  // unknown changes nothing. It also guarantees that the lookup below finds its entry.
  if (!simprepEntry(simprep, nullptr)) return PRO_TK_E_NOT_FOUND;
  nlohmann::json& list = host::editableList(*m, "simplifiedReps");
  size_t index = 0;
  const nlohmann::json* entry = host::entryById(&list, simprep->id, &index);
  // Must come before the erase, since entry points into the list. Deleting the active
  // representation makes the master active.
  if (host::contentText(m->content, "activeSimplifiedRep") == host::entryName(*entry)) activate(*m, nullptr);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProSimprepInit(ProName name, int id, ProSolid solid, ProSimprep* simprep) {
  HOST_CALL("ProSimprepInit");
  host::Model* m = solidOf(solid);
  if (!m || !simprep) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* list = host::contentList(*m, "simplifiedReps");
  size_t index = 0;
  const nlohmann::json* entry = nullptr;
  // A name takes precedence and the id is then ignored. Without a name, -1 means the master, which
  // has no entry to look up, and another id must be in the list.
  if (!host::wideView(name).empty()) {
    entry = host::entryByName(list, host::wideView(name), &index);
  } else if (id == -1) {
    *simprep = ProSimprep{PRO_SIMP_REP, -1, solid};
    return PRO_TK_NO_ERROR;
  } else {
    entry = host::entryById(list, id, &index);
  }
  if (!entry) return PRO_TK_E_NOT_FOUND;
  *simprep = ProSimprep{PRO_SIMP_REP, host::entryId(*entry, index), solid};
  return PRO_TK_NO_ERROR;
}

// Switches the active representation of the solid. The handle must belong to this same solid,
// because the content keeps just the name, and that name would be looked up in the wrong list
// otherwise.
ProError ProSimprepActivate(ProSolid solid, ProSimprep* simprep) {
  HOST_CALL("ProSimprepActivate");
  host::Model* m = solidOf(solid);
  if (!m || !simprep || simprep->type != PRO_SIMP_REP || simprep->owner != solid)
    return PRO_TK_BAD_INPUTS;
  if (simprep->id == -1) {
    activate(*m, nullptr);
    return PRO_TK_NO_ERROR;
  }
  const nlohmann::json* entry = simprepEntry(simprep, nullptr);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  activate(*m, entry);
  return PRO_TK_NO_ERROR;
}

ProError ProSimprepMdlnameRetrieve(const ProCharW* name, ProMdlType type, int repType,
                                   const ProCharW* repName, ProSolid* solid) {
  HOST_CALL("ProSimprepMdlnameRetrieve");
  // The range test relies on PRO_SIMPREP_USER_DEFINED being the lowest accepted kind and
  // PRO_SIMPREP_GEOM_REP the highest.
  if (!solid || repType < PRO_SIMPREP_USER_DEFINED || repType > PRO_SIMPREP_GEOM_REP ||
      (type != PRO_MDL_PART && type != PRO_MDL_ASSEMBLY))
    return PRO_TK_BAD_INPUTS;
  ProMdl model = nullptr;
  if (const ProError status = ProMdlnameRetrieve(name, type, &model); status != PRO_TK_NO_ERROR)
    return status;
  host::Model* m = solidOf(model);
  if (!m) return PRO_TK_BAD_INPUTS;
  *solid = model;
  if (repType == PRO_SIMPREP_USER_DEFINED) {
    const nlohmann::json* entry =
        host::entryByName(host::contentList(*m, "simplifiedReps"), host::wideView(repName));
    // The model has been retrieved and handed to the caller by now, so this status means that only
    // the representation is missing. What was active before stays active.
    if (!entry) return PRO_TK_E_NOT_FOUND;
    activate(*m, entry);
    return PRO_TK_NO_ERROR;
  }
  // This clears both keys, so it has to come before the standard one is written. A kind that is
  // neither graphics nor geometry leaves the master active.
  activate(*m, nullptr);
  if (repType == PRO_SIMPREP_GRAPH_REP) m->content["activeStandardRep"] = "graphics";
  if (repType == PRO_SIMPREP_GEOM_REP) m->content["activeStandardRep"] = "geometry";
  return PRO_TK_NO_ERROR;
}

ProError ProMdlRepresentationFiletypeLoad(const ProCharW* name, ProMdlType type,
                                          const ProCharW* repName, ProMdl* model) {
  HOST_CALL("ProMdlRepresentationFiletypeLoad");
  if (!name || !model) return PRO_TK_BAD_INPUTS;
  host::Model* m = host::session().findModel(std::u16string(host::wideView(name)), type);
  if (!m || (m->type != host::kPart && m->type != host::kAssembly)) return PRO_TK_E_NOT_FOUND;
  // The representation has to exist in the model but is not activated; the caller just gets the
  // model's handle.
  if (!host::entryByName(host::contentList(*m, "simplifiedReps"), host::wideView(repName)))
    return PRO_TK_E_NOT_FOUND;
  *model = host::handleOf(m);
  return PRO_TK_NO_ERROR;
}

ProError ProSubstitutionInit(int kind, ProSimprep* rep, ProSubstitution* substitution) {
  HOST_CALL("ProSubstitutionInit");
  host::Model* owner = nullptr;
  // The owner may be read below because simprepEntry sets it whenever it returns an entry.
  if (!substitution || !simprepEntry(rep, &owner)) return PRO_TK_BAD_INPUTS;
  // The kind has to suit the model that owns the representation: a part's for PRO_SUBST_PRT_REP,
  // an assembly's for PRO_SUBST_ASM_REP.
  if (!(kind == PRO_SUBST_PRT_REP && owner->type == host::kPart) &&
      !(kind == PRO_SUBST_ASM_REP && owner->type == host::kAssembly))
    return PRO_TK_BAD_INPUTS;
  *substitution = ProSubstitution{kind, *rep};
  return PRO_TK_NO_ERROR;
}

ProError ProSimprepActionInit(int rule, ProSubstitution* substitution, ProSimprepAction* action) {
  HOST_CALL("ProSimprepActionInit");
  // The last test compares two yes-or-no values: a substitution must be given with
  // PRO_SIMPREP_SUBSTITUTE and must be null with another rule.
  if (!action || rule < 0 || rule > 9 || (rule == PRO_SIMPREP_SUBSTITUTE) != (substitution != nullptr))
    return PRO_TK_BAD_INPUTS;
  *action = ProSimprepAction{};
  action->rule = rule;
  if (substitution) {
    action->substituted = PRO_B_TRUE;
    action->substitution = *substitution;
  }
  return PRO_TK_NO_ERROR;
}

ProError ProAsmcomppathInit(ProSolid owner, int* ids, int count, ProAsmcomppath* path) {
  HOST_CALL("ProAsmcomppathInit");
  // A path has room for 25 ids. A count of 0 is valid and may come with null ids, since nothing is
  // copied then.
  if (!solidOf(owner) || !path || count < 0 || count > 25 || (count > 0 && !ids))
    return PRO_TK_BAD_INPUTS;
  *path = ProAsmcomppath{};
  path->owner = owner;
  std::copy_n(ids, count, path->comp_id_table);
  path->table_num = count;
  return PRO_TK_NO_ERROR;
}

// Copies the path and the action into the item, so the caller's arrays need not outlive the call.
// The feature ids are not checked here, as no model is known yet; itemsFit does that on create or
// set.
ProError ProSimprepdataitemInit(int* path, int pathSize, int featureId, ProSimprepAction* action,
                                ProSimprepitem* item) {
  HOST_CALL("ProSimprepdataitemInit");
  if (!action || !item || pathSize < 0 || pathSize > 25 || (pathSize > 0 && !path))
    return PRO_TK_BAD_INPUTS;
  *item = ProSimprepitem{};
  std::copy_n(path, pathSize, item->path);
  item->path_size = pathSize;
  item->feature_id = featureId;
  item->action = *action;
  return PRO_TK_NO_ERROR;
}

ProError ProSimprepdataitemAdd(ProSimprepdata* data, ProSimprepitem* item) {
  HOST_CALL("ProSimprepdataitemAdd");
  if (!data || !item) return PRO_TK_BAD_INPUTS;
  // The item is appended as a copy and duplicates are not looked for. It reaches a model once the
  // data is passed to ProSimprepCreate or ProSimprepdataSet.
  data->items.push_back(*item);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"

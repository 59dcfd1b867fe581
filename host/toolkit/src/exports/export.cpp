// Exports of a model to neutral 3-D formats and the export profiles they use.
#include <unistd.h>

#include <cmath>
#include <set>

#include "box.h"
#include "internal/toolkit.h"
#include "output.h"
#include "system/clock.h"
#include "system/files.h"
#include "toolkit/session/core.h"
#include "toolkit/exports/export.h"

using host::session;

// Writes parts and assemblies to 3-D exchange formats and STL. A format table ties each export
// type to its writer, extension and the geometry it can carry, and the support queries and the
// write calls test against it with the same helpers, so their answers agree. A write checks its
// arguments, fills an ExportSubject from the model, builds the file in memory, writes it and
// records the export last. Representation and layer handles are valid from Alloc to Free, tracked
// in one shared set. The loaded profile lives in the session, and default-profile and STL exports
// name it in their records.
struct HostBrepRepresentation {
  bool wireframe = false;
  bool surfaces = false;
  bool solids = false;
  bool quilts = false;
};
// Holds no settings; it exists to give the caller a distinct address that can be registered,
// passed to a write and freed.
struct HostLayerOptions {};

namespace {

// The representations and layer options handed out and not yet freed, so that a
// pointer that is none of them is refused instead of being read.
std::set<const void*>& liveHandles() {
  // The set does not own the objects: one that the caller never frees stays allocated and listed
  // until the process ends.
  static std::set<const void*> handles;
  return handles;
}

// One row of the table. `write` returns the complete contents of the file, and the caller puts
// them on disk.
struct Format {
  ProIntf3DExportType type;
  const char* name;
  const char* extension;
  std::string (*write)(const host::ExportSubject&);
  // The kinds of geometry the writer can put into the file; a representation asking
  // for any other kind is not supported rather than silently written without it.
  HostBrepRepresentation carries;
};

// The flags stand for wireframe, surfaces, solids and quilts, in that order: SAT takes solids and
// quilts but no wireframe or separate surfaces. Swapped flags would still compile, so check the
// order when adding a row.
constexpr Format kFormats[] = {
    {PRO_INTF_EXPORT_STEP, "STEP", ".stp", host::stepFile, {false, false, true, false}},
    {PRO_INTF_EXPORT_IGES, "IGES", ".igs", host::igesFile, {true, true, true, true}},
    {PRO_INTF_EXPORT_SAT, "SAT", ".sat", host::satFile, {false, false, true, true}},
    {PRO_INTF_EXPORT_NEUTRAL, "NEUTRAL", ".neu", host::neutralFile, {false, false, true, false}},
    {PRO_INTF_EXPORT_PARASOLID, "PARASOLID", ".x_t", host::parasolidFile,
     {false, false, true, false}},
};

// Points into the constant table, so the result stays valid and is not freed. Null means an
// unknown type, which callers report as bad input.
const Format* formatOf(int type) {
  for (const auto& f : kFormats)
    if (f.type == type) return &f;
  return nullptr;
}

// Anything but an assembly is called a part, which holds because subjectOf refuses other model
// types first.
std::string typeWord(int type) { return type == host::kAssembly ? "assembly" : "part"; }

// Only parts and assemblies have a solid to export. PRO_TK_GENERAL_ERROR for a model
// whose outline is malformed (which only a test builder can make).
ProError subjectOf(ProMdl handle, const std::string& path, host::Model** model,
                   host::ExportSubject* subject) {
  host::Model* m = host::modelOf(handle);
  if (!m || (m->type != host::kPart && m->type != host::kAssembly)) return PRO_TK_BAD_INPUTS;
  const auto outline = host::outlineOf(*m);
  // Neither output has been touched up to here, so a failed call leaves the caller's null model
  // and default subject as they were.
  if (!outline) return PRO_TK_GENERAL_ERROR;
  *model = m;
  subject->modelName = sys::utf16ToUtf8(m->name);
  subject->modelType = typeWord(m->type);
  subject->outline = *outline;
  subject->fileName = host::fileNameOf(path);
  // The representation is not set here and keeps its default, solids only; ProIntf3DFileWrite
  // replaces it afterwards.
  subject->time = sys::currentSeconds();
  return PRO_TK_NO_ERROR;
}

nlohmann::json outlineJson(const host::Outline& o) {
  return {{"min", {o.min[0], o.min[1], o.min[2]}}, {"max", {o.max[0], o.max[1], o.max[2]}}};
}

// Only the flat file depends on the format, and IGES alone takes it; the other configurations pass
// for every row.
bool assemblyConfigurationSupported(const Format& f, int configuration) {
  return configuration != PRO_OUTPUT_ASSEMBLY_FLAT_FILE || f.type == PRO_INTF_EXPORT_IGES;
}

// Each kind asked for must be one the format carries. SAT with solids and quilts passes, SAT with
// solids and surfaces fails, and a request with no flag set passes everywhere.
bool representationSupported(const Format& f, const HostBrepRepresentation& r) {
  const HostBrepRepresentation& c = f.carries;
  return (!r.wireframe || c.wireframe) && (!r.surfaces || c.surfaces) && (!r.solids || c.solids) &&
         (!r.quilts || c.quilts);
}

// What the writers put into the file: what was asked, or the solid when nothing was.
host::Representation writtenRepresentation(const HostBrepRepresentation& r) {
  // The empty braces do not mean all false: Representation starts with solids set, whereas a new
  // HostBrepRepresentation has every flag clear.
  if (!r.wireframe && !r.surfaces && !r.solids && !r.quilts) return {};
  return {r.wireframe, r.surfaces, r.solids, r.quilts};
}

// An enum coming from C can hold any integer, so both ends are tested. This relies on the flat
// file being the lowest value and separate parts the highest.
bool validConfiguration(int configuration) {
  return configuration >= PRO_OUTPUT_ASSEMBLY_FLAT_FILE &&
         configuration <= PRO_OUTPUT_ASSEMBLY_PARTS;
}

bool liveRepresentation(ProOutputBrepRepresentation r) {
  return r && liveHandles().count(r) != 0;
}

}  // namespace

extern "C" {

ProError ProIntfExportProfileLoad(const ProCharW* profileFile) {
  HOST_CALL("ProIntfExportProfileLoad");
  if (!profileFile) return PRO_TK_BAD_INPUTS;
  // An empty name goes back to the host's built-in settings: that is the profile in
  // force when no configuration option names one, and callers restore it that way.
  if (!*profileFile) {
    session().exportProfile.clear();
    // The list gains an entry for each successful load, and a return to the built-in settings
    // counts as one, with an empty name.
    session().loadedExportProfiles.emplace_back();
    return PRO_TK_NO_ERROR;
  }
  const std::string path = host::narrow(profileFile);
  // A file that is there but refuses reading is told apart from one that is missing.
  if (::access(path.c_str(), F_OK) != 0 || sys::isDirectory(path)) return PRO_TK_E_NOT_FOUND;
  // The contents are read only to prove that the file can be opened, then dropped. A failure here
  // or above leaves the previous profile in force.
  if (!sys::readWholeFile(path)) return PRO_TK_CANT_OPEN;
  session().exportProfile = profileFile;
  session().loadedExportProfiles.emplace_back(profileFile);
  return PRO_TK_NO_ERROR;
}

ProError ProIntf3DFileWriteWithDefaultProfile(ProMdl model, ProIntf3DExportType type,
                                              const ProCharW* path) {
  HOST_CALL("ProIntf3DFileWriteWithDefaultProfile");
  const Format* format = formatOf(type);
  if (!format || !path || !*path) return PRO_TK_BAD_INPUTS;
  // The extension is always appended, so "bracket" becomes "bracket.stp" for STEP and
  // "bracket.stp" would become "bracket.stp.stp". ProIntf3DFileWrite uses its path unchanged.
  const std::string file = host::narrow(path) + format->extension;
  host::Model* m = nullptr;
  host::ExportSubject subject;
  if (const ProError status = subjectOf(model, file, &m, &subject)) return status;
  if (const ProError status = host::writeExportFile(file, format->write(subject))) return status;
  host::recordExport("ProIntf3DFileWriteWithDefaultProfile", *m, file,
                     {{"format", format->name},
                      {"profile", sys::utf16ToUtf8(session().exportProfile)},
                      {"outline", outlineJson(subject.outline)}});
  return PRO_TK_NO_ERROR;
}

ProError ProIntf3DFileWrite(ProMdl model, ProIntf3DExportType type, const ProCharW* path,
                            ProOutputAssemblyConfiguration configuration, ProCsys csys,
                            ProOutputBrepRepresentation representation,
                            ProOutputInclusion inclusion, ProOutputLayerOptions layers) {
  HOST_CALL("ProIntf3DFileWrite");
  const Format* format = formatOf(type);
  // The representation must be known to be live before the support test below dereferences it.
  // Layer options may be null, but a pointer that is given has to be live as well.
  if (!format || !path || !*path || !validConfiguration(configuration) ||
      !liveRepresentation(representation) || (layers && !liveHandles().count(layers)))
    return PRO_TK_BAD_INPUTS;
  // An unsupported combination is refused before the model is looked at, so no file is created for
  // it.
  if (!assemblyConfigurationSupported(*format, configuration) ||
      !representationSupported(*format, *representation))
    return PRO_TK_BAD_INPUTS;
  const std::string file = host::narrow(path);
  host::Model* m = nullptr;
  host::ExportSubject subject;
  if (const ProError status = subjectOf(model, file, &m, &subject)) return status;
  subject.representation = writtenRepresentation(*representation);
  if (const ProError status = host::writeExportFile(file, format->write(subject))) return status;
  // The flags are recorded as asked, not as written: a request with none set shows four false
  // values although the writer was given solids.
  host::recordExport("ProIntf3DFileWrite", *m, file,
                     {{"format", format->name},
                      {"assemblyConfiguration", static_cast<int>(configuration)},
                      {"wireframe", representation->wireframe},
                      {"surfaces", representation->surfaces},
                      {"solids", representation->solids},
                      {"quilts", representation->quilts},
                      {"csys", csys != nullptr},
                      {"inclusion", inclusion != nullptr},
                      {"layerOptions", layers != nullptr},
                      {"outline", outlineJson(subject.outline)}});
  return PRO_TK_NO_ERROR;
}

ProError ProOutputAssemblyConfigurationIsSupported(ProIntf3DExportType type,
                                                   ProOutputAssemblyConfiguration configuration,
                                                   ProBoolean* supported) {
  HOST_CALL("ProOutputAssemblyConfigurationIsSupported");
  const Format* format = formatOf(type);
  // Bad arguments are an error, but a valid combination the format cannot take is a successful
  // call that answers PRO_B_FALSE.
  if (!format || !supported || !validConfiguration(configuration)) return PRO_TK_BAD_INPUTS;
  *supported = assemblyConfigurationSupported(*format, configuration) ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProOutputBrepRepresentationAlloc(ProOutputBrepRepresentation* representation) {
  HOST_CALL("ProOutputBrepRepresentationAlloc");
  // A new representation has no flag set, which a later write treats as a request for the solid.
  if (!representation) return PRO_TK_BAD_INPUTS;
  *representation = new HostBrepRepresentation();
  liveHandles().insert(*representation);
  return PRO_TK_NO_ERROR;
}

ProError ProOutputBrepRepresentationFlagsSet(ProOutputBrepRepresentation representation,
                                             ProBoolean wireframe, ProBoolean surfaces,
                                             ProBoolean solids, ProBoolean quilts) {
  HOST_CALL("ProOutputBrepRepresentationFlagsSet");
  // All four flags are replaced together, so nothing from an earlier call survives. Any value
  // other than PRO_B_FALSE sets its flag.
  if (!liveRepresentation(representation)) return PRO_TK_BAD_INPUTS;
  *representation = HostBrepRepresentation{wireframe != PRO_B_FALSE, surfaces != PRO_B_FALSE,
                                           solids != PRO_B_FALSE, quilts != PRO_B_FALSE};
  return PRO_TK_NO_ERROR;
}

ProError ProOutputBrepRepresentationIsSupported(ProIntf3DExportType type,
                                                ProOutputBrepRepresentation representation,
                                                ProBoolean* supported) {
  HOST_CALL("ProOutputBrepRepresentationIsSupported");
  const Format* format = formatOf(type);
  if (!format || !supported || !liveRepresentation(representation)) return PRO_TK_BAD_INPUTS;
  *supported = representationSupported(*format, *representation) ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProOutputBrepRepresentationFree(ProOutputBrepRepresentation representation) {
  HOST_CALL("ProOutputBrepRepresentationFree");
  if (!liveRepresentation(representation)) return PRO_TK_BAD_INPUTS;
  // The address leaves the set along with the object, so a later call with the same pointer is
  // refused before it is read or deleted again.
  liveHandles().erase(representation);
  delete representation;
  return PRO_TK_NO_ERROR;
}

ProError ProOutputLayerOptionsAlloc(ProOutputLayerOptions* options) {
  HOST_CALL("ProOutputLayerOptionsAlloc");
  if (!options) return PRO_TK_BAD_INPUTS;
  *options = new HostLayerOptions();
  liveHandles().insert(*options);
  return PRO_TK_NO_ERROR;
}

ProError ProOutputLayerOptionsFree(ProOutputLayerOptions options) {
  HOST_CALL("ProOutputLayerOptionsFree");
  if (!options || !liveHandles().count(options)) return PRO_TK_BAD_INPUTS;
  liveHandles().erase(options);
  delete options;
  return PRO_TK_NO_ERROR;
}

ProError ProIntfSliceFileWithOptionsMdlnameExport(ProMdl model, const ProCharW* path,
                                                  ProIntfSliceFileType type,
                                                  const double* quality, int flags,
                                                  ProCsys csys, ProSelection* parts) {
  HOST_CALL("ProIntfSliceFileWithOptionsMdlnameExport");
  if (!path || !*path) return PRO_TK_BAD_INPUTS;
  // A slice type other than the two STL forms is reported as unsupported, apart from the bad input
  // codes, and this is decided before the quality values are read.
  if (type != PRO_INTF_EXPORT_STL_ASCII && type != PRO_INTF_EXPORT_STL_BINARY)
    return PRO_TK_UNSUPPORTED;
  // These values stand when no quality array is given, and they are what the export record then
  // shows.
  double chordHeight = 0.05, angleControl = 0.5, stepSize = 0.0;
  if (quality) {
    int count = 0;
    // The length is taken from the array itself, so `quality` has to be a toolkit array and not a
    // plain C one, with exactly three values.
    if (ProArraySizeGet(quality, &count) != PRO_TK_NO_ERROR || count != 3)
      return PRO_TK_BAD_INPUTS;
    chordHeight = quality[0];
    angleControl = quality[1];
    stepSize = quality[2];
    // The comparisons are negated so that NaN, which fails every comparison, is refused. Infinity
    // would pass the tests with only a lower bound, hence isfinite for those two; the angle is
    // bounded on both sides. An angle of 1.2 is refused, 1 is accepted.
    if (!(chordHeight > 0) || !(angleControl >= 0 && angleControl <= 1) || !(stepSize >= 0) ||
        !std::isfinite(chordHeight) || !std::isfinite(stepSize))
      return PRO_TK_BAD_INPUTS;
  }
  const std::string file = host::narrow(path);
  host::Model* m = nullptr;
  host::ExportSubject subject;
  // The path was taken as given, with no extension added for STL.
  if (const ProError status = subjectOf(model, file, &m, &subject)) return status;
  const bool ascii = type == PRO_INTF_EXPORT_STL_ASCII;
  const std::string bytes = ascii ? host::stlAsciiFile(subject) : host::stlBinaryFile(subject);
  if (const ProError status = host::writeExportFile(file, bytes)) return status;
  host::recordExport("ProIntfSliceFileWithOptionsMdlnameExport", *m, file,
                     {{"format", ascii ? "STL ASCII" : "STL binary"},
                      {"quality", {chordHeight, angleControl, stepSize}},
                      {"flags", flags},
                      {"profile", sys::utf16ToUtf8(session().exportProfile)},
                      {"csys", csys != nullptr},
                      {"parts", parts != nullptr},
                      {"outline", outlineJson(subject.outline)}});
  return PRO_TK_NO_ERROR;
}

}  // extern "C"

/*
 * Exports a model to 3-D exchange formats in three ways. STEP, Parasolid and neutral files share
 * one runner that loads an export profile around the write; IGES and SAT share another that passes
 * an assembly configuration and a geometry representation; STL builds its own path and quality
 * values. Each settles the path and the overwrite question before it loads a profile or allocates
 * anything, so those early returns have nothing to undo. Failures go to finishExport or the log,
 * and the actions return kActionDone regardless.
 */
#include "engine/frame/action_frame.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/exports/export_frame.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// An export that writes with the current export profile; the host adds the format's
// extension to the path it is given.
struct ProfileExport {
  // Handed to loadExportProfile, which makes that profile the current one for the write.
  const char16_t* profileOption;
  ProIntf3DExportType format;
  // Used only to work out which file the overwrite check looks at; the write call gets the path
  // without it.
  std::u16string_view hostExtension;
  // An initializer_list does not own its strings. The exporters below build the whole structure
  // inside the call, which keeps the list alive until the runner returns; a stored copy of the
  // structure would dangle.
  std::initializer_list<std::u16string_view> strippedExtensions;
  ExportMessage failure;
  bool logsCodeAndPath;
};

// For STEP, "out/a.step" is reduced to "out/a", the overwrite check looks at "out/a.stp", and the
// host is given "out/a".
int runProfileExport(const ProfileExport& e, XmlElement* action, ProMdl model) {
  const auto path = buildExportPath(action, model, u"file");
  if (!path) return kActionDone;
  // The host writes base + its extension, so that is the file an overwrite would
  // replace; an extension the name carries itself would otherwise be doubled.
  const std::u16string base = withoutTrailingExtension(*path, e.strippedExtensions);
  if (keepsExistingFile(action, base + std::u16string(e.hostExtension),
                        OverwriteRule::kUnlessForbidden))
    return kActionDone;
  // Loaded only after the last early return, so that each load is paired with the restore after
  // the write.
  const ExportProfile profile = loadExportProfile(action, model, e.profileOption);
  const ProError status = ProIntf3DFileWriteWithDefaultProfile(model, e.format, base.c_str());
  // Runs before the status is looked at, so a failed write puts the profile back too.
  restoreExportProfile(profile);
  finishExport(status == PRO_TK_NO_ERROR, e.failure);
  if (status != PRO_TK_NO_ERROR && e.logsCodeAndPath) {
    writeLogIndented(format("%d", static_cast<int>(status)), LOG_INFO, 1);
    writeLogIndented(base, LOG_INFO, 1);
  }
  // Comes after finishExport, so the explanation follows the failure message.
  if (status != PRO_TK_NO_ERROR) explainExportFailure(base);
  return kActionDone;
}

// The texts must match exactly, in lower case and with the space. Any other value means separate
// parts and is not reported.
ProOutputAssemblyConfiguration assemblyConfiguration(const std::u16string& text) {
  if (text == u"flat file") return PRO_OUTPUT_ASSEMBLY_FLAT_FILE;
  if (text == u"single file") return PRO_OUTPUT_ASSEMBLY_SINGLE_FILE;
  if (text == u"multi files") return PRO_OUTPUT_ASSEMBLY_MULTI_FILES;
  return PRO_OUTPUT_ASSEMBLY_PARTS;
}

ProBoolean flag(const XmlElement* action, std::u16string_view name) {
  return getAttributeValue(action, name) == u"true" ? PRO_B_TRUE : PRO_B_FALSE;
}

// IGES and SAT: the path as written, with the geometry the action chooses.
struct RepresentationExport {
  ProIntf3DExportType format;
  // The extension handed to buildExportPath along with `accepted`, the endings a name may carry.
  // Here the path includes its extension and is passed to the host unchanged.
  std::u16string_view extension;
  std::initializer_list<std::u16string_view> accepted;
  // When false, the wireframe and surfaces attributes are ignored and both flags are off; solids
  // and quilts are still read.
  bool takesWireframeAndSurfaces;
  msg::Id failureMessage;
};

// Asks the host twice before writing: whether the format takes the assembly configuration, then
// whether it takes the geometry flags. Either refusal logs an error and ends the action without a
// file.
int runRepresentationExport(const RepresentationExport& e, XmlElement* action, ProMdl model) {
  const auto path = buildExportPath(action, model, u"file", e.extension, e.accepted);
  if (!path) return kActionDone;
  if (keepsExistingFile(action, *path, OverwriteRule::kUnlessForbidden)) return kActionDone;
  writeLogIndented(*path, LOG_INFO, 1);

  const ProOutputAssemblyConfiguration configuration =
      assemblyConfiguration(getAttributeValue(action, u"assemblyConfig"));
  ProBoolean supported = PRO_B_FALSE;
  // A failed query counts as a refusal. Nothing has been allocated yet, so this way out frees
  // nothing.
  if (ProOutputAssemblyConfigurationIsSupported(e.format, configuration, &supported) !=
          PRO_TK_NO_ERROR ||
      supported != PRO_B_TRUE) {
    writeLogMessage(msg::kAsmExportTypeNotSupported, LOG_ERROR);
    return kActionDone;
  }

  ProOutputBrepRepresentation representation = nullptr;
  if (ProOutputBrepRepresentationAlloc(&representation) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kBrepNotSupported, LOG_ERROR);
    return kActionDone;
  }
  const ProBoolean wireframe = e.takesWireframeAndSurfaces ? flag(action, u"wireframe") : PRO_B_FALSE;
  const ProBoolean surfaces = e.takesWireframeAndSurfaces ? flag(action, u"surfaces") : PRO_B_FALSE;
  // The variable still holds PRO_B_TRUE from the configuration check; the reset keeps that answer
  // from counting for the representation.
  supported = PRO_B_FALSE;
  // The flags must be set before the support query, which judges the representation as it stands.
  // The chain stops at the first failure.
  if (ProOutputBrepRepresentationFlagsSet(representation, wireframe, surfaces,
                                          flag(action, u"solids"), flag(action, u"quilts")) !=
          PRO_TK_NO_ERROR ||
      ProOutputBrepRepresentationIsSupported(e.format, representation, &supported) !=
          PRO_TK_NO_ERROR ||
      supported != PRO_B_TRUE) {
    writeLogMessage(msg::kBrepNotSupported, LOG_ERROR);
    // From the allocation on, each way out has to free the representation.
    ProOutputBrepRepresentationFree(representation);
    return kActionDone;
  }

  ProOutputLayerOptions layers = nullptr;
  ProOutputLayerOptionsAlloc(&layers);
  const ProError status = ProIntf3DFileWrite(model, e.format, path->c_str(), configuration,
                                             nullptr, representation, nullptr, nullptr);
  finishExport(status == PRO_TK_NO_ERROR, {{}, e.failureMessage});
  if (status != PRO_TK_NO_ERROR) explainExportFailure(*path);
  if (layers) ProOutputLayerOptionsFree(layers);
  // Freed only after the write, which reads it.
  ProOutputBrepRepresentationFree(representation);
  return kActionDone;
}

}  // namespace

int exportStep(ActionContext& c) {
  // Both spellings in both cases are stripped, so a name ending in ".step" yields a file ending in
  // ".stp". This is the one profile export that also logs the code and the path on failure.
  return runProfileExport({u"export_profiles_step",
                           PRO_INTF_EXPORT_STEP,
                           u".stp",
                           {u".step", u".stp", u".STEP", u".STP"},
                           {{}, msg::kExportStepFailed},
                           true},
                          c.action, c.model);
}

int exportparasolid(ActionContext& c) {
  return runProfileExport({u"export_profiles_parasolid",
                           PRO_INTF_EXPORT_PARASOLID,
                           u".x_t",
                           {u".x_t", u".X_T"},
                           {u"Failure occured while export."},
                           false},
                          c.action, c.model);
}

int exportNeutral(ActionContext& c) {
  return runProfileExport({u"export_profiles_neutral",
                           PRO_INTF_EXPORT_NEUTRAL,
                           u".neu",
                           {u".neu", u".NEU"},
                           {u"Failure occured while export to neutral"},
                           false},
                          c.action, c.model);
}

int exportiges(ActionContext& c) {
  // Of the two representation exports only this one lets the action choose wireframe and surfaces.
  return runRepresentationExport(
      {PRO_INTF_EXPORT_IGES, u".igs", {u".igs", u".iges"}, true, msg::kExportIgesFailed}, c.action, c.model);
}

int exportsat(ActionContext& c) {
  return runRepresentationExport({PRO_INTF_EXPORT_SAT, u".sat", {u".sat"}, false, msg::kExportSatFailed}, c.action,
                                 c.model);
}

int exportStl(ActionContext& c) {
  // The folder and the name are substituted one by one, so that each keeps its own
  // bound; together they must still make a path.
  const auto name = substituteExportName(c.attribute(u"file"), c.model);
  if (!name) return kActionDone;
  const auto folder = substituteExportFolder(exportFolderText(c.action), c.model);
  if (!folder) return kActionDone;
  const std::u16string path = joinFolderAndName(*folder, *name);
  if (!exportPathFits(path)) return kActionDone;
  if (keepsExistingFile(c.action, path, OverwriteRule::kUnlessForbidden)) return kActionDone;

  const ExportProfile profile = loadExportProfile(c.action, c.model, u"export_profiles_stl");
  // A toolkit array, which has to be released with ProArrayFree. It stays null when the allocation
  // fails.
  double* quality = nullptr;
  ProError status = ProArrayAlloc(0, sizeof(double), 3, reinterpret_cast<void**>(&quality));
  // The order is the meaning here, as the values are told apart by position. Index -1 appends;
  // after a first failure the remaining values are skipped and `status` carries that failure to
  // the report below.
  for (double value : {0.05, 0.5, 0.5})
    if (status == PRO_TK_NO_ERROR)
      status = ProArrayObjectAdd(reinterpret_cast<void**>(&quality), -1, 1, &value);
  if (status == PRO_TK_NO_ERROR) {
    // Only "1" selects the text form; "true" gives a binary file.
    const ProIntfSliceFileType type = c.attribute(u"ascii") == u"1"
                                          ? PRO_INTF_EXPORT_STL_ASCII
                                          : PRO_INTF_EXPORT_STL_BINARY;
    status = ProIntfSliceFileWithOptionsMdlnameExport(c.model, path.c_str(), type, quality, 56,
                                                      nullptr, nullptr);
  }
  // Also reached when adding a value failed, so a partly filled array is released as well.
  if (quality) ProArrayFree(reinterpret_cast<void**>(&quality));
  // The profile was loaded before the array was built, so it is restored even if no write was
  // tried.
  restoreExportProfile(profile);
  finishExport(status == PRO_TK_NO_ERROR, {u"Failure occured while export."});
  if (status != PRO_TK_NO_ERROR) explainExportFailure(path);
  return kActionDone;
}

// Kept so that an action of this name gets an explanation in the log; it exports nothing and reads
// nothing from the action.
int exportset(ActionContext&) {
  writeLogLine(u"'Export Set' support ended with ZQ 4.1. Please remove this action or downgrade to 4.1.",
               LOG_ERROR);
  return kActionDone;
}

}  // namespace zam

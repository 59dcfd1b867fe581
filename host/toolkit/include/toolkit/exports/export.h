// Exports of a model to neutral 3-D formats, and the export profiles they use.
//
// Every export describes the model's outline box (see docs/model-files.md). Parts and
// assemblies can be exported; other models answer PRO_TK_BAD_INPUTS. A file that cannot
// be written (missing or refused folder) answers PRO_TK_CANT_WRITE and leaves nothing
// behind. Each file written is recorded in the session with the options of the call.
#pragma once

#include "toolkit/types.h"

extern "C" {

typedef enum {
  PRO_INTF_EXPORT_STEP = 1,        // ISO 10303-21, ".stp"
  PRO_INTF_EXPORT_IGES = 4,        // ".igs"
  PRO_INTF_EXPORT_SAT = 7,         // ACIS text, ".sat"
  PRO_INTF_EXPORT_NEUTRAL = 8,     // the host's neutral file, ".neu"
  PRO_INTF_EXPORT_PARASOLID = 12,  // Parasolid text, ".x_t"
} ProIntf3DExportType;

// How an assembly goes into the output.
typedef enum {
  PRO_OUTPUT_ASSEMBLY_FLAT_FILE = 0,
  PRO_OUTPUT_ASSEMBLY_SINGLE_FILE = 1,
  PRO_OUTPUT_ASSEMBLY_MULTI_FILES = 2,
  PRO_OUTPUT_ASSEMBLY_PARTS = 3,
} ProOutputAssemblyConfiguration;

// Which kinds of geometry an export carries (wireframe: the edges; surfaces: the bounded
// faces; solids: a closed solid; quilts: the faces joined into one shell that bounds no
// solid); allocated, set and freed by the caller. A representation with no flag set
// asks for the host's default, the solid.
typedef struct HostBrepRepresentation* ProOutputBrepRepresentation;
// Layer options of an export; allocated and freed by the caller.
typedef struct HostLayerOptions* ProOutputLayerOptions;
// Which items an export includes; null includes everything.
typedef struct HostOutputInclusion* ProOutputInclusion;

typedef enum {
  PRO_INTF_EXPORT_STL_ASCII = 11,
  PRO_INTF_EXPORT_STL_BINARY = 12,
} ProIntfSliceFileType;

// Makes a profile file the one that exports "with the default profile" use; an empty
// name goes back to the host's built-in settings (no profile file). PRO_TK_BAD_INPUTS
// for a null name, PRO_TK_E_NOT_FOUND when the file does not exist, PRO_TK_CANT_OPEN
// when it cannot be read; the current profile stays then.
ProError ProIntfExportProfileLoad(const ProCharW* profileFile);

// Writes the model's solid in the format with the current export profile. `path` is the
// file without its extension: the host adds the format's extension (".stp", ".igs",
// ".sat", ".neu", ".x_t").
ProError ProIntf3DFileWriteWithDefaultProfile(ProMdl model, ProIntf3DExportType type,
                                              const ProCharW* path);

// Writes the model in the format to `path` exactly as given (no extension added), with
// the kinds of geometry the representation asks for. The configuration and the
// representation must be supported by the format (PRO_TK_BAD_INPUTS otherwise); `csys`,
// `inclusion` and `layers` may be null.
ProError ProIntf3DFileWrite(ProMdl model, ProIntf3DExportType type, const ProCharW* path,
                            ProOutputAssemblyConfiguration configuration, ProCsys csys,
                            ProOutputBrepRepresentation representation,
                            ProOutputInclusion inclusion, ProOutputLayerOptions layers);

// Whether the format can write an assembly in that configuration. IGES takes all four;
// the other formats take all but the flat file.
ProError ProOutputAssemblyConfigurationIsSupported(ProIntf3DExportType type,
                                                   ProOutputAssemblyConfiguration configuration,
                                                   ProBoolean* supported);

ProError ProOutputBrepRepresentationAlloc(ProOutputBrepRepresentation* representation);
ProError ProOutputBrepRepresentationFlagsSet(ProOutputBrepRepresentation representation,
                                             ProBoolean wireframe, ProBoolean surfaces,
                                             ProBoolean solids, ProBoolean quilts);
// Whether the format carries every kind the representation asks for: IGES carries all
// four, SAT solids and quilts, STEP, Parasolid and neutral files solids. A representation
// that asks for nothing is supported by every format (it gets the solid).
ProError ProOutputBrepRepresentationIsSupported(ProIntf3DExportType type,
                                                ProOutputBrepRepresentation representation,
                                                ProBoolean* supported);
ProError ProOutputBrepRepresentationFree(ProOutputBrepRepresentation representation);

ProError ProOutputLayerOptionsAlloc(ProOutputLayerOptions* options);
ProError ProOutputLayerOptionsFree(ProOutputLayerOptions options);

// Writes an STL file of the model to `path` exactly as given. `quality` is null (the
// host's defaults) or a toolkit array of three doubles: chord height (> 0), angle
// control (0 to 1) and step size (>= 0). `flags` are recorded; `csys` and `parts` may
// be null.
ProError ProIntfSliceFileWithOptionsMdlnameExport(ProMdl model, const ProCharW* path,
                                                  ProIntfSliceFileType type,
                                                  const double* quality, int flags,
                                                  ProCsys csys, ProSelection* parts);

}  // extern "C"

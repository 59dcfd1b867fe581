// The plug-in's dialogs and those of their components that more than one file reaches:
// the run reads the model table, the choosers and the progress bar of the main dialog
// and fills the filter dialog's chooser; the shell builds, wires and reads them. A
// component renamed in its resource file is renamed here once.
#pragma once

#include "foundation/settings/settings.h"

namespace zam {

// The main dialog, by the name it was created with.
inline const char* mainDialog() { return getSettings().mainDialogName.c_str(); }

// The main dialog's satellites.
inline constexpr const char* kFilterDialog = "velmorfilter";
inline constexpr const char* kHistoryDialog = "velmorhistory";
inline constexpr const char* kInfoDialog = "velmorinfo";

// Components of the main dialog.
inline constexpr const char* kModelTable = "LargeTable";
inline constexpr const char* kPackageChooser = "velmorZPKChooser";
inline constexpr const char* kActionListChooser = "velmorActionlistChooser";
inline constexpr const char* kActionListInfo = "velmorALInfoTa";
inline constexpr const char* kProgressBar = "velmorProgressBar";
inline constexpr const char* kExtendedFilterButton = "velmorExtFilter";
inline constexpr const char* kCheckoutButton = "velmorCheckout";
inline constexpr const char* kWriteHistoryCheck = "velmorWriteExtData";
inline constexpr const char* kLogLayout = "velmorLayerLog";
inline constexpr const char* kLeftLayout = "velmorLayerLeft";
inline constexpr const char* kLogLevelChooser = "velmorLayerLogFilterChooser";
inline constexpr const char* kOpenLogFolderButton = "velmorOpenLogFolder";
// The model table's filter buttons: parts, assemblies, drawings, instances, the
// current model only.
inline constexpr const char* kFilterButtons[] = {"velmorPrtFilter", "velmorAsmFilter", "velmorDrwFilter",
                                                 "velmorInstFilter", "velmorCurModFilter"};

// Components of the filter dialog.
inline constexpr const char* kFilterChooser = "velmorFilterChooser";
inline constexpr const char* kFilterGlobalCheck = "velmorFilterGlobal";

}  // namespace zam

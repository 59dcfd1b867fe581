// The record of runs that each processed model keeps as external data of the class
// "zapslot": "NrOfLists" and, per run n, "ZPKName<n>", "ListName<n>", "Date<n>",
// "Mac<n>", "Username<n>" (only when the user is known) and "Company<n>".
#pragma once

#include "toolkit/types.h"

namespace zam {

// Sets the run's date (local time, "YYYY-MM-DD HH:MM:SS") and the machine's address
// ("aa:bb:cc:dd:ee:ff", the first network interface's hardware address) in the
// Settings; called once at the start of every run.
void stampRunIdentity();

// Appends one record for the current run to the model's history. Writes nothing when
// the model's external data cannot be reached or the existing count cannot be read.
void writeReworkHistory(ProMdl model);

}  // namespace zam

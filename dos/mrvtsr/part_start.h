// The loader's end in this build: the checked part is read, relocated, over the loader's own image at
// PSP + 0x10, and the loader's file is started again in the same process, with the same PSP and slot, as
// that part. The vectors the part loader points for its reading are put back before; a failure before the
// part overwrites the loader returns with its line printed.
#pragma once

#include "dos/mrvtsr/loader_main.h"

namespace mrv::mrvtsr {

// The part number a restarted process runs as (the variable the loader sets for its own restart); 0 for none.
int part_to_run();
// The loader's arguments as the restart hands them on.
void keep_program_arguments(char** argv);

// Loader main: the loader up to its part's start; returns (with exit code 1) only on failure.
int RUN_LOADER(rt::Runtime& rt);

}  // namespace mrv::mrvtsr

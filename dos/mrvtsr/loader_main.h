// The loader RUNMRV up to the part's load: its own path and the client's name, the switches with their
// directories made full paths, the copies of the client programs into the local program directory, the
// choice of part (the users of a /M file counted), the /#F lines with their wait for a key, and the checks of
// the part it is to load (the file's part directory, and the memory the part needs with 0x80 paragraphs
// to spare). Every failure prints its line and ends with exit code 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/mrvtsr/loader_switches.h"
#include "dos/mrvtsr/program_file.h"
#include "dos/runtime/base/runtime.h"

namespace mrv::mrvtsr {

struct LoaderPlan {
  std::string own_path;
  std::string client_name;  // "MRV.EXE", or its third letter from the loader's name
  LoaderSwitches switches;  // directories as full paths ending in "\"
  int part = 1;
};

// The client's file name for the loader's own path.
std::string client_name_for(const std::string& own_path);
// The client programs copied into the local program directory, in order.
std::vector<std::string> programs_to_copy(const LoaderPlan& plan);
// The users a user file lists; -1 when it cannot be opened (as given, or with ".USR" appended).
int count_users_of_file(rt::Runtime& rt, const std::string& name, const std::string& data_dir);

// Everything before the part's load (paths, switches, copies, the choice of part, the /#F lines); 0 to go on,
// 1 when the loader must end (its line is printed).
int plan_loader(rt::Runtime& rt, const std::string& own_path, const std::string& tail, LoaderPlan& plan);
// The chosen part read and checked: the relocated image of the chosen part for the load segment, or an
// empty one with "\nCannot find file: %s" or "\nIncorrect data found in file: %s" printed.
std::vector<std::uint8_t> load_part_image(rt::Runtime& rt, const LoaderPlan& plan, std::uint16_t load_segment,
                                          PartEntry& entry);

}  // namespace mrv::mrvtsr

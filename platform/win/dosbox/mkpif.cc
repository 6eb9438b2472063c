// mkpif: writes a program information file, as an installation carries one for each DOS program that the
// windowed programs start (MRV.PIF for the DOS client).
//
//   mkpif FILE PROGRAM TITLE [START-UP-DIRECTORY [PARAMETERS]]
#include <cstdio>

#include "platform/win/services/pif_file.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: mkpif FILE PROGRAM TITLE [START-UP-DIRECTORY [PARAMETERS]]\n");
    return 2;
  }
  mrv::win::PifFile pif{argv[3], argv[2], argc > 4 ? argv[4] : "", argc > 5 ? argv[5] : ""};
  if (!mrv::win::write_pif(argv[1], pif)) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}

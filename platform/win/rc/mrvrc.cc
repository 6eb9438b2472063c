// The resource compiler: a build step that turns a resource script into a C++ source embedding the resources
// in their Windows 3.1 binary forms (see rc_parser.h for the language).
//
//   mrvrc script.rc out.cc qualified::function_name [out.d]
#include <cstdio>
#include <fstream>
#include <iostream>

#include "platform/win/rc/rc_lexer.h"
#include "platform/win/rc/rc_output.h"
#include "platform/win/rc/rc_parser.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: mrvrc script.rc out.cc qualified::function_name [out.d]\n";
    return 2;
  }
  try {
    mrv::win::rc::CompiledScript script = mrv::win::rc::compile_script(argv[1]);
    std::ofstream out(argv[2]);
    out << mrv::win::rc::table_source(script, argv[3]);
    if (!out) throw mrv::win::rc::ScriptError(std::string(argv[2]) + ": cannot be written");
    if (argc == 5) {
      std::ofstream deps(argv[4]);
      deps << mrv::win::rc::dependency_list(argv[2], script);
    }
  } catch (const mrv::win::rc::ScriptError& e) {
    std::cerr << e.what() << "\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}

// A program for the WinExec and WinHelp tests: writes the number of its arguments and each argument on a line
// of its own into the file that MRV_STUB_OUT names, then renames it into place under that name + ".done".
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("MRV_STUB_OUT");
  if (!out) return 1;
  std::string temp = std::string(out) + ".part";
  FILE* f = std::fopen(temp.c_str(), "w");
  if (!f) return 1;
  std::fprintf(f, "%d\n", argc - 1);
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return std::rename(temp.c_str(), (std::string(out) + ".done").c_str()) == 0 ? 0 : 1;
}

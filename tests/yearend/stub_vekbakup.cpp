// Stands for vekbakup in the tests of VEKTORA's backup and restore
// screens. What it does comes from $VEKTORA_RAIZ/STUB.TXT, one word and a
// number:
//   archive      -RP: copies $VEKTORA_RAIZ/STUB.ZIP to the archive's name in
//                the current folder, where the real save dialog proposes it
//   nothing      -RP: leaves no archive (the person made no backup)
//   status N     ends with status N (-RP and -DO)
// It appends its whole argument vector, one run a line, to
// $VEKTORA_RAIZ/STUB.LOG, and whether its standard input is a terminal.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  const char* root = std::getenv("VEKTORA_RAIZ");
  if (!root) return 90;
  const std::string r = root;
  std::ofstream log(r + "/STUB.LOG", std::ios::app);
  for (int i = 0; i < argc; ++i) log << (i ? " " : "") << argv[i];
  log << "\n";
  std::ifstream in(r + "/STUB.TXT");
  std::string what;
  int status = 0;
  in >> what >> status;
  if (argc == 4 && std::string(argv[1]) == "-RP" && what == "archive") {
    std::string to = std::string("H") + argv[2] + "ANO" + argv[3] + ".ZIP";
    std::filesystem::copy_file(r + "/STUB.ZIP", to, std::filesystem::copy_options::overwrite_existing);
  }
  return what == "status" ? status : 0;
}

// vekinstall: lays out a VEKTORA data tree.
//
//   vekinstall [--raiz DIR] [--grupo NOMBRE] [--demo] [--force]
//
// The tree is given to the workstations' group (--grupo, else the setting
// VEKTORA_GRUPO, else the installing user's group): folders 02770, files
// 0660, no access for others.
// The administrator's password comes from VEKTORA_CLAVE_ADMIN or is asked
// on the terminal without echo; with --demo, VEKTORA_CLAVE_ADMIN and
// VEKTORA_CLAVE_EMPRESA default to the demo values that the README gives.
// The clear text is never printed.
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "install/installer.h"
#include "shell/paths.h"

namespace {

using vek::install::InstallError;

void usage() {
  std::cerr << "uso: vekinstall [--raiz DIR] [--grupo NOMBRE] [--demo] [--force]\n"
               "  --raiz DIR  raíz de los datos (por omisión VEKTORA_RAIZ o la carpeta actual)\n"
               "  --grupo NOMBRE  grupo de las estaciones dueño del árbol (por omisión VEKTORA_GRUPO\n"
               "              o el grupo de quien instala); nadie más tiene acceso\n"
               "  --demo      agrega la empresa de demostración 01 con el año en curso\n"
               "  --force     reemplaza los archivos instalados de un árbol existente\n";
}

// One line from the terminal with echo off; the buffer is the caller's.
bool read_hidden(const char* prompt, std::string& out) {
  FILE* tty = std::fopen("/dev/tty", "r+");
  if (!tty) return false;
  std::fputs(prompt, tty);
  std::fflush(tty);
  termios old{};
  bool restore = tcgetattr(fileno(tty), &old) == 0;
  if (restore) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(fileno(tty), TCSAFLUSH, &quiet);
  }
  out.clear();
  for (int c; (c = std::fgetc(tty)) != EOF && c != '\n';) out += static_cast<char>(c);
  if (!out.empty() && out.back() == '\r') out.pop_back();
  if (restore) tcsetattr(fileno(tty), TCSAFLUSH, &old);
  std::fputs("\n", tty);
  std::fclose(tty);
  return true;
}

std::string ask_password() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string first, second;
    if (!read_hidden("Clave del administrador (6 caracteres): ", first))
      throw InstallError("no hay terminal para pedir la clave; defina VEKTORA_CLAVE_ADMIN");
    if (!vek::secret::typeable_key(first)) {
      std::cerr << "La clave debe tener exactamente 6 caracteres (letras, dígitos o signos).\n";
      continue;
    }
    read_hidden("Repita la clave: ", second);
    bool same = first == second;
    vek::secret::wipe(second);
    if (same) return first;
    vek::secret::wipe(first);
    std::cerr << "Las claves no coinciden.\n";
  }
  throw InstallError("no se dio una clave válida");
}

std::string setting(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  if (v && *v) return v;
  return fallback ? fallback : "";
}

vek::Date today() {
  auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&now, &tm);
  return vek::Date::ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

}  // namespace

int main(int argc, char** argv) {
  vek::install::Settings s;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--demo") {
      s.demo = true;
      s.demo_books = true;
    } else if (a == "--force") {
      s.force = true;
    } else if (a == "--raiz" && i + 1 < argc) {
      setenv("VEKTORA_RAIZ", argv[++i], 1);
    } else if (a == "--grupo" && i + 1 < argc) {
      s.group = argv[++i];
    } else {
      usage();
      return 2;
    }
  }
  try {
    s.today = today();
    if (s.group.empty()) s.group = setting("VEKTORA_GRUPO", nullptr);
    if (vek::install::tree_exists() && !s.force)
      throw InstallError("ya existe un árbol de datos en " + vek::data_root() +
                         "; no se cambió nada (use --force para reemplazarlo)");
    s.admin_password = setting("VEKTORA_CLAVE_ADMIN", s.demo ? vek::install::kDemoAdminPassword : nullptr);
    if (s.admin_password.empty()) s.admin_password = ask_password();
    if (s.demo) s.company_key = setting("VEKTORA_CLAVE_EMPRESA", vek::install::kDemoCompanyKey);
    vek::install::install(s);
    vek::secret::wipe(s.admin_password);
    vek::secret::wipe(s.company_key);
  } catch (const std::exception& e) {
    vek::secret::wipe(s.admin_password);
    vek::secret::wipe(s.company_key);
    std::cerr << "vekinstall: " << e.what() << "\n";
    return 1;
  }
  std::cout << "Árbol de datos instalado en " << vek::data_root() << "/VEKTORA\n";
  if (s.demo) std::cout << "Empresa de demostración " << vek::install::kDemoCompany << ": "
                        << vek::install::kDemoName << "\n";
  return 0;
}

// The installer: lays out a working data tree under the data root
// ($VEKTORA_RAIZ) where none exists.
//
//   \VEKTORA\SYS\     system tables (users, menu, companies, field help, the
//                     four chart templates) and the .ARC templates of every
//                     company-year table with their shipped rows
//   \VEKTORA\ARC\     the shared work tables and the audit log
//   \VEKTORA\VEKTXT\  report text files; \VEKTORA\VEKPDF\ balance-sheet PDFs
//   \VEKTORA\VEK01\   with demo: the demo company's year, chart filled
//
// The first user (code "HM", level "1") gets the password given here; it is
// stored only as a hash. Nothing typed is kept in clear anywhere.
//
//   install::Settings s;
//   s.today = Date::ymd(2026, 3, 15);
//   s.admin_password = typed;             // six characters
//   install::install(s);
#pragma once
#include <stdexcept>
#include <string>

#include "platform/text/text.h"
#include "shell/secret.h"

namespace vek::install {

class InstallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Settings {
  Date today;                  // creation dates, the demo company's year
  std::string admin_password;  // clear, six characters typeable at sign-in
  bool demo = false;
  bool demo_books = false;     // with demo: a first quarter of posted vouchers
  std::string company_key;     // demo company's key, six characters
  bool force = false;          // replace an existing tree's installed files
  // The workstations' group that shares the data tree (a group name);
  // empty: the installing user's own group. The tree is made theirs alone:
  // folders 02770 (setgid: new files and folders keep the group), files
  // 0660, no access for others.
  std::string group;
  secret::Cost cost = secret::Cost::Interactive;
};

// The demo company, for the README and the tests' fixture.
inline constexpr const char* kDemoCompany = "01";
inline constexpr const char* kDemoName = "DISTRIBUIDORA LOS ANDES S.A.S.";
inline constexpr const char* kDemoNit = "900123456";
// Defaults of VEKTORA_CLAVE_ADMIN and VEKTORA_CLAVE_EMPRESA for a demo.
inline constexpr const char* kDemoAdminPassword = "DEMO01";
inline constexpr const char* kDemoCompanyKey = "EMP001";
inline constexpr const char* kAdminCode = "HM";

// True when the data root already holds a VEKTORA folder (any case).
bool tree_exists();

// Lays out the tree. InstallError when a tree exists and force is off, when
// a password or key is not six characters with codes 32 to 121, when the
// group does not exist or cannot be given the tree, or when a file cannot
// be written (the message names it).
void install(const Settings& s);

}  // namespace vek::install

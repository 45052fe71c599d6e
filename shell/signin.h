// The sign-in chain: the operator signs in by password alone (USUARIO),
// opens a company by its key (EMPRESA), chooses the period (PERIODO, see
// shell/period.h); the file names are set and checked. Only this chain ends
// the program: a missing user table or company-year file, seven wrong
// passwords or company keys (the security stop), or a table that cannot be
// opened while nobody is signed in yet.
//
// Passwords and keys are checked against salted hashes (shell/secret.h).
// A user is the first, in code order, whose stored hash the typed password
// verifies; the typed characters are masked on screen and wiped after use.
#pragma once
#include <string>
#include <string_view>

namespace vek {

// User sign-in; then, while PROSIGUE is 1, EMPRESA().
void USUARIO();
// Company sign-in; then PERIODO().
void EMPRESA();
// The company change's chain (V96EMP2): company key, period, file names
// and their check, as at sign-in, except that Esc at the key abandons it,
// seven wrong keys end only the change, and a company-year whose files are
// missing is named and refused. On false every program-wide variable and
// the frame's company row are as before the call.
[[nodiscard]] bool change_company();
// Change of user (menu entry): only the password is asked again.
void V96USU3();
// The security stop after seven wrong entries: the warning screen (SALIDOS)
// and the tune, wait and end (ERROR; also the year-end close's fatal stop).
[[noreturn]] void SALIDOS();
[[noreturn]] void ERROR();

// Six keys typed blind, as every password and company key is entered: the
// field "▓▓▓▓▓▓" at (row, col) in COLOJ, each accepted key (codes 32..121;
// any other key is ignored) masked at col - 1 + n. The text never reaches
// the screen and is wiped when the object goes. With `esc_abandons`, Esc
// ends the entry at once and abandoned() tells so.
class TypedKey {
 public:
  TypedKey() = default;
  ~TypedKey();
  TypedKey(const TypedKey&) = delete;
  TypedKey& operator=(const TypedKey&) = delete;
  TypedKey(TypedKey&& o) noexcept;
  TypedKey& operator=(TypedKey&&) = delete;
  std::string_view text() const { return {buf_, len_}; }
  bool abandoned() const { return abandoned_; }

 private:
  friend TypedKey read_typed_key(int row, int col, bool esc_abandons);
  char buf_[8] = {};
  size_t len_ = 0;
  bool abandoned_ = false;
};
TypedKey read_typed_key(int row, int col, bool esc_abandons = false);

// The message for a file the program cannot run without ("El archivo de
// trabajo ... no se encuentra"), naming it; with `network` also the advice
// to check the network path. Acknowledged, then the program ends.
[[noreturn]] void missing_file_stop(const std::string& name, bool network);
// The same message, acknowledged, without the end (the screen under it is
// the caller's to put back).
void missing_file_notice(const std::string& name, bool network);
// Whether a file of the data tree exists, given in the program's backslash
// form; names are found without regard to case.
bool data_file_exists(std::string_view dos_path);

}  // namespace vek

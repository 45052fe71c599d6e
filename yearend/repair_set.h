// The repair data set: what the one-off repairs of third-party codes work
// on. It belongs to the installation a repair is run for, not to the
// program, so it is written by hand in \VEKTORA\SYS\REPARA.TXT, one item a
// line in the printers setting's style ("routine.item = value", lists
// separated by commas, # or ; begins a comment):
//
//   UNIRTER.ORIGEN   = \VEKINTER\TERCEROS.DBF    third parties to merge in
//   BORRAT.CODIGOS   = 800123456, 900111222      third parties to delete
//   ARREGLA.DIEZ     = 9001112223                ten-character codes
//   ARREGLA.NUEVE    = 900111222                 codes stored behind a blank
//   CAMBIA.ANTERIOR  = 800123456                 a third party's old code ...
//   CAMBIA.NUEVO     = 800123457                 ... and its new one
//
// (install/README.md lists every item.) Codes are third-party numbers as
// typed; the routines compare them right-aligned in ten, as stored.
//
//   yearend::RepairSet set = yearend::RepairSet::read();
//   auto codes = set.codes("BORRAT", "CODIGOS");
//   if (!set.ok()) return kit::tell(set.problems());   // nothing changed
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vek::yearend {

// A stored third-party code (ten characters) and what it becomes.
struct CodeRename {
  std::string from, to;
  bool operator==(const CodeRename&) const = default;
};
// The changes that drop the check digit: a ten-character number of `ten`
// loses its last character, a nine-character number of `nine` (stored
// behind one blank) too; both end right-aligned ("9001112223" becomes
// " 900111222", " 900111222" becomes "  90011122").
std::vector<CodeRename> check_digit_changes(const std::vector<std::string>& ten,
                                            const std::vector<std::string>& nine);

inline constexpr const char* kRepairSet = "\\VEKTORA\\SYS\\REPARA.TXT";

class RepairSet {
 public:
  // The data set of the data tree; a missing or unreadable file is a
  // problem, so every item asked of it afterwards is missing too.
  static RepairSet read();
  static RepairSet parse(std::string_view text);

  // The value of routine.item (names without regard to case); "" and a
  // problem naming the item when it is absent or empty.
  std::string text(std::string_view routine, std::string_view item);
  // A list of third-party numbers: each trimmed, up to ten characters, no
  // blank inside (`width` > 0: exactly that many); an empty list or a code
  // that breaks the rule is a problem naming the item.
  std::vector<std::string> codes(std::string_view routine, std::string_view item, size_t width = 0);
  // One third-party number, by the same rule; "" and a problem otherwise.
  std::string code(std::string_view routine, std::string_view item);

  // True while no item asked for (nor the file) has been refused.
  bool ok() const { return problems_.empty(); }
  // What was refused, one line each, CP850, for the screen.
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  struct Item {
    std::string routine, item, value;
  };
  std::vector<Item> items_;
  std::vector<std::string> problems_;
};

}  // namespace vek::yearend

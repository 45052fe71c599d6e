// The annexes to the balance: each class a centred heading, under it the
// names and amounts of the lower levels, in whole units. The third-party
// annex accumulates the month's balances down to the third parties; the
// sub-account annex prints the stored balances of the title rows. They
// have no output choice: they go where the last report of the run went.
#include "statements/modules.h"
#include "statements/printers.h"

namespace vek::statements {
namespace {

using E = Emphasis;

// DIGS1: whole units, rounded half away from zero.
constexpr const char* kDigs1 = "99,999,999,999,999";

// Names and amounts by level, no codes:
//
//                               ACTIVO                        (class, centred)
//   DISPONIBLE                                              $  1,200   (group)
//     CAJA $                              1,200                        (account)
//     CAJA GENERAL                      1,200                          (sub-account)
//
// The third-party annex shifts this down one level: groups carry no
// amount, accounts the group's columns, sub-accounts and auxiliaries the
// account's, and its third parties print their name at column 1 (2 under
// an auxiliary) with the amount at 38.
class AnnexPrinter : public LevelPrinter {
 public:
  AnnexPrinter(PageLayout layout, LevelRules rules, bool third_parties)
      : LevelPrinter(std::move(layout), rules), third_parties_(third_parties) {}

  void totals(Page& page) const override {
    page.print({0, false, {{38, std::string(18, '_')}, {59, std::string(18, '_')}}});
    if (page.total())
      for (const Line& l : totals_lines(rules().totals, page.sums(), layout())) page.print(l);
  }

 protected:
  Line line_of(const Row& r, Level level) const override {
    const std::string name = rtrim(r.name);
    const std::string amt = amount(r.a.balance);
    // Titles stand out one line below a blank one; detail rows do not.
    auto title = [&](bool emphasis, std::vector<Cell> cells) {
      return Line{emphasis ? 1 : 0, emphasis, std::move(cells)};
    };
    auto with_sign = [&](int col) { return Cell{col, name.substr(0, 34) + " $"}; };
    auto dollar = [&] { return std::vector<Cell>{{1, name.substr(0, 55)}, {57, "$"}, {59, amt}}; };
    if (level == Level::Class) return title(true, {{3 + (74 - static_cast<int>(name.size())) / 2, name}});
    if (level == Level::ThirdParty || level == Level::Other)
      return title(false, {{at(r.code, 7) == '*' ? 1 : 2, name.substr(0, 36)}, {38, amt}});
    if (third_parties_) {
      if (level == Level::Group) return title(true, {{1, name}});
      if (level == Level::Account) return title(true, dollar());
      return title(emphasised(level, r), {with_sign(3), {40, amt}});
    }
    if (level == Level::Group) return title(true, dollar());
    if (level == Level::Account) return title(true, {with_sign(3), {40, amt}});
    return title(false, {{3, name.substr(0, 34)}, {38, amt}});
  }

 private:
  bool third_parties_;
};

PageLayout annex(int label, int total, int cuadre) {
  PageLayout l;
  l.label = label;
  l.total = total;
  l.cuadre = cuadre;
  l.picture = kDigs1;
  return l;
}

const AnnexPrinter kGBAA(annex(29, 76, 95),
                         level_rules(Recognition::Shape,
                                     {E::Plain, E::Always, E::Always, E::Always, E::UnlessNoBalance,
                                      E::UnlessNoBalance},
                                     SumLevel::AccountTitles, ThirdPartyRows::Balance, TotalsRule::Balance),
                         true);
const AnnexPrinter kGBAS(annex(29, 76, 95),
                         level_rules(Recognition::ChangeOfCode, {E::Plain, E::Always, E::Always, E::Always, E::Plain},
                                     SumLevel::SubAccountLines, ThirdPartyRows::None, TotalsRule::None),
                         false);

// The third-party annex: the month's balances down to the third parties,
// in the work folder (nothing else reads them), class 0 left last in the
// class order as the program had it.
WorkTableSpec third_party_rows() {
  WorkTableSpec w;
  w.routine = "BALA";
  w.classes = "0123456789";
  w.excel_classes = nullptr;
  w.layout = WorkLayout{50, true, true, true, false, true};
  w.class_order = true;
  w.class0_apart = true;
  w.alphabetical = true;
  w.copy = Copy::ByPrefix;
  return w;
}

WorkTableSpec title_rows() {
  WorkTableSpec w;
  w.routine = "GBAS";
  w.classes = "0123456789";
  w.excel_classes = nullptr;
  w.shared = true;
  return w;
}

const Module kModules[] = {
    {.name = "V96GBAA",
     .menu_title = "ANEXOS TERCEROS ACUMULADOS",
     .report_title = "               ANEXO DE TERCEROS               ",
     .file = "ANEXO",
     .chooser = Chooser::LastChosen,
     .prompts = {false, true, true, true},
     .total_prompts = {},
     .work = third_party_rows(),
     .depth = 4,
     .check = ClassCheck::None,
     .loop = Loop::ToEnd,
     .printer = &kGBAA,
     .routines = {"NIVELSG4", "FILTSG4", "REPORSG4", "REPOTSG4"},
     .heading = Heading::Annex,
     .esc_leaves = true},
    {.name = "V96GBAS",
     .menu_title = "ANEXO BALANCE DE SUBCUENTAS",
     .report_title = "         ANEXO BALANCE DE SUBCUENTAS         ",
     .file = "ANEXO",
     .chooser = Chooser::LastChosen,
     .prompts = {},
     .total_prompts = {},
     .work = title_rows(),
     .depth = 4,
     .check = ClassCheck::None,
     .loop = Loop::ToEnd,
     .printer = &kGBAS,
     .routines = {"NIVEGS", "FILTGS", "REPORB4G", "REPOTB4G"},
     .heading = Heading::Annex,
     .esc_leaves = true},
};

const bool kRegistered = [] {
  for (const Module& m : kModules) ModuleRegistrar{m};
  return true;
}();

}  // namespace
}  // namespace vek::statements

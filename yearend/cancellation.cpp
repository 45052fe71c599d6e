// The cancellation: a short driver of phases over one write group.
//
//   CHECKED    the closing third party and every destination exist.
//   LOCKED     HMOV, HTER, HVRF, HMAE, HCTO joined in the posting's order.
//   REMOVED    every live type-01 line of period 13 marked deleted.
//   RESULTS    the first stage posted into the group (balances through 12).
//   REBUILT    period 13's totals rebuilt from its movement.
//   PROFIT     the second stage posted (group 59 through period 13), then
//              the totals rebuilt again and the control totals recounted.
//   COMMITTED  the group's commit: all of it reaches the files, or none.
#include "yearend/cancellation.h"

#include <algorithm>

#include "catalog/codes.h"
#include "entry/posting.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/state.h"
#include "shell/sumctas.h"
#include "yearend/recompute.h"

namespace vek::yearend {
namespace {

using table::Table;

Table& area(const char* alias) { return db().at(alias); }

bool result_class(const std::string& code) { return !code.empty() && code[0] >= '4' && code[0] <= '7'; }
bool sub_account_title(const std::string& code) { return code.size() > 7 && code[6] == '*' && code[7] == ' '; }
bool auxiliary_title(const std::string& code) { return code.size() > 9 && code[8] == '*' && code[9] == ' '; }

Amount balance_through(const Table& t, int m) {
  return period_balance([&](std::string_view f) { return t.n(f); }, m).through;
}

// A closing line's posting code: the account's digits, "*-", and a third
// party of up to five characters right-aligned in positions 16-20.
std::string closing_code(const std::string& digits, const std::string& third) {
  std::string code = digits + "*-";
  code += std::string(catalog::kCodeWidth - 5 - code.size(), ' ');
  return code + padl(trim(third), 5).substr(0, 5);
}

std::string destination_digits(const Table& master) { return padr(master.c("HMAJUST2"), 15).substr(0, 6); }
std::string destination_third(const Table& master) { return padr(master.c("HMAJUST2"), 15).substr(10, 5); }

CancelOutcome stopped(CancelStatus status, std::string message) {
  CancelOutcome o;
  o.status = status;
  o.message = std::move(message);
  return o;
}

struct Pair {
  std::string origin, destination;
  Amount balance;  // debit-positive
};

std::vector<Pair> first_stage(const std::string& closing_third) {
  Table& master = area("HMAE");
  std::vector<Pair> out;
  master.set_order(1);
  for (const std::string& code : result_rows()) {
    if (!master.seek_exact(code)) continue;
    const Amount t = balance_through(master, 12);
    if (t.is_zero()) continue;
    const std::string digits = code.substr(0, auxiliary_title(code) ? 8 : 6);
    out.push_back({closing_code(digits, closing_third),
                   closing_code(destination_digits(master), destination_third(master)), t});
  }
  return out;
}

std::vector<std::string> profit_and_loss_rows() {
  Table& master = area("HMAE");
  std::vector<std::string> out;
  KeptOrders keep{&master};
  master.set_order(1);
  for (master.seek("59"); !master.eof() && master.c("HMCODIGO").compare(0, 2, "59") == 0; master.skip())
    if (sub_account_title(master.c("HMCODIGO"))) out.push_back(master.c("HMCODIGO"));
  return out;
}

std::vector<Pair> second_stage() {
  Table& master = area("HMAE");
  std::vector<Pair> out;
  const std::vector<std::string> rows = profit_and_loss_rows();
  master.set_order(1);
  for (const std::string& code : rows) {
    if (!master.seek_exact(code)) continue;
    const Amount t = balance_through(master, 13);
    if (t.is_zero()) continue;
    out.push_back({closing_code(code.substr(0, 6), destination_third(master)),
                   closing_code(destination_digits(master), destination_third(master)), t});
  }
  return out;
}

// The two lines of each pair, numbered from 1: the origin takes the
// balance to the other side, the destination takes it on the same side.
std::vector<entry::JournalLine> lines_of(const std::vector<Pair>& pairs, int year) {
  std::vector<entry::JournalLine> out;
  int n = 0;
  for (const Pair& p : pairs) {
    entry::JournalLine l;
    l.class_letter = "T";
    l.document = "Cier";
    l.number = padl(std::to_string(++n), 5);
    l.detail = kClosingDetail;
    l.date = Date::ymd(year, 12, 1);
    l.type = "01";
    l.period = "13";
    const bool debit_balance = !p.balance.negative();
    const Amount v = debit_balance ? p.balance : -p.balance;
    entry::JournalLine origin = l, destination = l;
    origin.code = p.origin;
    destination.code = p.destination;
    (debit_balance ? origin.credit : origin.debit) = v;
    (debit_balance ? destination.debit : destination.credit) = v;
    out.push_back(std::move(origin));
    out.push_back(std::move(destination));
  }
  return out;
}

// A failure inside the group: it is rolled back (the recomputation and the
// posting roll it back themselves; this is for the driver's own steps).
struct Stop {
  CancelStatus status;
  std::string message;
};

class Run {
 public:
  explicit Run(const Cancellation& c) : c_(c) {}

  CancelOutcome go() {
    if (Table* centres = db().find("HCTO")) centres_ = centres;
    std::vector<Table*> tables{&area("HMOV"), &area("HTER"), &area("HVRF"), &area("HMAE")};
    if (centres_) tables.push_back(centres_);
    if (!group_.lock(tables)) return stopped(CancelStatus::LockRefused, st().BLOQ);  // LOCKED
    KeptOrders keep(tables);
    try {
      tell(CancelStep::Removing);
      remove_previous();  // REMOVED
      tell(CancelStep::Results);
      post(lines_of(first_stage(c_.closing_third), c_.year), out_.results);  // RESULTS
      tell(CancelStep::Rebuilding);
      rebuild();  // REBUILT
      tell(CancelStep::ProfitAndLoss);
      post(lines_of(second_stage(), c_.year), out_.profit);  // PROFIT
      rebuild();
      recount();
      tell(CancelStep::Done);
    } catch (const Stop& s) {
      group_.rollback();
      return stopped(s.status, s.message);
    } catch (const std::exception& e) {
      group_.rollback();
      return stopped(CancelStatus::Failed, L("No se canceló nada: ") + cause_text(e));
    }
    try {
      group_.commit();  // COMMITTED
    } catch (const std::exception& e) {
      return stopped(CancelStatus::Failed, L("No se canceló nada: ") + cause_text(e));
    }
    return out_;
  }

 private:
  void tell(CancelStep s) {
    if (c_.progress) c_.progress(s);
  }

  void remove_previous() {
    Table& m = area("HMOV");
    m.set_order(0);
    for (m.go_top(); !m.eof(); m.skip())
      if (m.c("HOCOMPR").compare(0, 2, "01") == 0) {
        m.delete_record();
        ++out_.removed;
      }
  }

  void post(const std::vector<entry::JournalLine>& lines, long& count) {
    if (lines.empty()) return;
    entry::PostingOptions o;
    o.numbers = false;
    o.voucher = kClosingVoucher;
    o.group = &group_;
    const entry::PostOutcome r = entry::post(lines, o);
    if (!r) throw Stop{r.status == entry::PostStatus::Refused ? CancelStatus::Refused : CancelStatus::Failed,
                       r.message};
    count = static_cast<long>(lines.size());
  }

  void rebuild() {
    Recompute r;
    r.mes = "13";
    r.centres = centres_ ? Centres::Posting : Centres::None;
    r.group = &group_;
    const RecomputeOutcome o = recompute(Books{area("HMOV"), area("HMAE"), area("HTER"), centres_}, r);
    if (!o) throw Stop{CancelStatus::Failed, o.message};
    out_.debits = o.debits;
    out_.credits = o.credits;
  }

  // Period 13's control totals: what its movement now holds.
  void recount() {
    Table& v = area("HVRF");
    v.set_order(0);
    if (!v.locate([](const Table& r) { return r.c("HMES") == "13"; })) {
      if (!v.append_blank()) throw table::TableError(v.path(), "append refused");
      v.put("HMES", "13");
    }
    v.put("HDEBITO", out_.debits);
    v.put("HCREDIT", out_.credits);
  }

  const Cancellation& c_;
  table::WriteGroup group_;
  Table* centres_ = nullptr;
  CancelOutcome out_;
};

}  // namespace

std::vector<std::string> result_rows() {
  Table& master = area("HMAE");
  KeptOrders keep{&master};
  master.set_order(1);
  std::vector<std::string> subs, auxiliaries;
  for (master.go_top(); !master.eof(); master.skip()) {
    const std::string code = master.c("HMCODIGO");
    if (!result_class(code)) continue;
    if (sub_account_title(code) && master.c("HMN") != "S") subs.push_back(code);
    if (auxiliary_title(code)) auxiliaries.push_back(code);
  }
  subs.insert(subs.end(), auxiliaries.begin(), auxiliaries.end());
  return subs;
}

std::vector<MissingDestination> missing_destinations() {
  Table& master = area("HMAE");
  KeptOrders keep{&master};
  master.set_order(1);
  std::vector<std::string> rows = result_rows();
  for (const std::string& code : profit_and_loss_rows())
    if (std::find(rows.begin(), rows.end(), code) == rows.end()) rows.push_back(code);
  std::vector<MissingDestination> out;
  for (const std::string& code : rows) {
    if (!master.seek_exact(code)) continue;
    const std::string digits = destination_digits(master);
    const bool six_digits = std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    if (six_digits && master.seek_exact(digits + "*")) continue;
    out.push_back({catalog::account_digits(code), digits});
  }
  return out;
}

CancelOutcome cancel_results(const Cancellation& c) {
  const std::string third = padl(trim(c.closing_third), 5);
  Table& thirds = area("HTER");
  KeptOrders keep{&thirds};
  thirds.set_order(1);
  if (trim(third).empty() || !thirds.seek_exact(catalog::third_party_key(trim(third))))
    return stopped(CancelStatus::Refused, L("No existe el tercero de cierre ") + trim(third));
  if (!missing_destinations().empty())
    return stopped(CancelStatus::Refused, L("Faltan cuentas destino en el Catálogo Contable"));
  return Run(c).go();
}

}  // namespace vek::yearend

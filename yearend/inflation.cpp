// The inflation adjustment: a short driver of phases over one write group.
//
//   CHECKED    p is not zero; every base fits the detail (rows named).
//   LOCKED     HMOV, HTER, HVRF, HMAE, HCTO joined in the posting's order.
//   REMOVED    every live "07" line of the month marked deleted, whatever
//              its amounts (a voucher of zero lines goes too).
//   POSTED     the new voucher posted into the group.
//   REBUILT    the month's totals rebuilt from its movement (cost centres
//              too: a removed line may have carried one), its control
//              totals recounted.
//   COMMITTED  the group's commit: all of it reaches the files, or none.
//   PACKED     the removed lines packed out beside the file, HOREGI
//              renumbered (yearend/repack.h).
#include "yearend/inflation.h"

#include <algorithm>

#include "catalog/codes.h"
#include "entry/posting.h"
#include "platform/table/journal.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "shell/sumctas.h"
#include "yearend/recompute.h"
#include "yearend/repack.h"

namespace vek::yearend {
namespace {

using table::OpenMode;
using table::Table;

Table& area(const char* alias) { return db().at(alias); }

std::string work_list_path() { return work_path("VEKCTAS.DBF"); }
std::string work_copy_path() { return work_path("VEKTRAB.DBF"); }

bool flagged(const Table& r) { return r.c("HMI") == "S"; }

std::string first_six(const std::string& field) { return padr(field, 15).substr(0, 6); }

// The line's posting code: the account's six characters, "*-", and the
// third party of positions 11-15 right-aligned in positions 16-20.
std::string adjustment_code(const std::string& field) {
  std::string code = first_six(field) + "*-";
  code += std::string(catalog::kCodeWidth - 5 - code.size(), ' ');
  return code + padl(trim(padr(field, 15).substr(10, 5)), 5).substr(0, 5);
}

std::unique_ptr<Table> open_work_copy() {
  auto t = Table::open(work_copy_path(), OpenMode::Exclusive);
  if (!t) throw table::TableError(work_copy_path(), "en uso");
  t->set_order(0);
  return t;
}

std::vector<MissingAccount> missing_of(const char* field) {
  Table& master = area("HMAE");
  KeptOrders keep{&master};
  master.set_order(1);
  auto work = open_work_copy();
  std::vector<MissingAccount> out;
  for (work->go_top(); !work->eof(); work->skip()) {
    const std::string account = first_six(work->c(field));
    if (master.seek_exact(account + "*")) continue;
    out.push_back({first_six(work->c("HMCODIGO")), account});
  }
  return out;
}

AdjustOutcome stopped(AdjustStatus status, std::string message) {
  AdjustOutcome o;
  o.status = status;
  o.message = std::move(message);
  return o;
}

struct Stop {
  AdjustStatus status;
  std::string message;
};

// The voucher's lines, read from the work copy: rows whose balance before
// the month is zero give none; the rest are numbered 1, 2, ... in key order.
std::vector<entry::JournalLine> voucher_lines(const Adjustment& a) {
  const int m = period_number(a.mes);
  auto work = open_work_copy();
  std::vector<entry::JournalLine> out;
  int n = 0;
  for (work->go_top(); !work->eof(); work->skip()) {
    const Amount base =
        period_balance([&](std::string_view f) { return work->n(f); }, m).before;
    if (base.is_zero()) continue;
    entry::JournalLine l;
    try {
      l.detail = adjustment_detail(a.percent, base);
    } catch (const AmountOverflow&) {
      throw Stop{AdjustStatus::Refused, L("Saldo demasiado grande para el detalle: cuenta ") +
                                            rtrim(work->c("HMCODIGO"))};
    }
    const Amount amount = adjustment_amount(base, a.percent);
    l.class_letter = "G";
    l.document = "AxI.";
    l.number = padl(std::to_string(++n), 5);
    l.date = Date::ymd(a.year, m, 1);
    l.type = kAdjustmentType;
    l.period = a.mes;
    entry::JournalLine adjusted = l, counter = l;
    adjusted.code = adjustment_code(work->c("HMAJUST1"));
    counter.code = adjustment_code(work->c("HMAJUST2"));
    const bool up = !amount.negative();
    (up ? adjusted.debit : adjusted.credit) = amount.abs();
    (up ? counter.credit : counter.debit) = amount.abs();
    out.push_back(std::move(adjusted));
    out.push_back(std::move(counter));
  }
  return out;
}

class Run {
 public:
  explicit Run(const Adjustment& a) : a_(a) {}

  AdjustOutcome go() {
    std::vector<entry::JournalLine> lines;
    try {
      lines = voucher_lines(a_);  // CHECKED
    } catch (const Stop& s) {
      return stopped(s.status, s.message);
    } catch (const std::exception& e) {
      return stopped(AdjustStatus::Refused, L("No se generó nada: ") + cause_text(e));
    }
    if (Table* centres = db().find("HCTO")) centres_ = centres;
    std::vector<Table*> tables{&area("HMOV"), &area("HTER"), &area("HVRF"), &area("HMAE")};
    if (centres_) tables.push_back(centres_);
    if (!group_.lock(tables)) return stopped(AdjustStatus::LockRefused, st().BLOQ);  // LOCKED
    {
      KeptOrders keep(tables);
      try {
        tell(AdjustStep::Removing);
        remove_previous();  // REMOVED
        tell(AdjustStep::Generating);
        post(lines);  // POSTED
        tell(AdjustStep::Rebuilding);
        rebuild();  // REBUILT
        recount();
      } catch (const Stop& s) {
        group_.rollback();
        return stopped(s.status, s.message);
      } catch (const std::exception& e) {
        group_.rollback();
        return stopped(AdjustStatus::Failed, L("No se generó nada: ") + cause_text(e));
      }
      try {
        group_.commit();  // COMMITTED
      } catch (const std::exception& e) {
        return stopped(AdjustStatus::Failed, L("No se generó nada: ") + cause_text(e));
      }
    }
    out_.accounts = static_cast<long>(lines.size() / 2);
    tell(AdjustStep::Packing);
    try {
      repack_movement("HMOV");  // PACKED
    } catch (const std::exception& e) {
      // The voucher and the totals are in the books; only the removed
      // lines are still in the file, where no reader sees them.
      out_.message = L("Comprobante generado; el movimiento no se empaquetó: ") + cause_text(e);
    }
    return out_;
  }

 private:
  void tell(AdjustStep s) {
    if (a_.progress) a_.progress(s);
  }

  void remove_previous() {
    Table& m = area("HMOV");
    m.set_order(0);
    for (m.go_top(); !m.eof(); m.skip())
      if (m.c("HOCOMPR").compare(0, 2, kAdjustmentType) == 0) {
        m.delete_record();
        ++out_.removed;
      }
  }

  void post(const std::vector<entry::JournalLine>& lines) {
    if (lines.empty()) return;
    entry::PostingOptions o;
    o.numbers = false;
    o.group = &group_;
    const entry::PostOutcome r = entry::post(lines, o);
    if (!r) throw Stop{r.status == entry::PostStatus::Refused ? AdjustStatus::Refused : AdjustStatus::Failed,
                       r.message};
  }

  void rebuild() {
    Recompute r;
    r.mes = a_.mes;
    r.centres = centres_ ? Centres::Posting : Centres::None;
    r.group = &group_;
    const RecomputeOutcome o = recompute(Books{area("HMOV"), area("HMAE"), area("HTER"), centres_}, r);
    if (!o) throw Stop{AdjustStatus::Failed, o.message};
    out_.debits = o.debits;
    out_.credits = o.credits;
  }

  // The month's control totals: what its movement now holds.
  void recount() {
    Table& v = area("HVRF");
    v.set_order(0);
    const std::string mes = a_.mes;
    if (!v.locate([&](const Table& r) { return r.c("HMES") == mes; })) {
      if (!v.append_blank()) throw table::TableError(v.path(), "append refused");
      v.put("HMES", mes);
    }
    v.put("HDEBITO", out_.debits);
    v.put("HCREDIT", out_.credits);
  }

  const Adjustment& a_;
  table::WriteGroup group_;
  Table* centres_ = nullptr;
  AdjustOutcome out_;
};

}  // namespace

std::string adjustment_base(const Amount& base) {
  const Amount whole = base.round(0);
  const Amount size = whole.abs();
  if (size >= Amount::of(1000000000000LL)) throw AmountOverflow("base del ajuste de 13 cifras o más");
  const std::string digits = std::to_string(size.whole());
  const std::string s = padl(digits, 12);
  std::string out = digits.size() <= 9
                        ? "    " + s.substr(3, 3) + "'" + s.substr(6, 3) + "," + s.substr(9, 3)
                        : s.substr(0, 3) + "," + s.substr(3, 3) + "'" + s.substr(6, 3) + "," + s.substr(9, 3);
  if (whole.negative()) {
    const size_t first = out.find_first_of("0123456789");
    const size_t blank = out.find_last_of(' ', first);
    if (blank == std::string::npos) throw AmountOverflow("base negativa sin lugar para el signo");
    out[blank] = '-';
  }
  return out;
}

std::string adjustment_detail(const Amount& percent, const Amount& base) {
  return "PAAG " + percent.fixed(5, 2) + " SOBRE $ " + adjustment_base(base);
}

Amount adjustment_amount(const Amount& base, const Amount& percent) {
  return (base * percent).div(Amount::of(100), 0);
}

long fill_work_list() {
  Table& master = area("HMAE");
  KeptOrders keep{&master};
  master.set_order(1);
  table::CopyOptions list;
  list.fields = {"HMCODIGO", "HMCUENTA", "HMN", "HMB", "HMD", "HMI", "HMC", "HMAJUST1", "HMAJUST2"};
  list.cond = flagged;
  master.copy_to(work_list_path(), list);
  table::CopyOptions copy;
  copy.cond = flagged;
  master.copy_to(work_copy_path(), copy);
  return open_work_copy()->reccount();
}

std::vector<MissingAccount> missing_origins() { return missing_of("HMAJUST1"); }
std::vector<MissingAccount> missing_destinations_of_adjustment() { return missing_of("HMAJUST2"); }

AdjustOutcome adjust_month(const Adjustment& a) {
  if (a.percent.is_zero()) return stopped(AdjustStatus::Refused, L("El Ajuste por Inflación del mes no puede ser cero (0.00)"));
  return Run(a).go();
}

}  // namespace vek::yearend

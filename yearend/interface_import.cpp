// The import of interface files: the readers (outside bytes, taken whole
// or refused), the staging tables, and the transfer, a short driver of
// phases over one write group:
//
//   LOCKED     movement (held exclusively by the caller), third parties,
//              control totals, accounts master, cost centres: the
//              posting's order.
//   CHECKED    every staged line against the books under the locks; any
//              error rolls back with nothing written.
//   THIRDS     third parties the books lack appended (class "C").
//   REMOVED    the lines imported before with a staged document key
//              marked deleted.
//   ADDED      the staged lines appended, imported, HOREGI their record.
//   REBUILT    the month's totals rebuilt from its movement, its control
//              totals set to the movement's sums.
//   COMMITTED  the group's commit: all of it reaches the files, or none.
#include "yearend/interface_import.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unordered_set>

#include "catalog/codes.h"
#include "catalog/layouts.h"
#include "platform/table/journal.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/state.h"
#include "yearend/recompute.h"

namespace vek::yearend {
namespace {

namespace fs = std::filesystem;
using table::Table;

// ---- reading outside bytes --------------------------------------------------------------

// A refusal of the file: which line, which field, why.
struct Bad {
  std::string message;
};

[[noreturn]] void refuse(uint32_t line, std::string_view field, const std::string& why) {
  throw Bad{L("Línea ") + std::to_string(line) + ", " + std::string(field) + ": " + why};
}

// The interface file's fields we read, by name; -1 when it lacks one.
class Reader {
 public:
  explicit Reader(const Table& t) : t_(t) {}

  // A text field: blanks when the file lacks it; refused when it holds
  // control characters or more than `width` characters before its
  // trailing blanks.
  std::string text(std::string_view field, size_t width) const {
    if (t_.field_index(field) < 0) return "";
    std::string v = rtrim(t_.c(field));
    for (unsigned char ch : v)
      if (ch < 32 || ch == 127) refuse(t_.recno(), field, L("carácter no válido"));
    if (v.size() > width) refuse(t_.recno(), field, L("más de ") + std::to_string(width) + L(" caracteres"));
    return v;
  }

  // An amount of at most `whole_digits` digits before the point, exact to
  // the cent: "  1500.5", "-20", "" (zero). Read from the stored text, so
  // that nothing is rounded or guessed.
  Amount amount(std::string_view field, int whole_digits, bool may_be_negative) const {
    const std::string v = trim(text(field, 40));
    if (v.empty()) return Amount();
    size_t i = 0;
    const bool minus = v[0] == '-';
    if (minus) {
      if (!may_be_negative) refuse(t_.recno(), field, "valor negativo");
      ++i;
    }
    std::string whole, cents;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) whole += v[i];
    if (i < v.size() && v[i] == '.')
      for (++i; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) cents += v[i];
    if (i != v.size() || (whole.empty() && cents.empty())) refuse(t_.recno(), field, L("no es un número"));
    while (cents.size() > 2 && cents.back() == '0') cents.pop_back();
    if (cents.size() > 2) refuse(t_.recno(), field, L("valor con fracción de centavo"));
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (static_cast<int>(whole.size()) > whole_digits) refuse(t_.recno(), field, "valor demasiado grande");
    const Amount a = Amount::parse(whole.empty() ? "0" : whole) + Amount::parse("0." + padr(cents, 2, '0'));
    return minus ? -a : a;
  }

  // A date as a table stores it (YYYYMMDD), or blanks for none.
  Date date(std::string_view field) const {
    const std::string v = trim(text(field, 40));
    if (v.empty()) return Date();
    const Date d = v.size() == 8 && std::all_of(v.begin(), v.end(), [](char ch) { return ch >= '0' && ch <= '9'; })
                       ? Date::parse_dtos(v)
                       : Date();
    if (d.empty()) refuse(t_.recno(), field, L("fecha no válida"));
    return d;
  }

  uint32_t line() const { return t_.recno(); }

 private:
  const Table& t_;
};

bool digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// HOCODIGO: a 6- or 8-digit account, with or without its "*-", and a
// third party in positions 11-20; stored in posting form.
std::string posting_form(const Reader& r, std::string_view field) {
  const std::string v = r.text(field, catalog::kCodeWidth);
  const std::string account = v.substr(0, std::min<size_t>(v.size(), catalog::kAccountPart));
  size_t n = 0;
  while (n < account.size() && account[n] >= '0' && account[n] <= '9') ++n;
  const std::string rest = trim(account.substr(n));
  if ((n != 6 && n != 8) || (!rest.empty() && rest != "*-")) refuse(r.line(), field, L("código de cuenta mal formado"));
  const std::string third = v.size() > catalog::kAccountPart ? v.substr(catalog::kAccountPart) : "";
  return catalog::posting_code(account.substr(0, n), trim(third));
}

entry::JournalLine read_line(const Reader& r) {
  entry::JournalLine l;
  l.code = posting_form(r, "HOCODIGO");
  l.centre = r.text("HOCTO", 6);
  l.class_letter = r.text("HOC1", 1);
  l.document = r.text("HOC2", 4);
  l.number = r.text("HOC3", 5);
  l.prefix = r.text("HOC31", 2);
  l.reference = r.text("HOC32", 5);
  l.ref_prefix = r.text("HOC33", 2);
  l.detail = r.text("HOC4", 35);
  l.rate = r.text("HORTEP", 5);
  l.taxed = r.text("HOGRAVA", 1);
  l.date = r.date("HOFECHA");
  // N 14,2: eleven digits before the point.
  l.debit = r.amount("HODEBIT", 11, false);
  l.credit = r.amount("HOCREDI", 11, false);
  l.base = r.amount("HORTE", 11, true);
  const std::string voucher = r.text("HOCOMPR", 4);
  if (voucher.size() != 4 || !digits(voucher) || !catalog::valid_period(voucher.substr(2)))
    refuse(r.line(), "HOCOMPR", L("no es tipo y periodo (\"0803\")"));
  l.type = voucher.substr(0, 2);
  l.period = voucher.substr(2);
  if (!l.debit.is_zero() && !l.credit.is_zero()) refuse(r.line(), "HODEBIT", L("débito y crédito a la vez"));
  l.imported = true;
  return l;
}

StagedThird read_third(const Reader& r, InterfaceSource source) {
  StagedThird t;
  std::string code = r.text("HTCODIGO", 11);
  // The academic receivables put a character of their own before the code.
  if (source == InterfaceSource::AcademicReceivables) code = code.size() > 1 ? code.substr(1, 10) : "";
  code = trim(code);
  if (code.empty()) refuse(r.line(), "HTCODIGO", L("código en blanco"));
  if (code.size() > catalog::kThirdPartyWidth) refuse(r.line(), "HTCODIGO", L("más de 10 caracteres"));
  t.code = catalog::third_party_key(code);
  t.name = r.text("HTNOMBRE", 50);
  if (t.name.empty() || t.name[0] == ' ') refuse(r.line(), "HTNOMBRE", L("nombre en blanco"));
  t.identification = r.text("HTIDENTI", 10);
  t.address = r.text("HTDIRECC", 40);
  return t;
}

// Every live record of the file at `path` through `each`; the message
// (CP850) of the first refusal, or "".
std::string each_record(const std::string& path, const std::function<void(const Reader&)>& each) {
  try {
    std::unique_ptr<Table> t = Table::open(path, table::OpenMode::Shared);
    if (!t) return L("El archivo de Interfase está abierto en exclusiva por otro programa");
    Reader r(*t);
    t->set_order(0);
    for (t->go_top(); !t->eof(); t->skip()) each(r);
    return "";
  } catch (const Bad& b) {
    return b.message;
  } catch (const std::exception& e) {
    return cause_text(e);
  }
}

// ---- the transfer --------------------------------------------------------------------------

std::string document_key(const std::string& number, const std::string& prefix, const std::string& voucher) {
  return padr(number, 5) + padr(prefix, 2) + padr(voucher, 4);
}

int month_of(const std::string& mes) { return mes == "13" ? 12 : std::stoi(mes); }

// The staged lines the books cannot take, read under the group's locks.
std::vector<ImportError> check(const ImportBooks& b, const std::vector<entry::JournalLine>& lines,
                               const std::vector<StagedThird>& thirds, const ImportRequest& req) {
  std::set<std::string> staged_thirds;
  for (const StagedThird& t : thirds) staged_thirds.insert(t.code);
  b.master.set_order(1);
  b.thirds.set_order(1);
  if (b.centres) b.centres->set_order(1);
  std::vector<ImportError> out;
  long n = 0;
  for (const entry::JournalLine& l : lines) {
    ++n;
    auto error = [&](const std::string& code, const char* why) { out.push_back({n, code, L(why)}); };
    if (l.period != req.mes) error(l.voucher(), "comprobante de otro periodo");
    if (l.date.empty() || l.date.year() != req.year || l.date.month() != month_of(req.mes))
      error(l.date.empty() ? "" : l.date.dmy(), "fecha fuera del periodo");
    if (!b.master.seek_exact(account_title(l.code))) error(l.code, "cuenta no existe en el Catálogo Contable");
    const std::string third = catalog::third_party_of(l.code);
    if (!trim(third).empty() && !staged_thirds.count(third) && !b.thirds.seek_exact(third))
      error(l.code, "tercero no existe");
    const std::string centre = catalog::centre_of_movement(l.centre);
    if (!trim(centre).empty() && (!b.centres || !b.centres->seek_exact(catalog::centre_level_code(centre))))
      error(l.centre, "centro de costo no existe");
  }
  return out;
}

class Transfer {
 public:
  Transfer(const ImportBooks& b, const std::vector<entry::JournalLine>& lines, const std::vector<StagedThird>& thirds,
           const ImportRequest& req)
      : b_(b), lines_(lines), thirds_(thirds), req_(req) {}

  ImportOutcome go() {
    std::vector<Table*> tables{&b_.movement, &b_.thirds, &b_.totals, &b_.master};
    if (b_.centres) tables.push_back(b_.centres);
    if (!group_.lock(tables)) return stopped(ImportStatus::LockRefused, st().BLOQ);  // LOCKED
    KeptOrders keep(tables);
    try {
      out_.errors = check(b_, lines_, thirds_, req_);  // CHECKED
      if (!out_.errors.empty()) {
        group_.rollback();
        out_.status = ImportStatus::Refused;
        return out_;
      }
      if (b_.movement.reccount() + lines_.size() > last_record()) {
        group_.rollback();
        return stopped(ImportStatus::Failed, L("El movimiento del mes no admite más de ") +
                                                 std::to_string(last_record()) + " registros");
      }
      tell(ImportStep::Thirds);
      add_thirds();  // THIRDS
      tell(ImportStep::Removing);
      remove_imported();  // REMOVED
      tell(ImportStep::Adding);
      add_lines();  // ADDED
      tell(ImportStep::Rebuilding);
      if (!rebuild()) return out_;  // REBUILT (a failed rebuild rolled the group back)
      group_.commit();               // COMMITTED
    } catch (const std::exception& e) {
      if (group_.active()) group_.rollback();
      return stopped(ImportStatus::Failed, L("No se transfirió nada: ") + cause_text(e));
    }
    return out_;
  }

 private:
  // The last record number HOREGI can hold (five digits in the company's
  // layout: 99,999).
  uint64_t last_record() const {
    const int i = b_.movement.field_index("HOREGI");
    uint64_t last = 1;
    for (int d = 0; i >= 0 && d < b_.movement.structure()[i].width; ++d) last *= 10;
    return last - 1;
  }

  ImportOutcome stopped(ImportStatus status, std::string message) {
    ImportOutcome o;
    o.status = status;
    o.message = std::move(message);
    return o;
  }

  void tell(ImportStep s) {
    if (req_.progress) req_.progress(s);
  }

  void add_thirds() {
    Table& t = b_.thirds;
    t.set_order(1);
    for (const StagedThird& s : thirds_) {
      if (t.seek_exact(s.code)) continue;
      if (!t.append_blank()) throw table::TableError(t.path(), "append refused");
      t.put("HTCODIGO", s.code);
      t.put("HTNOMBRE", s.name);
      t.put("HTCLASES", "C");
      t.put("HTDIRECC", s.address);
      t.put("HTIDENTI", s.identification);
      ++out_.thirds_added;
    }
  }

  void remove_imported() {
    std::unordered_set<std::string> keys;
    for (const entry::JournalLine& l : lines_) keys.insert(document_key(l.number, l.prefix, l.voucher()));
    Table& m = b_.movement;
    m.set_order(0);
    for (m.go_top(); !m.eof(); m.skip())
      if (m.c("HOSEGCTO") == "S" && keys.count(m.c("HOC3") + m.c("HOC31") + m.c("HOCOMPR"))) {
        m.delete_record();
        ++out_.removed;
      }
  }

  void add_lines() {
    Table& m = b_.movement;
    for (entry::JournalLine l : lines_) {
      if (!m.append_blank()) throw table::TableError(m.path(), "append refused");
      l.imported = true;
      l.record = m.recno();
      l.write(m);
      ++out_.added;
    }
  }

  bool rebuild() {
    Recompute r;
    r.mes = req_.mes;
    r.centres = b_.centres ? Centres::Posting : Centres::None;
    r.group = &group_;
    const RecomputeOutcome o = recompute({b_.movement, b_.master, b_.thirds, b_.centres}, r);
    if (!o) {
      out_ = stopped(ImportStatus::Failed, L("No se transfirió nada: ") + o.message);
      return false;
    }
    out_.debits = o.debits;
    out_.credits = o.credits;
    Table& v = b_.totals;
    v.set_order(1);
    if (!v.seek_exact(req_.mes)) {
      if (!v.append_blank()) throw table::TableError(v.path(), "append refused");
      v.put("HMES", req_.mes);
    }
    v.put("HDEBITO", o.debits);
    v.put("HCREDIT", o.credits);
    return true;
  }

  const ImportBooks& b_;
  const std::vector<entry::JournalLine>& lines_;
  const std::vector<StagedThird>& thirds_;
  const ImportRequest& req_;
  table::WriteGroup group_;
  ImportOutcome out_;
};

}  // namespace

const std::vector<std::string>& source_names() {
  static const std::vector<std::string> names{L("Interfase Propiedad Horizontal"), L("Interfase Cartera Académico   "),
                                              L("Interfase Control Químicos    "), L("Interfase Inventarios         ")};
  return names;
}

bool valid_journal_code(std::string_view code) {
  return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char ch) {
           return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
         });
}

std::string lines_file_name(std::string_view company, std::string_view year, std::string_view mes,
                            std::string_view journal) {
  return std::string(company) + std::string(year) + std::string(mes) + std::string(journal) + ".INT";
}

std::string thirds_file_name(std::string_view company, std::string_view year) {
  return std::string(company) + std::string(year) + "TERC.INT";
}

FoundFile find_interface_file(const std::string& folder, std::string_view name) {
  std::error_code ec;
  const fs::path dir = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(dir, ec)) return {};
  // The name as written, or in any case (the table engine finds names so).
  fs::path file = dir / std::string(name);
  if (!fs::exists(fs::symlink_status(file, ec))) {
    file.clear();
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
      if (upper(e.path().filename().string()) == upper(std::string(name))) file = e.path();
    if (file.empty()) return {};
  }
  const fs::path real = fs::canonical(file, ec);
  if (ec) return {};  // a link to nothing
  if (real.parent_path() != dir || !fs::is_regular_file(real, ec)) return {FoundFile::Status::Outside, ""};
  return {FoundFile::Status::Found, real.string()};
}

ReadLines read_lines(const std::string& path) {
  ReadLines out;
  out.error = each_record(path, [&](const Reader& r) { out.lines.push_back(read_line(r)); });
  if (!out.error.empty()) out.lines.clear();
  return out;
}

ReadThirds read_thirds(const std::string& path, InterfaceSource source) {
  ReadThirds out;
  out.error = each_record(path, [&](const Reader& r) { out.thirds.push_back(read_third(r, source)); });
  if (!out.error.empty()) out.thirds.clear();
  return out;
}

std::vector<table::FieldSpec> staged_lines_fields() { return catalog::movement_fields(); }
std::vector<table::FieldSpec> staged_thirds_fields() { return catalog::third_party_fields(); }

void stage(Table& t, const std::vector<entry::JournalLine>& lines) {
  for (const entry::JournalLine& l : lines) {
    if (!t.append_blank()) throw table::TableError(t.path(), "append refused");
    l.write(t);
  }
  t.commit();
}

void stage(Table& t, const std::vector<StagedThird>& thirds) {
  for (const StagedThird& s : thirds) {
    if (!t.append_blank()) throw table::TableError(t.path(), "append refused");
    t.put("HTCODIGO", s.code);
    t.put("HTNOMBRE", s.name);
    t.put("HTIDENTI", s.identification);
    t.put("HTDIRECC", s.address);
  }
  t.commit();
}

std::vector<entry::JournalLine> staged_lines(Table& t) {
  std::vector<entry::JournalLine> out;
  KeptOrders keep{&t};
  t.set_order(0);
  for (t.go_top(); !t.eof(); t.skip()) out.push_back(entry::JournalLine::read(t));
  return out;
}

std::vector<StagedThird> staged_thirds(Table& t) {
  std::vector<StagedThird> out;
  KeptOrders keep{&t};
  t.set_order(0);
  for (t.go_top(); !t.eof(); t.skip())
    out.push_back({t.c("HTCODIGO"), rtrim(t.c("HTNOMBRE")), rtrim(t.c("HTIDENTI")), rtrim(t.c("HTDIRECC"))});
  return out;
}

ImportOutcome import_interface(const ImportBooks& books, const std::vector<entry::JournalLine>& lines,
                               const std::vector<StagedThird>& thirds, const ImportRequest& request) {
  if (!catalog::valid_period(request.mes) || request.year <= 0) {
    ImportOutcome o;
    o.status = ImportStatus::Failed;
    o.message = L("Periodo no válido");
    return o;
  }
  return Transfer(books, lines, thirds, request).go();
}

}  // namespace vek::yearend

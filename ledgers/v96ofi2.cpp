// The journal book (V96OFI2, "LIBRO DIARIO"): the period's movement account
// by account, in code order, one row per voucher type with the type's
// concept and the sums of the account's lines of that type, then the
// account's "SUMAS AL MAYOR" (its period movement in the general ledger
// book) and at the end "TOTAL MOVIMIENTO PERIODO".
//
//   1105  CAJA
//     COMP.# 01  VENTAS                                100.00      0.00
//                FACTURAS DE VENTA DE CONTADO
//                                  SUMAS AL MAYOR      100.00      0.00
//
// The accounts are CUENTAS's plus every 4-digit account of the month's
// lines that has no account row, named "******** SIN CUENTA MAYOR *******":
// their lines count in every sum, so the book's totals are the month's.
// The month's movement and voucher types are held exclusively while the
// book reads them: the month stays still.
#include <set>
#include <string>

#include "ledgers/official_books.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/state.h"

namespace vek::ledgers {
namespace {

using table::Table;

constexpr const char* kPicture = "99,999,999,999.99";
constexpr const char* kNoAccountRow = "******** SIN CUENTA MAYOR ******* ";
const std::string kWrongType = "******** ERRADO ********" + std::string(130, '*');

// The warning before the book: what to check on a draft first.
const char* const kAdvice[] = {
    "Se recomienda sacar primero un borrador del Libro Diario y",
    "verificar que:                                            ",
    "",
    "1. Las sumas del movimiento de cada cuenta débitos y crédi",
    "   tos sean igual al del Libro Mayor.                     ",
    "",
    "Nota: VEK  TORA  le  recomienda hacer un paralelo de todos",
    "      los periodos del año gravable a imprimir.           ",
    ""};

// The heading text, edited over the company name and the period.
void heading_dialog() {
  State& s = st();
  Console& c = con();
  kit::draw_box({3, 14, 10, 64});
  c.set_colour(s.COLOR);
  kit::say_centred(5, trim(s.NOMEMP));
  s.DETA = "                LIBRO DIARIO                 ";
  kit::say_centred(7, upper(trim(s.MESNOM)) + " DE " + s.VEKA);
  Fields f;
  f.add(6, 17, s.DETA);
  c.read(f);
  s.DETA = trim(s.DETA);
}

// A voucher type's concept in its three pieces of 65 characters.
struct Concept {
  std::string title, piece[3];
};

Concept concept_of(Table& types, const std::string& shown) {
  Concept k;
  std::string text = kWrongType;
  if (types.seek_exact(shown)) {
    k.title = types.c("HCNOMBRE");
    text = types.c("HCCONCEP");
  }
  text = padr(text, 195);
  for (int i = 0; i < 3; ++i) k.piece[i] = text.substr(static_cast<size_t>(65 * i), 65);
  return k;
}

class Journal {
 public:
  Journal(BookPage& page, Table& types, Table& lines)
      : p_(page), types_(types), lines_(lines), win_(windows_destination()) {}

  // One account of VEKB<mm>: its row, its groups by voucher type, its sums.
  void account(const Table& book) {
    State& s = st();
    if (s.CL > 56) heading(true);
    const std::string code = book.c("HMCODIGO").substr(0, 4);
    int row = s.CL;
    if (!win_) p_.say(row, 0, s.L71);
    p_.say(row, 0, code + "  " + book.c("HMCUENTA"));
    if (!win_) p_.say(row, 90, s.L72);
    s.CL = row + 1;
    Amount td, tc;
    lines_.seek(code);
    while (!lines_.eof() && lines_.c("HOCODIGO").compare(0, 4, code) == 0) {
      const std::string type = lines_.c("HOCOMPR").substr(0, 2);
      Amount gd, gc;
      while (!lines_.eof() && lines_.c("HOCODIGO").compare(0, 4, code) == 0 &&
             lines_.c("HOCOMPR").substr(0, 2) == type) {
        gd += lines_.n("HODEBIT");
        gc += lines_.n("HOCREDI");
        lines_.skip();
      }
      group(type, gd, gc);
      td += gd, tc += gc;
    }
    ttd_ += td, ttc_ += tc;
    if (td.is_zero() && tc.is_zero()) {
      p_.say(s.CL - 1, 80, "     SIN MOVIMIENTO EN EL PERIODO     ");
      return;
    }
    p_.say(s.CL - 1, 80, std::string(38, '_'));
    sums_row(s.CL, "SUMAS AL MAYOR", td, tc);
  }

  // The book's totals and the cancelling figure.
  void end() {
    State& s = st();
    const int row = s.CL + 1;
    p_.say(row - 1, 80, std::string(38, '_'));
    sums_row(row, "TOTAL MOVIMIENTO PERIODO", ttd_, ttc_);
    if (row + 1 >= 62) return;
    const int col = p_.cancel_rest(row + 3, 60, row);
    if (win_) p_.say(s.CL, col, " ");
  }

 private:
  void heading(bool before_account) {
    const State& s = st();
    if (win_) {
      if (before_account) p_.say(1, 0, "\x0F");
      p_.centred(1, 140, s.NOMEMP);
      p_.centred(2, 140, s.DETA);
      p_.centred(3, 140, s.DETA1);
      p_.centred(3, 140, std::string(45, '_'));
    } else {
      p_.say(0, 0, s.L15);
      for (int r = 1; r <= 3; ++r) p_.say(r, 1, s.L14), p_.centred(r, 69, r == 1 ? s.NOMEMP : r == 2 ? s.DETA : s.DETA1);
      p_.say(3, 10, std::string(45, '_'));
    }
    p_.say(4, 1, "C U E N T A");
    p_.say(4, 30, "RAZON DEL COMPROBANTE");
    p_.say(4, 88, "DEBITO");
    p_.say(4, 106, "CREDITO");
    p_.say(4, 120, "PAGINA  " + transform(static_cast<int64_t>(page_), "999"));
    const std::pair<int, int> runs[] = {{0, 12}, {13, 35}, {48, 30}, {80, 17}, {100, 17}, {120, 11}};
    for (const auto& [col, n] : runs) p_.say(4, col, std::string(static_cast<size_t>(n), '_'));
    ++page_;
    st().CL = 5;
  }

  // A voucher type's row: "COMP.# " and the type, its title and concept,
  // the sums on the row of the last concept piece.
  void group(const std::string& type, const Amount& debit, const Amount& credit) {
    State& s = st();
    if (s.CL > 56) heading(false);
    const std::string shown = type == "  " ? ".." : type;
    const Concept k = concept_of(types_, shown);
    int row = s.CL;
    p_.say(row, 2, "COMP.# " + shown);
    const bool one_piece = trim(k.piece[1]).empty() && trim(k.piece[2]).empty();
    if (one_piece) {
      p_.say(row, 13, k.title);
      p_.say(++row, 13, k.piece[0]);
    } else {
      if (win_) ++row;
      p_.say(row, 13, k.piece[0]);
      for (int i = 1; i < 3; ++i)
        if (!trim(k.piece[i]).empty()) p_.say(++row, 13, k.piece[i]);
    }
    p_.amount(row, 80, debit, kPicture);
    p_.amount(row, 100, credit, kPicture);
    s.CL = row + 1;
  }

  void sums_row(int row, const char* label, const Amount& debit, const Amount& credit) {
    p_.say(row, 55, label);
    p_.amount(row, 80, debit, kPicture);
    p_.amount(row, 100, credit, kPicture);
    p_.say(row, 80, std::string(38, '_'));
    st().CL = row + 1;
  }

  BookPage& p_;
  Table& types_;
  Table& lines_;
  bool win_;
  int page_ = 1;
  Amount ttd_, ttc_;
};

// The 4-digit accounts of the month's lines without an account row, added
// to the book's accounts.
void accounts_without_row(Table& master, Table& book, Table& lines) {
  std::set<std::string> codes;
  for (lines.go_top(); !lines.eof(); lines.skip()) codes.insert(lines.c("HOCODIGO").substr(0, 4));
  for (const std::string& code : codes) {
    if (master.seek_exact(code + "*") || !book.append_blank()) continue;
    book.put("HMCODIGO", code + "*");
    book.put("HMCUENTA", kNoAccountRow);
  }
}

// The voucher types and the month's movement held exclusively, the
// movement in the order of its account's 4 digits and its voucher type.
bool open_month() {
  const State& s = st();
  if (!db().use("HCPD", resolve(s.HCPD + ".DBF"), table::OpenMode::Exclusive, {resolve(s.HCPD + ".NTX")}) ||
      !db().use("HMOV", resolve(s.HMOV + ".DBF"), table::OpenMode::Exclusive))
    return false;
  db().current().index_on("SUBS(HOCODIGO,1,4)+SUBS(HOCOMPR,1,2)", work_path("MOV.NTX"));
  return true;
}

}  // namespace

void V96OFI2() {
  State& s = st();
  Console& c = con();
  if (!book_start(L("REPORTE LIBRO OFICIAL - DIARIO"), kAdvice, "LIBDIARI")) return;
  heading_dialog();
  FORMAWIN();
  book_destination();
  c.set_colour(s.COLOB);
  c.say(15, 20, "Por favor, espere....... Procesando ");
  db().close_all();
  const bool opened = open_month() && book_accounts([](Table& master, Table& book) {
    accounts_without_row(master, book, db().at("HMOV"));
  });
  if (!opened) {
    BLOQUEO();
    db().close_all();
    return;
  }
  c.say(15, 20, "Imprimiendo....                     ");
  auto out = book_sink();
  if (!out->open()) {
    db().close_all();
    return;
  }
  BookPage page(*out);
  Journal book(page, db().at("HCPD"), db().at("HMOV"));
  s.CL = 58;
  Table& accounts = db().at("VEKB");
  for (accounts.go_top(); !accounts.eof(); accounts.skip()) book.account(accounts);
  book.end();
  db().close_all();
  (void)finish_book(*out);
}

namespace {
const RoutineRegistrar reg("V96OFI2", V96OFI2);
}  // namespace

}  // namespace vek::ledgers

// The demo company's books: a first quarter of ordinary business posted
// through the posting service, as the capture screens would post it, so
// that the demo's ledgers, statements and queries have something to show.
//
// Each month: sales invoices with VAT (type 01), cash receipts (02),
// purchases with withholding (06), disbursements (04), the payroll by cost
// centre and the public services (08), and the cost of the goods sold
// (08). Every voucher balances; the month's control totals agree.
#include "install/demo_books.h"

#include <stdexcept>
#include <tuple>
#include <vector>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "catalog/layouts.h"
#include "entry/posting.h"
#include "platform/output/output.h"
#include "shell/areas.h"
#include "shell/paths.h"

namespace vek::install {
namespace {

using table::OpenMode;
using table::Table;

const char* kCompany = "01";

// Sub-accounts the commercial chart leaves to each company.
const std::vector<std::pair<const char*, const char*>> kSubAccounts{
    {"143505", "INVENTARIO DE MERCANCIAS"},    {"220505", "PROVEEDORES NACIONALES"},
    {"240805", "IVA GENERADO 19%"},            {"240810", "IVA DESCONTABLE 19%"},
    {"250505", "SALARIOS POR PAGAR"},          {"413505", "VENTA DE MERCANCIAS"},
    {"613505", "COSTO DE MERCANCIAS VENDIDAS"}, {"236701", "IVA RETENIDO REGIMEN COMUN"},
    {"236801", "ICA RETENIDO BOGOTA"}};

struct Third {
  const char* number;
  const char* kind;
  const char* name;
  const char* city;
};
const std::vector<Third> kThirds{
    {"900456789", "I", "COMERCIALIZADORA EL DORADO S.A.S.", "BOGOTA"},
    {"830112233", "I", "FERRETERIA LA OCHENTA LTDA", "MEDELLIN"},
    {"52345678", "N", "MARIA LUISA CARDENAS", "BOGOTA"},
    {"800765432", "I", "PAPELERIA Y SUMINISTROS EL CID S.A.", "BOGOTA"},
    {"899999094", "I", "EMPRESA DE ACUEDUCTO DE LA SABANA", "BOGOTA"},
    {"830000111", "I", "ENERGIA DEL CENTRO S.A. E.S.P.", "BOGOTA"},
    {"79123456", "N", "CARLOS ANDRES RUIZ PEÑA", "BOGOTA"},
    {"52987654", "N", "MARTHA LUCIA TORRES", "BOGOTA"},
    {"860000001", "I", "BANCO DE LA SABANA S.A.", "BOGOTA"},
    // The year's closing third party: the cancellation of result accounts
    // asks for one of at most five digits.
    {"99999", "C", "CIERRE DEL EJERCICIO", "BOGOTA"}};
const char* kCustomers[] = {"900456789", "830112233", "52345678"};
const char* kBank = "860000001";

std::string year_of(const Settings& s) { return strzero(s.today.year() % 100, 2); }

std::string path(const std::string& prefix, const std::string& year, const std::string& mes = "") {
  return resolve(catalog::company_folder(kCompany) + catalog::table_base(prefix, kCompany, year, mes));
}

std::vector<std::string> index_paths(const std::string& prefix, const std::string& year, const std::string& mes) {
  std::vector<std::string> out;
  for (const auto& ix : catalog::find_year_file(prefix)->indexes)
    out.push_back(path(ix.prefix, year, ix.prefix == "HO" ? mes : ""));
  return out;
}

void open_shared(const std::string& alias, const std::string& prefix, const std::string& year,
                 const std::string& mes = "") {
  if (!db().use(alias, path(prefix, year, mes), OpenMode::Shared, index_paths(prefix, year, mes)))
    throw std::runtime_error("the demo books cannot open " + alias);
}

void add_row(Table& t, const std::vector<std::pair<const char*, std::string>>& fields) {
  if (!t.lock_file() || !t.append_blank()) throw table::TableError(t.path(), "append refused");
  for (const auto& [f, v] : fields) t.put(f, v);
  t.unlock();
}

// The catalogue the vouchers need: sub-accounts, cost centres on the
// expense accounts, third parties, two cost centres.
void catalogue() {
  Table& master = db().at("HMAE");
  for (const auto& [code, name] : kSubAccounts)
    if (!master.seek_exact(std::string(code) + "*"))
      add_row(master, {{"HMCODIGO", std::string(code) + "*"},
                       {"HMCUENTA", L(name)},
                       {"HMAJUST2", closing_destination(padr(std::string(code) + "*", 20), "")}});
  for (const char* code : {"5105*", "5135*"}) {
    if (!master.seek_exact(code) || !master.lock_record()) continue;
    master.put("HMC", "S");
    master.unlock();
  }
  Table& thirds = db().at("HTER");
  for (const Third& t : kThirds)
    add_row(thirds, {{"HTCODIGO", catalog::third_party_key(t.number)},
                     {"HTCLASES", t.kind},
                     {"HTNOMBRE", L(t.name)},
                     {"HTCIUDAD", t.city},
                     {"HTDIRECC", "CALLE 13 # 45-10"}});
  Table& centres = db().at("HCTO");
  for (auto [code, name] : {std::pair{"0*", "CENTROS DE COSTO"}, {"01*", "ADMINISTRACION"}, {"02*", "VENTAS"}})
    add_row(centres, {{"HSCODIGO", code}, {"HSCUENTA", name}});
  db().commit_all();
}

// The inflation adjustment: the inventory and the furniture restated
// monthly, each against its own adjustment sub-account and the monetary
// correction; the year's percentages (P.A.A.G.) month by month.
void inflation_adjustment() {
  Table& master = db().at("HMAE");
  for (auto [code, adjusted, counter] : {std::tuple{"143505*", "143599", "470510"}, {"152405*", "152499", "470515"}}) {
    if (!master.seek_exact(code) || !master.lock_record()) continue;
    master.put("HMI", "S");
    master.put("HMAJUST1", adjusted);
    master.put("HMAJUST2", counter);
    master.unlock();
  }
  Table& percentages = db().at("HAXI");
  percentages.go_top();
  if (percentages.eof() || !percentages.lock_record()) return;
  const char* year[] = {"1.80", "1.65", "1.48", "1.39", "1.22", "1.05", "0.98", "1.01", "0.92", "0.87", "0.85", "0.79"};
  for (int m = 1; m <= 12; ++m) percentages.put("HMAJP" + strzero(m, 2), Amount::parse(year[m - 1]));
  percentages.unlock();
  db().commit_all();
}

struct Entry {
  std::string account, third, side, centre;
  Amount value;
  Amount base;       // withholding base, for 2365 accounts
  std::string rate;  // withholding rate text
};

class Poster {
 public:
  Poster(const std::string& mes, int year) : mes_(mes), year_(year) {}

  // A balanced voucher, posted as one unit.
  // `pays` (with its prefix): the invoice a receipt or payment names on
  // its receivable or payable line, as the document screens cross them.
  void voucher(const std::string& type, int number, int day, const std::string& detail,
               const std::vector<Entry>& lines, int pays = 0, const std::string& pays_prefix = "  ") {
    Amount debit, credit;
    for (const Entry& e : lines) (e.side == "D" ? debit : credit) += e.value;
    if (debit != credit) throw std::logic_error("demo voucher " + type + " " + std::to_string(number) + " unbalanced");
    std::vector<entry::JournalLine> unit;
    for (const Entry& e : lines) {
      entry::JournalLine l;
      l.code = padr(e.account, 10) + catalog::third_party_key(e.third);
      // As the document screens write them: the receipts' letter and text
      // make the bank reconciliation take them for deposits.
      l.class_letter = type == "01" ? "F" : type == "02" ? "I" : type == "04" ? "E" : "N";
      l.document = type == "01"   ? "FRA."
                   : type == "02" ? "R.C."
                   : type == "04" ? padl(std::to_string(1000 + number), 4)
                                  : "Dcto";
      l.number = padl(std::to_string(number), 5);
      l.prefix = type == "01" ? "FV" : "  ";
      l.detail = detail;
      l.date = Date::ymd(year_, std::stoi(mes_), day);
      l.type = type;
      l.period = mes_;
      (e.side == "D" ? l.debit : l.credit) = e.value;
      l.base = e.base;
      l.rate = e.rate;
      l.centre = e.centre;
      if (pays && (e.account.compare(0, 4, "1305") == 0 || e.account.compare(0, 4, "2205") == 0)) {
        l.reference = padl(std::to_string(pays), 5);
        l.ref_prefix = pays_prefix;
      }
      unit.push_back(std::move(l));
    }
    const entry::PostOutcome r = entry::post(unit);
    if (!r) throw std::runtime_error("demo voucher not posted: " + to_utf8(r.message));
  }

 private:
  std::string mes_;
  int year_;
};

Amount pesos(int64_t v) { return Amount::of(v * 100, 2); }
Amount vat(const Amount& base) { return (base * Amount::parse("0.19")).round(2); }

// One month of business; `m` (1..3) varies the amounts and numbers.
void month(int m, int year) {
  const std::string mes = strzero(m, 2);
  Poster p(mes, year);
  int invoice = 100 * m, receipt = 50 * m, payment = 30 * m, various = 20 * m, payable = 10 * m;
  // Sales invoices with VAT, on credit.
  for (int k = 0; k < 4; ++k) {
    Amount base = pesos(1200000 + 350000 * k + 90000 * m), tax = vat(base);
    const char* customer = kCustomers[(k + m) % 3];
    p.voucher("01", ++invoice, 3 + 6 * k, "VENTA DE MERCANCIAS",
              {{"130505", customer, "D", "", base + tax, {}, ""},
               {"413505", customer, "C", "", base, {}, ""},
               {"240805", customer, "C", "", tax, {}, ""}});
    // Its cost of sales.
    Amount cost = (base * Amount::parse("0.62")).round(2);
    p.voucher("08", ++various, 3 + 6 * k, "COSTO DE LA FACTURA " + std::to_string(invoice),
              {{"613505", customer, "D", "", cost, {}, ""}, {"143505", customer, "C", "", cost, {}, ""}});
  }
  // Cash receipts of earlier invoices, into the bank: each pays in part the
  // customer's invoice of the month before (in January, of the month when
  // it is earlier; else it stands as an advance).
  for (int k = 0; k < 3; ++k) {
    Amount paid = pesos(900000 + 210000 * k + 50000 * m);
    const char* customer = kCustomers[k];
    const int before = m > 1 ? m - 1 : m, slot = ((k - before) % 3 + 3) % 3;
    const bool earlier = m > 1 || 3 + 6 * slot < 8 + 7 * k;
    p.voucher("02", ++receipt, 8 + 7 * k, "ABONO A FACTURAS",
              {{"111005", kBank, "D", "", paid, {}, ""}, {"130505", customer, "C", "", paid, {}, ""}},
              earlier ? 100 * before + slot + 1 : 0, "FV");
  }
  // A purchase of goods on credit, with VAT and the three withholdings the
  // certificates report: 2.5 % income tax on the base, 15 % of the VAT,
  // and the municipal tax at 11.04 per mille of the base.
  {
    Amount base = pesos(2400000 + 300000 * m), tax = vat(base), held = (base * Amount::parse("0.025")).round(2);
    Amount vat_held = (tax * Amount::parse("0.15")).round(2), ica_held = (base * Amount::parse("0.01104")).round(2);
    Amount owed = base + tax - held - vat_held - ica_held;
    p.voucher("06", ++payable, 5, "COMPRA DE MERCANCIAS",
              {{"143505", "830112233", "D", "", base, {}, ""},
               {"240810", "830112233", "D", "", tax, {}, ""},
               {"236540", "830112233", "C", "", held, base, "02.50"},
               {"236701", "830112233", "C", "", vat_held, tax, "15.00"},
               {"236801", "830112233", "C", "", ica_held, base, "11.04"},
               {"220505", "830112233", "C", "", owed, {}, ""}});
    // Paid from the bank the same month.
    p.voucher("04", ++payment, 20, "PAGO FACTURA PROVEEDOR",
              {{"220505", "830112233", "D", "", owed, {}, ""}, {"111005", kBank, "C", "", owed, {}, ""}}, payable);
  }
  // Office supplies and public services, by cost centre, paid from the bank.
  p.voucher("04", ++payment, 12, "PAPELERIA Y UTILES",
            {{"519530", "800765432", "D", "01", pesos(185000 + 10000 * m), {}, ""},
             {"111005", kBank, "C", "", pesos(185000 + 10000 * m), {}, ""}});
  p.voucher("08", ++various, 15, "SERVICIOS PUBLICOS DEL MES",
            {{"513525", "899999094", "D", "01", pesos(142000 + 3000 * m), {}, ""},
             {"513530", "830000111", "D", "02", pesos(388000 + 7000 * m), {}, ""},
             {"111005", kBank, "C", "", pesos(530000 + 10000 * m), {}, ""}});
  // The payroll, by cost centre, then paid.
  const Amount admin = pesos(2800000), sales = pesos(2100000);
  p.voucher("08", ++various, 30 - (m == 2 ? 2 : 0), "NOMINA DEL MES",
            {{"510506", "79123456", "D", "01", admin, {}, ""},
             {"510506", "52987654", "D", "02", sales, {}, ""},
             {"250505", "79123456", "C", "", admin, {}, ""},
             {"250505", "52987654", "C", "", sales, {}, ""}});
  p.voucher("04", ++payment, 28 - (m == 2 ? 1 : 0), "PAGO DE NOMINA",
            {{"250505", "79123456", "D", "", admin, {}, ""},
             {"250505", "52987654", "D", "", sales, {}, ""},
             {"111005", kBank, "C", "", admin + sales, {}, ""}});
  // A sale for cash.
  Amount cash = pesos(450000 + 25000 * m), tax = vat(cash);
  p.voucher("01", ++invoice, 26, "VENTA DE CONTADO",
            {{"110505", "52345678", "D", "", cash + tax, {}, ""},
             {"413505", "52345678", "C", "", cash, {}, ""},
             {"240805", "52345678", "C", "", tax, {}, ""}});
}

}  // namespace

std::string closing_destination(const std::string& code, const std::string& given) {
  const bool sub_account = code.size() > 7 && code[6] == '*' && code[7] == ' ';
  if (!sub_account || code[0] < '4' || code[0] > '7') return given;
  return code.compare(0, 2, "59") == 0 ? "360505" : "590505";
}

namespace {

// What another system of the company (the condominium administration)
// would hand over for March: \VEKINTER\ with the fees of two units,
// journal PH, and the file of third parties with the condominium, which
// the books do not know yet. TRANSFERENCIA DE INTERFASE brings them in.
void demo_interface(const Settings& s) {
  const std::string year = year_of(s), folder = resolve("\\VEKINTER\\");
  make_data_folders(folder);
  const std::string condominium = "901000111";
  Table::create(folder + kCompany + year + "03PH.INT", catalog::movement_fields());
  auto lines = Table::open(folder + kCompany + year + "03PH.INT");
  int n = 0;
  for (const auto& [unit, value] : {std::pair{"101", pesos(350000)}, {"102", pesos(420000)}})
    for (const char* account : {"130505", "413505"}) {
      entry::JournalLine l;
      l.code = catalog::posting_code(account, condominium);
      l.class_letter = "F";
      l.document = "CTA.";
      l.number = padl(std::to_string(700 + n / 2), 5);
      l.prefix = "PH";
      l.detail = std::string("CUOTA ADMINISTRACION APTO ") + unit;
      l.date = Date::ymd(s.today.year(), 3, 1);
      l.type = "09";
      l.period = "03";
      (std::string(account) == "130505" ? l.debit : l.credit) = value;
      if (!lines->append_blank()) throw InstallError("cannot write the demo interface file");
      l.write(*lines);
      ++n;
    }
  lines->commit(true);
  Table::create(folder + kCompany + year + "TERC.INT", catalog::third_party_fields());
  auto thirds = Table::open(folder + kCompany + year + "TERC.INT");
  if (!thirds->append_blank()) throw InstallError("cannot write the demo interface file");
  thirds->put("HTCODIGO", catalog::third_party_key(condominium));
  thirds->put("HTNOMBRE", "CONJUNTO RESIDENCIAL LOS PINOS P.H.");
  thirds->put("HTIDENTI", condominium);
  thirds->put("HTDIRECC", "CARRERA 7 # 12-30");
  thirds->commit(true);
}

}  // namespace

// The documents' layouts: the invoice's entry on the demo's income, VAT
// and receivable sub-accounts, and a cheque layout for its bank; the
// invoices' VAT at today's rate.
void document_layouts(const std::string& year) {
  if (!db().use("HFAC", path("HF", year), OpenMode::Shared) || !db().use("HCHE", path("HH", year), OpenMode::Shared))
    throw std::runtime_error("the demo books cannot open the document layouts");
  Table& invoice = db().at("HFAC");
  invoice.go_to(1);
  if (!invoice.eof() && invoice.lock_record()) {
    for (const auto& [f, v] : {std::pair{"HFINGCTA", "413505"}, {"HFIVACTA", "240805"}, {"HFCXCCTA", "130505"},
                               {"HFCIUDAD", "BOGOTA"}})
      invoice.put(f, v);
    for (const char* f : {"HFINGTER", "HFIVATER", "HFCXCTER"}) invoice.put(f, Amount());
    invoice.unlock();
  }
  Table& cheques = db().at("HCHE");
  add_row(cheques, {{"HCHCOD1", catalog::third_party_key(kBank)}, {"HCHCONT", "D"}});
  // Day, month, year, amount, payee and the two lines in words: the
  // cheque of the bank's draft form.
  const int at[] = {1, 40, 1, 46, 1, 50, 1, 60, 4, 12, 6, 12, 8, 2};
  const char* fields[] = {"HCHDIAF", "HCHDIAC", "HCHMESF", "HCHMESC", "HCHANOF", "HCHANOC", "HCHVALF",
                          "HCHVALC", "HCHORDF", "HCHORDC", "HCHSUF1", "HCHSUC1", "HCHSUF2", "HCHSUC2"};
  if (cheques.lock_record()) {
    for (size_t i = 0; i < 14; ++i) cheques.put(fields[i], Amount::of(at[i]));
    cheques.unlock();
  }
  db().commit_all();
  db().close("HFAC");
  db().close("HCHE");
  const std::string rate = output::find_nocase(resolve("\\VEKTORA\\SYS\\DOCUMENTOS.TXT"));
  std::string had;
  if (!output::read_file(rate, had) && !output::replace_file(rate, "# El IVA de las facturas de venta.\r\nIVA." + std::string(kCompany) + " = 19\r\n"))
    throw std::runtime_error("the demo cannot write " + rate);
}

namespace {

// A small budget bound to the demo's expense and cost accounts: each
// fourth-level concept's budget of the year, and its three parents with
// the sums of theirs. Its execution is generated from the books by
// V96PRE3.
void demo_budget(const std::string& year) {
  struct Concept {
    const char* code;
    const char* name;
    const char* budget;
    const char* accounts[2];
  };
  const Concept concepts[] = {
      {"5", "GASTOS", "44400000", {}},
      {"51", "OPERACIONALES DE ADMINISTRACION", "44400000", {}},
      {"5105", "GASTOS DE PERSONAL", "36000000", {}},
      {"510506", "SUELDOS", "36000000", {"510506"}},
      {"5135", "SERVICIOS", "6000000", {}},
      {"513500", "SERVICIOS PUBLICOS", "6000000", {"513525", "513530"}},
      {"5195", "DIVERSOS", "2400000", {}},
      {"519530", "UTILES Y PAPELERIA", "2400000", {"519530"}},
      {"6", "COSTOS DE VENTAS", "60000000", {}},
      {"61", "COSTO DE VENTAS", "60000000", {}},
      {"6135", "COMERCIO", "60000000", {}},
      {"613505", "COSTO DE MERCANCIAS VENDIDAS", "60000000", {"613505"}},
  };
  open_shared("HPRE", "HY", year);
  Table& budget = db().at("HPRE");
  for (const Concept& c : concepts) {
    add_row(budget, {{"HPCODIGO", std::string(c.code) + "*"}, {"HPNOMBRE", c.name},
                     {"HPCODIG1", c.accounts[0] ? c.accounts[0] : ""},
                     {"HPCODIG2", c.accounts[1] ? c.accounts[1] : ""}});
    if (budget.lock_record()) {
      budget.put("HPPRESUP", Amount::parse(c.budget));
      budget.unlock();
    }
  }
  db().commit_all();
  db().close("HPRE");
}

}  // namespace

void demo_books(const Settings& s) {
  const std::string year = year_of(s);
  reset_db();
  try {
    open_shared("HMAE", "HM", year);
    open_shared("HTER", "HT", year);
    open_shared("HCTO", "HS", year);
    open_shared("HNUM", "HN", year);
    open_shared("HCOU", "HU", year);
    open_shared("HVRF", "HV", year);
    open_shared("HAXI", "HP", year);
    catalogue();
    inflation_adjustment();
    document_layouts(year);
    for (int m = 1; m <= 3; ++m) {
      open_shared("HMOV", "HO", year, strzero(m, 2));
      month(m, s.today.year());
      db().close("HMOV");
    }
    demo_interface(s);
    demo_budget(year);
  } catch (...) {
    reset_db();
    throw;
  }
  reset_db();
}

}  // namespace vek::install

/*
 * Builds the field lists that describe the records of the company-year and system tables. Four
 * short helpers make one field each, and the functions string them together in record order. Each
 * public list except balance_columns() is a function-local static, built on the first call and
 * then shared by reference, so callers must copy it before changing anything. Lists with numbered
 * or repeated fields are filled inside a lambda, which lets the finished static stay const.
 */
#include "catalog/layouts.h"

#include <string>

#include "catalog/codes.h"
#include "platform/text/text.h"
#include "shell/secret.h"

namespace vek::catalog {
namespace {

using table::FieldSpec;

FieldSpec C(const char* name, int width) { return {name, 'C', width, 0}; }
// The width counts the whole stored text, with sign and decimal point: N 16,2 leaves 13 places
// before the point.
FieldSpec N(const char* name, int width, int dec = 0) { return {name, 'N', width, dec}; }
// Dates and memos have fixed widths in the DBF format: eight for YYYYMMDD, ten for the memo's
// block number.
FieldSpec D(const char* name) { return {name, 'D', 8, 0}; }
FieldSpec M(const char* name) { return {name, 'M', 10, 0}; }

void add(Fields& f, std::initializer_list<FieldSpec> more) { f.insert(f.end(), more); }

// Numbered fields prefix01 .. prefixNN of one type.
void add_series(Fields& f, const std::string& prefix, int last, char type, int width, int dec = 0) {
  // The number takes two of the ten characters a DBF field name may have, so a prefix can be at
  // most eight long.
  for (int i = 1; i <= last; ++i) f.push_back({prefix + strzero(i, 2), type, width, dec});
}

}  // namespace

// Returned by value, since each caller splices the columns into its own list: one opening balance
// and 13 pairs, 27 fields.
Fields balance_columns() {
  Fields f{N("HMSALDOS", 16, 2)};
  for (int m = 1; m <= 13; ++m) {
    // The names come from the same helpers as the period text, so code that asks them for a
    // period's column finds it here. Debit stands before credit within each period.
    f.push_back({debit_column(period_text(m)), 'N', 16, 2});
    f.push_back({credit_column(period_text(m)), 'N', 16, 2});
  }
  return f;
}

const Fields& accounts_master_fields() {
  static const Fields f = [] {
    // The chart listing pads its level titles to 20 characters before comparing them with
    // HMCODIGO, so this width cannot change alone.
    Fields f{C("HMCODIGO", 20), C("HMCUENTA", 50), C("HMN", 1), C("HMB", 1),
             C("HMD", 1),       C("HMI", 1),       C("HMC", 1)};
    // Held in a variable because begin() and end() must belong to one vector; two calls would give
    // iterators into two different ones.
    Fields cols = balance_columns();
    f.insert(f.end(), cols.begin(), cols.end());
    add(f, {C("HMAJUST1", 15), C("HMAJUST2", 15)});
    return f;
  }();
  return f;
}

const Fields& third_party_fields() {
  static const Fields f = [] {
    Fields f{C("HTCODIGO", 10), C("HTNOMBRE", 50), C("HTCLASES", 1), C("HTTELEFO", 15),
             C("HTDIRECC", 40), C("HTCIUDAD", 30), C("HTNUPAIS", 30), C("HTNUMAIL", 50),
             C("HTGRUPOS", 2),  C("HTIDENTI", 10), C("HTNUCELU", 10), C("HTNUDPTO", 2),
             C("HTNUMUNI", 3),  C("HTTIPIDE", 2)};
    // The counters' widths are the stored ones, uneven as they are.
    for (int m = 1; m <= 13; ++m) {
      // Period 9 gets 6, period 13 gets 13 and the other eleven get 5, so those hold at most
      // 99999.
      int width = m == 9 ? 6 : m == 13 ? 13 : 5;
      f.push_back({counter_column(period_text(m)), 'N', width, 0});
    }
    add(f, {C("HTSDOINI", 1), C("HTCTRSDO", 1)});
    return f;
  }();
  return f;
}

// Serves the monthly HO and the yearly HI. Both indexes are built on HOCOMPR, HOC31 and HOC3, so
// renaming one of these breaks the key in the file set.
const Fields& movement_fields() {
  static const Fields f{
      C("HOCODIGO", 20), C("HOCTO", 6),      N("HOV", 14, 2),     C("HOC1", 1),
      N("HOVALOR", 14, 2), C("HOC2", 4),     C("HOC3", 5),        C("HOC31", 2),
      C("HOC32", 5),     C("HOC33", 2),      C("HOF", 17),        C("HOR", 17),
      N("HORTE", 14, 2), N("HODEBIT", 14, 2), N("HOCREDI", 14, 2), N("HBDEBIT", 14, 2),
      N("HBCREDI", 14, 2), C("HOC4", 35),    C("HORTEP", 5),      D("HOFECHA"),
      C("HOCOMPR", 4),   C("HOGRAVA", 1),    C("HOSEGCTO", 1),    N("HOREGI", 5),
      D("HOFECH2")};
  return f;
}

const Fields& cost_centre_fields() {
  static const Fields f = [] {
    // Two characters wider than an account's code. The listing pads a centre's level titles to 22
    // to match.
    Fields f{C("HSCODIGO", 22), C("HSCUENTA", 50)};
    Fields cols = balance_columns();
    f.insert(f.end(), cols.begin(), cols.end());
    return f;
  }();
  return f;
}

const Fields& control_total_fields() {
  // HMES is the index key, two characters like the period text.
  static const Fields f{C("HMES", 2), N("HDEBITO", 18, 2), N("HCREDIT", 18, 2)};
  return f;
}

const Fields& document_number_fields() {
  // Kept as text, unlike the numeric counters of HU, so that a prefix fits in front of the number.
  static const Fields f{C("HNFACTUR", 7), C("HNRECIBO", 7), C("HNEGRESO", 7), C("HNMES", 2)};
  return f;
}

const Fields& last_number_fields() {
  static const Fields f{N("HUFACTU", 5), N("HURECIB", 5), N("HUCONSI", 5), N("HUEGRES", 5),
                        N("HUNOBCO", 5), N("HUPAGAR", 5), N("HUVARIO", 5)};
  return f;
}

const Fields& period_flag_fields() {
  static const Fields f = [] {
    Fields f;
    // One single-character field per period, VEKES01 to VEKES13, all in one record.
    add_series(f, "VEKES", 13, 'C', 1);
    return f;
  }();
  return f;
}

const Fields& cheque_layout_fields() {
  // After the first two fields come seven pairs of three-digit numbers, the names differing in an
  // F or a C.
  static const Fields f{C("HCHCOD1", 10), C("HCHCONT", 1), N("HCHANOF", 3), N("HCHANOC", 3),
                        N("HCHMESF", 3),  N("HCHMESC", 3), N("HCHDIAF", 3), N("HCHDIAC", 3),
                        N("HCHVALF", 3),  N("HCHVALC", 3), N("HCHORDF", 3), N("HCHORDC", 3),
                        N("HCHSUF1", 3),  N("HCHSUC1", 3), N("HCHSUF2", 3), N("HCHSUC2", 3)};
  return f;
}

const Fields& invoice_layout_fields() {
  static const Fields f = [] {
    Fields f;
    // Each seven-letter stem yields two fields, HFFACTU giving HFFACTUF and HFFACTUC. The 14 stems
    // make 28 fields, and the seven added below bring the record to 35.
    for (const char* p : {"HFFACTU", "HFFECHA", "HFCLIEN", "HFDIREC", "HFNITCE", "HFTELEF",
                          "HFCODIG", "HFARTIC", "HFCANTI", "HFVRUNI", "HFVATOT", "HFSUBTO",
                          "HFIVATO", "HFTOTAL"}) {
      f.push_back({std::string(p) + "F", 'N', 3, 0});
      f.push_back({std::string(p) + "C", 'N', 3, 0});
    }
    add(f, {C("HFCIUDAD", 20), C("HFINGCTA", 8), N("HFINGTER", 10), C("HFIVACTA", 8),
            N("HFIVATER", 10), C("HFCXCCTA", 8), N("HFCXCTER", 10)});
    return f;
  }();
  return f;
}

const Fields& budget_fields() {
  static const Fields f = [] {
    Fields f{C("HPCODIGO", 20), C("HPNOMBRE", 50), N("HPPRESUP", 16, 2), N("HPEJECUT", 16, 2)};
    // Not add_series, which would pad the number: these names are HPCODIG1 to HPCODIG9, and only
    // the last character separates them from the key field HPCODIGO.
    for (int i = 1; i <= 9; ++i) f.push_back({"HPCODIG" + std::to_string(i), 'C', 8, 0});
    return f;
  }();
  return f;
}

const Fields& inflation_rate_fields() {
  static const Fields f = [] {
    Fields f;
    // Twelve fields, not thirteen: period 13 has no rate. N 6,2 holds up to 999.99.
    add_series(f, "HMAJP", 12, 'N', 6, 2);
    return f;
  }();
  return f;
}

const Fields& voucher_type_fields() {
  static const Fields f{C("HCCODIGO", 2), C("HCNOMBRE", 25), C("HCCONCEP", 195)};
  return f;
}

const Fields& bank_item_fields() {
  // HOREGI is N 10 here but N 5 in the movement layout, so a number copied from here to there may
  // not fit.
  static const Fields f{C("HOCODIGO", 20), C("HOC1", 1),         C("HOC2", 4),
                        C("HOC3", 5),      N("HODEBIT", 14, 2),  N("HOCREDI", 14, 2),
                        N("HBDEBIT", 14, 2), N("HBCREDI", 14, 2), C("HOC4", 35),
                        N("HOREGIS", 10),  N("HBREGIS", 10),     C("HOTIPO", 1),
                        C("HOANOME", 4),   N("HOREGI", 10)};
  return f;
}

const Fields& company_fields() {
  // The password column takes its width from the same constant as the users' table, so both follow
  // a change of the stored form. VEKCAMP1 is one digit, enough for the chart types 0 to 4.
  static const Fields f{C("VEKECODI", 2),  C("VEKECLAV", secret::kStoredWidth),
                        C("VEKEEMPR", 45), D("VEKEFECH"),
                        C("VEKENITC", 10), C("VEKERAIZ", 20),
                        C("VEKEDIRE", 30), C("VEKETELE", 28),
                        C("VEKETFAX", 12), C("VEKEGERE", 40),
                        C("VEKEDOMI", 30), C("VEKENOT1", 65),
                        C("VEKENOT2", 65), C("VEKENOT3", 65),
                        C("VEKENOT4", 65), N("VEKCAMP1", 1),
                        N("VEKCAMP2", 3),  N("VEKCAMP3", 3),
                        N("VEKCAMP4", 1)};
  return f;
}

const Fields& chart_template_fields() {
  // The first seven fields match the accounts master in name, type and width; the balance columns
  // are absent.
  static const Fields f{C("HMCODIGO", 20), C("HMCUENTA", 50), C("HMN", 1),      C("HMB", 1),
                        C("HMD", 1),       C("HMI", 1),       C("HMC", 1),      C("HMAJUST1", 15),
                        C("HMCONTRO", 1),  C("HMAJUSTE", 1)};
  return f;
}

const Fields& user_fields() {
  static const Fields f{C("VEKCODI", 3),  C("VEKCLAV", secret::kStoredWidth),
                        C("VEKUSUA", 40), C("VEKALIA", 10),
                        D("VEKFECH"),     C("VEKDIRE", 30),
                        C("VEKNIVE", 1),  C("VEKTELE", 10),
                        C("VEKPRIN", 50)};
  return f;
}

const Fields& menu_fields() {
  // VEKMODU holds a routine name or a header's six-digit geometry.
  static const Fields f{C("VEKMENU", 30),  C("VEKVENT", 3),   C("VEKOR", 2),
                        C("VEKSEGU", 1),   C("VEKMODU", 12),  C("VEKVEN2", 3),
                        C("VEKVEN3", 2),   C("VEKVEN4", 2),   C("VEKAUTO01", 1),
                        C("VEKAUTO02", 1), C("VEKAUTO03", 1), C("VEKAUTO04", 1),
                        C("VEKAUTO05", 1), M("VEKAYUDA")};
  return f;
}

const Fields& field_help_fields() {
  // HMMODULO: a routine name (up to 12), "000" and a field name (up to 10).
  static const Fields f{C("HMMODULO", 25), N("HMA", 2), N("HMI", 2), N("HMB", 2), N("HMD", 2),
                        M("HMAYUDAS")};
  return f;
}

const Fields& audit_log_fields() {
  // VEKEMPR is two characters here, while the company table uses the same name for a 45-character
  // field.
  static const Fields f{C("VEKCODI", 3), D("VEKFECH"),     C("VEKHORA", 8),
                        C("VEKMODU", 30), C("VEKEMPR", 2), C("VEKENSA", 1)};
  return f;
}

}  // namespace vek::catalog

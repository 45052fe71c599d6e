// Record layouts of the tables of a company-year, of the company table and
// of the chart templates, and of the system tables the installer lays out.
// They are data: the creation of a file set, the installer, the structure
// upgrade and the tests all read them from here, so a field is widened in
// one place.
//
//   Table::create(path, catalog::accounts_master_fields());
//
// Widths the program leaves open are chosen here, each with its reason:
// - VEKEMPR: the creation screen's entry widths (name 45, NIT 10, phones
//   28, fax 12, address 30, manager 40, domicile 30); the folder 20
//   ("\VEKTORA\VEK01\" is 15); notes 65, one screen line each.
// - VEKECLAV and VEKCLAV: 128, the width of a password hash (shell/secret.h).
// - HSCUENTA 50 (takes an account's or third party's name); HV amounts
//   N 18,2, two digits wider than an account's columns because a period's
//   control total sums every account; HN documents 7 (number 5 + prefix 2);
//   HU counters N 5 (document numbers have five digits); HP percentages
//   N 6,2; HY code 20, name 50, amounts N 16,2 like the accounts master,
//   bound accounts 8; HF city 20, accounts 8, third parties N 10.
#pragma once
#include <vector>

#include "platform/table/table.h"

namespace vek::catalog {

using Fields = std::vector<table::FieldSpec>;

// ---- company-year tables ------------------------------------------------------
const Fields& accounts_master_fields();  // HM; also the work lists VEKCTAS, VEKBCI, VEKBCII
const Fields& third_party_fields();      // HT
const Fields& movement_fields();         // HO, HI
const Fields& cost_centre_fields();      // HS
const Fields& control_total_fields();    // HV
const Fields& document_number_fields();  // HN
const Fields& last_number_fields();      // HU
const Fields& period_flag_fields();      // HE
const Fields& cheque_layout_fields();    // HH
const Fields& invoice_layout_fields();   // HF
const Fields& budget_fields();           // HY
const Fields& inflation_rate_fields();   // HP
const Fields& voucher_type_fields();     // HC
const Fields& bank_item_fields();        // HB, HA

// ---- system tables of \VEKTORA\SYS\ -------------------------------------------
const Fields& company_fields();         // VEKEMPR
const Fields& chart_template_fields();  // HMPUC01 .. HMPUC04
const Fields& user_fields();            // VEKUSUA
const Fields& menu_fields();            // VEKMENU (memo VEKAYUDA)
const Fields& field_help_fields();      // VEKAYUDA (memo HMAYUDAS)
const Fields& audit_log_fields();       // VEKBUSUA, in the ARC folder

// The balance columns shared by the accounts master and the cost centres:
// HMSALDOS, then HMDEBI01, HMCRED01 ... HMDEBI13, HMCRED13 (N 16,2).
Fields balance_columns();

}  // namespace vek::catalog

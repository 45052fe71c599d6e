// The capture frame: the screen every voucher type and the cash-receipt and
// disbursement documents run on. It opens the company-year tables, shows
// the month's movement in a browse and dispatches the function keys; the
// operator leaves it only when the month's debits and credits agree to the
// cent.
//
// A screen plugs in by deriving from CaptureScreen: it gives its title and
// what F2 does, and may change the key table, open tables of its own or
// place the browse. For instance a screen of type "06":
//
//   class Payables : public entry::VoucherScreen {      // entry/voucher_entry.h
//     std::string title() const override { return L("CAPTURAR DATOS - CUENTAS POR PAGAR"); }
//     void place_browse() override { entry::place_on_type("06"); }
//     ...
//   };
//   void V96CAP6() { Payables s; entry::run_capture(s); }
//
// A document screen keeps the frame and replaces F2, or adds its own keys:
//
//   void bind_keys(entry::KeyTable& k) override {
//     k[key::F6] = [this] { duplicate(); return entry::After::Redraw; };
//     k[key::F9] = [] { CALCULA(); return entry::After::Stay; };
//   }
//
// The frame, in order: title and "Continuar"; the period-open check (period
// "13" refused); before_open(); MVTOMENU; after_open(); place_browse(); the
// browse loop; on leaving, leaving(), all tables closed and the exit audit
// record.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "shell/kit.h"

namespace vek::entry {

// What the browse does once a key's command has run (the screen kit's
// answers): Stay; Redraw, the tables flushed and the page drawn again
// around the current line (the line stood on, or the nearest, when the
// current one is gone); Return, the same from the line the cursor stood on
// before the key; Leave, the screen ends (its tables already flushed).
using After = kit::After;
using Command = kit::Command;
using KeyTable = kit::KeyTable;

class CaptureScreen {
 public:
  virtual ~CaptureScreen() = default;
  // Centred on row 0, CP850.
  virtual std::string title() const = 0;
  // F2: the entry of vouchers (or documents).
  virtual void add_vouchers() = 0;
  // Before the tables open (a work table the screen creates); false: back
  // to the menu.
  virtual bool before_open() { return true; }
  // After MVTOMENU (tables of the screen's own, additions to the key bar);
  // false: all tables are closed and the screen goes back to the menu.
  virtual bool after_open() { return true; }
  // Where the browse starts; the frame has gone to the first line.
  virtual void place_browse() {}
  // Changes the frame's key table (see default_keys).
  virtual void bind_keys(KeyTable&) {}
  // When the screen is left, before the tables close.
  virtual void leaving() {}
};

// The frame's keys: F2 add_vouchers (the browse then returns to the line
// it stood on), F3 the corrections (the routine registered as
// "MODIFICA"), F4 UTILITA, F5 REGISTRO, F9 AUDCUADRE, F10 leave when
// CUADRE finds the month balanced, F12 the calculator. The cursor keys are
// not in the table: the browse moves on them.
KeyTable default_keys(CaptureScreen& screen);

// Runs the screen from its menu item until it is left.
void run_capture(CaptureScreen& screen);

// The browse on the first line of voucher type `type` (key order: type and
// period, prefix, number), or on the first line when the type has none.
void place_on_type(const std::string& type);

// The month control totals of the period (row VEKM of HVRF) into DEBITOS
// and CREDITO.
void read_month_totals();

// Draws the key bar of the browse on row 24.
void draw_key_bar();

// The work area of F2 on every capture screen: the shaded frame from row 2
// to 24, its inside cleared, "Adicionar" centred on row 24; the colour is
// left at CASEO.
void draw_adding_frame();

}  // namespace vek::entry

namespace vek {

// Opens the screen's tables shared (HMAE, HTER, HCTO, HMOV, HVRF, HCPD,
// HNUM, HCOU, HCHE, the chart template as HPUC), reads the month's control
// totals, draws the key bar and column titles and goes to the first line.
// False when a table did not open: the lock message was shown and every
// table closed.
bool MVTOMENU();
// Draws the 19 rows of the page around the current line when WOPA1 asks
// for it, and comes back to the current line.
void PANMOSTRA();
// Compares DEBITOS and CREDITO at two decimals: FINCUA 0 when equal, else
// the "Movimiento descuadrado" notice with the difference and FINCUA 1.
void CUADRE();
// F5: asks a record number and makes that line current ("¡No Existe!" for
// one that is not a visible line).
void REGISTRO();
// F4: delete a zero line, recall a line, recount the month's control
// totals (entry/utilities.cpp).
void UTILITA();

}  // namespace vek

// V96USU1, "CATALOGO DE USUARIOS": the structure refresh, then a browse of
// the users in code order with the keys that create them, change their
// passwords and data, and mark or recall them.
#include <algorithm>
#include <vector>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/kit.h"
#include "shell/menu.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "shell/users/dialogs.h"
#include "shell/users/user_table.h"
#include "shell/users/users.h"

namespace vek {
namespace {

using users::Result;

// The users in code order, those marked for deletion included: a marked user
// stays on the page, showing "BORRAR", until F6 recalls them or the next
// entry removes them. The table follows the row shown, so the dialogs work
// on the table's current record. The user table is small; the order is read
// whole and read again after a user is added.
class UserRows : public kit::RowSource {
 public:
  explicit UserRows(table::Table& t) : t_(t) { reload(); }

  // Reads the order again and stands on the table's current record.
  void reload() {
    const uint32_t here = t_.recno();
    std::vector<std::pair<std::string, uint32_t>> keyed;
    for (uint32_t r = 1; r <= t_.reccount(); ++r) {
      t_.go_to(r);
      keyed.emplace_back(t_.c("VEKCODI"), r);
    }
    std::sort(keyed.begin(), keyed.end());
    order_.clear();
    for (const auto& k : keyed) order_.push_back(k.second);
    go_to(here);
  }

  void go_top() override { at(0); }
  void go_bottom() override { at(order_.empty() ? 0 : order_.size() - 1); }
  void skip(long n) override {
    bof_ = false;
    const long to = static_cast<long>(pos_) + n;
    if (to < 0) {
      at(0);
      bof_ = true;
    } else {
      at(std::min<size_t>(static_cast<size_t>(to), order_.size()));
    }
  }
  void go_to(uint32_t recno) override {
    auto it = std::find(order_.begin(), order_.end(), recno);
    at(static_cast<size_t>(it - order_.begin()));
  }
  bool bof() const override { return bof_; }
  bool eof() const override { return pos_ >= order_.size(); }
  uint32_t recno() const override { return t_.recno(); }
  uint32_t reccount() const override { return t_.reccount(); }
  bool deleted() const override { return !eof() && t_.deleted(); }
  bool visible() const override { return !eof(); }
  std::string c(std::string_view f) const override { return t_.c(f); }
  Amount n(std::string_view f) const override { return t_.n(f); }
  Date d(std::string_view f) const override { return t_.d(f); }

 private:
  void at(size_t pos) {
    pos_ = pos;
    bof_ = false;
    t_.go_to(eof() ? t_.reccount() + 1 : order_[pos_]);
  }

  table::Table& t_;
  std::vector<uint32_t> order_;
  size_t pos_ = 0;
  bool bof_ = false;
};

std::vector<kit::Column> columns() {
  return {
      {1, "CODI", [](const kit::RowSource& r) { return " " + r.c("VEKCODI"); }},
      {6, "CLAVE ",
       [](const kit::RowSource& r) { return r.deleted() ? std::string("BORRAR") : L("▄▀▄▀▄▀"); },
       [](const kit::RowSource& r) { return r.deleted() ? st().COLOI : std::string(); }},
      {13, "          NOMBRES Y APELLIDOS           ", kit::text("VEKUSUA", 40)},
      {54, "NIVEL", [](const kit::RowSource& r) { return "  " + r.c("VEKNIVE") + "  "; }},
      {60, " TELEFONO ", kit::text("VEKTELE", 10)},
      {71, "IMPRESOR", [](const kit::RowSource& r) { return users::printer_label(r.c("VEKPRIN")); }},
  };
}

void browse(table::Table& t) {
  UserRows rows(t);
  rows.go_top();
  kit::Browse b(rows, kit::kPage19);
  b.caption_row = 3;
  b.columns = columns();
  b.markers.right = {0, 5, 12, 53, 59, 70};
  b.markers.left = 79;
  b.counter = true;
  kit::key_bar("", {{0, "F2", "=Crear "},
                    {9, "F3", L("=Cambio Clave")},
                    {25, "F4", "=Modificar"},
                    {38, "F5", "=Borrar"},
                    {48, "F6", "=Activa"},
                    {58, "F10", "=Salir"}});
  auto command = [&t, &rows](void (*dialog)(table::Table&)) {
    return [&t, &rows, dialog] {
      dialog(t);
      rows.reload();
      return kit::After::Redraw;
    };
  };
  b.keys[key::F2] = command(users::add_user);
  b.keys[key::F3] = command(users::change_password);
  b.keys[key::F4] = command(users::update_user);
  b.keys[key::F5] = command(users::delete_user);
  b.keys[key::F6] = command(users::recall_user);
  b.keys[key::F10] = [] { return kit::After::Leave; };
  b.run();
}

}  // namespace

void V96USU1() {
  if (!helpers::titled_screen("CATALOGO DE USUARIOS")) return;
  const users::Actor me = users::signed_in();
  if (!me.administrator()) return AUTORIZA1();
  db().close_all();
  const Result refreshed = users::refresh_table(me);
  if (refreshed != Result::Done) return users::show(refreshed);
  if (!users::open_shared()) return BLOQUEO();
  browse(db().current());
  db().commit_all();
  db().close_all();
}

namespace {
const RoutineRegistrar reg_v96usu1("V96USU1", V96USU1);
}  // namespace

}  // namespace vek

// Checks and writes the menu tree of menu_tree.cpp.
#include <map>
#include <set>

#include "catalog/layouts.h"
#include "install/menu_tree.h"
#include "platform/text/text.h"

namespace vek::install {
namespace {

// Items fill the rows just below the top, so a window with top 11 and 11 items ends on row 22 and
// passes. With 13 items it would end on 24 and be refused.
constexpr int kLastItemRow = 23;  // row 24 is the key bar
constexpr int kWindowWidth = 32;  // the header band covers CO1 .. CO1 + 31

// The exact length and the plain digit test together keep std::stoi from throwing on text or
// overflow, so every conversion in these checks is made after this one.
bool digits(const std::string& s, size_t n) {
  if (s.size() != n) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int order_number(const std::string& order) { return std::stoi(order); }

// The width of a field of the menu table.
size_t width_of(std::string_view field) {
  for (const table::FieldSpec& f : catalog::menu_fields())
    if (f.name == field) return static_cast<size_t>(f.width);
  // An unknown field counts as width 0, so check_row then reports every non-empty routine instead
  // of letting it through.
  return 0;
}

struct Window {
  // Points into the caller's rows, as the items do, so a Window is valid only while that vector
  // stays unchanged.
  const MenuRow* header = nullptr;     // the first row
  std::map<int, const MenuRow*> items;  // by order
};

void check_row(const MenuRow& r, std::vector<std::string>& out) {
  std::string at = "window " + r.window + " order " + r.order + ": ";
  if (r.window.size() != 3) out.push_back(at + "window code must have 3 characters");
  if (!digits(r.order, 2)) out.push_back(at + "order must be two digits");
  // Counted after conversion, because an accented letter takes two bytes in UTF-8: "CONSULTAS DEL
  // AÑO" is 18 bytes but 17 characters.
  if (from_utf8(r.caption).size() > 30) out.push_back(at + "caption longer than 30");
  // A routine name the field cannot hold would be stored cut, and run
  // nothing: the menu finds routines by the name as stored.
  if (r.routine.size() > width_of("VEKMODU"))
    out.push_back(at + "routine " + r.routine + " longer than its field (" + std::to_string(width_of("VEKMODU")) +
                  " characters)");
  if (r.mark != "H") return;
  bool rights_ok = r.rights.size() == 5;
  for (char c : r.rights) rights_ok = rights_ok && (c == 'A' || c == 'N');
  if (!rights_ok) out.push_back(at + "rights must be five of A or N");
}

void check_items(const std::string& code, const Window& w, const std::set<std::string>& windows,
                 std::vector<std::string>& out) {
  const MenuRow& h = *w.header;
  std::string at = "window " + code + ": ";
  if (h.order != "01") out.push_back(at + "first row must be the header, order 01");
  // Without six digits the cuts and conversions below could throw, so the window's other checks
  // wait until its geometry is readable.
  if (!digits(h.routine, 6)) {
    out.push_back(at + "header geometry must be six digits");
    return;
  }
  int top = std::stoi(h.routine.substr(0, 2)), left = std::stoi(h.routine.substr(2, 2));
  int count = std::stoi(h.routine.substr(4, 2));
  if (!windows.count(h.target)) out.push_back(at + "parent " + h.target + " is no window");
  if (count != static_cast<int>(w.items.size()))
    out.push_back(at + "geometry names " + std::to_string(count) + " items, there are " +
                  std::to_string(w.items.size()));
  if (top + static_cast<int>(w.items.size()) > kLastItemRow || left + kWindowWidth > 80)
    out.push_back(at + "window leaves the screen");
  int expect = 2;
  for (const auto& [n, row] : w.items) {
    std::string it = at + "item " + row->order + ": ";
    // The expected order advances whether or not it matched, so one gap also marks the rows after
    // it: 02, 04, 05 reports both 04 and 05.
    if (n != expect++) out.push_back(it + "orders must run from 02 without gaps");
    if (row->mark != "H") out.push_back(it + "every row of a menu window carries H");
    if (!windows.count(row->target)) out.push_back(it + "target " + row->target + " is no window");
    if (row->target == code && rtrim(row->routine).empty())
      out.push_back(it + "action item without a routine");
    auto next = digits(row->next, 2) ? w.items.find(order_number(row->next)) : w.items.end();
    auto prev = digits(row->prev, 2) ? w.items.find(order_number(row->prev)) : w.items.end();
    if (next == w.items.end() || prev == w.items.end()) {
      out.push_back(it + "Down/Up must name items of the same window");
    } else if (next->second->prev != row->order) {
      out.push_back(it + "the item below does not lead back up to it");
    }
  }
  // Down from the first item must come back to it after visiting every item.
  if (w.items.empty()) return;
  const std::string first = w.items.begin()->second->order;
  std::set<std::string> seen;
  std::string cur = first;
  // The step count is bounded by the number of items, so a ring that closes too early cannot loop
  // forever. With 02 and 03 pointing at each other and 04 left out, three steps see only two
  // orders and the ring is reported.
  for (size_t i = 0; i < w.items.size(); ++i) {
    auto it = digits(cur, 2) ? w.items.find(order_number(cur)) : w.items.end();
    if (it == w.items.end()) break;
    seen.insert(cur);
    cur = it->second->next;
  }
  if (seen.size() != w.items.size() || cur != first)
    out.push_back(at + "Down does not ring through every item");
}

}  // namespace

// Works in two passes, since a window's header is known only once all rows have been seen. The
// first checks each row alone and finds the headers, the second files the other rows as items, and
// then each window marked "H" is checked as a whole.
std::vector<std::string> menu_problems(const std::vector<MenuRow>& rows) {
  std::vector<std::string> out;
  std::map<std::string, Window> windows;
  std::set<std::string> keys, codes;
  for (const MenuRow& r : rows) {
    check_row(r, out);
    if (!keys.insert(r.window + r.order).second)
      out.push_back("window " + r.window + " order " + r.order + ": repeated");
    codes.insert(r.window);
    Window& w = windows[r.window];
    // The strict comparison keeps the earlier row when two share the lowest order; the later one
    // is then filed as an item.
    if (!w.header || r.order < w.header->order) w.header = &r;
  }
  for (const MenuRow& r : rows) {
    Window& w = windows[r.window];
    // Unreadable orders share key 0, so several of them collapse into one item and the header's
    // count no longer agrees.
    if (&r != w.header && w.header->mark == "H") w.items[digits(r.order, 2) ? order_number(r.order) : 0] = &r;
  }
  // The count test must come first: indexing a missing "001" would insert a Window with a null
  // header, which the loop below would dereference.
  if (!windows.count("001") || windows["001"].header->mark != "H")
    out.push_back("the root window 001 is missing");
  for (const auto& [code, w] : windows)
    if (w.header->mark == "H") check_items(code, w, codes, out);
  return out;
}

// Checks widths only and does not call menu_problems. The commit is reached only when every row
// has been put without an exception.
void write_menu(const std::vector<MenuRow>& rows, table::Table& t) {
  // Nothing is stored cut: a value wider than its field refuses the tree.
  auto put = [&t](std::string_view field, const std::string& value) {
    const int index = t.field_index(field);
    if (index >= 0 && value.size() > static_cast<size_t>(t.structure()[index].width))
      throw table::TableError(t.path(), std::string(field) + " \"" + value + "\" is longer than its field");
    t.put(field, value);
  };
  for (const MenuRow& r : rows) {
    if (!t.append_blank()) throw table::TableError(t.path(), "append refused");
    put("VEKMENU", from_utf8(r.caption));
    put("VEKVENT", r.window);
    put("VEKOR", r.order);
    put("VEKSEGU", r.mark);
    put("VEKMODU", r.routine);
    put("VEKVEN2", r.target);
    put("VEKVEN3", r.next);
    put("VEKVEN4", r.prev);
    // Level 1 reads the first character of rights. A string shorter than five leaves the remaining
    // levels at "N", so a missing right is a denied one.
    for (int level = 1; level <= 5; ++level)
      t.put("VEKAUTO0" + std::to_string(level),
            std::string(1, static_cast<size_t>(level) <= r.rights.size() ? r.rights[level - 1] : 'N'));
    if (!r.help.empty()) t.put("VEKAYUDA", from_utf8(r.help));
  }
  t.commit();
}

}  // namespace vek::install

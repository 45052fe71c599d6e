// The rows of the menu table VEKMENU as installed: windows, their items,
// the routines the items run and the rights of each user level.
//
// A window is a header row (order "01", mark "H", geometry "TTLLNN": top
// row, left column and number of items; parent window) followed by its
// items, orders "02" onwards without gaps. An item either opens another
// window (target = that window) or runs a routine (target = its own window,
// routine = the name). Next and previous orders form the ring that Down and
// Up follow. A window whose first row lacks "H" ends the program: "000" is
// the root's parent, so Left on the root or an item aimed at "000" leaves.
//
//   {"CATALOGO DE EMPRESAS", "002", "02", "H", "V96EMP1", "002", "03", "03", "AAAAA", ""}
//
// menu_rows() alone lives in menu_tree.cpp, so the tree can be replaced
// without touching the checks and the writer (menu_table.cpp).
#pragma once
#include <string>
#include <vector>

#include "platform/table/table.h"

namespace vek::install {

struct MenuRow {
  std::string caption;  // VEKMENU, at most 30 characters shown
  std::string window;   // VEKVENT, 3 characters
  std::string order;    // VEKOR, "01" header, "02".. items
  std::string mark;     // VEKSEGU, "H" on every row of a menu window
  std::string routine;  // VEKMODU: header geometry, or the routine an item runs
  std::string target;   // VEKVEN2: header's parent, or the item's target window
  std::string next;     // VEKVEN3: order of the item below (Down)
  std::string prev;     // VEKVEN4: order of the item above (Up)
  std::string rights;   // VEKAUTO01..05 as five characters, "A" allowed
  std::string help;     // VEKAYUDA memo
};

// The installed tree; captions are UTF-8.
std::vector<MenuRow> menu_rows();

// What is wrong with a tree, one line each (empty when it is sound): a window
// without a header, orders with gaps, a geometry that does not match its
// items or leaves the screen, broken Up/Down rings, targets that are no
// window, action items without a routine, rights other than "A"/"N".
std::vector<std::string> menu_problems(const std::vector<MenuRow>& rows);

// Appends the rows to the open menu table (captions converted to CP850).
void write_menu(const std::vector<MenuRow>& rows, table::Table& t);

}  // namespace vek::install

// The printer stream behind the device switch. Positioned writes become
// line ends, carriage returns and blanks, the way a report reaches paper:
//   row above the current one  -> form feed, then down from the top;
//   row below                  -> CR LF per row;
//   column left on the same row -> CR (the line is printed over);
//   every column shifted right by the margin.
#include <algorithm>

#include "platform/console/internal.h"

namespace vek {

bool Console::set_printer_file(const std::string& path, bool append) {
  close_printer();
  if (path.empty()) return true;
  auto p = std::make_unique<Printer>();
  p->out.open(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (!p->out.is_open()) return false;
  printer_ = std::move(p);
  prow_ = pcol_ = 0;
  return true;
}

void Console::close_printer() {
  if (printer_) printer_->out.close();
  printer_.reset();
}

bool Console::printer_open() const { return printer_ && printer_->out.good(); }

void Console::print_raw(std::string_view bytes) {
  if (printer_) printer_->out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  pcol_ += static_cast<int>(bytes.size());
}

void Console::eject() {
  if (printer_) printer_->out.put('\f');
  if (printer_) printer_->out.flush();
  prow_ = pcol_ = 0;
}

void Console::print_at(int row, int col, std::string_view text) {
  col = std::max(col, 0) + margin_;
  if (row < prow_) eject();
  while (prow_ < row) {
    if (printer_) printer_->out << "\r\n";
    ++prow_;
    pcol_ = 0;
  }
  if (col < pcol_) {
    if (printer_) printer_->out.put('\r');
    pcol_ = 0;
  }
  print_raw(std::string(static_cast<size_t>(col - pcol_), ' '));
  print_raw(text);
}

}  // namespace vek

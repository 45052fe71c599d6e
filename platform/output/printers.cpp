// The printers setting: printer names mapped to print commands.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/output/output.h"

namespace vek::output {
namespace {

// Turns the printers setting into a table of names and argument vectors, and fills in the marks of
// a command before it is run. load reads the file and gives its text to parse, which takes trimmed
// lines from setting_lines and cuts each command with split_words. A line that fails is noted in
// errors_ and skipped, so the other printers stay usable. A caller looks a printer up with find
// and passes the result to expand.
std::string trim_blanks(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

// Changes only a to z, whatever the locale; accented letters are compared byte for byte.
std::string upper_ascii(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return u;
}

// Blank-separated words; a double-quoted stretch keeps its blanks. False on
// an unclosed quote.
bool split_words(std::string_view s, std::vector<std::string>& words) {
  std::string cur;
  bool in_word = false, quoted = false;
  for (char c : s) {
    if (c == '"') {
      // Quotes may open and close inside a word and are dropped: a"b c"d becomes the single word
      // "ab cd".
      quoted = !quoted;
      // Set by the quote itself, so a pair with nothing between gives an empty word instead of
      // none.
      in_word = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (in_word) words.push_back(std::move(cur));
      cur.clear();
      in_word = false;
    } else {
      cur += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(cur));
  return !quoted;
}

}  // namespace

SettingLines setting_lines(std::string_view text) {
  SettingLines out;
  std::istringstream in{std::string(text)};
  std::string raw;
  // Blank and comment lines are counted too, so the numbers agree with what an editor shows.
  for (int n = 1; std::getline(in, raw); ++n) {
    std::string line = trim_blanks(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // Only the first '=' divides the line: "A = lp -o x=1" keeps "lp -o x=1" as its value.
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      out.unreadable.push_back(n);
      continue;
    }
    out.lines.push_back({n, trim_blanks(std::string_view(line).substr(0, eq)),
                         trim_blanks(std::string_view(line).substr(eq + 1))});
  }
  return out;
}

Printers Printers::parse(std::string_view text) {
  Printers p;
  SettingLines read = setting_lines(text);
  std::vector<std::pair<int, std::string>> errors;  // in line order
  for (int n : read.unreadable) errors.emplace_back(n, "no '='");
  for (SettingLine& l : read.lines) {
    Entry e{std::move(l.name), {}};
    if (e.name.empty()) {
      errors.emplace_back(l.line, "no printer name");
      continue;
    }
    if (!split_words(l.value, e.argv)) {
      errors.emplace_back(l.line, "unclosed quote");
      continue;
    }
    if (e.argv.empty()) {
      errors.emplace_back(l.line, "no command");
      continue;
    }
    // Runs after the checks above, so a faulty later line leaves the earlier entry in force. A
    // good one removes it and goes to the end, which keeps one entry per name.
    std::erase_if(p.entries_, [&](const Entry& x) { return upper_ascii(x.name) == upper_ascii(e.name); });
    p.entries_.push_back(std::move(e));
  }
  std::stable_sort(errors.begin(), errors.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [n, why] : errors) p.errors_.push_back("line " + std::to_string(n) + ": " + why);
  return p;
}

Printers Printers::defaults() { return parse("LPT1. = lp -o raw {archivo}\n"); }

Printers Printers::load(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return defaults();
  std::string text;
  if (!read_file(path, text)) {
    // A setting that is there but unreadable must not fall back to defaults.
    Printers p;
    p.errors_.push_back(path + ": cannot be read");
    return p;
  }
  return parse(text);
}

// The pointer leads into entries_, so it must not be used after this Printers object is gone. Null
// means no such printer.
const std::vector<std::string>* Printers::find(std::string_view name) const {
  std::string key = upper_ascii(trim_blanks(name));
  for (const Entry& e : entries_)
    if (upper_ascii(e.name) == key) return &e.argv;
  return nullptr;
}

std::vector<std::string> expand(const std::vector<std::string>& argv, const Substitutions& subs) {
  std::vector<std::string> out;
  bool file_named = false;
  for (const std::string& w : argv) {
    // One pass over the word, so a value is never read again as a mark.
    std::string r;
    bool only_marks = true;
    for (size_t i = 0; i < w.size();) {
      bool hit = false;
      for (const auto& [key, value] : subs) {
        const std::string mark = "{" + key + "}";
        // Near the end of the word compare looks only at what is left, so a cut-off mark does not
        // match and is copied as plain text.
        if (w.compare(i, mark.size(), mark) == 0) {
          r += value;
          i += mark.size();
          hit = true;
          // Counts even when the mark is only part of a word or its value is empty; either way
          // nothing is appended below.
          file_named |= key == "archivo";
          break;
        }
      }
      if (!hit) {
        // Text outside known marks is copied a character at a time: with ancho = 80, "-w{ancho}"
        // becomes "-w80", and an unknown "{x}" stays as written.
        r += w[i++];
        only_marks = false;
      }
    }
    // "{modo}" with no mode given is no argument at all, not an empty one.
    if (!(r.empty() && only_marks && !w.empty())) out.push_back(std::move(r));
  }
  if (!file_named)
    for (const auto& [key, value] : subs)
      if (key == "archivo") out.push_back(value);
  return out;
}

}  // namespace vek::output

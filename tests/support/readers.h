// Independent readers of the files the reports write: LibreOffice's
// headless Calc for workbooks (to CSV), poppler's pdftotext and pdfinfo for
// PDF documents, python3's zipfile for the workbook's styles. Each starts
// from an argument vector (no shell) with its output caught in a file; a
// test that uses them links vek_output.
//
//   if (!have_tool("soffice")) GTEST_SKIP() << "soffice (libreoffice-calc-nogui) is not installed";
//   auto sheets = workbook_as_csv(dir + "/CONS03.XLSX", dir + "/perfil");
//   EXPECT_EQ(sheets["Movimiento"][7][0], "110505");
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/output/output.h"

namespace vek::test {

// True when `name` is a program on PATH.
inline bool have_tool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && ::access((d + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// Runs argv (no shell); its standard output, or ok false when it failed.
struct Ran {
  bool ok = false;
  std::string out;
};
inline Ran run_reader(const std::vector<std::string>& argv, const std::string& scratch) {
  const std::string out_file = scratch + "/reader.out";
  Ran r;
  r.ok = output::run(argv, out_file).ok();
  std::ifstream in(out_file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  r.out = ss.str();
  std::filesystem::remove(out_file);
  return r;
}

// One CSV line into its fields as written: a text cell keeps its quotes
// ("\"0105\""), so text and numbers can be told apart; commas inside
// quotes stay in the field.
inline std::vector<std::string> csv_fields(const std::string& line) {
  std::vector<std::string> f(1);
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted)
      f.emplace_back();
    else
      f.back() += c;
  }
  return f;
}

// A sheet read back: rows from 1, each its fields from column 1 (index 0).
using CsvSheet = std::vector<std::vector<std::string>>;

// Every sheet of each workbook, by file and sheet name, as LibreOffice reads
// them: UTF-8, text cells quoted, numbers as stored (not as shown).
// `profile` is a folder of the test's own, so parallel tests never share a
// LibreOffice profile. One start of LibreOffice for all the files.
inline std::map<std::string, std::map<std::string, CsvSheet>> workbooks_as_csv(
    const std::vector<std::string>& files, const std::string& profile) {
  namespace fs = std::filesystem;
  const std::string out = profile + "/csv";
  fs::create_directories(out);
  // Comma, double quote, UTF-8, from line 1, quote every text cell, values
  // not as shown, every sheet to a file of its own.
  std::vector<std::string> argv{"soffice", "-env:UserInstallation=file://" + profile + "/lo", "--headless",
                                "--convert-to",
                                "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false,-1",
                                "--outdir", out};
  argv.insert(argv.end(), files.begin(), files.end());
  run_reader(argv, profile);
  std::map<std::string, std::map<std::string, CsvSheet>> books;
  for (const std::string& file : files) {
    const std::string stem = fs::path(file).stem().string() + "-";
    for (const auto& e : fs::directory_iterator(out)) {
      const std::string name = e.path().stem().string();
      if (name.rfind(stem, 0) != 0) continue;
      std::ifstream in(e.path());
      CsvSheet rows;
      for (std::string line; std::getline(in, line);) rows.push_back(csv_fields(line));
      books[file][name.substr(stem.size())] = rows;
    }
  }
  fs::remove_all(out);
  return books;
}
inline std::map<std::string, CsvSheet> workbook_as_csv(const std::string& file, const std::string& profile) {
  return workbooks_as_csv({file}, profile)[file];
}

// What the workbook's XML says of its cells and columns, one line each:
//   "Hoja!A1 bold border right fmt=#,##0.00"   and   "Hoja!col 7 width 40"
// (only cells with a style and columns with a width).
inline std::string workbook_styles(const std::string& file, const std::string& scratch) {
  static const char* kScript = R"PY(
import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
import xml.etree.ElementTree as ET
st = ET.fromstring(z.read('xl/styles.xml'))
fmts = {n.get('numFmtId'): n.get('formatCode') for n in st.iter('{%s}numFmt' % ns['m'])}
fmts.update({'14': 'dd/mm/yyyy' if '14' not in fmts else fmts['14']})
fonts = [f.find('m:b', ns) is not None for f in st.find('m:fonts', ns)]
borders = [b.find('m:bottom', ns) is not None and b.find('m:bottom', ns).get('style') is not None
           for b in st.find('m:borders', ns)]
xfs = list(st.find('m:cellXfs', ns))
wb = ET.fromstring(z.read('xl/workbook.xml'))
names = [s.get('name') for s in wb.find('m:sheets', ns)]
for i, name in enumerate(names):
    ws = ET.fromstring(z.read('xl/worksheets/sheet%d.xml' % (i + 1)))
    cols = ws.find('m:cols', ns)
    if cols is not None:
        for c in cols:
            # Stored with the cell padding added; shown as the width that was set.
            print('%s!col %s width %g' % (name, c.get('min'), round((float(c.get('width')) * 7 - 5) / 7, 2)))
    for c in ws.iter('{%s}c' % ns['m']):
        s = c.get('s')
        if not s or s == '0':
            continue
        xf = xfs[int(s)]
        words = []
        if fonts[int(xf.get('fontId', 0))]: words.append('bold')
        if borders[int(xf.get('borderId', 0))]: words.append('border')
        al = xf.find('m:alignment', ns)
        if al is not None and al.get('horizontal'): words.append(al.get('horizontal'))
        f = xf.get('numFmtId', '0')
        if f != '0': words.append('fmt=' + fmts.get(f, f))
        print('%s!%s %s' % (name, c.get('r'), ' '.join(words)))
)PY";
  return run_reader({"python3", "-c", kScript, file}, scratch).out;
}

// The document's text as pdftotext lays it out, pages parted by form feeds.
inline std::string pdf_as_text(const std::string& file, const std::string& scratch) {
  return run_reader({"pdftotext", "-layout", "-enc", "UTF-8", file, "-"}, scratch).out;
}

// Every word of a document with its box in points (y from the top), as
// pdftotext -bbox gives them: exact positions, where -layout only guesses
// columns.
struct PdfWord {
  int page;
  double x_min, y_min, x_max, y_max;
  std::string text;  // UTF-8
};
inline std::vector<PdfWord> pdf_words(const std::string& file, const std::string& scratch) {
  const std::string html = run_reader({"pdftotext", "-bbox", "-enc", "UTF-8", file, "-"}, scratch).out;
  std::vector<PdfWord> words;
  int page = 0;
  auto attr = [&](size_t from, const std::string& name) {
    const size_t at = html.find(name + "=\"", from);
    return at == std::string::npos ? 0.0 : std::strtod(html.c_str() + at + name.size() + 2, nullptr);
  };
  for (size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
    if (html.compare(at, 5, "<page") == 0) ++page;
    if (html.compare(at, 5, "<word") != 0) continue;
    const size_t open_end = html.find('>', at), close = html.find("</word>", at);
    if (open_end == std::string::npos || close == std::string::npos) break;
    words.push_back({page, attr(at, "xMin"), attr(at, "yMin"), attr(at, "xMax"), attr(at, "yMax"),
                     html.substr(open_end + 1, close - open_end - 1)});
  }
  return words;
}

// pdfinfo's value for a key ("Pages", "Title", "Page size").
inline std::string pdf_info(const std::string& file, const std::string& key, const std::string& scratch) {
  std::stringstream in(run_reader({"pdfinfo", file}, scratch).out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + ":", 0) == 0) {
      std::string v = line.substr(key.size() + 1);
      return v.substr(v.find_first_not_of(' '));
    }
  return {};
}

// Makes `dir` a folder nobody may write in, root included (its mode, and
// the immutable attribute where the file system has it); false when that
// cannot be done here. undo_unwritable puts it back.
inline bool make_unwritable(const std::string& dir) {
  const std::string parent = std::filesystem::path(dir).parent_path().string();
  ::chmod(dir.c_str(), 0555);
  if (::geteuid() == 0) run_reader({"chattr", "+i", dir}, parent);
  const std::string probe = dir + "/probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return true;
  ::close(fd);
  ::unlink(probe.c_str());
  return false;
}
inline void undo_unwritable(const std::string& dir) {
  if (::geteuid() == 0) run_reader({"chattr", "-i", dir}, std::filesystem::path(dir).parent_path().string());
  ::chmod(dir.c_str(), 0755);
}

}  // namespace vek::test

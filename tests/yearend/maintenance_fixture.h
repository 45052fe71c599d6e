// The small year of year_end_fixture.h, for the maintenance routines that
// rewrite a company-year's files: what every table of the year holds (rows,
// deletion marks and all), whether every index file finds every row
// without being rebuilt, the month check of every period, the company
// folder's files kept and put back, and a routine run in a child process
// killed at its Nth call that changes the disk.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "catalog/fileset.h"
#include "tests/platform/table/crashes.h"
#include "tests/yearend/year_end_fixture.h"

namespace vek::testing {

class MaintenanceTest : public YearEndTest {
 protected:
  using Files = std::map<std::string, std::string>;  // name -> bytes

  static std::string folder() { return resolve(catalog::company_folder(DataTree::kCompany)); }

  static std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every file of the company folder (this year's and the others').
  static Files files() {
    Files f;
    for (auto& e : std::filesystem::directory_iterator(folder()))
      if (e.is_regular_file()) f[e.path().filename().string()] = bytes_of(e.path().string());
    return f;
  }
  // The files as they were; a swap set's leftovers ("VS" folders) go too.
  static void put_back(const Files& f) {
    for (auto& e : std::filesystem::directory_iterator(folder()))
      if (e.is_regular_file() || (e.is_directory() && e.path().filename().string().rfind("VS", 0) == 0))
        std::filesystem::remove_all(e.path());
    for (auto& [n, b] : f) std::ofstream(folder() + "/" + n, std::ios::binary) << b;
  }

  // Every table of the year, row by row: "HO012603 2 deleted|<fields>|"
  // ("2 |" when live); a missing table reads "HY0126 missing".
  static std::vector<std::string> year_rows() {
    std::vector<std::string> out;
    for (const catalog::YearFile& yf : catalog::year_files()) {
      for (int m = yf.span == catalog::Span::Month ? 1 : 0; m <= (yf.span == catalog::Span::Month ? 13 : 0); ++m) {
        const std::string mes = m ? catalog::period_text(m) : "";
        const std::string name = catalog::table_base(yf.prefix, DataTree::kCompany, "26", mes);
        const std::string path = resolve(base(yf.prefix, mes) + ".DBF");
        if (!std::filesystem::exists(path)) {
          out.push_back(name + " missing");
          continue;
        }
        auto t = table::Table::open(path, table::OpenMode::Shared);
        if (!t) throw std::runtime_error(name + " is held open");
        std::string fields;
        for (auto& f : t->structure()) fields += f.name + " ";
        out.push_back(name + " " + fields);
        for (uint32_t r = 1; r <= t->reccount(); ++r) {
          t->go_to(r);
          std::string row = name + " " + std::to_string(r) + (t->deleted() ? " deleted|" : " |");
          for (auto& f : t->structure()) row += (f.type == 'M' ? t->m(f.name) : t->c(f.name)) + "|";
          out.push_back(row);
        }
      }
    }
    return out;
  }

  // Index files that do not hold one entry per row in key order: each is
  // attached (which would rebuild a stale one: its bytes then change) and
  // walked; it must reach every live row once.
  static std::vector<std::string> index_faults() {
    std::vector<std::string> out;
    for (const catalog::YearFile& yf : catalog::year_files()) {
      if (yf.indexes.empty()) continue;
      for (int m = yf.span == catalog::Span::Month ? 1 : 0; m <= (yf.span == catalog::Span::Month ? 13 : 0); ++m) {
        const std::string mes = m ? catalog::period_text(m) : "";
        const std::string path = resolve(base(yf.prefix, mes) + ".DBF");
        if (!std::filesystem::exists(path)) continue;
        for (const catalog::IndexSpec& ix : yf.indexes) {
          const std::string ntx = resolve(catalog::company_folder(DataTree::kCompany) +
                                          catalog::table_base(ix.prefix, DataTree::kCompany, "26", mes) + ".NTX");
          const std::string before = bytes_of(ntx);
          auto t = table::Table::open(path, table::OpenMode::Shared);
          t->set_index({ntx});
          long live = t->count();  // in index order
          t->set_order(0);
          if (live != t->count()) out.push_back(ntx + ": " + std::to_string(live) + " rows by the index");
          t.reset();
          if (bytes_of(ntx) != before) out.push_back(ntx + ": rebuilt when attached");
        }
      }
    }
    return out;
  }

  // What the month check finds in every period.
  static std::vector<std::string> every_month_differences() {
    std::vector<std::string> out;
    for (int m = 1; m <= 13; ++m)
      for (auto& d : month_differences(catalog::period_text(m))) out.push_back(catalog::period_text(m) + ": " + d);
    return out;
  }

  // A kill leaves the page cache as it is, so the child need not wait for
  // the disk: its flushes are counted, not made.
  struct Die : table::testing::DieAtCall {
    using DieAtCall::DieAtCall;
    std::vector<long> renames;  // the calls that were renames
    int rename(const char* a, const char* b) override {
      renames.push_back(calls);
      return DieAtCall::rename(a, b);
    }
    int fsync(int) override { return tick(), 0; }
    int fdatasync(int) override { return tick(), 0; }
    int fdatasync_many(const int*, size_t) override { return tick(), 0; }
  };

  // Runs `fn` in a child killed at its call `n` that changes the disk;
  // true when it was killed there (false: it ran to its end).
  template <class Fn>
  static bool killed_at(long n, Fn fn) {
    const int status = table::testing::status_of_child<Die>(n, fn);
    EXPECT_NE(status, 5) << "the routine failed when killed at call " << n;
    return status == 3;
  }
  // Where to kill `fn`: a sample of its calls spread over the run, and
  // around each run of renames (a swap) the calls just before it, every
  // other rename and the calls just after.
  template <class Fn>
  static std::vector<long> kill_points(Fn fn) {
    Die count;
    {
      table::OsOverride guard(&count);
      fn();
    }
    std::set<long> at;
    for (long n = 0; n < count.calls; n += std::max<long>(1, count.calls / 20)) at.insert(n);
    const std::vector<long>& r = count.renames;
    for (size_t i = 0; i < r.size(); ++i) {
      const bool first = i == 0 || r[i - 1] + 1 != r[i], last = i + 1 == r.size() || r[i + 1] != r[i] + 1;
      if (first)
        for (long k = 1; k <= 3; ++k) at.insert(r[i] - k);
      if (first || last || i % 2 == 0) at.insert(r[i]);
      if (last)
        for (long k = 1; k <= 3; ++k) at.insert(r[i] + k);
    }
    std::vector<long> all, out;
    for (long n : at)
      if (n >= 0 && n < count.calls) all.push_back(n);
    // Under the sanitizers a fork costs far more: a sample of them.
    const size_t stride = static_cast<size_t>(table::testing::kRecoveryStride);
    for (size_t i = 0; i < all.size(); ++i)
      if (i % stride == 0 || i + 3 >= all.size()) out.push_back(all[i]);
    return out;
  }

  // `run` (true when it succeeds) killed at each of kill_points, the year
  // opened again after each kill: every table is as before the run or
  // every one as after it, and both outcomes are met.
  void kills_leave_before_or_after(const std::function<bool()>& run) {
    const Files start = files();
    const std::vector<std::string> before = year_rows();
    const std::vector<long> at = kill_points([&] { ASSERT_TRUE(run()); });
    const std::vector<std::string> after = year_rows();
    ASSERT_NE(before, after);
    int olds = 0, news = 0;
    for (long n : at) {
      put_back(start);
      ASSERT_TRUE(killed_at(n, [&] { (void)run(); })) << n;
      const std::vector<std::string> now = year_rows();  // opening recovers
      if (now == before) {
        ++olds;
      } else {
        ASSERT_EQ(now, after) << "killed at call " << n;
        ++news;
      }
    }
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 0);
  }
};

}  // namespace vek::testing

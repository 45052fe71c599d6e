// Small real tables of a company-year in a temporary folder, open shared
// under their aliases as an entry screen has them, on the in-memory screen.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "catalog/layouts.h"
#include "platform/table/table.h"
#include "screen_fixture.h"

namespace vek::test {

// Field values of one row, by field name: text as stored or, for numbers,
// the amount's text ("1234.50").
using Row = std::map<std::string, std::string>;

class TablesTest : public ScreenTest {
 protected:
  std::string dir;

  void SetUp() override {
    ScreenTest::SetUp();
    std::string tmpl = (std::filesystem::temp_directory_path() / "vek_tables_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl + "/";
  }
  void TearDown() override {
    ScreenTest::TearDown();
    std::filesystem::remove_all(dir);
  }

  // Creates `file` in the folder with its indexes (key expression, index
  // file; the first orders it) and opens it shared under `alias`.
  void open_table(const std::string& alias, const std::string& file, const catalog::Fields& fields,
                  const std::vector<std::pair<std::string, std::string>>& indexes) {
    table::Table::create(dir + file, fields);
    std::vector<std::string> ntx;
    {
      auto t = table::Table::open(dir + file, table::OpenMode::Exclusive);
      ASSERT_TRUE(t);
      for (const auto& [key, name] : indexes) {
        t->index_on(key, dir + name);
        ntx.push_back(dir + name);
      }
    }
    ASSERT_TRUE(db().use(alias, dir + file, table::OpenMode::Shared, ntx));
  }

  table::Table& t(const std::string& alias) {
    table::Table* p = db().find(alias);
    if (!p) throw std::logic_error("no table under " + alias);
    return *p;
  }

  // Appends a row under its record lock.
  void add(const std::string& alias, const Row& values) {
    table::Table& tb = t(alias);
    ASSERT_TRUE(tb.append_blank());
    for (const auto& [field, value] : values) put(tb, field, value);
    tb.unlock();
    tb.commit();
  }

  static void put(table::Table& tb, const std::string& field, const std::string& value) {
    for (const auto& f : tb.structure())
      if (f.name == field) {
        if (f.type == 'N')
          tb.put(field, Amount::parse(value));
        else
          tb.put(field, value);
        return;
      }
    throw std::logic_error("no field " + field);
  }

  // Whether the fields of the row found by `key` (exactly) hold `expected`
  // (text compared without trailing blanks).
  ::testing::AssertionResult row_is(const std::string& alias, const std::string& key, const Row& expected) {
    table::Table& tb = t(alias);
    if (!tb.seek_exact(key)) return ::testing::AssertionFailure() << "no row " << key << "\n" << screen();
    for (const auto& [field, want] : expected) {
      std::string got = rtrim(tb.c(field));
      if (got != rtrim(want))
        return ::testing::AssertionFailure() << key << " " << field << " is \"" << to_utf8(got)
                                             << "\", not \"" << to_utf8(want) << "\"\n" << screen();
    }
    return ::testing::AssertionSuccess();
  }

  // How many visible rows carry `key` in `field` (a full scan, not the index).
  long rows_with(const std::string& alias, const std::string& field, const std::string& key) {
    table::Table& tb = t(alias);
    const std::string want = padr(key, tb.c(field).size());
    return tb.count([&](const table::Table& r) { return r.c(field) == want; });
  }

  // Runs a routine with the keys; one that waits for more keys than the
  // script holds fails the test with the screen.
  template <class F>
  void run(F routine, std::string_view keys) {
    mc.keys(keys);
    try {
      routine();
    } catch (const KeyScriptEnded& e) {
      ADD_FAILURE() << "waited for a key the script does not have:\n" << e.what();
      return;
    }
    EXPECT_EQ(mc.keys_pending(), 0u) << "keys left over\n" << screen();
  }

  // Runs a routine with the keys until it waits for one more (a notice's
  // acknowledge, a prompt), so the screen shows it there.
  template <class F>
  void run_to_wait(F routine, std::string_view keys) {
    mc.keys(keys);
    EXPECT_THROW(routine(), KeyScriptEnded) << screen();
  }
};

}  // namespace vek::test

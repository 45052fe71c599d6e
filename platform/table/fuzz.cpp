/*
 * Builds a small table with five field types, writes the given bytes over the start of one of its
 * files and drives the engine over the result. fuzz_one() seeds the directory itself on each call
 * and swallows the two exceptions that damaged bytes may raise. fuzz_seed_bytes() only reads, so
 * fuzz_seed() must have run in that directory first.
 */
#include "platform/table/fuzz.h"

#include "platform/table/file.h"
#include "platform/table/table.h"

namespace vek::table {

namespace {
std::string name_of(const std::string& dir, FuzzFile which) {
  return dir + (which == FuzzFile::Data ? "/T.DBF" : which == FuzzFile::Memo ? "/T.DBT" : "/T.NTX");
}
}  // namespace

void fuzz_seed(const std::string& dir) {
  Table::create(dir + "/T.DBF", {{"CODE", 'C', 8}, {"AMT", 'N', 12, 2}, {"DAY", 'D', 8},
                                 {"OK", 'L', 1}, {"NOTE", 'M', 10}});
  auto t = Table::open(dir + "/T.DBF");
  // 7 and 40 share no factor, so the codes 1000 to 1039 each occur once but out of order (i = 1
  // gives 1007, i = 6 gives 1002) and index order differs from record order. From i = 27 on, a
  // note is longer than one 512-byte memo block.
  for (int i = 0; i < 40; ++i) {
    if (!t->append_blank()) throw TableError(t->path(), "semilla sin registro");
    t->put("CODE", std::to_string(1000 + (i * 7) % 40));
    t->put("AMT", vek::Amount::of(i * 125 - 900, 2));
    t->put("DAY", vek::Date::ymd(2026, 1 + i % 12, 1 + i % 28));
    t->put("OK", i % 2 == 0);
    if (i % 3 == 0) t->put("NOTE", "note " + std::to_string(i) + std::string(i * 20, 'x'));
    if (i % 5 == 0) t->delete_record();
  }
  t->index_on("CODE+DTOS(DAY)+STR(AMT,12,2)", dir + "/T.NTX");
  t->commit();
}

std::string fuzz_seed_bytes(const std::string& dir, FuzzFile which) {
  File f(name_of(dir, which), false);
  std::string s(f.size(), '\0');
  f.read_exact(0, s.data(), s.size());
  return s;
}

int fuzz_one(const std::string& dir, FuzzFile which, const uint8_t* data, size_t size) {
  try {
    fuzz_seed(dir);
    {
      File f(name_of(dir, which), true);
      f.write(0, data, size);
    }
    auto t = Table::open(dir + "/T.DBF", OpenMode::Exclusive);
    if (!t) return 0;
    t->set_index({dir + "/T.NTX"});
    for (int order : {1, 0}) {
      t->set_order(order);
      // Both walks of one order share this counter, which ends them even when damaged data never
      // leads to an end.
      long guard = 0;
      for (t->go_top(); !t->eof() && guard < 100000; t->skip(), ++guard) {
        for (auto& f : t->structure()) {
          switch (f.type) {
            case 'N': (void)t->n(f.name); break;
            case 'D': (void)t->d(f.name); break;
            case 'L': (void)t->l(f.name); break;
            case 'M': (void)t->m(f.name); break;
            default: (void)t->c(f.name);
          }
        }
      }
      for (t->go_bottom(); !t->bof() && guard < 200000; t->skip(-1), ++guard) {
      }
    }
    t->set_order(1);
    t->seek("10");
    t->seek_exact("1007");
    (void)t->count();
  } catch (const TableError&) {
  } catch (const vek::AmountOverflow&) {
  }
  return 0;
}

}  // namespace vek::table

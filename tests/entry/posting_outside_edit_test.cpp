// Books changed by another dBASE program between two postings.
#include "posting_fixture.h"
#include "tests/support/python.h"

namespace vek::test {
namespace {

class PostingOutsideEdit : public PostingTest {
 protected:
  // The debit of March of the row of `code`, read in record order (a seek
  // through a stale index could miss it).
  std::optional<Amount> debit(const std::string& code) {
    table::Table& m = t("HMAE");
    m.set_order(0);
    std::optional<Amount> v;
    if (m.locate([&](const table::Table& r) { return r.c("HMCODIGO") == padr(code, 20); })) v = m.n("HMDEBI03");
    m.set_order(1);
    return v;
  }
};

TEST_F(PostingOutsideEdit, AKeyEditedByAnotherProgramDoesNotSendThePostingToTheWrongRow) {
  // An outside tool recoded a posting row (the key field changed, the
  // index left alone, the entry count the same): the posting's exact seek
  // landed on that row through the stale entry and added the line to an
  // account nobody typed. The seek now checks the row's key, rebuilds the
  // index, and the posting creates the row it wants.
  if (!python_has("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
  chart("110505");
  chart("110510");
  third("800123456", "CLIENTE UNO");
  LineSpec l;
  l.account = "110505";
  ASSERT_TRUE(post(l));
  const std::string was = catalog::posting_code("110505", "800123456");
  const std::string now = catalog::posting_code("110510", "800123456");
  reset_db();
  run_python(R"(
import dbf, sys
t = dbf.Table(sys.argv[1], codepage='cp850')
t.open(dbf.READ_WRITE)
for r in t:
    if r.hmcodigo == sys.argv[2]:
        with r: r.hmcodigo = sys.argv[3]
t.close()
)",
             {dir + base_of("HM") + ".DBF", was, now});
  open_books(dir);
  ASSERT_EQ(debit(now), A("1000.00"));
  l.value = "500.00";
  ASSERT_TRUE(post(l));
  EXPECT_EQ(debit(now), A("1000.00"));  // the recoded row is left alone
  EXPECT_EQ(debit(was), A("500.00"));   // the line's own row, made anew
  EXPECT_EQ(debit("110505*"), A("1500.00"));
}

}  // namespace
}  // namespace vek::test

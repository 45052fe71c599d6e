// What the operator reads when a line is not posted.
#include <cerrno>

#include "platform/table/os.h"
#include "posting_fixture.h"

namespace vek::test {
namespace {

// Every write fails as on a full disk.
struct DiskFull : table::Os {
  ssize_t pwrite(int, const void*, size_t, off_t) override {
    errno = ENOSPC;
    return -1;
  }
};

class PostingMessage : public PostingTest {};

TEST_F(PostingMessage, ARefusalShowsItsWholeCauseInSpanish) {
  // The refusal was cut at 86 characters and the engine's cause was
  // English: "No space left on device" never reached the screen.
  chart("110505");
  third("800123456", "CLIENTE UNO");
  LineSpec l;
  l.account = "110505";
  set_line(l);
  DiskFull full;
  entry::PostOutcome out;
  {
    table::OsOverride guard(&full);
    run_until_waiting([&] { out = entry::GRABMVTO({.echo = false, .message = true}); });
  }
  // The box over the value area, its rows joined as the operator reads them.
  std::string shown;
  for (int r = 15; r <= 19; ++r) shown += rtrim(at(r, 17, 43)) + " ";
  const std::string why = L("no se pudo escribir (no queda espacio en el disco)");
  EXPECT_NE(shown.find(L("Línea no grabada (110505*- 800123456, cpte 08-1, período 03):")), std::string::npos)
      << to_utf8(shown) << "\n" << screen();
  EXPECT_NE(shown.find(why), std::string::npos) << to_utf8(shown) << "\n" << screen();
  reset_db();
  open_books(dir);
  EXPECT_EQ(t("HMOV").reccount(), 0u);
}

}  // namespace
}  // namespace vek::test

// A document composed whole, then sent in row order.
#include "documents/document_page.h"

#include <gtest/gtest.h>

namespace vek::documents {
namespace {

TEST(DocumentPage, PositionsInAnyOrderGoOutInRowOrderAndOverlay) {
  DocumentPage p(1);
  p.put(3, 10, "TOTAL");
  p.put(1, 0, "NOMBRE");
  p.put(3, 2, "CIUDAD");          // left of an earlier text on the same row
  p.put(3, 12, "  X");            // blanks leave what is under them
  p.code(0, 0, "\x0F");
  p.code(0, 0, "\x12");           // codes of one column in the order given
  p.code(3, 2, "\x1B" "G");       // before the character of its column
  EXPECT_EQ(p.bytes(), " \x0F\x12\r\n NOMBRE\r\n\r\n   \x1B" "GCIUDAD  TOTAX\r\n\f");
  EXPECT_EQ(p.row_text(0, 3), "   CIUDAD  TOTAX");
}

TEST(DocumentPage, PagesBreakOnlyWhereAskedAndEachEndsWithAFormFeed) {
  DocumentPage p(0);
  p.put(0, 0, "UNO");
  p.new_page();
  p.put(1, 1, "DOS");
  EXPECT_EQ(p.pages(), 2);
  EXPECT_EQ(p.bytes(), "UNO\r\n\f\r\n DOS\r\n\f");
  EXPECT_EQ(DocumentPage().bytes(), "\f");  // an empty page still ejects
}

TEST(DocumentPage, ARowPrintedOverGoesOutAfterACarriageReturn) {
  DocumentPage p(1);
  p.put(0, 0, "CUENTA  VALOR");
  p.put_over(0, 0, "______  _____");
  p.put(1, 0, "X");
  EXPECT_EQ(p.bytes(), " CUENTA  VALOR\r ______  _____\r\n X\r\n\f");
  EXPECT_EQ(p.row_text(0, 0), " CUENTA  VALOR") << "the row as its own text";
}

}  // namespace
}  // namespace vek::documents

// The year's file list, the years a company folder offers, and the ZIP
// layer: what it writes, and what it refuses to believe when it reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "backup/archive.h"
#include "backup/file_list.h"
#include "backup/archive_fuzz.h"
#include "platform/output/output.h"
#include "tests/backup/zip_maker.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;
using namespace vek::backup;

TEST(FileList, NamesTheYearsFilesInTheFixedOrder) {
  auto names = ARCHIVO("01", "24");
  ASSERT_EQ(names.size(), 98u);
  EXPECT_EQ(names[0], "HE0124.DBF");
  EXPECT_EQ(names[11], "HY0124.DBF");
  EXPECT_EQ(names[12], "HA012401.DBF");
  EXPECT_EQ(names[24], "HA012413.DBF");
  EXPECT_EQ(names[25], "HB012401.DBF");
  EXPECT_EQ(names[63], "HO012413.DBF");
  EXPECT_EQ(names[64], "HC012401.NTX");
  EXPECT_EQ(names[89], "HO012413.NTX");
  EXPECT_EQ(names[90], "H10124.NTX");
  EXPECT_EQ(names[97], "HY0124.NTX");
  EXPECT_EQ(archive_name("01", "24"), "H01ANO24.ZIP");
  EXPECT_EQ(master_name("A7", "99"), "HMA799.DBF");
}

TEST(FileList, RefusesCodesThatAreNotCodes) {
  for (const char* bad : {"", "1", "012", "0a", "../", "0/", "0.", " 1"})
    EXPECT_THROW(ARCHIVO(bad, "24"), std::invalid_argument) << bad;
  for (const char* bad : {"", "2", "024", "2a", "..", "-1"})
    EXPECT_THROW(ARCHIVO("01", bad), std::invalid_argument) << bad;
}

TEST(FileList, ReadsNinetiesAsTheLastCentury) {
  struct Case {
    const char* yy;
    int year;
  } cases[] = {{"00", 2000}, {"24", 2024}, {"89", 2089}, {"90", 1990}, {"99", 1999}};
  for (const auto& c : cases) {
    EXPECT_EQ(four_digit_year(c.yy), c.year) << c.yy;
    EXPECT_EQ(two_digit_year(c.year), c.yy);
  }
}

class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vek-archive-XXXXXX";
    dir = ::mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string p(const std::string& name) const { return dir + "/" + name; }
  void touch(const std::string& name, const std::string& bytes = "x") const {
    std::ofstream(p(name), std::ios::binary) << bytes;
  }
  std::string dir;
};

TEST_F(Folder, OnlyThirdPartyTablesOfTheCompanyGiveYears) {
  for (const char* n : {"HT0199.DBF", "ht0124.dbf", "HT0124.NTX", "HT0224.DBF", "HT01245.DBF", "HT01AB.DBF",
                        "HT0123.DBF.OLD", "XHT0122.DBF", "HM0121.DBF"})
    touch(n);
  fs::create_directory(p("HT0120.DBF"));  // a folder of that name is no table
  EXPECT_EQ(years_of(dir, "01"), (std::vector<int>{1999, 2024}));
  EXPECT_EQ(years_of(dir, "02"), (std::vector<int>{2024}));
  EXPECT_TRUE(years_of(dir, "03").empty());
  EXPECT_TRUE(years_of(dir, "..").empty());
}

TEST_F(Folder, WritesMembersInOrderAndUnzipAgrees) {
  std::string big(300000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>("ABCDEF 0123456789"[i % 17]);
  touch("B.DBF", big);
  touch("A.NTX", "index bytes");
  std::vector<double> seen;
  write_archive(p("OUT.ZIP"), {{"B.DBF", p("B.DBF")}, {"A.NTX", p("A.NTX")}}, 5, [&](double f) {
    seen.push_back(f);
    return true;
  });
  ASSERT_FALSE(seen.empty());
  EXPECT_DOUBLE_EQ(seen.back(), 1.0);
  test::expect_unzip_agrees(p("OUT.ZIP"));

  ArchiveReader r(p("OUT.ZIP"));
  ASSERT_EQ(r.entries().size(), 2u);
  EXPECT_EQ(r.entries()[0].name, "B.DBF");
  EXPECT_EQ(r.entries()[1].name, "A.NTX");
  r.extract(0, p("copy"));
  EXPECT_EQ(read_bytes(p("copy")), big);
  EXPECT_LT(fs::file_size(p("OUT.ZIP")), big.size() / 10);  // deflated
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string()[0] == '.';
  EXPECT_EQ(files, 0);
}

TEST_F(Folder, AFailedOrCancelledWriteLeavesTheOldArchive) {
  touch("OUT.ZIP", "the old archive");
  touch("A.DBF", std::string(100000, 'a'));
  // A member that vanished before packing.
  EXPECT_THROW(write_archive(p("OUT.ZIP"), {{"A.DBF", p("A.DBF")}, {"B.DBF", p("B.DBF")}}, 5), ArchiveError);
  EXPECT_EQ(read_bytes(p("OUT.ZIP")), "the old archive");
  EXPECT_THROW(write_archive(p("OUT.ZIP"), {{"A.DBF", p("A.DBF")}}, 5, [](double) { return false; }), ArchiveError);
  EXPECT_EQ(read_bytes(p("OUT.ZIP")), "the old archive");
  int temps = 0;
  for (const auto& e : fs::directory_iterator(dir)) temps += e.path().filename().string()[0] == '.';
  EXPECT_EQ(temps, 0);
}

// Offsets of a stored entry's bytes: just after its local header.
size_t data_offset(const std::string& zip, const std::string& name) {
  size_t at = zip.find(name);
  return at + name.size();  // no extra field in archives made by make_zip
}

TEST_F(Folder, ExtractionChecksTheChecksumAndTheLength) {
  const std::string content = "HM0126 records, stored as they are";
  make_zip(p("S.ZIP"), {{"HM0126.DBF", content, true}});
  std::string bytes = read_bytes(p("S.ZIP"));

  // One byte of the data changed: the CRC no longer agrees.
  std::string bad = bytes;
  bad[data_offset(bytes, "HM0126.DBF") + 3] ^= 0x20;
  std::ofstream(p("CRC.ZIP"), std::ios::binary) << bad;
  ArchiveReader r(p("CRC.ZIP"));
  try {
    r.extract(0, p("out"));
    FAIL() << "a changed byte went through";
  } catch (const ArchiveError& e) {
    EXPECT_NE(std::string(e.what()).find("HM0126.DBF"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(p("out")));  // nothing half written is left

  // The destination must be new: nothing is written over.
  touch("there", "keep");
  ArchiveReader good(p("S.ZIP"));
  EXPECT_THROW(good.extract(0, p("there")), ArchiveError);
  EXPECT_EQ(read_bytes(p("there")), "keep");
}

TEST_F(Folder, NotAnArchiveIsAnError) {
  touch("NO.ZIP", "PK\x03\x04 but nothing after");
  EXPECT_THROW(ArchiveReader(p("NO.ZIP")), ArchiveError);
  EXPECT_THROW(ArchiveReader(p("MISSING.ZIP")), ArchiveError);
}

TEST_F(Folder, FileChecksumIsTheZipOne) {
  touch("A.DBF", "123456789");
  uint32_t crc = 0;
  uint64_t size = 0;
  ASSERT_TRUE(file_crc(p("A.DBF"), crc, size));
  EXPECT_EQ(crc, 0xCBF43926u);  // the CRC-32 check value
  EXPECT_EQ(size, 9u);
  EXPECT_FALSE(file_crc(p("NONE"), crc, size));
}

// The fuzz entry over mutated archives: the reader refuses, never crashes,
// and writes nothing but its own entries in its folder.
TEST_F(Folder, MutatedArchivesAreReadSafely) {
  const std::string seed = fuzz_seed();
  std::mt19937 rng(2201);
  for (int round = 0; round < 400; ++round) {
    std::string bytes = seed;
    switch (round % 5) {
      case 0:  // flip a few bits anywhere
        for (int k = 0; k < 4; ++k) bytes[rng() % bytes.size()] ^= static_cast<char>(1 << (rng() % 8));
        break;
      case 1:  // cut short
        bytes.resize(rng() % bytes.size());
        break;
      case 2:  // the central directory and end record, where sizes and offsets live
        for (int k = 0; k < 3; ++k) {
          size_t tail = std::min<size_t>(bytes.size(), 140);
          bytes[bytes.size() - 1 - rng() % tail] = static_cast<char>(rng());
        }
        break;
      case 3:  // a run of one byte
        for (size_t at = rng() % bytes.size(), k = 0; k < 24 && at + k < bytes.size(); ++k)
          bytes[at + k] = static_cast<char>(rng());
        break;
      default:  // the local headers' names and lengths
        bytes[rng() % std::min<size_t>(bytes.size(), 60)] = static_cast<char>(rng());
    }
    fuzz_one(dir, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"F.ZIP"});
}

}  // namespace
}  // namespace vek::test

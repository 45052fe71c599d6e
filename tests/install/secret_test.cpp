/*
 * Exercises the hashing of passwords and company keys, the check of typed keys and the wiping of a
 * buffer. The hash tests mostly hand a stored text back to its verify function, since a fresh salt
 * rules out comparing two hashes. Cost::Minimum keeps them quick.
 */
#include "shell/secret.h"

#include <gtest/gtest.h>

namespace vek::secret {
namespace {

TEST(Secret, PasswordsVerifyWithoutRegardToLetterCase) {
  std::string stored = hash_password("Abc12z", Cost::Minimum);
  EXPECT_TRUE(verify_password(stored, "Abc12z"));
  EXPECT_TRUE(verify_password(stored, "ABC12Z"));
  EXPECT_TRUE(verify_password(stored, "abc12z"));
  // Ignoring case must not loosen anything else: a different last letter and a missing one both
  // fail.
  EXPECT_FALSE(verify_password(stored, "abc12y"));
  EXPECT_FALSE(verify_password(stored, "abc12"));
  EXPECT_EQ(stored.find("ABC12Z"), std::string::npos);
  EXPECT_EQ(stored.find("Abc12z"), std::string::npos);
}

TEST(Secret, CompanyKeysVerifyExactlyAsTyped) {
  std::string stored = hash_company_key("Emp001", Cost::Minimum);
  EXPECT_TRUE(verify_company_key(stored, "Emp001"));
  EXPECT_FALSE(verify_company_key(stored, "EMP001"));
  EXPECT_FALSE(verify_company_key(stored, "emp001"));
}

TEST(Secret, HashesAreSaltedArgon2idThatFitTheStoredField) {
  std::string a = hash_password("DEMO01", Cost::Minimum);
  std::string b = hash_password("DEMO01", Cost::Minimum);
  EXPECT_NE(a, b);  // a fresh salt each time
  EXPECT_EQ(a.rfind("$argon2id$", 0), 0u);
  EXPECT_LT(a.size(), static_cast<size_t>(kStoredWidth));
  std::string interactive = hash_password("DEMO01", Cost::Interactive);
  EXPECT_LT(interactive.size(), static_cast<size_t>(kStoredWidth));
  // The stored text carries its own cost: no setting is needed to check it.
  EXPECT_TRUE(verify_password(interactive, "demo01"));
}

TEST(Secret, AStoredFieldIsReadWithItsPadding) {
  std::string stored = hash_password("DEMO01", Cost::Minimum);
  // The subtraction needs a hash shorter than the field, as the previous test expects; a longer
  // one would wrap the unsigned count.
  std::string field = stored + std::string(kStoredWidth - stored.size(), ' ');
  EXPECT_TRUE(verify_password(field, "DEMO01"));
  // Blanks, the right password in clear and a hash header without salt or digest must all fail to
  // verify.
  for (const std::string& junk : {std::string(), std::string(kStoredWidth, ' '), std::string("DEMO01"),
                                  std::string(300, 'x'), std::string("$argon2id$v=19$m=8,t=1,p=1$")}) {
    EXPECT_FALSE(verify_password(junk, "DEMO01")) << junk;
  }
}

TEST(Secret, DefaultCostIsASetting) {
  Cost before = default_cost();
  set_default_cost(Cost::Minimum);
  std::string stored = hash_password("XYZ789");
  EXPECT_NE(stored.find("m=8,"), std::string::npos) << stored;  // 8 KiB, the minimum
  // The default outlives this test, so it is put back. A failed EXPECT does not leave the
  // function, so this line is still reached.
  set_default_cost(before);
}

// A key has exactly six characters, a trailing blank included. The 0x1f and 0xa4 keys have the
// right length and fail on that one character.
TEST(Secret, OnlyKeysTheSignInCanTypeAreAccepted) {
  struct Case {
    std::string key;
    bool ok;
  } cases[] = {
      {"DEMO01", true}, {"a b c ", true}, {"yyyyyy", true}, {"zzzzzz", false},  // 'z' is 122
      {"DEMO0", false}, {"DEMO012", false}, {"", false},    {std::string("DEMO0\x1f"), false},
      {"DEMO0\xa4", false},
  };
  for (const Case& c : cases) EXPECT_EQ(typeable_key(c.key), c.ok) << c.key;
}

TEST(Secret, WipeClearsTheBuffer) {
  std::string s = "DEMO01";
  wipe(s);
  EXPECT_TRUE(s.empty());
}

}  // namespace
}  // namespace vek::secret

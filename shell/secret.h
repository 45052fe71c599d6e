// Passwords of users and keys of companies, kept only as salted one-way
// hashes (argon2id through libsodium). The clear text is never stored,
// shown, printed or logged; it lives only as long as the call that hashes or
// checks it.
//
//   std::string stored = secret::hash_password("abc123");   // into VEKCLAV
//   if (secret::verify_password(t.c("VEKCLAV"), typed)) ...  // sign-in
//
// The stored text carries its own salt and cost parameters, so checking
// needs no setting and old hashes keep verifying after the cost changes.
//
// The stored fields VEKCLAV (users) and VEKECLAV (companies) are 128
// characters wide instead of the six that held a shifted key: the hash text
// needs up to crypto_pwhash_STRBYTES - 1 characters.
//
// Passwords are compared without regard to the case of ASCII letters (the
// typed text is upper-cased before hashing, as the stored form always was);
// company keys are compared exactly as typed.
//
// A hash cannot be searched for: a sign-in checks the typed text against each
// stored hash in turn, and uniqueness of a new password or key is a check of
// the new text against every stored hash.
#pragma once
#include <string>
#include <string_view>

namespace vek::secret {

inline constexpr int kStoredWidth = 128;  // width of VEKCLAV and VEKECLAV
inline constexpr int kTypedLength = 6;    // keys typed at sign-in

// Hashing cost. Interactive is for people; Minimum only makes test data
// cheap to build (the stored text says which one was used).
enum class Cost { Interactive, Minimum };
Cost default_cost();
void set_default_cost(Cost c);

std::string hash_password(std::string_view clear);
std::string hash_password(std::string_view clear, Cost cost);
bool verify_password(std::string_view stored, std::string_view clear);

std::string hash_company_key(std::string_view clear);
std::string hash_company_key(std::string_view clear, Cost cost);
bool verify_company_key(std::string_view stored, std::string_view clear);

// Overwrites a buffer that held clear text (the optimiser may not skip it).
void wipe(std::string& clear);

// What the sign-in's masked entry can produce: six characters, each with a
// code from 32 to 121. A key outside this can never be typed there.
bool typeable_key(std::string_view clear);

}  // namespace vek::secret

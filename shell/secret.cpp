/*
 * Turns passwords and company keys into argon2id hash texts and checks typed text against them.
 * Both kinds go through the same hash and verify; only passwords are folded with upper first. The
 * clear text is held in a Scratch for the length of the call, and libsodium is initialised on
 * first use.
 */
#include "shell/secret.h"

#include <sodium.h>

#include <stdexcept>
#include <string>

#include "platform/text/text.h"

namespace vek::secret {
namespace {

Cost g_default_cost = Cost::Interactive;

void ensure_sodium() {
  // sodium_init gives 1 when the library was already initialised, so any result from 0 up counts
  // as ready.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

// Clear text copied into a buffer that is wiped whatever happens.
class Scratch {
 public:
  explicit Scratch(std::string s) : s_(std::move(s)) {}
  ~Scratch() { sodium_memzero(s_.data(), s_.size()); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

std::string hash(const std::string& clear, Cost cost) {
  ensure_sodium();
  unsigned long long ops = crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
  size_t mem = crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE;
  if (cost == Cost::Minimum) {
    ops = crypto_pwhash_argon2id_OPSLIMIT_MIN;
    mem = crypto_pwhash_argon2id_MEMLIMIT_MIN;
  }
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, clear.data(), clear.size(), ops, mem,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return std::string(out);
}

bool verify(std::string_view stored, const std::string& clear) {
  ensure_sodium();
  // The field is blank-padded to its width; the hash text has no blanks.
  std::string s = rtrim(stored);
  // A blank field matches nothing, and a text of crypto_pwhash_STRBYTES or more would leave no
  // room for the closing zero.
  if (s.empty() || s.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(s.c_str(), clear.data(), clear.size()) == 0;
}

}  // namespace

Cost default_cost() { return g_default_cost; }
void set_default_cost(Cost c) { g_default_cost = c; }

std::string hash_password(std::string_view clear) { return hash_password(clear, g_default_cost); }
std::string hash_password(std::string_view clear, Cost cost) {
  // Must fold exactly as verify_password does: "abC123" is hashed as "ABC123".
  Scratch s(upper(clear));
  return hash(s.str(), cost);
}
bool verify_password(std::string_view stored, std::string_view clear) {
  Scratch s(upper(clear));
  return verify(stored, s.str());
}

std::string hash_company_key(std::string_view clear) {
  return hash_company_key(clear, g_default_cost);
}
std::string hash_company_key(std::string_view clear, Cost cost) {
  // Braces are needed: with parentheses this line would declare a function.
  Scratch s{std::string(clear)};
  return hash(s.str(), cost);
}
bool verify_company_key(std::string_view stored, std::string_view clear) {
  Scratch s{std::string(clear)};
  return verify(stored, s.str());
}

void wipe(std::string& clear) {
  // Wipe before clear, which sets the size to 0 and would leave nothing to overwrite.
  sodium_memzero(clear.data(), clear.size());
  clear.clear();
}

bool typeable_key(std::string_view clear) {
  if (clear.size() != static_cast<size_t>(kTypedLength)) return false;
  // Unsigned, so bytes above 127 are not negative; "y" (121) passes, "z" (122) does not.
  for (unsigned char c : clear)
    if (c < 32 || c > 121) return false;
  return true;
}

}  // namespace vek::secret

// The in-memory backend: a key script, a clock that moves only when
// something waits, and a tone log.
#include <cmath>
#include <deque>
#include <map>

#include "platform/console/internal.h"

namespace vek {

namespace {

// A run of empty polls this long means a loop waits for a key the script
// will never give.
constexpr long kMaxEmptyPolls = 1'000'000;
// A poll is taken to last this long, so pauses in the script pass even in
// a loop that polls without waiting.
constexpr double kPollSeconds = 0.01;

// Drives a console without a screen or keyboard: keys() turns a script into a queue of key presses
// and pauses, and read_key() hands them out while a simulated clock moves. Sleeps, tones and waits
// during a pause go through pass(), which advances that clock and uses up pauses at the head of
// the queue. Once the script is empty, an unlimited wait throws at once and a long run of polls
// throws in the end, both with a dump of the screen.
struct Item {
  int key = 0;
  double delay = 0;  // > 0: that many seconds pass with no key
};

const std::map<std::string, int, std::less<>>& key_names() {
  // Built on first use and never freed, so it stays usable during program exit. The transparent
  // comparison lets keys() look up a string_view without making a string.
  static const auto* names = [] {
    auto* m = new std::map<std::string, int, std::less<>>{
        {"Enter", key::Enter}, {"Esc", key::Esc}, {"Up", key::Up}, {"Down", key::Down},
        {"Left", key::Left}, {"Right", key::Right}, {"PgUp", key::PgUp}, {"PgDn", key::PgDn},
        {"Home", key::Home}, {"End", key::End}, {"Del", key::Del}, {"Ins", key::Ins},
        {"Backspace", key::Backspace}, {"Tab", key::Tab}, {"ShiftTab", key::ShiftTab},
        {"F1", key::F1}, {"F2", key::F2}, {"F3", key::F3}, {"F4", key::F4}, {"F5", key::F5},
        {"F6", key::F6}, {"F7", key::F7}, {"F8", key::F8}, {"F9", key::F9}, {"F10", key::F10},
        {"F11", key::F11}, {"F12", key::F12}, {"ShiftF1", key::ShiftF1},
        {"CtrlW", key::CtrlW}, {"CtrlY", key::CtrlY}, {"CtrlT", key::CtrlT},
        {"CtrlLeft", key::CtrlLeft}, {"CtrlRight", key::CtrlRight}, {"CtrlHome", key::CtrlHome},
        {"CtrlEnd", key::CtrlEnd}, {"CtrlPgUp", key::CtrlPgUp}, {"CtrlPgDn", key::CtrlPgDn}};
    for (char c = 'A'; c <= 'Z'; ++c) (*m)[std::string("Alt") + c] = key::alt(c);
    return m;
  }();
  return *names;
}

}  // namespace

class MemoryConsole::Driver : public ConsoleDriver {
 public:
  void show(const Cell*, int, int, CursorShape) override {}

  int read_key(double timeout) override {
    for (;;) {
      if (script_.empty()) {
        // A negative timeout means wait without limit, which could never end with no keys left.
        if (timeout < 0) throw KeyScriptEnded("a key was awaited after the key script ended\n" + owner_->dump());
        count_empty_poll();
        now_ += timeout > 0 ? timeout : kPollSeconds;
        return 0;
      }
      Item& front = script_.front();
      // An item with no delay is a key. Handing one out restarts the count of empty polls.
      if (front.delay <= 0) {
        int k = front.key;
        script_.pop_front();
        empty_polls_ = 0;
        return k;
      }
      // With a pause of 0.5 and a timeout of 0.2, the step is 0.2: the pause keeps 0.3 and the
      // call returns 0. An unlimited wait uses the whole pause and goes on to the next item.
      double step = timeout < 0 ? front.delay : std::min(front.delay, timeout > 0 ? timeout : kPollSeconds);
      // pass() may remove the item that front refers to, so front must not be used after this
      // call.
      pass(step);
      if (timeout > 0) {
        timeout -= step;
        if (timeout <= 0) return 0;
      } else if (timeout == 0) {
        count_empty_poll();
        return 0;
      }
    }
  }

  void tone(double hz, double ticks) override {
    tones_.push_back(Tone{hz, ticks});
    // Ticks run at 18.2 to the second, so a tone of 91 ticks moves the clock by 5 seconds.
    sleep(ticks / 18.2);
  }

  double now() override { return now_; }
  void sleep(double seconds) override { pass(seconds); }
  [[noreturn]] void exit_program(int status) override { throw ProgramExit(status); }
  void suspend() override {
    ++hand_overs_;
    lent_ = true;
  }
  void resume() override { lent_ = false; }

  // Time passes: pauses at the head of the script run out.
  void pass(double seconds) {
    now_ += seconds;
    // Stops at the first key, since later pauses start only once that key is taken. With pauses of
    // 1 and 2 at the head, passing 2 seconds removes the first and leaves 1 in the second.
    while (seconds > 0 && !script_.empty() && script_.front().delay > 0) {
      Item& f = script_.front();
      double used = std::min(f.delay, seconds);
      f.delay -= used;
      seconds -= used;
      // Repeated subtraction can leave a tiny remainder; it counts as run out, or it would cost an
      // extra poll.
      if (f.delay <= 1e-9) script_.pop_front();
    }
  }

  void count_empty_poll() {
    if (++empty_polls_ > kMaxEmptyPolls)
      throw KeyScriptEnded("the keyboard was polled " + std::to_string(kMaxEmptyPolls) +
                           " times with no key left in the script\n" + owner_->dump());
  }

  Console* owner_ = nullptr;
  std::deque<Item> script_;
  std::vector<Tone> tones_;
  double now_ = 0;
  long empty_polls_ = 0;
  int hand_overs_ = 0;
  bool lent_ = false;
};

MemoryConsole::MemoryConsole() : Console(std::make_unique<Driver>()) {
  mem_ = static_cast<Driver*>(&driver());
  // The driver is built before the console it serves, so the link back, needed for the screen
  // dumps, is set here.
  mem_->owner_ = this;
  set_today(Date::ymd(2026, 1, 15));
  set_time(9 * 3600);
}

MemoryConsole::~MemoryConsole() = default;

void MemoryConsole::key(int code) { mem_->script_.push_back(Item{code, 0}); }

void MemoryConsole::keys(std::string_view script) {
  std::string literal;
  auto flush = [&] {
    // Text is converted in whole runs, because one character may take several UTF-8 bytes and
    // become a single key.
    for (char c : from_utf8(literal)) key(static_cast<unsigned char>(c));
    literal.clear();
  };
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      literal += script[i];
      continue;
    }
    // A doubled opening brace stands for one typed brace; a closing brace outside a name is typed
    // as it is.
    if (i + 1 < script.size() && script[i + 1] == '{') {
      literal += '{';
      ++i;
      continue;
    }
    size_t close = script.find('}', i);
    if (close == std::string_view::npos) throw std::invalid_argument("key script: unclosed brace");
    // Text before the brace must be queued first, or the named key would overtake it.
    flush();
    std::string_view name = script.substr(i + 1, close - i - 1);
    i = close;
    if (name.substr(0, 5) == "wait:") {
      double s = std::atof(std::string(name.substr(5)).c_str());
      if (s <= 0) throw std::invalid_argument("key script: bad pause " + std::string(name));
      mem_->script_.push_back(Item{0, s});
      continue;
    }
    auto it = key_names().find(name);
    if (it != key_names().end()) {
      key(it->second);
      continue;
    }
    char* end = nullptr;
    std::string n(name);
    // Any other name must be a whole decimal code, so {-9} sends F10. Zero is refused because it
    // means no key.
    long code = std::strtol(n.c_str(), &end, 10);
    if (n.empty() || *end != '\0' || code == 0) throw std::invalid_argument("key script: unknown key {" + n + "}");
    key(static_cast<int>(code));
  }
  flush();
}

size_t MemoryConsole::keys_pending() const {
  size_t n = 0;
  // Pauses are left out of the count.
  for (const Item& i : mem_->script_) n += i.delay <= 0;
  return n;
}

const std::vector<MemoryConsole::Tone>& MemoryConsole::tones() const { return mem_->tones_; }
void MemoryConsole::clear_tones() { mem_->tones_.clear(); }

int MemoryConsole::hand_overs() const { return mem_->hand_overs_; }
bool MemoryConsole::handed_over() const { return mem_->lent_; }

void MemoryConsole::set_today(const Date& d) {
  // Keeps the time of day while the date changes; set_time() does the reverse. The clock counts
  // seconds from the start of 1970.
  double secs = mem_->now_ - std::floor(mem_->now_ / 86400) * 86400;
  mem_->now_ = (d - Date::ymd(1970, 1, 1)) * 86400.0 + secs;
}

void MemoryConsole::set_time(double seconds_since_midnight) {
  // Rounds down to midnight, then adds: 90000 with a new time of 60 becomes 86460. Pauses in the
  // script are not used up.
  mem_->now_ = std::floor(mem_->now_ / 86400) * 86400 + seconds_since_midnight;
}

}  // namespace vek

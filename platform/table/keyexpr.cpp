/*
 * Turns a key expression from text into a tree of nodes once, then evaluates that tree on the raw
 * bytes of a record. The KeyExpr constructor runs Parser, which checks types, resolves field names
 * to positions and works out the width of every part, so a malformed expression ends in a
 * TableError before a record is read. eval() hands the tree to an Evaluator, whose text() appends
 * characters to the key and turns to value() where a number or date has to be computed. Parser and
 * Evaluator must agree on widths and function names, since eval() pads or cuts its result to the
 * parsed width.
 */
#include "platform/table/keyexpr.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace vek::table {

// A part of the parsed expression. It refers to a field by its position in the layout, not by
// pointer, so the tree stays valid beside KeyExpr's own copy of the layout and after a move.
struct KeyExpr::Node {
  enum Kind { Field, Str, Num, Concat, Call } kind;
  char type = 'C';       // C N D L: the value's type
  size_t width = 0;      // character width of the value as key text
  int field = -1;        // Field
  std::string text;      // Str literal, Call name
  int64_t num = 0;       // Num literal
  int a1 = 0, a2 = 0;    // Call constants: start/length, width/decimals
  std::vector<std::unique_ptr<Node>> args;
};

namespace {

using Node = KeyExpr::Node;

// The type letter tells which member holds the result; the others keep their defaults.
struct Value {
  char type = 'C';
  std::string s;
  vek::Amount n;
  vek::Date d;
  bool b = false;
};

// Recursive descent with one operator: expr() joins terms with +, and term() reads a literal,
// field, call or parenthesis. It keeps references to the caller's layout and file name, so it must
// not outlive them.
class Parser {
 public:
  Parser(std::string_view t, const Layout& l, const std::string& file) : t_(t), layout_(l), file_(file) {}

  std::unique_ptr<Node> parse() {
    auto n = expr();
    skip_ws();
    if (pos_ != t_.size()) fail("texto de más tras la expresión");
    return n;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw TableError(file_, "expresión de clave \"" + std::string(t_) + "\": " + why);
  }
  void skip_ws() {
    while (pos_ < t_.size() && std::isspace(uint8_t(t_[pos_]))) ++pos_;
  }
  bool eat(char c) {
    skip_ws();
    if (pos_ < t_.size() && t_[pos_] == c) return ++pos_, true;
    return false;
  }

  std::unique_ptr<Node> expr() {
    auto left = term();
    while (eat('+')) {
      auto right = term();
      // Dates and logicals can't be joined directly; a date has to pass through DTOC or DTOS
      // first, which give text.
      if (left->type != right->type || (left->type != 'C' && left->type != 'N'))
        fail("+ une dos textos o suma dos números");
      auto n = std::make_unique<Node>();
      n->kind = Node::Concat;
      n->type = left->type;
      // Joined texts add their widths, while a sum keeps the wider operand's: numbers 8 and 10
      // wide give a sum 10 wide.
      n->width = left->type == 'C' ? left->width + right->width : std::max(left->width, right->width);
      n->args.push_back(std::move(left));
      n->args.push_back(std::move(right));
      left = std::move(n);
    }
    return left;
  }

  std::unique_ptr<Node> term() {
    skip_ws();
    if (pos_ >= t_.size()) fail("la expresión termina antes de tiempo");
    char c = t_[pos_];
    auto n = std::make_unique<Node>();
    if (c == '(') {
      ++pos_;
      n = expr();
      if (!eat(')')) fail("falta )");
      return n;
    }
    if (c == '"' || c == '\'') {
      // There is no escape character: a literal runs to the next quote of the same kind, and may
      // hold the other kind.
      size_t end = t_.find(c, pos_ + 1);
      if (end == std::string_view::npos) fail("texto sin cerrar");
      n->kind = Node::Str;
      n->text = std::string(t_.substr(pos_ + 1, end - pos_ - 1));
      n->width = n->text.size();
      pos_ = end + 1;
      return n;
    }
    if (std::isdigit(uint8_t(c))) {
      n->kind = Node::Num;
      n->type = 'N';
      while (pos_ < t_.size() && std::isdigit(uint8_t(t_[pos_]))) {
        n->num = n->num * 10 + (t_[pos_++] - '0');
        // Checked after each digit, so the number can't overflow and later casts to int lose
        // nothing. No sign is read, so constants are zero or more.
        if (n->num > 1000000000) fail("número demasiado grande");
      }
      // Must match the ten characters text() writes for a literal number.
      n->width = 10;
      return n;
    }
    if (!std::isalpha(uint8_t(c)) && c != '_') fail(std::string("unexpected '") + c + "'");
    size_t start = pos_;
    while (pos_ < t_.size() && (std::isalnum(uint8_t(t_[pos_])) || t_[pos_] == '_')) ++pos_;
    std::string name(t_.substr(start, pos_ - start));
    for (char& ch : name) ch = char(std::toupper(uint8_t(ch)));
    if (eat('(')) return call(name);
    // An alias prefix ("HMAE->HMCODIGO") names this table's own field.
    skip_ws();
    if (t_.substr(pos_, 2) == "->") {
      pos_ += 2;
      return term();
    }
    int f = layout_.find(name);
    if (f < 0) fail("campo desconocido " + name);
    const FieldSpec& s = layout_.specs()[f];
    if (s.type == 'M') fail("campo de memo " + name + " en una clave");
    n->kind = Node::Field;
    n->field = f;
    n->type = s.type;
    // A date enters the key as ten characters of month/day/year text, whatever its stored width.
    n->width = s.type == 'D' ? 10 : s.width;
    return n;
  }

  int64_t constant(const Node& n, const char* what) {
    // Only a literal will do, because widths must be known before there is a record; even 1+2 is
    // refused, being a Concat node.
    if (n.kind != Node::Num) fail(std::string(what) + " must be a whole number");
    return n.num;
  }

  std::unique_ptr<Node> call(const std::string& name) {
    auto n = std::make_unique<Node>();
    n->kind = Node::Call;
    // Synonyms are folded into one spelling here, so the tests below and in Evaluator::call need
    // only that one. Messages keep the name used in the expression.
    n->text = name == "SUBSTR" ? "SUBS" : name == "RTRIM" ? "TRIM" : name;
    if (!eat(')')) {
      do n->args.push_back(expr());
      while (eat(','));
      if (!eat(')')) fail("falta ) tras los argumentos de " + name);
    }
    const std::string& f = n->text;
    auto argc = [&](size_t lo, size_t hi) {
      if (n->args.size() < lo || n->args.size() > hi) fail("número de argumentos equivocado para " + name);
    };
    auto arg_type = [&](size_t i, char t) {
      if (n->args[i]->type != t) fail("el argumento " + std::to_string(i + 1) + " de " + name + " es de tipo equivocado");
    };
    if (f == "SUBS") {
      argc(2, 3);
      arg_type(0, 'C');
      int64_t w = int64_t(n->args[0]->width);
      n->a1 = int(std::max<int64_t>(1, constant(*n->args[1], "the start of SUBS")));
      // Without a length, the rest of the argument is taken: width 10 from start 4 gives 10 - 4 +
      // 1 = 7. A start past the end gives 0.
      n->a2 = n->args.size() == 3 ? int(constant(*n->args[2], "the length of SUBS")) : int(std::max<int64_t>(0, w - n->a1 + 1));
      n->width = n->a2;
    } else if (f == "LEFT" || f == "RIGHT") {
      argc(2, 2);
      arg_type(0, 'C');
      n->a1 = int(constant(*n->args[1], "the length"));
      n->width = n->a1;
    } else if (f == "UPPER" || f == "LOWER" || f == "TRIM" || f == "LTRIM" || f == "ALLTRIM") {
      argc(1, 1);
      arg_type(0, 'C');
      // The full width is kept, since a record may have nothing to trim.
      n->width = n->args[0]->width;
    } else if (f == "STR") {
      argc(1, 3);
      arg_type(0, 'N');
      const Node& v = *n->args[0];
      bool is_field = v.kind == Node::Field;
      // STR of a lone field takes the field's width and decimals. Once a width is given, omitted
      // decimals mean 0: for a field of 12 with 2 decimals, STR(F) uses 12 and 2, but STR(F,8)
      // uses 8 and 0.
      n->a1 = n->args.size() > 1 ? int(constant(*n->args[1], "the width of STR")) : is_field ? int(v.width) : 10;
      n->a2 = n->args.size() > 2 ? int(constant(*n->args[2], "the decimals of STR"))
              : (is_field && n->args.size() == 1) ? layout_.specs()[v.field].dec : 0;
      if (n->a1 < 1 || n->a1 > 40 || n->a2 < 0 || n->a2 > 8) fail("ancho o decimales de STR fuera de rango");
      n->width = n->a1;
    } else if (f == "DTOS" || f == "DTOC") {
      argc(1, 1);
      arg_type(0, 'D');
      n->width = f == "DTOS" ? 8 : 10;
    } else {
      fail("función desconocida " + name);
    }
    // Looser than the limit of 240 on the whole key, because an enclosing function such as LEFT
    // may still cut this part down.
    if (n->width > 1000) fail("parte de clave demasiado ancha");
    return n;
  }

  std::string_view t_;
  const Layout& layout_;
  const std::string& file_;
  size_t pos_ = 0;
};

struct Evaluator {
  const Layout& layout;
  const char* rec;
  const std::string& file;

  Value value(const Node& n) const {
    Value v;
    v.type = n.type;
    if (n.type == 'C') {
      // Every function gives text, so calls and string literals take this path and do not reach
      // the switch below.
      text(n, v.s);
      return v;
    }
    switch (n.kind) {
      case Node::Num:
        v.n = vek::Amount::of(n.num);
        return v;
      case Node::Field: {
        const Field& f = layout.fields()[n.field];
        std::string_view raw(rec + f.offset, f.spec.width);
        if (n.type == 'N') v.n = decode_number(raw, f.spec.dec, {file, 0, f.spec.name});
        if (n.type == 'D') v.d = decode_date(raw, {file, 0, f.spec.name});
        if (n.type == 'L') v.b = decode_logical(raw);
        return v;
      }
      case Node::Concat:  // two numbers
        v.n = value(*n.args[0]).n + value(*n.args[1]).n;
        return v;
      default:
        return v;
    }
  }

  // Appends the text of `n` to `out`.
  void text(const Node& n, std::string& out) const {
    // Parts are appended without padding. With a 5-wide field holding "AB" and a 3-wide one
    // holding "XYZ", TRIM of the first joined to the second gives "ABXYZ", and eval() adds the
    // three missing blanks at the end.
    switch (n.kind) {
      case Node::Str:
        out += n.text;
        return;
      case Node::Num:
        out += vek::Amount::of(n.num).fixed(10, 0);
        return;
      case Node::Field: {
        const Field& f = layout.fields()[n.field];
        std::string_view raw(rec + f.offset, f.spec.width);
        if (n.type == 'D') out += decode_date(raw, {file, 0, f.spec.name}).mdy();
        else if (n.type == 'L') out += decode_logical(raw) ? 'T' : 'F';
        else out.append(raw);  // C as is; N as its stored fixed-width text
        return;
      }
      case Node::Concat:
        if (n.type == 'N') {
          // A sum is written with two decimals, whatever decimals its operands have.
          out += value(n).n.fixed(int(n.width), 2);
          return;
        }
        text(*n.args[0], out);
        text(*n.args[1], out);
        return;
      case Node::Call:
        call(n, out);
        return;
    }
  }

  // The names must match those Parser::call accepts: one without a branch here would add nothing
  // to the key.
  void call(const Node& n, std::string& out) const {
    const std::string& f = n.text;
    if (f == "STR") {
      out += value(*n.args[0]).n.fixed(n.a1, n.a2);
      return;
    }
    if (f == "DTOS" || f == "DTOC") {
      vek::Date d = value(*n.args[0]).d;
      out += f == "DTOS" ? d.dtos() : d.mdy();
      return;
    }
    std::string s;
    text(*n.args[0], s);
    if (f == "SUBS") {
      size_t start = size_t(n.a1 - 1);
      // A trimmed argument can be shorter than its parsed width, so the start may lie past its
      // end, where substr would throw.
      out += start < s.size() ? s.substr(start, size_t(n.a2)) : std::string();
    } else if (f == "LEFT") {
      out += s.substr(0, size_t(n.a1));
    } else if (f == "RIGHT") {
      // The size test also keeps the unsigned subtraction from wrapping when the text is shorter
      // than the length asked for.
      out += s.size() > size_t(n.a1) ? s.substr(s.size() - n.a1) : s;
    } else if (f == "UPPER") {
      out += vek::upper(s);
    } else if (f == "LOWER") {
      out += vek::lower(s);
    } else if (f == "TRIM") {
      out += vek::rtrim(s);
    } else if (f == "LTRIM") {
      out += vek::ltrim(s);
    } else if (f == "ALLTRIM") {
      out += vek::trim(s);
    }
  }
};

}  // namespace

KeyExpr::KeyExpr(std::string_view text, const Layout& layout, const std::string& file)
    : text_(text), file_(file) {
  root_ = Parser(text, layout, file).parse();
  // A logical can't be a key by itself, nor can + or a function make one into text.
  if (root_->type != 'C' && root_->type != 'N' && root_->type != 'D')
    throw TableError(file, "la expresión de clave \"" + text_ + "\" no es un texto, número ni fecha");
  width_ = root_->width;
  if (width_ == 0 || width_ > 240) throw TableError(file, "la expresión de clave \"" + text_ + "\" da una clave de ancho " + std::to_string(width_) + " (de 1 a 240)");
  layout_ = layout;
}

// Defined here, where Node is complete, because unique_ptr needs the full type to delete it.
KeyExpr::~KeyExpr() = default;
KeyExpr::KeyExpr(KeyExpr&&) noexcept = default;
KeyExpr& KeyExpr::operator=(KeyExpr&&) noexcept = default;

// The record must hold every field at its layout offset, as no length is passed to check against.
// The final resize makes all keys of an expression equally long.
void KeyExpr::eval(const char* record, std::string& out) const {
  out.clear();
  Evaluator{layout_, record, file_}.text(*root_, out);
  out.resize(width_, ' ');
}

}  // namespace vek::table

/*
 * Turns the text of a condition into a tree of nodes, and matches text against LIKE patterns.
 * Parse() runs a Reader, whose functions descend from OR to AND, to one comparison and to its
 * operands, pulling lexemes from a single TBoolParser. New nodes go into a list that the condition
 * takes over only after the whole text has been read. Field names are resolved during parsing, so
 * the fields must exist by then.
 */
#include "common/store/filter.h"

#include <utility>
#include <vector>

#include "common/store/bool_parser.h"
#include "common/store/data.h"
#include "platform/exceptions.h"
#include "platform/numbers.h"
#include "platform/scope_exit.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr std::pair<int, TExpressionNodeType> kComparisons[] = {
    {flxEqual, entEqual},         {flxGreater, entGreater},   {flxLess, entLess}, {flxGreaterEqual, entGreaterEqual},
    {flxLessEqual, entLessEqual}, {flxNotEqual, entNotEqual},
};

// Halves doubled quotes: "it''s" gives "it's", and four quotes in a row give two.
std::u16string WithSingleQuotes(std::u16string_view text) {
  std::u16string result;
  for (size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    if (text.substr(i).starts_with(u"''")) ++i;
  }
  return result;
}

}  // namespace

// Builds the tree of one text by recursive descent. Every Read function starts at the current lexeme and leaves the one
// after its construct current.
class TCondition::Reader {
 public:
  Reader(const TCondition& condition, TQxObjectList<TExpressionNode>& nodes)
      : condition_(condition), nodes_(nodes), lexer_(condition.Text) {}

  TExpressionNode* ReadAll() {
    lexer_.ReadCode();
    Node* const root = ReadExpression();
    Require(At(lxkEnd));
    root->UsesCalcFields = uses_calc_fields_;
    return root;
  }

 private:
  using Node = TExpressionNode;

  bool At(int code) const { return lexer_.Code() == code; }

  bool Accept(int code) {
    if (!At(code)) return false;
    lexer_.ReadCode();
    return true;
  }

  bool AcceptSymbol(std::u16string_view symbol) { return lexer_.Text() == symbol && Accept(lxkSymbol); }

  void Require(bool condition) const {
    if (!condition) condition_.RaiseSyntaxError();
  }

  // The text of the current lexeme, which must have `code`.
  std::u16string_view Take(int code) {
    const std::u16string_view text = lexer_.Text();
    Require(Accept(code));
    return text;
  }

  Node* NewNode(TExpressionNodeType kind, Node* left = nullptr, Node* right = nullptr) {
    Node* const node = nodes_.emplace_back(std::make_unique<Node>()).get();
    node->NodeKind = kind;
    node->LeftNode = left;
    node->RightNode = right;
    // A chain of AND or OR grows to the left, as deep as it is long. This link lets a walk climb
    // from the first term back to the root without recursion.
    if (kind == entAnd || kind == entOr) left->ChainNext = node;
    return node;
  }

  Node* NewValue(Variant value) {
    Node* const node = NewNode(entValue);
    node->NodeValue = std::move(value);
    return node;
  }

  // OR binds loosest: with conditions a, b and c, "a OR b AND c" becomes entOr(a, entAnd(b, c)).
  Node* ReadExpression() {
    Node* node = ReadAndTerm();
    while (Accept(flxOr)) node = NewNode(entOr, node, ReadAndTerm());
    return node;
  }

  Node* ReadAndTerm() {
    Node* node = ReadPrimary();
    while (Accept(flxAnd)) node = NewNode(entAnd, node, ReadPrimary());
    return node;
  }

  Node* ReadPrimary() {
    // The outermost call sees 0, so 200 nested parentheses or NOTs pass, and one more raises the
    // syntax error.
    Require(nesting_ <= kMaxNesting);
    const ScopedValue deeper(nesting_, nesting_ + 1);
    if (Accept(flxLeftParen)) {
      Node* const node = ReadExpression();
      Take(flxRightParen);
      return node;
    }
    if (Accept(flxNot)) return NewNode(entNot, ReadPrimary());
    if (Accept(flxTrue)) return NewNode(entTrue);
    if (Accept(flxFalse)) return NewNode(entFalse);
    // ReadOperand would take NULL, which may stand on the right of a comparison but not begin one.
    Require(!At(flxNull));
    return ReadComparison(ReadOperand());
  }

  Node* ReadComparison(Node* left) {
    for (const auto& [code, kind] : kComparisons) {
      if (Accept(code)) return NewNode(kind, left, ReadOperand());
    }
    if (Accept(flxIs)) {
      // IS NULL gives the same nodes as an equality with NULL, and IS NOT NULL the same as an
      // inequality.
      const auto kind = Accept(flxNot) ? entNotEqual : entEqual;
      Take(flxNull);
      return NewNode(kind, left, NewValue(Variant::Null()));
    }
    const bool negated = Accept(flxNot);
    if (Accept(flxLike)) return NewNode(negated ? entNotLike : entLike, left, ReadOperand());
    if (Accept(flxIn)) return NewNode(negated ? entNotIn : entIn, left, ReadList());
    Take(flxBetween);
    return ReadRange(left, negated);
  }

  // BETWEEN 1 AND 5 becomes >= 1 AND <= 5, and NOT BETWEEN becomes < 1 OR > 5. Both tests point to
  // one subject node, which works because nodes_ owns the nodes and their parents do not. The AND
  // between the bounds is taken here, so ReadAndTerm does not see it.
  Node* ReadRange(Node* subject, bool negated) {
    Node* const low = negated ? ReadLiteral() : ReadOperand();
    Take(flxAnd);
    Node* const high = ReadLiteral();
    Node* const low_test = NewNode(negated ? entLess : entGreaterEqual, subject, low);
    Node* const high_test = NewNode(negated ? entGreater : entLessEqual, subject, high);
    return NewNode(negated ? entOr : entAnd, low_test, high_test);
  }

  Node* ReadOperand() {
    if (At(flxLeftParen)) return ReadList();
    if (At(lxkIdent) || At(flxLeftBracket)) return ReadField();
    if (Accept(flxLower)) return ReadCaseArgument(entLower);
    if (Accept(flxUpper)) return ReadCaseArgument(entUpper);
    if (Accept(flxTrue)) return NewValue(true);
    if (Accept(flxFalse)) return NewValue(false);
    if (Accept(flxNull)) return NewValue(Variant::Null());
    return NewValue(ReadConstant());
  }

  // A string, or a number without a sign.
  Node* ReadLiteral() {
    Require(At(lxkNumber) || At(lxkString));
    return NewValue(ReadConstant());
  }

  Variant ReadConstant() {
    if (At(lxkString)) return WithSingleQuotes(Take(lxkString));
    const std::u16string_view sign = At(flxMinus) || At(flxPlus) ? Take(lexer_.Code()) : u"";
    const std::u16string number = Concat(sign, Take(lxkNumber));
    // What TryStrToInt64 refuses, such as 1.5, is read as a float with the lexer's current
    // separator.
    if (const auto integer = TryStrToInt64(number)) return *integer;
    return StrToFloat(number, lexer_.DecimalSeparator);
  }

  Node* ReadList() {
    std::vector<Variant> items;
    {
      // Where the locale has a decimal comma, "1,2" would otherwise be one item.
      const ScopedValue decimal_point(lexer_.DecimalSeparator, u'.');
      // Accepting this parenthesis already reads the first item, so the decimal point must be set
      // before it. The closing one is taken outside the block, so that the lexeme after the list
      // is read with the former separator.
      Take(flxLeftParen);
      while (!At(flxRightParen)) {
        if (!AcceptSymbol(u",")) items.push_back(ReadConstant());
      }
    }
    Require(!items.empty());
    Take(flxRightParen);
    return NewValue(Variant::Array(std::move(items)));
  }

  Node* ReadCaseArgument(TExpressionNodeType marker) {
    Take(flxLeftParen);
    Node* const argument = At(lxkString) ? ReadLiteral() : ReadField();
    Take(flxRightParen);
    // The operand keeps its kind: LOWER(Name) is an entField node whose LeftNode is an entLower
    // node.
    argument->LeftNode = NewNode(marker);
    return argument;
  }

  Node* ReadField() {
    const std::u16string name = At(flxLeftBracket) ? ReadBracketedName() : ReadDottedName();
    Node* const node = NewNode(entField);
    node->FieldRef = condition_.FindConditionField(name);
    if (!node->FieldRef) FailFieldNotFound(name);
    if (node->FieldRef->Kind == fknCalculated) uses_calc_fields_ = true;
    return node;
  }

  std::u16string ReadBracketedName() {
    std::u16string name = lexer_.ReadBracketedName();
    lexer_.ReadCode();
    return name;
  }

  std::u16string ReadDottedName() {
    std::u16string name(Take(lxkIdent));
    while (AcceptSymbol(u".")) name.append(u".").append(Take(lxkIdent));
    return name;
  }

  const TCondition& condition_;
  TQxObjectList<Node>& nodes_;
  TBoolParser lexer_;
  int nesting_ = 0;
  bool uses_calc_fields_ = false;
};

void TCondition::Parse() {
  FreeExpression();
  if (Trim(Text).empty()) return;
  TQxObjectList<TExpressionNode> nodes;
  // A syntax error or an unknown field throws out of here while the condition still has no tree.
  // Moving the list afterwards keeps root_ valid, since the list holds pointers and the nodes stay
  // where they are.
  root_ = Reader(*this, nodes).ReadAll();
  nodes_ = std::move(nodes);
}

void TCondition::FreeExpression() noexcept {
  root_ = nullptr;
  nodes_.clear();
}

const TFieldDesc* TCondition::FindConditionField(std::u16string_view name) const {
  return owner_data_.LookupField(name);
}

void TFilter::RaiseSyntaxError() const { throw Exception(u"Illegal filter expression"); }

// After a mismatch only the latest run has to absorb one more character: whatever an earlier run could take, it can.
bool LikeMatch(std::u16string_view text, std::u16string_view pattern) {
  constexpr size_t kNone = std::u16string_view::npos;
  constexpr std::u16string_view kRuns = u"%*";
  size_t t = 0;
  size_t p = 0;
  size_t after_run = kNone;  // in the pattern
  size_t run_end = 0;        // in the text
  while (t < text.size()) {
    const std::u16string_view rest = pattern.substr(p);
    const bool escaped = rest.starts_with(u"\\_");
    if (!rest.empty() && kRuns.find(rest[0]) != kNone) {
      after_run = ++p;
      run_end = t;
    } else if (escaped ? text[t] == u'_' : rest.starts_with(text[t]) || rest.starts_with(u'_')) {
      p += escaped ? 2 : 1;
      ++t;
    } else if (after_run != kNone) {
      // Retry with the run one character longer. For "aab" and "%ab", the first "a" matches, but
      // then "b" meets "a"; p and t both go back to 1, and "ab" fits.
      p = after_run;
      t = ++run_end;
    } else {
      return false;
    }
  }
  // The text is used up, so the rest of the pattern may hold only runs, which can match nothing.
  // An empty pattern thus matches only an empty text.
  return pattern.find_first_not_of(kRuns, p) == kNone;
}

}  // namespace quillon

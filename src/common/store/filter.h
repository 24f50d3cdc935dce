#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/object_list.h"
#include "platform/variant.h"

namespace quillon {

class TData;
class TFieldDesc;

enum TExpressionNodeType : uint8_t {
  entEqual = 0,
  entGreater = 1,
  entLess = 2,
  entGreaterEqual = 3,
  entLessEqual = 4,
  entNotEqual = 5,
  entAnd = 6,
  entOr = 7,
  entNot = 8,
  entField = 9,
  entValue = 10,
  entTrue = 11,
  entFalse = 12,
  entLike = 13,
  entNotLike = 14,
  entIn = 15,
  entNotIn = 16,
  entLower = 17,  // this and entUpper mark an operand, as its LeftNode
  entUpper = 18,
  entBetween = 19,  // this and entNotBetween become two comparisons, and are in no tree
  entNotBetween = 20,
};

// A node of a parsed condition. It owns none of the nodes that it points to.
struct TExpressionNode {
  TExpressionNodeType NodeKind = entTrue;
  TExpressionNode* LeftNode = nullptr;
  TExpressionNode* RightNode = nullptr;
  const TExpressionNode* ChainNext = nullptr;  // the entAnd or entOr node whose LeftNode this is
  const TFieldDesc* FieldRef = nullptr;
  Variant NodeValue;            // an array for a list
  bool UsesCalcFields = false;  // set on the root only
};

// A Boolean condition over the fields of a record store: its text and, once parsed, its tree. The tree refers to the
// store's field descriptors, so it has to be freed or parsed again when they are dropped.
class TCondition {
 public:
  // Parentheses and NOT may nest this deeply. A chain of AND and OR may have any length.
  static constexpr int kMaxNesting = 200;

  explicit TCondition(const TData& owner_data) : owner_data_(owner_data) {}
  TCondition(const TCondition&) = delete;
  TCondition& operator=(const TCondition&) = delete;
  virtual ~TCondition() = default;

  // Replaces the tree by that of Text. A blank text, and a failure, leave none.
  virtual void Parse();
  virtual void FreeExpression() noexcept;

  const TExpressionNode* Root() const { return root_; }

  std::u16string Text;

 protected:
  // Must throw.
  virtual void RaiseSyntaxError() const = 0;

  virtual const TFieldDesc* FindConditionField(std::u16string_view name) const;

 private:
  class Reader;

  const TData& owner_data_;
  TQxObjectList<TExpressionNode> nodes_;
  const TExpressionNode* root_ = nullptr;
};

// The condition that decides which records of a store are visible.
class TFilter final : public TCondition {
 public:
  using TCondition::TCondition;

 protected:
  void RaiseSyntaxError() const override;
};

// '%' and '*' match any run of characters, '_' any one, "\_" an underscore. Case matters.
bool LikeMatch(std::u16string_view text, std::u16string_view pattern);

}  // namespace quillon

// The filter of TData, and its evaluation over a record.

#include <algorithm>
#include <compare>
#include <span>

#include "common/store/data.h"
#include "common/store/filter.h"
#include "platform/collation.h"
#include "platform/date_time_text.h"

namespace quillon {
namespace {

bool IsConnective(const TExpressionNode& node) { return node.NodeKind == entAnd || node.NodeKind == entOr; }

TDataTypeCode FieldTypeOf(const TExpressionNode& operand) {
  return operand.NodeKind == entField ? operand.FieldRef->GetDataType() : fdtUnknown;
}

Variant CoerceToDateTime(const Variant& text) {
  const auto moment = TryStrToDateTime(text.ToText(), LocaleFormatSettings());
  return Variant::Date(moment ? *moment : text.ToDateTime());
}

bool Orders(TExpressionNodeType kind, const Variant& left, const Variant& right) {
  if (left.IsNull() || right.IsNull()) return false;
  const std::partial_ordering order = left <=> right;
  if (order == 0) return kind == entGreaterEqual || kind == entLessEqual;
  return kind == entGreater || kind == entGreaterEqual ? order > 0 : order < 0;
}

bool Matches(const TExpressionNode& node, const Variant& value, const Variant& candidate) {
  if (value.IsText() || (candidate.IsText() && node.NodeKind != entEqual)) {
    return LikeMatch(value.ToText(), candidate.ToText());
  }
  const bool is_boolean = FieldTypeOf(*node.LeftNode) == fdtBoolean || FieldTypeOf(*node.RightNode) == fdtBoolean;
  if (is_boolean && !value.IsNull() && !candidate.IsNull()) return value.ToBool() == candidate.ToBool();
  return value == candidate;
}

bool MatchesAny(const TExpressionNode& node, const Variant& value, const Variant& right) {
  const auto candidates = right.Elements() ? std::span(*right.Elements()) : std::span(&right, 1);
  return std::ranges::any_of(candidates, [&](const Variant& candidate) { return Matches(node, value, candidate); });
}

// Evaluates trees over one record.
class Evaluator {
 public:
  Evaluator(TData& data, uint8_t* record, BlobVersion blob_version)
      : data_(data), filter_record_(record), blob_version_(blob_version) {}

  // A chain of AND and OR grows to the left without limit, so it is walked down and up again by loops.
  bool Evaluate(const TExpressionNode& root) {
    const TExpressionNode* node = &root;
    while (IsConnective(*node)) node = node->LeftNode;
    bool result = EvaluatePrimary(*node);
    while (node != &root) {
      node = node->ChainNext;
      const bool decided = node->NodeKind == entAnd ? !result : result;
      if (!decided) result = Evaluate(*node->RightNode);
    }
    return result;
  }

 private:
  bool EvaluatePrimary(const TExpressionNode& node) {
    switch (node.NodeKind) {
      case entTrue:
        return true;
      case entFalse:
        return false;
      case entNot:
        return !Evaluate(*node.LeftNode);
      default:
        return EvaluateComparison(node);
    }
  }

  bool EvaluateComparison(const TExpressionNode& node) {
    Ensure(node.LeftNode && node.RightNode);
    Variant left_storage;
    Variant right_storage;
    const Variant& left = ValueOf(*node.LeftNode, *node.RightNode, left_storage);
    const Variant& right = ValueOf(*node.RightNode, *node.LeftNode, right_storage);
    switch (node.NodeKind) {
      case entEqual:
      case entLike:
      case entIn:
        return MatchesAny(node, left, right);
      case entNotEqual:
      case entNotLike:
      case entNotIn:
        return !MatchesAny(node, left, right);
      default:
        return Orders(node.NodeKind, left, right);
    }
  }

  // The value of `operand` for a comparison with `other`. It lies in `storage` unless it is a constant as it stands.
  const Variant& ValueOf(const TExpressionNode& operand, const TExpressionNode& other, Variant& storage) {
    const Variant* value = &operand.NodeValue;
    if (operand.NodeKind == entField) {
      storage =
          data_.ReadFieldAsPlainVariant(*operand.FieldRef, filter_record_, blob_version_, /*as_in_record_type=*/false);
      value = &storage;
    }
    if (value->IsText() && IsDateTimeType(FieldTypeOf(other))) {
      storage = CoerceToDateTime(*value);
      value = &storage;
    }
    if (operand.LeftNode && !value->IsNull()) {
      const std::u16string text = value->ToText();
      storage = operand.LeftNode->NodeKind == entLower ? LocaleLowerCase(text) : LocaleUpperCase(text);
      value = &storage;
    }
    return *value;
  }

  TData& data_;
  uint8_t* filter_record_;
  BlobVersion blob_version_;
};

}  // namespace

void TData::SetFilterExpression(std::u16string_view text) {
  if (!filter_) filter_ = std::make_unique<TFilter>(*this);
  filter_->Text = text;
  if (is_open_) filter_->Parse();
}

std::u16string_view TData::GetFilterText() const { return filter_ ? filter_->Text : std::u16string_view(); }

const TExpressionNode* TData::FilterRoot() const { return filter_ ? filter_->Root() : nullptr; }

bool TData::IsFiltered() const { return CachedUpdates || RecordFilterHook || DetailFilterHook || FilterRoot(); }

bool TData::EvaluateCondition(const TExpressionNode& node, uint8_t* record) {
  return Evaluator(*this, record, posting_edit_ ? BlobVersion::kOld : BlobVersion::kCurrent).Evaluate(node);
}

}  // namespace quillon

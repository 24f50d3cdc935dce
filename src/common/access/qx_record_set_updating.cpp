// Which of a TQxRecordSet's tables and fields take part in an update.

#include "common/access/qx_record_set.h"
#include "common/qx_functions.h"
#include "platform/text.h"

namespace quillon {

const TQxTableInfo* TQxRecordSet::UpdatingTableInfo() const {
  // The range is checked at each call, so both -1 and an index left from a longer list give null.
  if (updating_table_index_ < 0 || updating_table_index_ >= tables_info_.Count()) return nullptr;
  return &tables_info_.GetItem(updating_table_index_);
}

void TQxRecordSet::ResetUpdatingTable() {
  updating_table_index_ = -1;
  identity_field_ = nullptr;
}

void TQxRecordSet::ResolveUpdatingTable() {
  const std::u16string name = command_->GetSQLInfo().CanonicalName(updating_table_, NameForm::kQuotedIfNeeded);
  if (name.empty()) {
    // Without a name the first table is the one to update; with no tables the index stays -1, and
    // UpdatingTableInfo() gives null.
    updating_table_index_ = tables_info_.Count() > 0 ? 0 : -1;
    return;
  }
  // With no known tables, one is added under the given name, so that the look-up below finds it.
  if (tables_info_.Count() == 0) tables_info_.Add().SetTableName(name);

  // The name wins over an alias, and FindTableIndex() is tried last.
  updating_table_index_ = tables_info_.IndexOfName(name);
  if (updating_table_index_ < 0) updating_table_index_ = tables_info_.IndexOfAlias(name);
  if (updating_table_index_ < 0) updating_table_index_ = FindTableIndex(name);
  if (updating_table_index_ < 0) throw Exception(Concat(u"Wrong UpdatingTable value - table ", name, u" is unknown"));
}

bool TQxRecordSet::IsOfUpdatingTable(const TFieldDesc& field) const {
  const auto* column = dynamic_cast<const TQxFieldDesc*>(&field);
  // Without the null test, a column of no table would match when there is no updating table
  // either, since both pointers are null.
  return column && column->TableInfo && column->TableInfo == UpdatingTableInfo();
}

void TQxRecordSet::FindIdentityField() {
  // Cleared first, so a search without a match does not leave the field of an earlier table.
  identity_field_ = nullptr;
  for (const auto& field : Fields()) {
    if (field->Kind == fknData && IsIdentityField(*field) && IsOfUpdatingTable(*field)) {
      identity_field_ = field.get();
      return;
    }
  }
}

void TQxRecordSet::ResolveKeyField() {
  size_t position = 0;
  // Just the first name of the list is used, and an unknown one gives a null key field.
  const std::vector<TFieldDesc*> fields = FieldsByNames(NextFieldName(key_field_names_, position), false);
  key_field_ = fields.empty() ? nullptr : fields.front();
}

std::vector<TFieldDesc*> TQxRecordSet::FieldsByNames(std::u16string_view names, bool must_exist) const {
  std::vector<TFieldDesc*> fields;
  for (size_t position = 0; position < names.size();) {
    const auto name = command_->GetSQLInfo().CanonicalName(NextFieldName(names, position), NameForm::kUnquoted);
    if (name.empty()) continue;
    // With must_exist the look-up goes through FieldByName(); otherwise names that LookupField()
    // does not find are left out.
    if (TFieldDesc* field = must_exist ? &Fields().FieldByName(name) : LookupField(name)) fields.push_back(field);
  }
  return fields;
}

std::vector<TFieldDesc*> TQxRecordSet::GetKeyFields() {
  const TQxTableInfo* table = UpdatingTableInfo();
  if (!table) return {};
  // The callback is required once an updating table is known, not before.
  Ensure(OnGetKeyFields != nullptr);
  return FieldsByNames(OnGetKeyFields(table->TableName()), /*must_exist=*/false);
}

bool TQxRecordSet::IsUpdatable(const TFieldDesc& field, bool any_table) const {
  return field.IsStored() && (any_table || IsOfUpdatingTable(field)) &&
         (&field != identity_field_ || IdentityFieldUpdatable());
}

std::vector<TFieldDesc*> TQxRecordSet::GetUpdatableFields(bool any_table) const {
  std::vector<TFieldDesc*> fields;
  for (const auto& field : Fields()) {
    // A field that cannot be updated still passes if it is a top-level table field.
    if (!field->CanUpdate && (field->ParentDesc || field->GetDataType() != fdtTable)) continue;
    TFieldDesc* root = field.get();
    while (root->ParentDesc) root = root->ParentDesc;
    // Children of one root give that root once: two fields under A add A a single time. The test
    // looks at the last entry alone, so it relies on such children being adjacent in Fields().
    if (IsUpdatable(*root, any_table) && (fields.empty() || fields.back() != root)) fields.push_back(root);
  }
  return fields;
}

}  // namespace quillon

// The columns of each kind of answer.

#include "common/access/qx_meta_data.h"

namespace quillon {

void TQxMetaData::LayoutKindsResult() { LayoutResult({{u"METADATA_NAME", 50}}); }

// A name longer than 50 characters would be cut in either column.
void TQxMetaData::LayoutRestrictionsResult() { LayoutResult({{u"METADATA_NAME", 50}, {u"RESTRICTION_NAME", 50}}); }

// RECNO comes first because CopyRowValues() writes the row number to field 1. TABLE_TYPE has no
// length, so it takes a number, not a word.
void TQxMetaData::LayoutTablesResult() {
  LayoutResult({{u"RECNO"}, {u"CATALOG_NAME", 100}, {u"SCHEMA_NAME", 100}, {u"TABLE_NAME", 100}, {u"TABLE_TYPE"}});
}

// The order is part of the contract for code that copies by field number: RECNO is 1, COLUMN_NAME
// 5, COLUMN_POSITION 6 and COLUMN_NULLABLE 14. A column put in between shifts all those after it.
void TQxMetaData::LayoutColumnsResult() {
  LayoutResult({{u"RECNO"},
                {u"CATALOG_NAME", 100},
                {u"SCHEMA_NAME", 100},
                {u"TABLE_NAME", 100},
                {u"COLUMN_NAME", 100},
                {u"COLUMN_POSITION"},
                {u"COLUMN_TYPE"},
                {u"COLUMN_DATATYPE"},
                {u"COLUMN_TYPENAME", 50},
                {u"COLUMN_SUBTYPE"},
                {u"COLUMN_LENGTH"},
                {u"COLUMN_PRECISION"},
                {u"COLUMN_SCALE"},
                {u"COLUMN_NULLABLE"}});
}

// The result says PROC_NAME where the restriction is called PROCEDURE_NAME, so the two names
// cannot be interchanged.
void TQxMetaData::LayoutProceduresResult() {
  LayoutResult({{u"RECNO"},
                {u"CATALOG_NAME", 100},
                {u"SCHEMA_NAME", 100},
                {u"PROC_NAME", 100},
                {u"PROC_TYPE"},
                {u"IN_PARAMS"},
                {u"OUT_PARAMS"}});
}

// Matches the layout of columns number for number, from PARAM_NAME at 5 to PARAM_NULLABLE at 14.
void TQxMetaData::LayoutProcedureParamsResult() {
  LayoutResult({{u"RECNO"},
                {u"CATALOG_NAME", 100},
                {u"SCHEMA_NAME", 100},
                {u"PROC_NAME", 100},
                {u"PARAM_NAME", 100},
                {u"PARAM_POSITION"},
                {u"PARAM_TYPE"},
                {u"PARAM_DATATYPE"},
                {u"PARAM_TYPENAME", 50},
                {u"PARAM_SUBTYPE"},
                {u"PARAM_LENGTH"},
                {u"PARAM_PRECISION"},
                {u"PARAM_SCALE"},
                {u"PARAM_NULLABLE"}});
}

// There is no RECNO here: field 1 is TABLE_CATALOG, so CopyRowValues() does not fit this layout.
void TQxMetaData::LayoutIndexesResult() {
  LayoutResult({{u"TABLE_CATALOG", 100},
                {u"TABLE_SCHEMA", 100},
                {u"TABLE_NAME", 100},
                {u"INDEX_CATALOG", 100},
                {u"INDEX_SCHEMA", 100},
                {u"INDEX_NAME", 100},
                {u"UNIQUE"}});
}

// SORT_ORDER keeps a single character, so "DESC" would be stored as "D", and FILTER keeps six.
void TQxMetaData::LayoutIndexColumnsResult() {
  LayoutResult({{u"RECNO"},
                {u"CATALOG_NAME", 100},
                {u"SCHEMA_NAME", 100},
                {u"TABLE_NAME", 100},
                {u"INDEX_NAME", 100},
                {u"COLUMN_NAME", 100},
                {u"COLUMN_POSITION"},
                {u"PKEY_NAME", 100},
                {u"INDEX_TYPE"},
                {u"SORT_ORDER", 1},
                {u"FILTER", 6}});
}

// Also without RECNO. CONSTRAINT_TYPE is a text, unlike TABLE_TYPE and INDEX_TYPE, which are
// numbers.
void TQxMetaData::LayoutConstraintsResult() {
  LayoutResult({{u"TABLE_CATALOG", 100},
                {u"TABLE_SCHEMA", 100},
                {u"TABLE_NAME", 100},
                {u"CONSTRAINT_NAME", 100},
                {u"CONSTRAINT_TYPE", 100},
                {u"INDEX_CATALOG", 100},
                {u"INDEX_SCHEMA", 100},
                {u"INDEX_NAME", 100}});
}

// Gives one row for each column of a constraint, which COLUMN_POSITION, a number, puts in order;
// field 1 is again TABLE_CATALOG.
void TQxMetaData::LayoutConstraintColumnsResult() {
  LayoutResult({{u"TABLE_CATALOG", 100},
                {u"TABLE_SCHEMA", 100},
                {u"TABLE_NAME", 100},
                {u"CONSTRAINT_NAME", 100},
                {u"COLUMN_NAME", 100},
                {u"COLUMN_POSITION"}});
}

void TQxMetaData::LayoutDatabasesResult() { LayoutResult({{u"DATABASE_NAME", 100}}); }

// A general layout for objects that need only a name and where they belong, with RECNO as field 1.
void TQxMetaData::LayoutObjectListResult() {
  LayoutResult({{u"RECNO"}, {u"CATALOG_NAME", 100}, {u"SCHEMA_NAME", 100}, {u"OBJECT_NAME", 100}});
}

}  // namespace quillon

#pragma once
// Converting a value into what a field of a given Jet type holds, as the old
// engine converted on assignment and on a change of a column's type: text that
// reads as a number becomes that number, a number becomes its plain decimal
// text, dates and numbers convert through the day count from 1899-12-30.
// A value that cannot be converted raises BookError (type conversion), a
// number beyond the field's range raises BookError (numeric overflow), a text
// longer than a text field's size raises BookError (field too small).
#include "core/storage/FieldValue.h"
#include "core/storage/JetTypes.h"

#include <string>

// The value as the field stores it: Text for text fields, Money for CURRENCY,
// Integer for BYTE/SHORT/LONG, Boolean for BIT, DateTime for DATETIME, Double
// for SINGLE/DOUBLE. Null stays Null; blank text becomes Null for every field
// that is not a text field. `fieldName` names the field in error messages.
FieldValue ConvertForField(const FieldValue& value, const JetType& type, const std::string& fieldName = {});

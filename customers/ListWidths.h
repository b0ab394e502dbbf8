#pragma once
// The column widths of the customer and goods lists, kept in the settings
// file: section `section`, key "宽度" + k holding the width of column k − 1 in
// pixels as decimal text.
class ListView;

// Each stored width replaces the column's designed one: the number at the
// start of the value, rounded. A missing value, an empty one or one without
// a number leaves the designed width.
void ApplyStoredListWidths(ListView& list, const char* section);
void StoreListWidths(const ListView& list, const char* section);

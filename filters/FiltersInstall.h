#pragma once
// Installs the filters on the main window: 工具筛选 (Ctrl+M, toolbar 7) shows
// the detailed filter, and the filter icon over the column names opens the
// quick filter for its column.
class Form1;

void InstallFilters(Form1& window);

#pragma once
#include <string>

// The program's string table: one text for each numbered row. Control IDs double as row
// numbers, so a control's tooltip is the row with the control's own ID.
namespace resources {

// The row's text, or empty text when the table has no such row.
std::string LoadString(int id);

bool HasString(int id);

} // namespace resources

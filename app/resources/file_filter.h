#pragma once
#include <string>

namespace resources {

// Turns a filter row in the "Name|*.A;*.B|Name|*.C||" form into a Qt name-filter list
// ("Name (*.A *.a *.B *.b);;Name (*.C *.c)"). Upper-case patterns also get their lower-case
// form, so files match whatever case their extensions are written in. Malformed pairs
// (a name without patterns) are dropped. A name that already ends in "(...)" keeps only
// its words before that group.
std::string QtNameFilters(const std::string& filterRow);

} // namespace resources

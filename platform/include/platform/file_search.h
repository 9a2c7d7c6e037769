#pragma once
// File search by pattern, as the host finds its plug-ins ("<folder>/Importer/*.gim").
#include <string>
#include <vector>

namespace platform {

// Whether `name` matches `pattern` ('*' any run, '?' one character), ignoring ASCII case.
bool matchesFilePattern(const std::string& name, const std::string& pattern);

// Full paths of the entries of the pattern's folder whose names match the pattern's last
// component, in the order the directory lists them. Folders and "."/".." are left out.
// A pattern without '/' searches the current folder; a missing folder gives no paths.
std::vector<std::string> findFiles(const std::string& pattern);

} // namespace platform

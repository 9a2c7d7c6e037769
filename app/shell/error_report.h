#pragma once

namespace shell {

// The string row shown for a system error code: 0 for code 0 (nothing shown), the
// unexpected-error row for codes the table does not list.
int ErrorMessageRow(int code);

// Shows one OK-only message box for the code (none for 0).
void ReportErrorCode(int code);

} // namespace shell

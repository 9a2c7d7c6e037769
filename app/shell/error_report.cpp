/*
 * Maps numeric error codes to message rows and shows them. Code 0 shows nothing, and codes not
 * listed show row 9091, the unexpected-error text.
 */
#include "error_report.h"

#include "message_box.h"

namespace shell {

int ErrorMessageRow(int code)
{
    switch (code) {
    case 0: return 0;
    case 2: return 9055;
    case 3: return 9075;
    case 4: return 9077;
    case 5: return 9097;
    case 6: return 9033;
    case 7: return 9121;
    case 8: return 9030;
    case 9: return 9029;
    case 16: return 9052;
    case 17: return 9050;
    case 18: return 9051;
    case 19: return 9048;
    case 20: return 9047;
    case 21: return 9049;
    default: return 9091;
    }
}

void ReportErrorCode(int code)
{
    // Row 0 means no error, so nothing is shown.
    if (const int row = ErrorMessageRow(code))
        resources::ShowMessage(row);
}

} // namespace shell

/*
 * Checks that ReportErrorCode shows exactly one OK-only box for each nonzero code, with the row
 * and text the table gives, and none for 0.
 */
#include "error_report.h"
#include "message_box.h"
#include "string_table.h"

#include <gtest/gtest.h>

#include <vector>

using namespace shell;

TEST(ReportErrorCode, ShowsTheRowOfEachCode)
{
    // Codes 1, 10 and -10003 are not in the table, so all three expect the unexpected-error row.
    struct Case {
        int code;
        int row;
        const char* text;
    } cases[] = {
        {2, 9055, "Error in command parameter. Processing will be stopped."},
        {3, 9075, "Not enough memory."},
        {4, 9077, "This is not Velmora-RAW File."},
        {5, 9097, "File not supported."},
        {6, 9033, "File cannot be opened."},
        {7, 9121, "Operation has been canceled as requested."},
        {8, 9030, "Disk is full."},
        {9, 9029, "Not enough disk space to perform selected operation."},
        {16, 9052, "ICC profile error"},
        {17, 9050, "ICC profile cannot be found."},
        {18, 9051, "ICC profile cannot be opened."},
        {19, 9048, "ICC profile is broken."},
        {20, 9047, "Necessary information is missing in the ICC profile."},
        {21, 9049, "Selected profile is not for expected device."},
        {1, 9091, "An unexpected error has occurred. Processing will be stopped."},
        {10, 9091, "An unexpected error has occurred. Processing will be stopped."},
        {-10003, 9091, "An unexpected error has occurred. Processing will be stopped."},
    };
    std::vector<resources::MessageRequest> shown;
    // Replaces the presenter with one that records each request and answers Ok, so nothing is
    // displayed; the previous presenter is kept and restored at the end.
    const auto previous = resources::SetMessagePresenter([&](const resources::MessageRequest& r) {
        shown.push_back(r);
        return resources::MessageResult::Ok;
    });
    for (const Case& c : cases) {
        // Cleared for each case, so the size check counts only the boxes for this code.
        shown.clear();
        ReportErrorCode(c.code);
        // ASSERT stops the test before shown[0] is read when no box appeared.
        ASSERT_EQ(shown.size(), 1u) << c.code;
        EXPECT_EQ(shown[0].row, c.row) << c.code;
        EXPECT_EQ(shown[0].text, c.text) << c.code;
        EXPECT_EQ(shown[0].buttons, resources::MessageButtons::Ok);
    }
    shown.clear();
    ReportErrorCode(0);
    EXPECT_TRUE(shown.empty());
    resources::SetMessagePresenter(previous);
}

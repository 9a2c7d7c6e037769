/*
 * Routes message requests through one replaceable presenter kept in a function-local static; with
 * none installed, the text goes to standard error and the first button's result is returned.
 */
#include "message_box.h"

#include "string_table.h"

#include <cstdio>
#include <utility>

namespace resources {
namespace {

MessagePresenter& presenter()
{
    static MessagePresenter current;
    return current;
}

MessageResult firstButton(MessageButtons buttons)
{
    // YesNo answers Yes; Ok and OkCancel answer Ok.
    return buttons == MessageButtons::YesNo ? MessageResult::Yes : MessageResult::Ok;
}

} // namespace

MessagePresenter SetMessagePresenter(MessagePresenter replacement)
{
    // Returns the old presenter so a caller can put it back.
    return std::exchange(presenter(), std::move(replacement));
}

MessageResult ShowMessageText(int row, const std::string& text, MessageButtons buttons)
{
    const MessageRequest request{row, text, buttons};
    if (presenter())
        return presenter()(request);
    std::fprintf(stderr, "orvane: %s\n", text.c_str());
    return firstButton(buttons);
}

MessageResult ShowMessage(int row, MessageButtons buttons)
{
    return ShowMessageText(row, LoadString(row), buttons);
}

} // namespace resources

#pragma once
#include <functional>
#include <string>

// One way to show a message box for a string row. The program installs a presenter that
// shows a real box; tests install their own to see which row was shown, without a modal loop.
namespace resources {

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageResult { Ok, Cancel, Yes, No };

struct MessageRequest {
    int row = 0;
    std::string text;
    MessageButtons buttons = MessageButtons::Ok;
};

using MessagePresenter = std::function<MessageResult(const MessageRequest&)>;

// Replaces the presenter and returns the previous one. Without a presenter the text goes to
// standard error and the first button is the answer.
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

// Shows the row's text.
MessageResult ShowMessage(int row, MessageButtons buttons = MessageButtons::Ok);

// Shows a text made from the row by the caller (a row with a value filled in).
MessageResult ShowMessageText(int row, const std::string& text, MessageButtons buttons = MessageButtons::Ok);

} // namespace resources

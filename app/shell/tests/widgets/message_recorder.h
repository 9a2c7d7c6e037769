#pragma once
#include "message_box.h"

#include <vector>

// Records the rows of the message boxes shown while it lives (they answer OK at once).
class MessageRecorder {
public:
    MessageRecorder()
    {
        previous_ = resources::SetMessagePresenter([this](const resources::MessageRequest& request) {
            rows.push_back(request.row);
            return resources::MessageResult::Ok;
        });
    }
    ~MessageRecorder() { resources::SetMessagePresenter(previous_); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<int> rows;

private:
    resources::MessagePresenter previous_;
};

/*
 * Routes libjpeg's messages and fatal errors into a JpegErrorManager. Messages are formatted into
 * its buffer instead of being printed, and a fatal error also longjmps back to the point saved by
 * runJpegStep.
 */
#include "jpeg_error.h"

#include <cstring>

namespace {

void rememberMessage(j_common_ptr info)
{
    // The cast holds because pub is the manager's first member, and libjpeg is given its address.
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->lastMessage);
}

[[noreturn]] void jumpBack(j_common_ptr info)
{
    rememberMessage(info);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

} // namespace

jpeg_error_mgr* useJpegErrorManager(JpegErrorManager& manager)
{
    jpeg_error_mgr* standard = jpeg_std_error(&manager.pub);
    standard->error_exit = jumpBack;
    standard->output_message = rememberMessage;
    manager.lastMessage[0] = '\0';
    return standard;
}

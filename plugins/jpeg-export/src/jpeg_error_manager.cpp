/*
 * Sends libjpeg's fatal errors back to the compressing code's setjmp point, silences the library's
 * messages, and maps the stored message code to an export result.
 */
#include "jpeg_error_manager.h"

#include <jerror.h>

namespace jpeg_export {

namespace {

constexpr int32_t kResultGeneric = 1;
constexpr int32_t kResultMemory = 3;

[[noreturn]] void jumpBack(j_common_ptr info)
{
    // Valid because the library's struct is the manager's first member; the 1 makes the waiting
    // setjmp return nonzero.
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(manager->returnPoint, 1);
}

void stayQuiet(j_common_ptr) {}

} // namespace

jpeg_error_mgr* installErrorManager(JpegErrorManager& manager)
{
    jpeg_error_mgr* library = jpeg_std_error(&manager.library);
    library->error_exit = jumpBack;
    library->output_message = stayQuiet;
    return library;
}

int32_t resultForFatalError(const JpegErrorManager& manager)
{
    return manager.library.msg_code == JERR_OUT_OF_MEMORY ? kResultMemory : kResultGeneric;
}

} // namespace jpeg_export

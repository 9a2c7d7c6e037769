#pragma once
// libjpeg's fatal errors hand control back here instead of ending the process, and its
// messages stay off the terminal.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>
#include <string>

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char lastMessage[JMSG_LENGTH_MAX];
};

// Installs the manager on a compressor or decompressor (before jpeg_create_*).
jpeg_error_mgr* useJpegErrorManager(JpegErrorManager& manager);

// Runs step(info); a fatal libjpeg error inside it returns false. The step must not hold
// objects with destructors while libjpeg can fail: the error jumps straight back here.
template <typename Step>
bool runJpegStep(JpegErrorManager& manager, Step&& step)
{
    if (setjmp(manager.jump))
        return false;
    step();
    return true;
}

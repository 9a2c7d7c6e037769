/*
 * Holds the string table as a constexpr array sorted by ID and looks rows up by binary search. A
 * static_assert checks the order at compile time, so lower_bound stays correct and duplicate IDs
 * fail the build. LoadString gives empty text for a missing row; HasString tells a missing row
 * apart from an empty one.
 */
#include "string_table.h"

#include <algorithm>
#include <iterator>

namespace resources {
namespace {

// text points at a string literal, so it lives for the whole program.
struct Row {
    int id;
    const char* text;
};

// Sorted by ID.
constexpr Row kRows[] = {
    // Settings sections and value names.
    {5, "ScanFolder"},
    {6, "InitialFrame"},
    {7, "Settings"},
    {9, "Preference"},
    {10, "SOFTWARE\\VELMORA\\ORVANE"},
    {12, "HSLPalettePos"},
    {13, "LUTPalettePos"},
    {14, "LUTShowChannel"},
    {15, "RGBPalettePos"},
    {16, "VarPalettePos"},
    {19, "PrefDlogPos"},
    {21, "SaveCorrectJobDlogPos"},
    {23, "SelectCorrectJobDlogPos"},
    {25, "SpuitSettingDlogPos"},
    {29, "WindowMaximized"},

    {200, "About Lumeta Image Viewer Utility..."},

    // Tooltips of the main window and the preferences dialog.
    {2047, "Turn ON/OFF color matching process."},
    {2053, "Select color space."},
    {2059, "Use the auto-exposure system when scanning slides."},
    {2138, "Launch help."},
    {2148, "Display selected ICC profile."},
    {2201, "Rotate all index images by 180 degrees."},
    {2205, "Set Multi Sample Scan."},
    {2218, "Load ICC profile."},
    {2245, "Open Preferences dialog box."},
    {2264, "Change the image size."},
    {2266, "Display the image information."},
    {2294, "Load an image."},
    {2295, "Load all images in a folder."},
    {2361, "Select with/without color matching process using ICC profile."},
    {2415, "Save an image."},

    {9011, "Color Management Profile (*.ICM)|*.ICM|All Files (*.*)|*.*||"},
    {9014, "Prefs/ImageCorrectJob"},
    {9015, "Color Correction"},
    {9029, "Not enough disk space to perform selected operation."},
    {9030, "Disk is full."},
    {9033, "File cannot be opened."},
    {9047, "Necessary information is missing in the ICC profile."},
    {9048, "ICC profile is broken."},
    {9049, "Selected profile is not for expected device."},
    {9050, "ICC profile cannot be found."},
    {9051, "ICC profile cannot be opened."},
    {9052, "ICC profile error"},
    {9055, "Error in command parameter. Processing will be stopped."},
    {9075, "Not enough memory."},
    {9077, "This is not Velmora-RAW File."},
    {9091, "An unexpected error has occurred. Processing will be stopped."},
    {9097, "File not supported."},
    {9106, "Thumbnail"},
    {9114, "Sharpness"},
    {9119, "ICC profile has not been loaded."},
    {9121, "Operation has been canceled as requested."},
    {9181, "sRGB"},
    {9182, "AppleRGB"},
    {9183, "SMPTE-C"},
    {9184, "PAL/SECAM"},
    {9185, "ColorMatchRGB"},
    {9186, "AdobeRGB"},
    {9187, "Wide Range RGB"},
    {9188, "NTSC"},
    {9189, "CIE RGB"},
    {9190, "Use ICC profile"},
    {9197, "Supported File|*.JPEG;*.JPE;*.JPG;*.TIF;*.TIFF;*.QNF|JPEG|*.JPEG;*.JPE;*.JPG|TIFF|*.TIFF;*.TIF|Velmora Raw|*.QNF||"},
};

// Requires strictly rising IDs: a second 9181, or 9190 placed after 9197, returns false.
constexpr bool rowsAreSorted()
{
    for (size_t i = 1; i < std::size(kRows); ++i)
        if (kRows[i - 1].id >= kRows[i].id)
            return false;
    return true;
}
static_assert(rowsAreSorted(), "string rows must stay sorted by ID, each ID once");

const Row* find(int id)
{
    // First row whose ID is not below the key: key 11 lands on row 12, whose ID differs, so the
    // result is nullptr.
    const auto it = std::lower_bound(std::begin(kRows), std::end(kRows), id,
                                     [](const Row& row, int key) { return row.id < key; });
    // The end check covers keys above every row, such as 100000.
    return (it != std::end(kRows) && it->id == id) ? it : nullptr;
}

} // namespace

std::string LoadString(int id)
{
    const Row* row = find(id);
    // A missing row gives an empty string, the same as a row whose text is empty.
    return row ? std::string(row->text) : std::string();
}

bool HasString(int id)
{
    return find(id) != nullptr;
}

} // namespace resources

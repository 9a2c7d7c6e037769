/*
 * Reads a keyword-structured text measurement file into a DeviceSide as a LUT with a Lab PCS.
 * KeywordReader only moves forward, so keywords must appear in the order loadMeasurementSide asks
 * for them: BEGIN_DATA_FORMAT, Class, InputChannels, OutputChannels, Axis, DimData, WHITE_POINT,
 * BLACK_POINT, BEGIN_DATA, then the data lines. Each measurement is divided by the white,
 * converted to Lab and encoded into the CLUT. Two-entry identity curves wrap the CLUT, and the
 * matrix is the identity.
 */
#include "measurement_data.h"

#include "icc_status.h"
#include "profile_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tintwork {

namespace {

// Reads the file line by line (at most 255 characters each) and splits lines into tokens.
class KeywordReader {
public:
    explicit KeywordReader(std::FILE* file) : file_(file) {}

    // Skips lines until one contains `keyword`; false at the end of the file.
    bool find(const char* keyword)
    {
        while (next()) {
            if (line_.find(keyword) != std::string::npos)
                return true;
        }
        return false;
    }

    bool next()
    {
        // With 256 bytes, fgets reads at most 255 characters, so a longer line is split and its
        // rest comes back as the next line.
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, file_) == nullptr)
            return false;
        line_ = buffer;
        tokens_.clear();
        size_t start = 0;
        // Commas, tabs and newlines separate tokens, but spaces do not. Empty fields are dropped,
        // so "a,,b" gives two tokens.
        while (start <= line_.size()) {
            const size_t end = line_.find_first_of(",\t\n", start);
            const size_t stop = end == std::string::npos ? line_.size() : end;
            if (stop > start)
                tokens_.push_back(line_.substr(start, stop - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return true;
    }

    const std::vector<std::string>& tokens() const { return tokens_; }

    // Token `index` as a number; false when it is missing or not a number.
    bool number(size_t index, double& value) const
    {
        if (index >= tokens_.size())
            return false;
        const char* text = tokens_[index].c_str();
        char* end = nullptr;
        value = std::strtod(text, &end);
        // strtod stops at the first character it cannot use, so "12abc" reads as 12 and succeeds.
        // Only text with no leading number fails.
        return end != text;
    }

private:
    std::FILE* file_;
    std::string line_;
    std::vector<std::string> tokens_;
};

bool readTriple(const KeywordReader& reader, size_t first, double out[3])
{
    return reader.number(first, out[0]) && reader.number(first + 1, out[1]) && reader.number(first + 2, out[2]);
}

// A white or black point line: three numbers after the keyword, Lab or XYZ.
bool readPoint(KeywordReader& reader, const char* keyword, bool xyzAxis, double xyz[3])
{
    double values[3];
    // The three values are tokens 1 to 3, after the token that holds the keyword.
    if (!reader.find(keyword) || !readTriple(reader, 1, values))
        return false;
    // Lab points go through LAB2XYZ, and XYZ points are copied as they are.
    if (xyzAxis)
        std::memcpy(xyz, values, sizeof values);
    else
        LAB2XYZ(values, xyz);
    return true;
}

bool readCount(KeywordReader& reader, const char* keyword, double& value)
{
    return reader.find(keyword) && reader.number(1, value);
}

void storeLab(const double lab[3], uint16_t* out)
{
    out[0] = VICCPcsToFixed16(lab[0], VICC_PCS_L);
    out[1] = VICCPcsToFixed16(lab[1], VICC_PCS_AB);
    out[2] = VICCPcsToFixed16(lab[2], VICC_PCS_AB);
}

} // namespace

int loadMeasurementSide(DeviceSide& side, const std::string& path)
{
    FileHandle file(std::fopen(path.c_str(), "r"));
    if (!file)
        return kCannotOpen;
    KeywordReader reader(file.get());
    // Class must follow BEGIN_DATA_FORMAT in the file, and its second token names the class.
    if (!reader.find("BEGIN_DATA_FORMAT") || !reader.find("Class") || reader.tokens().size() < 2)
        return kShortIo;
    const std::string& className = reader.tokens()[1];
    // A class name containing Display gives mntr, one containing Input gives scnr, and any other
    // gives prtr.
    const uint32_t deviceClass = className.find("Display") != std::string::npos ? fourcc("mntr")
        : className.find("Input") != std::string::npos                           ? fourcc("scnr")
                                                                                  : fourcc("prtr");
    double inputs = 0;
    double outputs = 0;
    if (!readCount(reader, "InputChannels", inputs) || !readCount(reader, "OutputChannels", outputs))
        return kShortIo;
    // Three grid axes are read; a fourth input repeats each value along its axis.
    if ((inputs != 3 && inputs != 4) || outputs != 3)
        return kShortIo;
    const int n = static_cast<int>(inputs);
    if (!reader.find("Axis") || reader.tokens().size() <= static_cast<size_t>(n + 1))
        return kShortIo;
    // xyzAxis decides only how the white and black points are read; the data lines are read
    // according to the device class below.
    const bool xyzAxis = reader.tokens()[n + 1].find("CIE_X") != std::string::npos;
    double gridValue = 0;
    if (!readCount(reader, "DimData", gridValue) || gridValue < 2 || gridValue > 255)
        return kShortIo;
    const int grid = static_cast<int>(gridValue);
    size_t points = 1;
    for (int i = 0; i < n; ++i)
        points *= grid;
    // With four inputs, grid 16 gives 16^4 = 65536, the largest size accepted, while 17 gives
    // 83521 and is rejected. With three inputs, 40 (64000) passes and 41 (68921) fails.
    if (points > 65536)
        return kShortIo;
    double white[3];
    double black[3];
    if (!readPoint(reader, "WHITE_POINT", xyzAxis, white) || !readPoint(reader, "BLACK_POINT", xyzAxis, black))
        return kShortIo;
    // The normalisation below divides by each white component.
    if (white[0] == 0 || white[1] == 0 || white[2] == 0)
        return kShortIo;
    if (!reader.find("BEGIN_DATA"))
        return kShortIo;

    const bool printer = deviceClass == fourcc("prtr");
    // With four inputs, each point read is written grid times in a row.
    const int repeat = n == 4 ? grid : 1;
    std::vector<uint16_t> clut(points * 3);
    uint16_t* out = clut.data();
    // Only grid^3 lines are read, whatever n is.
    const size_t lines = size_t(grid) * grid * grid;
    for (size_t line = 0; line < lines; ++line) {
        double values[3];
        // Printer lines hold Lab at tokens 4 to 6. Other lines hold XYZ right after the n device
        // values: tokens 4 to 6 for n=3, and 5 to 7 for n=4.
        if (!reader.next() || !readTriple(reader, printer ? 4 : size_t(n) + 1, values))
            return kShortIo;
        double xyz[3];
        if (printer)
            LAB2XYZ(values, xyz);
        else
            std::memcpy(xyz, values, sizeof xyz);
        // Dividing by the white makes the white itself (1,1,1) before XYZ2LAB.
        for (int i = 0; i < 3; ++i)
            xyz[i] /= white[i];
        double lab[3];
        XYZ2LAB(xyz, lab);
        for (int r = 0; r < repeat; ++r, out += 3)
            storeLab(lab, out);
    }

    // side is changed only from here on, after every read succeeded, so each earlier failure
    // leaves it untouched. White and black are scaled by white Y alone, so (96.4, 100, 82.5)
    // becomes (0.964, 1, 0.825).
    const double whiteY = white[1];
    setWhite(side, XyzDouble{white[0] / whiteY, white[1] / whiteY, white[2] / whiteY});
    setBlack(side, XyzDouble{black[0] / whiteY, black[1] / whiteY, black[2] / whiteY});
    side.deviceClass = deviceClass;
    side.lutInChannels = static_cast<uint8_t>(n);
    side.lutOutChannels = 3;
    // 2-entry identity curves around the CLUT, and an identity matrix.
    side.lutData.assign(size_t(n) * 2 + clut.size() + 3 * 2, 0);
    uint16_t* data = side.lutData.data();
    for (int c = 0; c < n; ++c)
        data[2 * c + 1] = 0xFFFF;
    std::copy(clut.begin(), clut.end(), data + 2 * n);
    uint16_t* outputTables = data + 2 * n + clut.size();
    for (int c = 0; c < 3; ++c)
        outputTables[2 * c + 1] = 0xFFFF;
    // side.lut points into side.lutData, so lutData must not be reassigned or resized while the
    // LUT is in use. The 0x10000 diagonal is the s15Fixed16 identity matrix.
    side.lut = IccLut16{static_cast<uint8_t>(n), 3, 2, 2, static_cast<uint8_t>(grid), 0,
                        {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000}, data, outputTables, data + 2 * n};
    side.lutInputCurves.clear();
    side.lutOutputCurves.clear();
    for (int c = 0; c < n; ++c)
        side.lutInputCurves.push_back(sampledCurve(data + 2 * c, 2, true, true));
    for (int c = 0; c < 3; ++c)
        side.lutOutputCurves.push_back(sampledCurve(outputTables + 2 * c, 2, true, true));
    side.hasLut = true;
    side.colourSpace = n == 4 ? fourcc("CMYK") : fourcc("RGB ");
    side.pcs = fourcc("Lab ");
    return kOk;
}

} // namespace tintwork

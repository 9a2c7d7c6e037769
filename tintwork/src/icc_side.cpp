/*
 * Fills a DeviceSide from its profile bytes by loading them as the current profile through the
 * VICC calls, reading what the engine needs, and ending the profile again. loadIccSide first reads
 * the device class and technology. Monitors and scanners then get a matrix/TRC description plus an
 * optional LUT; printers need a LUT. Each step opens its own CurrentProfileScope, so the bytes are
 * loaded afresh and ended when the scope closes. Results land in the side's matrix, curves, ideal
 * curve, white and black points and its own copy of the LUT tables.
 */
#include "icc_side.h"

#include "byte_order.h"
#include "clut_interpolation.h"
#include "icc_status.h"
#include "profile_file.h"

#include <algorithm>
#include <cstdio>

namespace tintwork {

namespace {

// The only PCS values readHeader accepts.
constexpr std::array<uint32_t, 5> kAcceptedPcs = {fourcc("Lab "), fourcc("Luv "), fourcc("XYZ "), fourcc("YCbr"),
                                                  fourcc("Yxy ")};

// Holds the side's bytes as the current profile for the lifetime of one description.
class CurrentProfileScope {
public:
    // status_ keeps the load result; the destructor ends the profile even when the load failed, so
    // every early return below leaves no profile current.
    explicit CurrentProfileScope(const std::vector<uint8_t>& bytes)
    {
        VICCInit(nullptr);
        status_ = VICCSetIccProfile(static_cast<uint32_t>(bytes.size()), bytes.data());
    }
    ~CurrentProfileScope() { VICCEnd(); }
    int status() const { return status_; }

private:
    int status_;
};

int readHeader(DeviceSide& side, IccHeaderInfo& header)
{
    if (const int status = VICCGetHeader(&header))
        return status;
    if (std::find(kAcceptedPcs.begin(), kAcceptedPcs.end(), header.pcs) == kAcceptedPcs.end())
        return kShortIo;
    side.colourSpace = header.colorSpace;
    side.pcs = header.pcs;
    return kOk;
}

// A white point is required, while a missing black point is accepted and leaves the side's black
// untouched.
int readWhiteAndBlack(DeviceSide& side)
{
    XyzDouble white{};
    if (const int status = VICCMediaWhitePoint(&white))
        return status;
    setWhite(side, white);
    XyzDouble black{};
    const int status = VICCMediaBlackPoint(&black);
    if (status == kTagMissing)
        return kOk;
    if (status == kOk)
        setBlack(side, black);
    return status;
}

// The 17-point ideal curves of cameras without an iTRC tag.
std::vector<uint16_t> builtInIdealCurve(bool r207)
{
    static const uint8_t kR207[17] = {0, 12, 37, 70, 104, 130, 156, 176, 193, 208, 219, 229, 236, 242, 247, 251, 255};
    std::vector<uint16_t> entries(17);
    for (int i = 0; i < 17; ++i)
        entries[i] = static_cast<uint16_t>((r207 ? kR207[i] : std::min(i * 16, 255)) * 257);
    return entries;
}

int loadMatrixDescription(DeviceSide& side)
{
    CurrentProfileScope scope(side.profileBytes);
    if (scope.status())
        return scope.status();
    side.lutInChannels = 3;
    side.lutOutChannels = 3;
    IccHeaderInfo header{};
    if (const int status = readHeader(side, header))
        return status;
    // Each colorant fills one column of a row-major 3x3 matrix: red X, Y and Z go to indices 0, 3
    // and 6.
    int (*const colorants[3])(XyzDouble*) = {VICCRedColorant, VICCGreenColorant, VICCBlueColorant};
    for (int col = 0; col < 3; ++col) {
        XyzDouble xyz{};
        if (const int status = colorants[col](&xyz))
            return status;
        side.matrix[col] = xyz.X;
        side.matrix[3 + col] = xyz.Y;
        side.matrix[6 + col] = xyz.Z;
    }
    refreshMatrix16(side);
    if (const int status = readWhiteAndBlack(side))
        return status;
    int (*const curves[3])(uint32_t*, const uint16_t**) = {VICCRedTRC, VICCGreenTRC, VICCBlueTRC};
    std::vector<uint16_t> previous;
    for (int c = 0; c < 3; ++c) {
        uint32_t count = 0;
        const uint16_t* entries = nullptr;
        if (const int status = curves[c](&count, &entries))
            return status;
        // Most profiles repeat one curve for all three channels: expand it once.
        std::vector<uint16_t> current(entries, entries + count);
        // The raw entries are compared with the previous channel's, so an identical curve reuses
        // the curve already expanded for that channel.
        if (c > 0 && current == previous)
            side.curve(c) = side.curve(c - 1);
        else
            side.curve(c) = trcCurve(count, entries, side.input);
        previous = std::move(current);
    }
    uint32_t count = 0;
    const uint16_t* entries = nullptr;
    // A present iTRC tag wins and any error other than a missing tag aborts. When the tag is
    // missing, only digital cameras and the R207 model get a built-in curve; otherwise side.ideal
    // is left as it was.
    const int ideal = VICCIdealTRC(&count, &entries);
    if (ideal == kOk) {
        side.ideal = trcCurve(count, entries, side.input);
    } else if (ideal != kTagMissing) {
        return ideal;
    } else if (side.technology == fourcc("dcam") || header.model == fourcc("R207")) {
        const std::vector<uint16_t> points = builtInIdealCurve(header.model == fourcc("R207"));
        side.ideal = sampledCurve(points.data(), 17, side.input);
    }
    // Normalisation comes before inversion, and only output sides are inverted.
    if (const int status = normaliseMatrix(side))
        return status;
    return side.input ? kOk : invertMatrix(side);
}

// A LUT the engine can run: addressable CLUT, curves of at least 2 entries, 3 PCS channels.
bool usableLut(const IccLut16& lut, bool input)
{
    // An input side runs A2B, so its outputs must be the 3 PCS channels; an output side runs B2A,
    // so its inputs must be.
    return isAddressableLut(lut) && lut.inputEntries >= 2 && lut.outputEntries >= 2
        && (input ? lut.outputChannels : lut.inputChannels) == 3;
}

int loadLutDescription(DeviceSide& side)
{
    CurrentProfileScope scope(side.profileBytes);
    if (scope.status())
        return scope.status();
    IccHeaderInfo header{};
    if (const int status = readHeader(side, header))
        return status;
    IccLut16 lut{};
    if (const int status = side.input ? VICCAToB0(&lut) : VICCBToA0(&lut))
        return status;
    if (!usableLut(lut, side.input))
        return kBadProfile;
    // gridPoints raised to the number of inputs, e.g. 17 grid points and 3 inputs give 4913
    // points, or 14739 CLUT values for 3 outputs.
    size_t points = 1;
    for (int i = 0; i < lut.inputChannels; ++i)
        points *= lut.gridPoints;
    const size_t inputValues = size_t{lut.inputChannels} * lut.inputEntries;
    const size_t clutValues = points * lut.outputChannels;
    const size_t outputValues = size_t{lut.outputChannels} * lut.outputEntries;
    // One contiguous buffer ordered input tables, CLUT, output tables, so the side keeps its own
    // copy after the scope ends the profile.
    side.lutData.resize(inputValues + clutValues + outputValues);
    uint16_t* data = side.lutData.data();
    std::copy_n(lut.inputTables, inputValues, data);
    std::copy_n(lut.clut, clutValues, data + inputValues);
    std::copy_n(lut.outputTables, outputValues, data + inputValues + clutValues);
    // The record is copied first, then its pointers are rebased into side.lutData.
    side.lut = lut;
    side.lut.inputTables = data;
    side.lut.clut = data + inputValues;
    side.lut.outputTables = data + inputValues + clutValues;
    side.lutInChannels = lut.inputChannels;
    side.lutOutChannels = lut.outputChannels;
    side.lutInputCurves.clear();
    side.lutOutputCurves.clear();
    for (int c = 0; c < lut.inputChannels; ++c)
        side.lutInputCurves.push_back(
            sampledCurve(side.lut.inputTables + size_t(c) * lut.inputEntries, lut.inputEntries, side.input, true));
    for (int c = 0; c < lut.outputChannels; ++c)
        side.lutOutputCurves.push_back(
            sampledCurve(side.lut.outputTables + size_t(c) * lut.outputEntries, lut.outputEntries, side.input, true));
    if (const int status = readWhiteAndBlack(side))
        return status;
    side.hasLut = true;
    return kOk;
}

} // namespace

int readProfileFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return kCannotOpen;
    uint8_t sizeField[4];
    if (std::fread(sizeField, 1, 4, file.get()) != 4)
        return kShortIo;
    // The first 4 bytes are the declared total size, which drives the full read.
    return readFromStart(file.get(), readBe32(sizeField), bytes);
}

int loadIccSide(DeviceSide& side)
{
    {
        // This scope closes before each description opens its own.
        CurrentProfileScope scope(side.profileBytes);
        if (scope.status())
            return scope.status();
        if (const int status = VICCDeviceClass(&side.deviceClass))
            return status;
        const int status = VICCTechnology(&side.technology);
        // A missing technology tag is stored as 0.
        if (status == kTagMissing)
            side.technology = 0;
        else if (status != kOk)
            return status;
    }
    const uint32_t cls = side.deviceClass;
    if (cls == fourcc("mntr") || cls == fourcc("scnr")) {
        if (const int status = loadMatrixDescription(side))
            return status;
        const int status = loadLutDescription(side);
        // For matrix devices the LUT is optional, so a missing LUT tag still counts as success.
        return status == kTagMissing ? kOk : status;
    }
    if (cls == fourcc("prtr"))
        return loadLutDescription(side);
    // Any other device class is rejected.
    return kBadProfile;
}

} // namespace tintwork
